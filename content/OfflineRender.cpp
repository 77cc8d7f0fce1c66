#include "content/UserFileNames.h"
#include "content/UserFolders.h"
#include "processor/HostPosition.h"
#include "processor/LofterisAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr int bounceBlock = 512;
constexpr double tailSeconds = 8.0;           // how long echo, reverb and voices may ring out
constexpr float silenceLevel = 0.00031622777f; // 10^-3.5, about -70 dBFS
constexpr int silenceWindow = 256;
constexpr double fadeSeconds = 0.05;
constexpr int wavBits = 24;
constexpr int streamBufferBytes = 32768;
constexpr int maxSiblingTries = 100000;       // numbered names tried before giving up

bool isAudible (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* data = buffer.getReadPointer (c);
        for (int i = from; i < to; ++i)
            if (std::abs (data[i]) >= silenceLevel)
                return true;
    }
    return false;
}

// Where the sound stops: walks back from the end in windows while everything in them is
// below -70 dBFS, never past the build's end plus the look-ahead.
int audibleEnd (const juce::AudioBuffer<float>& buffer, int floor)
{
    int end = buffer.getNumSamples();
    while (end > floor)
    {
        if (isAudible (buffer, end - 1, end) || isAudible (buffer, std::max (0, end - silenceWindow), end))
            break;
        end -= silenceWindow;
    }
    return end;
}

// A free name beside `wanted`, numbered as juce::File::getNonexistentSibling numbers it with
// brackets: the name itself, then "name(2)", "name(3)", ... (a name that already ends in
// "(n)" counts on from n). Unlike the framework, a symbolic link counts as taken even when it
// points nowhere, so nothing is ever written through one.
juce::File freeSibling (const juce::File& wanted)
{
    const auto isTaken = [] (const juce::File& f) { return f.exists() || f.isSymbolicLink(); };
    if (! isTaken (wanted))
        return wanted;

    auto stem = wanted.getFileNameWithoutExtension();
    const auto extension = wanted.getFileExtension();
    int number = 1;
    if (const int open = stem.lastIndexOfChar ('('), close = stem.lastIndexOfChar (')');
        stem.trim().endsWithChar (')') && open > 0 && close > open
        && stem.substring (open + 1, close).containsOnly ("0123456789"))
    {
        number = stem.substring (open + 1, close).getIntValue();
        stem = stem.substring (0, open);
    }

    for (int tries = 0; tries < maxSiblingTries; ++tries)
    {
        const auto candidate = wanted.getSiblingFile (stem + "(" + juce::String (++number) + ")" + extension);
        if (! isTaken (candidate))
            return candidate;
    }
    return {};
}

// Writes the buffer as a stereo 24-bit WAV into a temporary file beside `target` and moves it
// into place only when complete, so a failed write leaves neither an empty nor a partial file.
bool writeWav (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const juce::TemporaryFile temporary (target);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile(), streamBufferBytes);
        if (! stream->openedOk())
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, juce::AudioChannelSet::stereo(), wavBits, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return false;
    }

    const auto minimumBytes = (juce::int64) audio.getNumSamples() * 2 * (wavBits / 8);
    return temporary.getFile().getSize() > minimumBytes && temporary.getFile().moveFileTo (target);
}
} // namespace

juce::String LofterisAudioProcessor::renderBounce() const
{
    EngineParams params;
    snapshotParams (params);
    params.hostMacro = false; // the build value follows the build lane, not the host's automation

    bool canSound = false;
    for (int n = 0; n < numSlots; ++n)
        canSound = canSound || (slotSamples[(size_t) n] != nullptr && params.slots[n].level > 0.001f);
    if (! canSound)
        return {};

    const double sampleRate = preparedSampleRate > 0.0 ? preparedSampleRate : 44100.0;
    // The audio callback's rule: a tempo that is not finite or not above zero reads as the tempo
    // parameter, and the result stays within 20..999 BPM, so the length stays bounded.
    const auto* tempoParam = parameters.getRawParameterValue ("tempo");
    const double tempo = HostPosition::sanitiseTempo (hostBpm.load(), tempoParam != nullptr ? tempoParam->load() : 126.0);
    const double beatsPerSample = tempo / 60.0 / sampleRate;
    const int buildLength = (int) std::floor (params.buildBeats() / beatsPerSample);

    auto bounceLanes = std::make_unique<LaneCurves>();
    snapshotLanes (*bounceLanes);

    auto render = std::make_unique<RenderEngine>();
    render->prepare (sampleRate, bounceBlock);
    for (int n = 0; n < numSlots; ++n)
        render->setSlotSample (n, slotSamples[(size_t) n]);
    render->setHits (hits);
    render->setChops (chops);

    const int latency = render->lookAheadLength();
    const int total = latency + (int) (tailSeconds * sampleRate) + buildLength;
    juce::AudioBuffer<float> buffer (2, total);
    buffer.clear();

    for (int start = 0; start < buildLength; start += bounceBlock)
        render->process (buffer, start, std::min (bounceBlock, buildLength - start), start * beatsPerSample, tempo, true,
                         params, *bounceLanes);
    // The tail: stopped at the build's last sample, so no new hits start and what sounds rings out.
    const double lastBeat = (buildLength - 1) * beatsPerSample;
    for (int start = buildLength; start < total; start += bounceBlock)
        render->process (buffer, start, std::min (bounceBlock, total - start), lastBeat, tempo, false, params, *bounceLanes);

    const int length = std::max (buildLength, audibleEnd (buffer, buildLength + latency) - latency);
    juce::AudioBuffer<float> output (2, length);
    for (int c = 0; c < 2; ++c)
        output.copyFrom (c, 0, buffer, c, latency, length);
    if (length > buildLength)
    {
        const int fade = std::min ((int) (fadeSeconds * sampleRate), length - buildLength);
        output.applyGainRamp (length - fade, fade, 1.0f, 0.0f);
    }

    juce::String sampleName;
    for (const auto& sample : slotSamples)
        if (sample != nullptr && sample->name.isNotEmpty())
        {
            sampleName = sample->name;
            break;
        }

    const auto text = sampleName + " - " + currentPresetName() + " - " + juce::String (tempo, 1) + " BPM - "
                      + juce::String (params.bars) + " bar";
    const auto folder = userFolder ("Bounces");
    if (! folder.isDirectory())
        return {};
    const auto wanted = userFileIn (folder, text, ".wav");
    if (wanted == juce::File())
        return {};
    const auto target = freeSibling (wanted);
    if (target == juce::File() || ! writeWav (target, output, sampleRate))
        return {};
    return target.getFullPathName();
}

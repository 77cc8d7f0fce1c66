#include "../engine/AudioFileFixtures.h"
#include "content/UserFolders.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "tests/support/PlayingHead.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <sys/stat.h>

using namespace fixtures;

namespace
{
// What the file's RIFF chunks say, walked chunk by chunk (JUCE writes a JUNK chunk before "fmt ").
struct WavFacts
{
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    juce::int64 frames = -1;
};

uint32_t le32 (const juce::uint8* p) { return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24); }
uint16_t le16 (const juce::uint8* p) { return (uint16_t) (p[0] | (p[1] << 8)); }

WavFacts readWavFacts (const juce::File& file)
{
    juce::MemoryBlock bytes;
    WavFacts facts;
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 12)
        return facts;
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    if (std::memcmp (data, "RIFF", 4) != 0 || std::memcmp (data + 8, "WAVE", 4) != 0)
        return facts;

    size_t offset = 12;
    while (offset + 8 <= bytes.getSize())
    {
        const auto* chunk = data + offset;
        const auto size = le32 (chunk + 4);
        if (std::memcmp (chunk, "fmt ", 4) == 0 && size >= 16)
        {
            facts.channels = le16 (chunk + 10);
            facts.sampleRate = (int) le32 (chunk + 12);
            facts.bits = le16 (chunk + 22);
        }
        else if (std::memcmp (chunk, "data", 4) == 0 && facts.channels > 0)
        {
            facts.frames = (juce::int64) size / (facts.channels * facts.bits / 8);
        }
        offset += 8 + size + (size & 1);
    }
    return facts;
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;
    if (reader != nullptr)
    {
        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    }
    return audio;
}

juce::File bounces() { return userFolder ("Bounces"); }

void clearBounces() { bounces().deleteRecursively(); }

juce::int64 buildSamples (double bpm, double rate, int bars) { return (juce::int64) std::floor (bars * 4.0 / (bpm / 60.0 / rate)); }

void setBars (LofterisAudioProcessor& p, int bars)
{
    for (int i = 0; i < (int) std::size (choices::lengthBars); ++i)
        if (choices::lengthBars[i] == bars)
            p.setParam ("length", (float) i);
}

float peakOf (const juce::AudioBuffer<float>& a, int from, int to)
{
    float peak = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = from; i < to; ++i)
            peak = std::max (peak, std::abs (a.getSample (c, i)));
    return peak;
}

// Plays blocks of a live instance with the host transport running from the song's start.
struct LiveRig
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;
    LofterisAudioProcessor p;
    PlayingHead head;
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;

    LiveRig()
    {
        head.bpm = 128.0;
        p.setPlayHead (&head);
        p.prepareToPlay (rate, blockSize);
    }
    ~LiveRig() { p.setPlayHead (nullptr); }

    // The position comes from the count of samples played, worked out as the offline render
    // works out its own. A hit on an exact sample starts on the sample its position truncates
    // to, so positions that differ only in their last bits (from adding up each block's beats,
    // or from another order of the same operations) can move it by one sample.
    const juce::AudioBuffer<float>& next()
    {
        block.clear();
        head.ppq = (double) played * (head.bpm / 60.0 / rate);
        p.processBlock (block, midi);
        played += blockSize;
        return block;
    }
    juce::int64 played = 0;
};

struct Counters
{
    int state, slots, hits, chops, lanes;
    bool operator== (const Counters&) const = default;
};

Counters countersOf (const LofterisAudioProcessor& p)
{
    return { p.stateVersion.load(), p.slotsVersion.load(), p.hitsVersion.load(), p.chopsVersion.load(),
             p.laneParamsVersion.load() };
}
} // namespace

struct LengthCase { double bpm; double rate; int bars; };
constexpr LengthCase lengthCases[] = { { 120, 48000, 8 }, { 126, 44100, 8 }, { 126, 48000, 4 }, { 120, 44100, 2 } };

TEST (OfflineRender, FileHoldsTheBuildAndAtMostEightSecondsOfTailInStereo24Bit)
{
    for (const auto c : lengthCases)
    {
        clearBounces();
        LofterisAudioProcessor p;
        p.prepareToPlay (c.rate, 512);
        p.hostBpm.store (c.bpm);
        setBars (p, c.bars);

        const juce::File file (p.renderBounce());
        ASSERT_TRUE (file.existsAsFile()) << c.bpm << " " << c.rate;
        EXPECT_EQ (file.getParentDirectory(), bounces());
        const auto facts = readWavFacts (file);
        const auto n = buildSamples (c.bpm, c.rate, c.bars);
        EXPECT_EQ (facts.channels, 2);
        EXPECT_EQ (facts.bits, 24);
        EXPECT_EQ (facts.sampleRate, (int) c.rate);
        EXPECT_GE (facts.frames, n) << c.bpm << " " << c.rate;
        EXPECT_LE (facts.frames, n + (juce::int64) (8 * c.rate)) << c.bpm << " " << c.rate;

        // The build sounds, and the tail is cut and faded to silence, never the build.
        const auto audio = readWav (file);
        EXPECT_GT (peakOf (audio, 0, (int) n), 0.01f);
        if (audio.getNumSamples() > n)
        {
            EXPECT_LT (peakOf (audio, audio.getNumSamples() - 1, audio.getNumSamples()), 0.001f);
        }
    }
    EXPECT_EQ (buildSamples (120, 48000, 8), 768000); // 16 s at 48 kHz
}

TEST (OfflineRender, NeverPreparedWritesAt44100)
{
    clearBounces();
    LofterisAudioProcessor p;
    const auto facts = readWavFacts (juce::File (p.renderBounce()));
    EXPECT_EQ (facts.sampleRate, 44100);
    EXPECT_GE (facts.frames, buildSamples (126, 44100, 8));
}

TEST (OfflineRender, NamesTheFileAfterSamplePresetTempoAndBarsAndNeverOverwrites)
{
    clearBounces();
    LofterisAudioProcessor p;
    p.setSlotSample (0, memorySample ("Kick", 0.5f), "file:/Kick.wav");
    p.currentPreset = 0;

    const juce::File first (p.renderBounce());
    const auto frameworkSibling = first.getNonexistentSibling (true);
    const juce::File second (p.renderBounce());
    EXPECT_EQ (first.getFileName(), "Kick - INIT - 126.0 BPM - 8 bar.wav");
    EXPECT_EQ (second.getFileName(), "Kick - INIT - 126.0 BPM - 8 bar(2).wav");
    EXPECT_EQ (second, frameworkSibling) << "numbered as the framework numbers a free sibling";
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_TRUE (second.existsAsFile());

    // A symbolic link at the next name counts as taken, even a dangling one.
    const auto third = bounces().getChildFile ("Kick - INIT - 126.0 BPM - 8 bar(3).wav");
    ASSERT_TRUE (bounces().getChildFile ("nowhere.wav").createSymbolicLink (third, true));
    EXPECT_EQ (juce::File (p.renderBounce()).getFileName(), "Kick - INIT - 126.0 BPM - 8 bar(4).wav");
    EXPECT_FALSE (bounces().getChildFile ("nowhere.wav").exists());

    // Characters a file name cannot hold, and path tricks, stay out of the name.
    p.setSlotSample (0, memorySample ("~/../Ki:ck?", 0.5f), "file:/odd.wav");
    const juce::File odd (p.renderBounce());
    EXPECT_EQ (odd.getParentDirectory(), bounces());
    EXPECT_FALSE (odd.getFileName().containsAnyOf (":?/"));
    EXPECT_TRUE (odd.getFileName().contains ("Kick - INIT"));
}

TEST (OfflineRender, NeedsASlotThatCanSoundAndNamesTheFileAfterIt)
{
    clearBounces();
    LofterisAudioProcessor p;
    p.setParam (slotParamId (0, "Level"), 0.0f);
    EXPECT_EQ (p.renderBounce(), "");
    EXPECT_EQ (bounces().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // Only slot 3 holds a sample, at level 0.5.
    p.clearSlot (0);
    p.setSlotSample (3, memorySample ("Snare", 0.5f), "file:/Snare.wav");
    p.setParam (slotParamId (3, "Level"), 0.5f);
    const juce::File file (p.renderBounce());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.getFileName().startsWith ("Snare - ")) << file.getFileName();
}

TEST (OfflineRender, AbsurdHostTempoGivesABoundedFile)
{
    struct TempoCase { double hostBpm; double tempo; };
    const TempoCase cases[] = { { std::numeric_limits<double>::quiet_NaN(), 126 }, { 0, 126 }, { -5, 126 },
                                { std::numeric_limits<double>::infinity(), 126 }, { 1e9, 999 } };
    for (const auto c : cases)
    {
        clearBounces();
        LofterisAudioProcessor p;
        p.hostBpm.store (c.hostBpm);
        const juce::File file (p.renderBounce());
        ASSERT_TRUE (file.existsAsFile()) << c.hostBpm;
        EXPECT_TRUE (file.getFileName().contains (juce::String (c.tempo, 1) + " BPM")) << file.getFileName();
        const auto facts = readWavFacts (file);
        const auto n = buildSamples (c.tempo, 44100, 8);
        EXPECT_GE (facts.frames, n) << c.hostBpm;
        EXPECT_LE (facts.frames, n + 8 * 44100) << c.hostBpm;
    }
}

TEST (OfflineRender, AFailedWriteLeavesNothingBehind)
{
    // A file where the Bounces folder should be: the folder cannot be made, even as root.
    clearBounces();
    const auto blocker = userRoot().getChildFile ("Bounces");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    {
        LofterisAudioProcessor p;
        EXPECT_EQ (p.renderBounce(), "");
    }
    EXPECT_TRUE (blocker.existsAsFile());
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    blocker.deleteFile();
}

// The bounce runs on its own engine: a live instance bounced between two blocks plays on
// exactly like a twin that was not, and its state and counters stay as they were.
TEST (OfflineRender, ABounceBetweenLiveBlocksChangesNeitherOutputNorState)
{
    clearBounces();
    LiveRig bounced, twin;
    for (int b = 0; b < 40; ++b)
    {
        bounced.next();
        twin.next();
    }
    const auto state = bounced.p.stateText();
    const auto counters = countersOf (bounced.p);
    const auto latency = bounced.p.getLatencySamples();

    EXPECT_TRUE (juce::File (bounced.p.renderBounce()).existsAsFile());

    EXPECT_EQ (bounced.p.stateText(), state);
    EXPECT_TRUE (countersOf (bounced.p) == counters);
    EXPECT_EQ (bounced.p.getLatencySamples(), latency);
    EXPECT_DOUBLE_EQ (bounced.p.hostBpm.load(), 128.0);

    float peak = 0.0f;
    for (int b = 0; b < 200; ++b)
    {
        const auto& x = bounced.next();
        const auto& y = twin.next();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < LiveRig::blockSize; ++i)
            {
                ASSERT_EQ (x.getSample (c, i), y.getSample (c, i)) << "block " << b;
                peak = std::max (peak, std::abs (x.getSample (c, i)));
            }
    }
    EXPECT_GT (peak, 0.01f); // the comparison covered sound, not silence
}

// The same state rendered live through processBlock and bounced gives the same build, once
// the live output is shifted back by the reported latency.
TEST (OfflineRender, MatchesTheLiveRenderShiftedByTheLatency)
{
    clearBounces();
    LiveRig live;
    const int latency = live.p.getLatencySamples();
    const double beatSamples = 60.0 / 128.0 * LiveRig::rate;
    const int beats = 32;
    const int needed = (int) std::ceil (beats * beatSamples) + latency;

    juce::AudioBuffer<float> liveAudio (2, needed + LiveRig::blockSize);
    for (int at = 0; at < needed; at += LiveRig::blockSize)
    {
        const auto& block = live.next();
        for (int c = 0; c < 2; ++c)
            liveAudio.copyFrom (c, at, block, c, 0, LiveRig::blockSize);
    }

    const auto bounce = readWav (juce::File (live.p.renderBounce()));
    ASSERT_GE (bounce.getNumSamples(), (int) (beats * beatSamples));

    const auto rmsDb = [] (const juce::AudioBuffer<float>& a, int from, int count)
    {
        double sum = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = from; i < from + count; ++i)
                sum += (double) a.getSample (c, i) * a.getSample (c, i);
        return 10.0 * std::log10 (sum / (2.0 * count) + 1e-20);
    };

    int compared = 0;
    double worst = 0.0;
    for (int beat = 0; beat < beats; ++beat)
    {
        const int from = (int) std::ceil (beat * beatSamples);
        const int count = (int) (beatSamples) - 1;
        const double a = rmsDb (bounce, from, count), b = rmsDb (liveAudio, from + latency, count);
        if (a < -80.0 && b < -80.0)
            continue;
        EXPECT_NEAR (a, b, 0.1) << "beat " << beat;
        worst = std::max (worst, std::abs (a - b));
        ++compared;
    }
    EXPECT_GT (compared, beats / 2);

    // Sample by sample too: the same blocks, positions and tempo render the same build, so
    // only the file's 24-bit rounding separates the two.
    float largest = 0.0f;
    const int samples = (int) (beats * beatSamples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            largest = std::max (largest, std::abs (bounce.getSample (c, i) - liveAudio.getSample (c, i + latency)));
    EXPECT_LT (largest, 1.0e-6f);
    RecordProperty ("worstBeatDifferenceDb", juce::String (worst, 3).toStdString());
    std::cout << "worst per-beat RMS difference: " << worst << " dB\n";
}

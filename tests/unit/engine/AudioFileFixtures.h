/*
 * Builds audio for slot tests. A signal function is sampled into a buffer and written through a
 * JUCE format writer to a file. A short constant SampleData can also be built in memory, and a
 * scratch folder hands out child paths and removes itself on destruction.
 */
#pragma once

#include "engine/SampleData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <memory>

// Small audio fixtures for slot tests: real files written with JUCE's writers into a scratch
// folder under the test's HOME, removed again when the folder object goes away.
namespace fixtures
{
using Signal = std::function<float (int channel, double seconds)>;

inline Signal tone (std::initializer_list<float> channelLevels, double hz = 220.0)
{
    // Each sample is the level times 0.6 to 1.0, so it never crosses zero; the channel index must
    // be below the number of levels given.
    const std::vector<float> levels (channelLevels);
    return [levels, hz] (int ch, double t)
    { return levels[(size_t) ch] * (0.6f + 0.4f * (float) std::sin (6.283185307179586 * hz * t)); };
}

inline bool writeAudio (const juce::File& file, juce::AudioFormat& format, double rate, int channels,
                        double seconds, const Signal& signal, int bits = 16)
{
    // A JUCE file output stream writes after any existing content, so the old file is removed
    // first.
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 0));
    if (writer == nullptr)
        return false;
    // Released only once a writer exists; if creating the writer fails, the unique_ptr still
    // deletes the stream.
    stream.release();  // the writer owns the stream now

    // Example: 0.25 s at 48000 Hz gives 12000 frames, with sample i taken at i / rate seconds.
    const int frames = (int) std::lround (seconds * rate);
    juce::AudioBuffer<float> audio (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample (ch, i, signal (ch, i / rate));
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

inline bool writeWav (const juce::File& file, double rate, int channels, double seconds, const Signal& signal)
{
    juce::WavAudioFormat wav;
    return writeAudio (file, wav, rate, channels, seconds, signal);
}

inline std::shared_ptr<const lft::SampleData> memorySample (const juce::String& name, float level = 0.3f)
{
    auto sample = std::make_shared<lft::SampleData>();
    sample->name = name;
    sample->audio.setSize (1, 64);
    for (int i = 0; i < 64; ++i)
        sample->audio.setSample (0, i, level);
    return sample;
}

struct ScratchFolder
{
    // A fresh, unused name under HOME each time, so two folders in one run don't share files.
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                            .getNonexistentChildFile ("slot-fixtures", "", false);

    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
    juce::File operator[] (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }
};
} // namespace fixtures

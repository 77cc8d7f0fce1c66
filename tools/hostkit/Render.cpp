/*
 * Renders a plug-in offline block by block and moves audio between buffers and files. render feeds
 * silent blocks with empty MIDI, copies each block's output channels into one result buffer and
 * advances the play head after each block. writeWav and writeAudio write 24-bit files, readAudio
 * reads any basic format back into a buffer, and allFinite checks a render for NaN or infinity.
 */
#include "tools/hostkit/Render.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

namespace hostkit
{
juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, TestPlayHead* playHead, double sampleRate,
                                 int blockSize, int totalSamples)
{
    const int outputs = instance.getTotalNumOutputChannels();
    // processBlock uses one buffer for inputs and outputs, so it needs the larger channel count;
    // only the first `outputs` channels reach the result.
    const int channels = juce::jmax (instance.getTotalNumInputChannels(), outputs);
    juce::AudioBuffer<float> result (outputs, totalSamples);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    instance.setPlayHead (playHead);
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 give 512, then 488.
        const int samples = juce::jmin (blockSize, totalSamples - start);
        // Keeping the allocation means the shorter last block does not reallocate; clearing gives
        // the instrument silent input.
        block.setSize (channels, samples, false, false, true);
        block.clear();
        midi.clear();
        instance.processBlock (block, midi);

        for (int ch = 0; ch < outputs; ++ch)
            result.copyFrom (ch, start, block, ch, 0, samples);

        // Advancing after processing means each block sees the position of its own first sample.
        if (playHead != nullptr)
            playHead->advance (samples, sampleRate);
    }
    // Detached so the instance keeps no pointer to the caller's play head after returning.
    instance.setPlayHead (nullptr);
    return result;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::WavAudioFormat wav;
    return writeAudio (wav, file, audio, sampleRate);
}

bool writeAudio (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& audio,
                 double sampleRate)
{
    // Deleting first makes the output start empty instead of adding to an existing file.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // Files longer than an int can count come back empty, since AudioBuffer sizes are ints.
    if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max())
        return {};

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    // A failed read also returns an empty buffer, the same as an unreadable file.
    if (! reader->read (&audio, 0, audio.getNumSamples(), 0, true, true))
        return {};
    return audio;
}

bool allFinite (const juce::AudioBuffer<float>& audio)
{
    // Stops at the first non-finite sample; an empty buffer counts as finite.
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;
    return true;
}
} // namespace hostkit

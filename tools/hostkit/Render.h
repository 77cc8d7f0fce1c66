#pragma once

#include "tools/hostkit/PluginLoader.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace hostkit
{
// Renders `totalSamples` of the instance's output in blocks of `blockSize`, advancing the
// play head (may be null: no play head) after each block. The instance must be prepared.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, TestPlayHead* playHead, double sampleRate,
                                 int blockSize, int totalSamples);

// Writes 24-bit WAV; false when the file cannot be written.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

// Writes 24-bit audio in `format`; false when the file cannot be written.
bool writeAudio (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& audio,
                 double sampleRate);

// Reads a WAV or FLAC file whole; an empty buffer when it cannot be read.
juce::AudioBuffer<float> readAudio (const juce::File& file);

// True when every sample of the buffer is finite.
bool allFinite (const juce::AudioBuffer<float>& audio);
} // namespace hostkit

#pragma once

#include "tools/hostkit/PluginLoader.h"

namespace hostkit
{
// Renders `totalSamples` of the instance's output in blocks of `blockSize`, advancing the
// play head (may be null: no play head) after each block. The instance must be prepared.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, TestPlayHead* playHead, double sampleRate,
                                 int blockSize, int totalSamples);

// Writes 24-bit WAV; false when the file cannot be written.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

// True when every sample of the buffer is finite.
bool allFinite (const juce::AudioBuffer<float>& audio);
} // namespace hostkit

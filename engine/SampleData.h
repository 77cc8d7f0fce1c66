#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace lft
{
// One prepared one-shot: filled by its maker, then published and never changed.
struct SampleData
{
    juce::AudioBuffer<float> audio;  // 1 or 2 channels
    double sampleRate = 44100.0;
    juce::String name;
    double period = 0.0;             // estimated period in samples
};
} // namespace lft

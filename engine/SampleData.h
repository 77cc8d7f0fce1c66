#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace lft
{
// One prepared one-shot: filled by its maker, prepared, then published and never changed.
struct SampleData
{
    juce::AudioBuffer<float> audio;  // 1 or 2 channels
    double sampleRate = 44100.0;
    juce::String name;
    double period = 0.0;             // estimated period in samples (Warp and Formant modes)

    // Trims silence at both ends, normalises the level and estimates the period.
    // Runs on the record's maker's thread, before the record is shared.
    void prepare();
};
} // namespace lft

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class ParameterWriteCounter;

// A cached handle on one parameter of the tree. While unbound (the tree holds no such id)
// it reads and writes its own fallback value instead.
struct ParamRef
{
    juce::RangedAudioParameter* param = nullptr;
    std::atomic<float>* raw = nullptr;
    std::atomic<float> fallback { 0.0f };
    ParameterWriteCounter* fallbackWrites = nullptr;  // told of each write to the fallback

    void bind (juce::AudioProcessorValueTreeState& tree, const juce::String& id);

    // Message thread: sets the plain value, notifying the host, or stores it in the fallback.
    void set (float value);

    // Any thread.
    float value() const noexcept { return raw != nullptr ? raw->load() : fallback.load(); }
    bool isOn() const noexcept { return value() > 0.5f; }
};

// Sets a parameter from a plain value, snapped to its legal range and step, notifying the host.
void setParameterPlain (juce::RangedAudioParameter& param, float value);

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

// A framework parameter that refuses values a host should never send: a non-finite
// value is ignored (the parameter keeps its last value) and one outside 0..1 is clamped.
// The framework types store whatever reaches setValue, so the check runs in their
// valueChanged hook and puts the last good value back through the public interface.
template <typename Base, typename Value>
class GuardedParameter : public Base
{
public:
    template <typename... Args>
    explicit GuardedParameter (Args&&... args)
        : Base (std::forward<Args> (args)...),
          lastGood (asParameter().getDefaultValue())
    {
    }

protected:
    void valueChanged (Value) override
    {
        const float normalised = asParameter().getValue();

        if (! std::isfinite (normalised))
            asParameter().setValue (lastGood.load());
        else if (normalised < 0.0f || normalised > 1.0f)
            asParameter().setValue (juce::jlimit (0.0f, 1.0f, normalised));
        else
            lastGood.store (normalised);
    }

private:
    juce::AudioProcessorParameter& asParameter() { return *this; }

    std::atomic<float> lastGood;
};

using GuardedFloat = GuardedParameter<juce::AudioParameterFloat, float>;
using GuardedBool = GuardedParameter<juce::AudioParameterBool, bool>;
using GuardedChoice = GuardedParameter<juce::AudioParameterChoice, int>;
using GuardedInt = GuardedParameter<juce::AudioParameterInt, int>;

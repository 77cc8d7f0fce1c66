#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

// Framework parameters that refuse values a host should never send: a non-finite
// normalised value is ignored (the parameter keeps its value) and one outside 0..1 is
// clamped. The framework's own setValue stores NaN as it comes (or rounds it to item 0),
// so these classes replace it with the same one-line update on a checked value.
namespace guarded_detail
{
// Reaches the framework's private stored value; explicit instantiation is exempt from
// access checking, which makes this the standard-conforming way to name it.
template <typename Tag, typename Tag::Pointer member>
struct ValueAccess
{
    friend typename Tag::Pointer storedValue (Tag) { return member; }
};

template <typename Parameter>
struct StoredValue
{
    using Pointer = std::atomic<float> Parameter::*;
    friend Pointer storedValue (StoredValue);
};

template struct ValueAccess<StoredValue<juce::AudioParameterFloat>, &juce::AudioParameterFloat::value>;
template struct ValueAccess<StoredValue<juce::AudioParameterBool>, &juce::AudioParameterBool::value>;
template struct ValueAccess<StoredValue<juce::AudioParameterChoice>, &juce::AudioParameterChoice::value>;
template struct ValueAccess<StoredValue<juce::AudioParameterInt>, &juce::AudioParameterInt::value>;

inline bool sanitise (float& normalised)
{
    if (! std::isfinite (normalised))
        return false;
    normalised = juce::jlimit (0.0f, 1.0f, normalised);
    return true;
}
} // namespace guarded_detail

class GuardedFloat : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;

private:
    void setValue (float normalised) override
    {
        if (! guarded_detail::sanitise (normalised))
            return;
        this->*storedValue (guarded_detail::StoredValue<juce::AudioParameterFloat>{}) = convertFrom0to1 (normalised);
        valueChanged (get());
    }
};

class GuardedBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

private:
    void setValue (float normalised) override
    {
        if (! guarded_detail::sanitise (normalised))
            return;
        this->*storedValue (guarded_detail::StoredValue<juce::AudioParameterBool>{}) = normalised;
        valueChanged (get());
    }
};

class GuardedChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;

private:
    void setValue (float normalised) override
    {
        if (! guarded_detail::sanitise (normalised))
            return;
        this->*storedValue (guarded_detail::StoredValue<juce::AudioParameterChoice>{}) = convertFrom0to1 (normalised);
        valueChanged (getIndex());
    }
};

class GuardedInt : public juce::AudioParameterInt
{
public:
    using juce::AudioParameterInt::AudioParameterInt;

    // Whole numbers: hosts should offer the steps, not a continuous control.
    bool isDiscrete() const override { return true; }

private:
    void setValue (float normalised) override
    {
        if (! guarded_detail::sanitise (normalised))
            return;
        this->*storedValue (guarded_detail::StoredValue<juce::AudioParameterInt>{}) = convertFrom0to1 (normalised);
        valueChanged (get());
    }
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <type_traits>

// Framework parameters that refuse values a host should never send: a non-finite
// normalised value is ignored (the parameter keeps its value) and one outside 0..1 is
// clamped. The framework's own setValue stores NaN as it comes (or rounds it to item 0).
namespace guarded_detail
{
// Reaches the framework's private stored value; explicit instantiation is exempt from
// access checking, which makes this the standard-conforming way to name it.
template <typename Tag, typename Tag::Pointer member>
struct ValueAccess
{
    friend typename Tag::Pointer storedValue (Tag) { return member; }
};

// One plain tag per framework class: a friend declared in a class template would be a
// different non-template function for each instantiation, which compilers rightly warn about.
template <typename Parameter>
using ValuePointer = std::atomic<float> Parameter::*;

struct FloatValue { using Pointer = ValuePointer<juce::AudioParameterFloat>; friend Pointer storedValue (FloatValue); };
struct BoolValue { using Pointer = ValuePointer<juce::AudioParameterBool>; friend Pointer storedValue (BoolValue); };
struct ChoiceValue { using Pointer = ValuePointer<juce::AudioParameterChoice>; friend Pointer storedValue (ChoiceValue); };
struct IntValue { using Pointer = ValuePointer<juce::AudioParameterInt>; friend Pointer storedValue (IntValue); };

template struct ValueAccess<FloatValue, &juce::AudioParameterFloat::value>;
template struct ValueAccess<BoolValue, &juce::AudioParameterBool::value>;
template struct ValueAccess<ChoiceValue, &juce::AudioParameterChoice::value>;
template struct ValueAccess<IntValue, &juce::AudioParameterInt::value>;

template <typename Parameter> struct StoredValueTag;
template <> struct StoredValueTag<juce::AudioParameterFloat> { using Type = FloatValue; };
template <> struct StoredValueTag<juce::AudioParameterBool> { using Type = BoolValue; };
template <> struct StoredValueTag<juce::AudioParameterChoice> { using Type = ChoiceValue; };
template <> struct StoredValueTag<juce::AudioParameterInt> { using Type = IntValue; };

template <typename Parameter>
ValuePointer<Parameter> storedValueOf()
{
    return storedValue (typename StoredValueTag<Parameter>::Type {});
}

inline bool sanitise (float& normalised)
{
    if (! std::isfinite (normalised))
        return false;
    normalised = juce::jlimit (0.0f, 1.0f, normalised);
    return true;
}
} // namespace guarded_detail

template <typename Base>
class GuardedParameter : public Base
{
public:
    using Base::Base;

private:
    void setValue (float normalised) override
    {
        if (! guarded_detail::sanitise (normalised))
            return;

        // The same update as the framework's own setValue, on a checked value.
        if constexpr (std::is_same_v<Base, juce::AudioParameterBool>)
            this->*guarded_detail::storedValueOf<Base>() = normalised;
        else
            this->*guarded_detail::storedValueOf<Base>() = this->convertFrom0to1 (normalised);

        if constexpr (std::is_same_v<Base, juce::AudioParameterChoice>)
            this->valueChanged (this->getIndex());
        else
            this->valueChanged (this->get());
    }
};

using GuardedFloat = GuardedParameter<juce::AudioParameterFloat>;
using GuardedBool = GuardedParameter<juce::AudioParameterBool>;
using GuardedChoice = GuardedParameter<juce::AudioParameterChoice>;

class GuardedInt : public GuardedParameter<juce::AudioParameterInt>
{
public:
    using GuardedParameter::GuardedParameter;

    // Whole numbers: hosts should offer the steps, not a continuous control.
    bool isDiscrete() const override { return true; }
};

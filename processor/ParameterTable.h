#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The host-facing parameter contract: one row per parameter, in the order the host sees them.
// createLayout builds the tree from these rows; tests walk the same rows.
enum class ParamKind
{
    unit,     // 0..1, continuous
    level,    // dB, step 0.1
    time,     // ms, continuous, skewed so that its mid time sits at the centre
    toggle,   // on/off
    choice,   // an item of a choice list
    integer,  // whole numbers
    custom    // a float with a range, step, skew and label of its own
};

struct ParamSpec
{
    juce::String id;
    juce::String name;
    ParamKind kind = ParamKind::unit;
    float min = 0.0f, max = 1.0f, step = 0.0f, skew = 1.0f;
    float defaultValue = 0.0f;  // plain value: dB, ms, item index, 0/1 for a toggle
    juce::String label;
    juce::StringArray items;    // choice items
    bool usesDecayText = false;

    juce::NormalisableRange<float> range() const;
};

inline constexpr int numParameters = 307;
inline constexpr int numSlots = 5;
inline constexpr int firstSlotParameter = 23;
inline constexpr int paramsPerSlot = 10;

// Short names of the ten sample-slot parameters, in layout order.
inline constexpr const char* slotParamNames[paramsPerSlot] = { "Level", "Start", "Length", "Rev", "Loop",
                                                               "Pitch", "Mode", "Att", "Rel", "Dec" };

// All 307 rows, built once on first use.
const std::vector<ParamSpec>& parameterTable();

// Identifier of sample-slot parameter `name` of slot 0..4 ("smpStart", "s2Rev", ...).
juce::String slotParamId (int slot, const juce::String& name);

// Text of a slot decay time in seconds: "Off" from 9.985 s, otherwise e.g. "0.50 s".
juce::String decayText (float seconds, int maximumLength);

// Builds the framework parameters from the rows.
juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();

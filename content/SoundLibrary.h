#pragma once

#include "engine/SampleData.h"

#include <memory>

// The built-in one-shots, synthesised on demand from fixed recipes. The sound number is the
// sound's identity everywhere (slot references, factory presets, browser order).
// Message thread only.
namespace SoundLibrary
{
inline constexpr int numSounds = 107;

// Sound n at the given rate, prepared (trimmed, normalised, period estimated); empty for a
// number outside 0..106 or an unusable rate.
std::shared_ptr<lft::SampleData> render (int sound, double sampleRate);

// The same sound straight from its recipe, before preparation.
std::shared_ptr<lft::SampleData> synthesise (int sound, double sampleRate);

// The 107 display names in sound order.
juce::StringArray names();

// Name and label ("Piano C C"); empty outside 0..106.
juce::String displayName (int sound);

// "Snares", "Claps", "Drums", "Synth", "Vox", "FX" or "Keys"; empty outside 0..106.
juce::String category (int sound);

// The key or chord label, or empty.
juce::String keyLabel (int sound);
} // namespace SoundLibrary

// The name of the nearest equal-tempered note ("C", "C#", ... "B", no octave); empty for a
// frequency that is not a positive finite number.
juce::String noteNameForFrequency (double hz);

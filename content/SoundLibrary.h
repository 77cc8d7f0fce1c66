#pragma once

#include "engine/SampleData.h"

#include <memory>

namespace SoundLibrary
{
inline constexpr int numSounds = 107;

juce::String soundName (int sound);

// Renders built-in sound n at the given rate; null when the sound cannot be rendered.
std::shared_ptr<lft::SampleData> render (int sound, double sampleRate);
} // namespace SoundLibrary

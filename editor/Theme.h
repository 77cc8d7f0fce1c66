#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace ui
{
// One colour theme. Colour roles: 0 window background, 1 panel, 2 outline and track,
// 3 accent, 4 dim text, 5 the energy animation's second dark line.
struct Theme
{
    const char* name;
    std::array<std::uint32_t, 6> colour;

    juce::Colour operator[] (int role) const { return juce::Colour (colour[(size_t) role]); }
};

inline constexpr int numThemes = 6;

// The theme every open editor draws in: one per process, message thread only, always 0..5.
extern int uiThemeIndex;

const Theme& currentTheme();
void setThemeIndex (int index);
juce::StringArray themeNames();

// Colour arithmetic of the themes, per red, green and blue channel c, alpha kept:
// brightened c -> 255 - (255 - c) / (1 + k), darkened c -> c / (1 + k), both truncated.
// juce::Colour's brighter and darker work in float and land one below where the exact value
// is a whole number (0x18 brightened by 0.05 gives 34, not 35).
juce::Colour brightened (juce::Colour c, double k);
juce::Colour darkened (juce::Colour c, double k);

// Fixed colour tables; an index outside a table is clamped to its first or last entry.
juce::Colour laneColour (int lane);
juce::Colour chopColour (int code);
juce::Colour bandColour (int band);
} // namespace ui

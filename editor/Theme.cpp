/*
 * Holds the six fixed colour themes and the lane, chop action and band colour tables, and turns
 * indices into juce::Colour values with every index clamped into its table. The selected theme is
 * one process-wide index: setThemeIndex clamps it on write and currentTheme clamps it again on
 * read, so a direct out-of-range write to uiThemeIndex still lands on the first or last theme.
 * brightened and darkened scale each colour channel toward white or black in double precision and
 * keep alpha.
 */
#include "editor/Theme.h"

namespace ui
{
namespace
{
// The order here is the order themeNames returns and the index setThemeIndex takes; numThemes
// sizes the array, so a seventh row does not compile until numThemes is raised.
constexpr Theme themes[numThemes] = {
    { "Ember",  { 0xff101216, 0xff181b21, 0xff2a2f38, 0xffff7a2f, 0xff8a93a3, 0xff1b1e26 } },
    { "Acid",   { 0xff0e110e, 0xff161a16, 0xff283028, 0xffc6ff3a, 0xff8b998b, 0xff1a1f1a } },
    { "Rose",   { 0xff120f12, 0xff1c171c, 0xff302830, 0xffff4f8b, 0xff9a8a96, 0xff221c22 } },
    { "Violet", { 0xff100f16, 0xff181722, 0xff2b2a3a, 0xffa78bfa, 0xff8e8aa3, 0xff1d1c28 } },
    { "Gold",   { 0xff12110d, 0xff1b1a14, 0xff302d22, 0xffffc53d, 0xff9c9682, 0xff211f18 } },
    { "Mono",   { 0xff0f0f10, 0xff18181a, 0xff2c2c30, 0xffe8ecf2, 0xff8a8a90, 0xff1c1c1f } },
};

// Lane order: build, pitch, hp, lp, reverb, delay, vol, gate, width, pan, lfoDepth,
// lfoRate, glitch, hitRate, bomber.
constexpr std::uint32_t laneColours[] = {
    0xffe2e8f0, 0xffffd23f, 0xffff6b6b, 0xff4cd964, 0xffa78bfa, 0xff2dd4bf, 0xffff9f43, 0xfff472b6,
    0xff93c5fd, 0xffc6ff3a, 0xff34d399, 0xfffbbf24, 0xfff43f5e, 0xff60a5fa, 0xff3fd1ff,
};

// Chop action codes 0 (erase) .. 12 (swell), in the chop menu's order.
constexpr std::uint32_t chopColours[] = {
    0xff8a93a3, 0xff3fd1ff, 0xff60a5fa, 0xffa78bfa, 0xffe879f9, 0xffff9f43, 0xffffd23f,
    0xff2dd4bf, 0xfff472b6, 0xff9ca3af, 0xffff6b6b, 0xffc084fc, 0xff86efac,
};

// Low, mid and high band of the multiband effects.
constexpr std::uint32_t bandColours[] = { 0xffff6b6b, 0xffffd23f, 0xff3fd1ff };

// Guards whole-number results against the division landing just below them.
constexpr double truncationSlack = 1e-9;

// fn sees red, green and blue one at a time; alpha is passed through untouched.
template <typename ChannelFn>
juce::Colour mapChannels (juce::Colour c, ChannelFn fn)
{
    return juce::Colour (fn (c.getRed()), fn (c.getGreen()), fn (c.getBlue()), c.getAlpha());
}

// N comes from the array's type, so each table clamps to its own length: in bandColours, index -3
// gives entry 0 and index 99 gives entry 2.
template <size_t N>
juce::Colour clampedEntry (const std::uint32_t (&table)[N], int index)
{
    return juce::Colour (table[(size_t) juce::jlimit (0, (int) N - 1, index)]);
}
} // namespace

int uiThemeIndex = 0;

const Theme& currentTheme()
{
    // The index is clamped again on read because the variable can be written directly, not only
    // through setThemeIndex.
    return themes[juce::jlimit (0, numThemes - 1, uiThemeIndex)];
}

void setThemeIndex (int index)
{
    uiThemeIndex = juce::jlimit (0, numThemes - 1, index);
}

juce::StringArray themeNames()
{
    juce::StringArray names;
    // Names come out in table order, so the name at position i belongs to setThemeIndex (i).
    for (const auto& t : themes)
        names.add (t.name);
    return names;
}

juce::Colour brightened (juce::Colour c, double k)
{
    // For v = 0 and k = 1 the result is 255 - 255 / 2 = 127.5, truncated to 127; for v = 255 the
    // slack cannot push past 255, because the cast truncates.
    return mapChannels (c, [k] (juce::uint8 v)
                        { return (juce::uint8) (255.0 - (255.0 - v) / (1.0 + k) + truncationSlack); });
}

juce::Colour darkened (juce::Colour c, double k)
{
    // For v = 42 and k = 0.05 the exact quotient is 40, and the slack keeps a double that lands a
    // hair under 40 from truncating to 39.
    return mapChannels (c, [k] (juce::uint8 v) { return (juce::uint8) (v / (1.0 + k) + truncationSlack); });
}

juce::Colour laneColour (int lane) { return clampedEntry (laneColours, lane); }
juce::Colour chopColour (int code) { return clampedEntry (chopColours, code); }
juce::Colour bandColour (int band) { return clampedEntry (bandColours, band); }
} // namespace ui

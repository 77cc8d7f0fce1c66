/*
 * Checks the look's colour and font helpers against fixed expected values: the theme table read
 * through `setThemeIndex` and `currentTheme`, clamping of every indexed table, the per-channel
 * brighten and darken arithmetic, the colour scheme `applyTheme` builds, the embedded font makers
 * and the knob geometry. The tests that change the global theme index hold a
 * `pagekit::ThemeKeeper` for their whole body, so its destructor runs after their last
 * `setThemeIndex`. The expected colours are compared as raw ARGB words, so any change to a theme
 * entry must be made in `themeRows` as well.
 */
#include "editor/Look.h"

#include "pages/PageTestKit.h"

#include <gtest/gtest.h>

namespace
{
// One theme's expected name and its six colours, with the fields in the order the theme's roles
// are indexed (window is role 0, line is role 5).
struct ThemeRow
{
    const char* name;
    juce::uint32 window, panel, outline, accent, dim, line;
};

// Row i is checked against theme index i, so the rows must stay in the order of `themeNames()`.
constexpr ThemeRow themeRows[] = {
    { "Ember", 0xff101216, 0xff181b21, 0xff2a2f38, 0xffff7a2f, 0xff8a93a3, 0xff1b1e26 },
    { "Acid", 0xff0e110e, 0xff161a16, 0xff283028, 0xffc6ff3a, 0xff8b998b, 0xff1a1f1a },
    { "Rose", 0xff120f12, 0xff1c171c, 0xff302830, 0xffff4f8b, 0xff9a8a96, 0xff221c22 },
    { "Violet", 0xff100f16, 0xff181722, 0xff2b2a3a, 0xffa78bfa, 0xff8e8aa3, 0xff1d1c28 },
    { "Gold", 0xff12110d, 0xff1b1a14, 0xff302d22, 0xffffc53d, 0xff9c9682, 0xff211f18 },
    { "Mono", 0xff0f0f10, 0xff18181a, 0xff2c2c30, 0xffe8ecf2, 0xff8a8a90, 0xff1c1c1f },
};

} // namespace

TEST (Themes, TableNamesAndColoursInOrder)
{
    const pagekit::ThemeKeeper restore;
    // Asserted rather than expected, so the loop below cannot index past the end of the names.
    ASSERT_EQ (ui::themeNames().size(), 6);
    for (int i = 0; i < 6; ++i)
    {
        const auto& row = themeRows[i];
        ui::setThemeIndex (i);
        const auto& t = ui::currentTheme();
        EXPECT_EQ (ui::themeNames()[i], row.name);
        EXPECT_STREQ (t.name, row.name);
        // Built in field order so that `expected[role]` lines up with `t[role]`; role 3, for
        // example, is the accent.
        const juce::uint32 expected[] = { row.window, row.panel, row.outline, row.accent, row.dim, row.line };
        for (int role = 0; role < 6; ++role)
            EXPECT_EQ (t[role].getARGB(), expected[role]) << row.name << " role " << role;
    }
}

TEST (Themes, IndexIsClampedIntoTheTable)
{
    const pagekit::ThemeKeeper restore;
    // Indices below 0 land on the first theme and indices above 5 land on the last; in-range
    // indices pick their own row, so 3 gives Violet.
    constexpr std::pair<int, const char*> cases[] = { { -3, "Ember" }, { 0, "Ember" }, { 3, "Violet" },
                                                      { 5, "Mono" }, { 9, "Mono" } };
    for (const auto& [index, name] : cases)
    {
        ui::setThemeIndex (index);
        EXPECT_STREQ (ui::currentTheme().name, name) << index;
        // The stored index is checked as well, so clamping must change `uiThemeIndex` itself and
        // not only the lookup.
        EXPECT_GE (ui::uiThemeIndex, 0);
        EXPECT_LE (ui::uiThemeIndex, 5);
    }
}

TEST (Themes, FixedTablesClampTheirIndex)
{
    // A function pointer, so that `laneColour`, `chopColour` and `bandColour` share the one loop.
    struct Case { juce::Colour (*table) (int); int index; juce::uint32 argb; };
    // Out-of-range indices give the end entries: lane 15 and lane 99 give the same colour as lane
    // 14, lane -1 the same as lane 0, and chop 40 the same as chop 12.
    const Case cases[] = {
        { ui::laneColour, 0, 0xffe2e8f0 },  { ui::laneColour, 7, 0xfff472b6 },  { ui::laneColour, 14, 0xff3fd1ff },
        { ui::laneColour, 15, 0xff3fd1ff }, { ui::laneColour, 99, 0xff3fd1ff }, { ui::laneColour, -1, 0xffe2e8f0 },
        { ui::chopColour, -1, 0xff8a93a3 }, { ui::chopColour, 4, 0xffe879f9 },  { ui::chopColour, 12, 0xff86efac },
        { ui::chopColour, 40, 0xff86efac }, { ui::bandColour, 0, 0xffff6b6b },  { ui::bandColour, 1, 0xffffd23f },
        { ui::bandColour, 5, 0xff3fd1ff },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.table (c.index).getARGB(), c.argb) << c.index;
}

// Worked by hand from the exact formula, including whole-number results that float
// arithmetic would land one below.
TEST (Themes, ColourArithmeticTruncatesPerChannel)
{
    struct Case { juce::uint32 argb; double k; bool brighten; juce::uint32 expected; };
    // Exact results must not slip below the whole number: 255 - 231 / 1.05 is exactly 35, and a
    // float quotient a hair above 220 would truncate the result to 34.
    constexpr Case cases[] = {
        { 0xff181b21, 0.05, true, 0xff23252b },  // 35 exactly, 37.86, 43.57
        { 0xff181b21, 0.08, true, 0xff292b31 },  // 41.11, 43.89, 49.44
        { 0xff181b21, 0.2, false, 0xff14161b },  // 20 exactly, 22.5, 27.5
        { 0x80ff0000, 0.25, false, 0x80cc0000 }, // alpha kept; 255/1.25 = 204
        { 0x80000000, 0.25, true, 0x80333333 },  // 255 - 255/1.25 = 51
        { 0xffffffff, 0.3, true, 0xffffffff },
        { 0xff000000, 0.3, false, 0xff000000 },
    };
    for (const auto& c : cases)
    {
        const juce::Colour in (c.argb);
        // Per the cases, brightening divides each channel's distance from 255 by 1 + k and
        // darkening divides the channel itself, with alpha left alone.
        const auto out = c.brighten ? ui::brightened (in, c.k) : ui::darkened (in, c.k);
        EXPECT_EQ (out.getARGB(), c.expected) << std::hex << c.argb << " k " << c.k;
    }

    // Over every channel value and the amounts the look uses, against the formula in
    // whole numbers: k = n / 100, so (255 - c) / (1 + k) = 100 (255 - c) / (100 + n).
    for (int n : { 5, 8, 18, 20, 25, 30 })
        for (int v = 0; v < 256; ++v)
        {
            const juce::Colour in ((juce::uint8) v, (juce::uint8) v, (juce::uint8) v);
            // This is 255 minus the ceiling of the quotient, which equals the floor of the real
            // result. For v = 27 and n = 5: 22800 / 105 is 217 remainder 15, so the expected value
            // is 255 - 217 - 1 = 37.
            EXPECT_EQ (ui::brightened (in, n / 100.0).getRed(), 255 - (100 * (255 - v)) / (100 + n)
                                                                      - ((100 * (255 - v)) % (100 + n) != 0 ? 1 : 0))
                << v << " " << n;
            // Darkening is a plain floor: for v = 24 and n = 20, 2400 / 120 gives 20.
            EXPECT_EQ (ui::darkened (in, n / 100.0).getRed(), (100 * v) / (100 + n)) << v << " " << n;
        }
}

TEST (Themes, ApplyThemeBuildsTheSchemeFromTheCurrentTheme)
{
    const pagekit::ThemeKeeper restore;
    // One look is reused across all six themes, so each `applyTheme` call must overwrite the
    // colours set by the call before it.
    ui::Look look;
    for (int i = 0; i < 6; ++i)
    {
        ui::setThemeIndex (i);
        ui::applyTheme (look);
        const auto& t = ui::currentTheme();
        const auto& scheme = look.getCurrentColourScheme();
        using CS = juce::LookAndFeel_V4::ColourScheme;
        EXPECT_EQ (scheme.getUIColour (CS::windowBackground), t[0]);
        EXPECT_EQ (scheme.getUIColour (CS::widgetBackground), t[1]);
        // The derived entries use fixed amounts: the menu background is the panel brightened by
        // 0.08, the combo box background is the panel brightened by 0.05, and the outline is the
        // theme outline brightened by 0.3.
        EXPECT_EQ (scheme.getUIColour (CS::menuBackground), ui::brightened (t[1], 0.08));
        EXPECT_EQ (scheme.getUIColour (CS::outline), ui::brightened (t[2], 0.3));
        EXPECT_EQ (scheme.getUIColour (CS::defaultText).getARGB(), 0xffe8ecf2u);
        EXPECT_EQ (scheme.getUIColour (CS::highlightedFill), t[3]);

        EXPECT_EQ (look.findColour (juce::Slider::rotarySliderFillColourId), t[3]);
        // The accent's RGB is kept and only the alpha byte is replaced; the highlighted popup
        // background below does the same with 0xd9.
        EXPECT_EQ (look.findColour (juce::Slider::trackColourId).getARGB(), (t[3].getARGB() & 0x00ffffffu) | 0x8c000000u);
        EXPECT_EQ (look.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0u);
        EXPECT_EQ (look.findColour (juce::Slider::backgroundColourId), t[2]);
        EXPECT_EQ (look.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xffd8dde6u);
        EXPECT_EQ (look.findColour (juce::ComboBox::backgroundColourId), ui::brightened (t[1], 0.05));
        EXPECT_EQ (look.findColour (juce::TextButton::buttonOnColourId), t[3]);
        EXPECT_EQ (look.findColour (juce::TextButton::textColourOnId).getARGB(), 0xff000000u);
        EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), t[1]);
        EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(),
                   (t[3].getARGB() & 0x00ffffffu) | 0xd9000000u);
    }
}

TEST (Fonts, MakersUseTheEmbeddedFaces)
{
    // Held first, as the look holds them, so every maker below shares the same faces.
    const ui::TypefaceHold faces;
    const auto regular = ui::uiFont (13.0f);
    const auto bold = ui::uiFont (12.0f, juce::Font::bold);
    const auto condensed = ui::condensedFont (15.0f);
    const auto brand = ui::brandFont (28.0f);

    EXPECT_EQ (regular.getTypefaceName(), "Lato");
    EXPECT_FALSE (regular.isBold());
    EXPECT_FLOAT_EQ (regular.getHeight(), 13.0f);
    EXPECT_EQ (bold.getTypefaceName(), "Lato");
    EXPECT_TRUE (bold.isBold());
    EXPECT_EQ (condensed.getTypefaceName(), "Lato");
    EXPECT_TRUE (condensed.isBold());
    EXPECT_FLOAT_EQ (condensed.getHorizontalScale(), 0.85f);
    EXPECT_FLOAT_EQ (condensed.getHeight(), 15.0f);
    EXPECT_EQ (brand.getTypefaceName(), "Play");

    // The fonts draw with the embedded typeface itself, not a lookup by name.
    EXPECT_EQ (regular.getTypefacePtr().get(), faces->regular.get());
    // The condensed font draws with the bold face, narrowed by its 0.85 horizontal scale, rather
    // than with a face of its own.
    EXPECT_EQ (condensed.getTypefacePtr().get(), faces->bold.get());
    EXPECT_EQ (brand.getTypefacePtr().get(), faces->brand.get());
    // The bold face is narrower once condensed.
    EXPECT_LT (condensed.getStringWidthFloat ("BUILD"), bold.withHeight (15.0f).getStringWidthFloat ("BUILD"));
}

TEST (Look, FontsAndKnobGeometry)
{
    ui::Look look;
    juce::TextButton button;
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 30).getHeight(), 14.0f);
    // 9.92 is 0.62 of 16; it is checked with a tolerance because that product is not exact in
    // float.
    EXPECT_NEAR (look.getTextButtonFont (button, 16).getHeight(), 9.92f, 1e-4);
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 16).getHorizontalScale(), 0.85f);
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 14.0f);
    juce::ComboBox combo;
    EXPECT_FLOAT_EQ (look.getComboBoxFont (combo).getHeight(), 13.0f);

    const auto big = ui::knobGeometry (40, 40);
    // For both sizes the radius is half the side less 4: 40 gives 16 and 30 gives 11.
    EXPECT_FLOAT_EQ (big.radius, 16.0f);
    EXPECT_FLOAT_EQ (big.lineWidth, 3.0f);
    EXPECT_FLOAT_EQ (big.glowWidth, 7.0f);
    EXPECT_FLOAT_EQ (big.liveRadius, 10.0f);
    const auto small = ui::knobGeometry (30, 30);
    EXPECT_FLOAT_EQ (small.radius, 11.0f);
    EXPECT_FLOAT_EQ (small.lineWidth, 2.2f);
    EXPECT_FLOAT_EQ (small.glowWidth, 5.0f);
    EXPECT_FLOAT_EQ (small.liveRadius, 7.0f);
}

#include "EditorMouse.h"
#include "ImageCompare.h"
#include "pages/pattern/BigEditorTestKit.h"
#include "editor/KnobKit.h"
#include "editor/Look.h"
#include "editor/Painters.h"

#include <gtest/gtest.h>

using editortest::near;

namespace
{
juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

// Anti-aliased edges blend by a step or two.
constexpr int antiAliasTolerance = 2;

// Draws the meter into a black image, returns the image and the area left for the readout.
std::pair<juce::Image, juce::Rectangle<int>> meter (int width, float dB, float warnDb)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (width, 1), 30, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    juce::Rectangle<int> area (0, 0, width, 30);
    ui::drawReductionMeter (g, area, "GR", dB, warnDb);
    return { image, area };
}
} // namespace

TEST (ReductionMeter, WidthTakesAThirdUpTo64Pixels)
{
    constexpr std::pair<int, int> cases[] = { { 90, 30 }, { 300, 64 }, { 2, 0 }, { 0, 0 }, { 192, 64 }, { 191, 63 } };
    for (const auto& [width, m] : cases)
    {
        EXPECT_EQ (ui::reductionMeterWidth (width), m) << width;
        if (width > 0)
        {
            EXPECT_EQ (meter (width, 3.0f, 6.0f).second, juce::Rectangle<int> (0, 0, width - m, 30)) << width;
        }
    }
}

TEST (ReductionMeter, LevelColourAndFill)
{
    const auto accent = ui::currentTheme()[3];
    struct Case { float dB, warn; juce::uint32 argb; };
    const Case cases[] = { { 0.5f, 6.0f, 0xff4cd964 }, { 1.0f, 6.0f, accent.getARGB() }, { 5.9f, 6.0f, accent.getARGB() },
                           { 6.0f, 6.0f, 0xffff4d4d }, { 24.0f, 6.0f, 0xffff4d4d }, { 1.0f, 1.0f, 0xffff4d4d } };
    for (const auto& c : cases)
        EXPECT_EQ (ui::reductionMeterColour (c.dB, c.warn).getARGB(), c.argb) << c.dB << " " << c.warn;

    // 300 px: the meter spans x 236..299; the track is filled in the outline colour.
    const auto track = ui::currentTheme()[2];
    const auto [half, left] = meter (300, 6.0f, 9.0f);
    EXPECT_EQ (pixel (half, 250, 15), accent);          // inside the first half of the track
    EXPECT_EQ (pixel (half, 290, 15), track);           // beyond 6 of 12 dB
    EXPECT_EQ (pixel (half, 250, 1), juce::Colours::black); // the track leaves 3 px above
    const auto [full, unused] = meter (300, 24.0f, 6.0f);
    EXPECT_EQ (pixel (full, 296, 15), juce::Colour (0xffff4d4d));
    const auto [none, rest] = meter (300, 0.0f, 6.0f);
    EXPECT_EQ (pixel (none, 240, 15), track);
}

// The bar and its colour show the level the readout prints, to the tenth: a meter that reads
// "GR 0.0 dB" draws no bar, one that reads "GR 1.0 dB" is no longer green.
TEST (ReductionMeter, BarAndReadoutShowOneValue)
{
    struct Case { float level, printed; };
    constexpr Case cases[] = { { 0.04f, 0.0f }, { 0.96f, 1.0f }, { 5.96f, 6.0f }, { 3.04f, 3.0f } };
    for (const auto& c : cases)
    {
        const auto [level, unused] = meter (300, c.level, 6.0f);
        const auto [printed, rest] = meter (300, c.printed, 6.0f);
        EXPECT_EQ (editortest::largestChannelDifference (level, printed), 0) << c.level;
    }
}

// The readout ends a clear gap before its bar, also when it is squeezed to fit.
TEST (ReductionMeter, TheReadoutKeepsAGapBeforeItsBar)
{
    for (const int width : { 300, 90, 75 })
    {
        const auto [image, readout] = meter (width, 6.0f, 9.0f);  // "GR 6.0 dB"
        const int barLeft = readout.getRight();
        int lastInk = -1;
        for (int x = 0; x < barLeft; ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (pixel (image, x, y) != juce::Colours::black)
                    lastInk = x;
        ASSERT_GE (lastInk, 0) << width << ": the readout shows";
        EXPECT_GE (barLeft - 1 - lastInk, ui::reductionReadoutGap) << width;
    }
}

TEST (PanelHeader, FillOutlineAndTitleBox)
{
    EXPECT_EQ (ui::panelTitleBox ({ 10, 20, 200, 100 }), juce::Rectangle<int> (22, 26, 176, 18));
    EXPECT_EQ (ui::panelTitleBox ({ 0, 0, 20, 20 }), juce::Rectangle<int> (12, 6, 0, 8));
    EXPECT_EQ (ui::panelTitleBox ({ 0, 0, 10, 5 }), juce::Rectangle<int> (12, 6, 0, 0));

    juce::Image image (juce::Image::ARGB, 220, 60, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        ui::drawPanelHeader (g, { 0, 0, 220, 60 }, "FX", juce::Colours::white, "subtitle");
        ui::drawPanelHeader (g, { 0, 0, 20, 20 }, "NARROW PANEL TITLE", juce::Colours::white, "sub");
    }
    EXPECT_EQ (pixel (image, 110, 50), ui::currentTheme()[1]);
    EXPECT_TRUE (near (pixel (image, 110, 59), ui::currentTheme()[2], antiAliasTolerance));
    EXPECT_TRUE (near (pixel (image, 219, 30), ui::currentTheme()[2], antiAliasTolerance));
}

TEST (KnobDrawing, OverlaysAndBarForm)
{
    ui::Look look;
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&look);
    knob.setRange (0.0, 1.0);
    knob.setBounds (0, 0, 40, 40);
    const auto paintKnob = [&] { return bigeditortest::render (knob); };

    // With the "off" veil the whole knob is dimmed: the body centre is darker than without.
    knob.setValue (0.5);
    const auto lit = paintKnob();
    knob.getProperties().set ("off", true);
    const auto veiled = paintKnob();
    EXPECT_LT (pixel (veiled, 20, 20).getBrightness(), pixel (lit, 20, 20).getBrightness());
    knob.getProperties().remove ("off");

    // A live value at 1.7 is drawn at the end of the range, like 1.0.
    knob.getProperties().set ("live", 1.7);
    const auto over = paintKnob();
    knob.getProperties().set ("live", 1.0);
    const auto atEnd = paintKnob();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (pixel (over, x, y), pixel (atEnd, x, y)) << x << "," << y;

    // The bar form ignores both overlays and fills its value from the left.
    ui::makeBarKnob (knob, juce::Colour (0xff00ff00));
    knob.setBounds (0, 0, 40, 20);
    knob.setValue (0.0);
    knob.textFromValueFunction = [] (double) { return juce::String(); };
    const auto emptyBar = paintKnob();
    knob.getProperties().set ("off", true);
    EXPECT_EQ (pixel (paintKnob(), 5, 10), pixel (emptyBar, 5, 10));
    knob.setValue (1.0);
    EXPECT_EQ (pixel (paintKnob(), 5, 10), juce::Colour (0xff00ff00));
    EXPECT_NE (pixel (emptyBar, 5, 10), juce::Colour (0xff00ff00));
    knob.setLookAndFeel (nullptr);
}

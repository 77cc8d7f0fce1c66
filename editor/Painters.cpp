/*
 * Draws panel headers and gain-reduction meters in the current theme's colours, read by index on
 * each call. The meter helpers share one quantisation: reductionTenths rounds a reduction to
 * tenths of a decibel and shownReductionDb converts that back. drawReductionMeter takes its
 * readout, its bar length and its bar colour from that one shown value, so all three change
 * together.
 */
#include "editor/Painters.h"

#include "editor/Fonts.h"
#include "editor/Theme.h"

#include <cmath>

namespace ui
{
namespace
{
constexpr std::uint32_t meterGreen = 0xff4cd964;
constexpr std::uint32_t meterRed = 0xffff4d4d;
constexpr int meterMaxWidth = 64;
constexpr float panelCorner = 8.0f;
} // namespace

// Insets 12 px on the left and right and 6 px from the top, with the height capped at 18 px; sizes
// never go negative, so a tiny area gives an empty box.
juce::Rectangle<int> panelTitleBox (juce::Rectangle<int> area)
{
    return { area.getX() + 12, area.getY() + 6, juce::jmax (area.getWidth() - 24, 0),
             juce::jmin (juce::jmax (area.getHeight() - 12, 0), 18) };
}

void drawPanelHeader (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, juce::Colour titleColour,
                      const juce::String& subtitle)
{
    const auto& theme = currentTheme();
    g.setColour (theme[1]);
    g.fillRoundedRectangle (area.toFloat(), panelCorner);
    g.setColour (theme[2]);
    // The outline is inset half a pixel and shrunk by one, so the 1 px stroke lands on whole
    // pixels inside the fill.
    g.drawRoundedRectangle ((float) area.getX() + 0.5f, (float) area.getY() + 0.5f,
                            (float) juce::jmax (area.getWidth() - 1, 0), (float) juce::jmax (area.getHeight() - 1, 0),
                            panelCorner, 1.0f);

    const auto titleBox = panelTitleBox (area);
    const auto titleFont = condensedFont (15.0f);
    g.setColour (titleColour);
    g.setFont (titleFont);
    g.drawText (title, titleBox, juce::Justification::topLeft, true);

    if (subtitle.isEmpty())
        return;
    // The subtitle starts 16 px after the title's measured width, clamped to the title box's right
    // edge, so a title that fills the box leaves the subtitle an empty box.
    const int titleWidth = juce::roundToInt (titleFont.getStringWidthFloat (title));
    auto subtitleBox = titleBox;
    subtitleBox.setLeft (juce::jmin (titleBox.getX() + titleWidth + 16, titleBox.getRight()));
    g.setColour (theme[4]);
    g.setFont (uiFont (10.0f));
    g.drawFittedText (subtitle, subtitleBox, juce::Justification::centredRight, 1, 0.8f);
}

int reductionTenths (float dB) noexcept
{
    // Far beyond any reduction a meter can show; keeps the rounding within an int.
    constexpr float shownLimitDb = 1000.0f;
    // NaN and infinities read as 0, the meter's resting value.
    if (! std::isfinite (dB))
        return 0;
    // Clamped to ±1000 dB before scaling so the product stays within an int; 3.46 dB scales to
    // 34.6 and rounds to 35 tenths.
    return juce::roundToInt (juce::jlimit (-shownLimitDb, shownLimitDb, dB) * 10.0f);
}

float shownReductionDb (float dB) noexcept
{
    return (float) reductionTenths (dB) / 10.0f;
}

int reductionMeterWidth (int areaWidth)
{
    // A third of the width, capped at 64 px and at the width itself, and 0 for negative widths;
    // 120 px gives 40, 300 px gives 64.
    return juce::jmax (0, juce::jmin (areaWidth / 3, meterMaxWidth, areaWidth));
}

juce::Colour reductionMeterColour (float dB, float warnDb)
{
    // Below 1 dB green, from 1 dB up to warnDb the theme's accent colour, and at warnDb or above
    // red; a warnDb of 1 or less skips the middle band.
    if (dB < 1.0f)
        return juce::Colour (meterGreen);
    if (dB < warnDb)
        return currentTheme()[3];
    return juce::Colour (meterRed);
}

void drawReductionMeter (juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& label, float level, float warnDb)
{
    const float dB = shownReductionDb (level);
    const auto whole = area;
    const int m = reductionMeterWidth (whole.getWidth());
    // Shrinks the caller's area so it keeps only the part left of the meter, where the readout
    // goes.
    area.removeFromRight (m);

    const juce::Rectangle<float> track ((float) (whole.getRight() - m), (float) whole.getY() + 3.0f, (float) m,
                                        (float) juce::jmax (whole.getHeight() - 6, 0));
    g.setColour (currentTheme()[2]);
    g.fillRoundedRectangle (track, 3.0f);

    // Bar length comes from the shown value against the 12 dB full scale: 6 dB fills half the
    // track, and zero or negative values draw no bar.
    const float fraction = juce::jlimit (0.0f, 1.0f, dB / reductionFullScaleDb);
    if (fraction > 0.0f)
    {
        g.setColour (reductionMeterColour (dB, warnDb));
        g.fillRoundedRectangle (track.withWidth (track.getWidth() * fraction), 3.0f);
    }

    // The gap is laid out, not typed: fitted text trims trailing spaces.
    const auto readout = area.withTrimmedRight (juce::jmin (reductionReadoutGap, area.getWidth()));
    g.setColour (currentTheme()[4]);
    g.setFont (uiFont (11.0f, juce::Font::bold));
    // One decimal from the same shown value, so the readout steps with the bar.
    g.drawFittedText (label + " " + juce::String (dB, 1) + " dB", readout, juce::Justification::centredRight, 1, 0.7f);
}
} // namespace ui

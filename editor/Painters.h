#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui
{
// A panel's rounded fill and outline with its title top left and an optional subtitle
// right-justified beside it.
void drawPanelHeader (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, juce::Colour titleColour,
                      const juce::String& subtitle);
// The title's box inside a panel.
juce::Rectangle<int> panelTitleBox (juce::Rectangle<int> area);

// A gain reduction as a meter shows it, in whole tenths of a decibel: the step of its reading.
// A meter draws its reading, its bar and the bar's colour from this one value, and is repainted
// whenever it changes, so what a meter shows never lags its last repaint: at rest it reads
// "0.0 dB" and draws no bar.
int reductionTenths (float dB) noexcept;
float shownReductionDb (float dB) noexcept;

// A gain-reduction meter (dB of reduction, positive) in the right of area with its readout
// in what is left, a gap away from the bar; area shrinks by the meter's width. The level is
// shown as shownReductionDb gives it.
void drawReductionMeter (juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& label, float level, float warnDb);

// The meter's width for an area of the given width, and the colour of its level.
int reductionMeterWidth (int areaWidth);
juce::Colour reductionMeterColour (float dB, float warnDb);

inline constexpr float reductionFullScaleDb = 12.0f;
// Pixels kept clear between a meter's readout and its bar.
inline constexpr int reductionReadoutGap = 6;
} // namespace ui

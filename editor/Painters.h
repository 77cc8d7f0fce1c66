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

// A gain-reduction meter (dB of reduction, positive) in the right of area with its readout
// in what is left, a gap away from the bar; area shrinks by the meter's width.
void drawReductionMeter (juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& label, float dB, float warnDb);

// The meter's width for an area of the given width, and the colour of its level.
int reductionMeterWidth (int areaWidth);
juce::Colour reductionMeterColour (float dB, float warnDb);

inline constexpr float reductionFullScaleDb = 12.0f;
// Pixels kept clear between a meter's readout and its bar.
inline constexpr int reductionReadoutGap = 6;
} // namespace ui

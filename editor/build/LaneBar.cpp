/*
 * Draws the row of lane chips with a reset zone at its right end, and answers clicks on them. All
 * geometry is computed on demand: chipBounds splits the width left of the reserved end evenly
 * across laneBarOrder, and switchBounds and resetBounds derive from it or from the width. paint
 * and mouseUp both use these functions, so painted and clickable areas match. mouseUp writes the
 * current lane, a lane switch or a lane reset to the processor, then repaints and calls onChange.
 * paint reads every value from the processor on each call.
 */
#include "editor/build/LaneBar.h"

#include "editor/Fonts.h"
#include "editor/LaneSwitch.h"
#include "editor/Theme.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
// Full width of the reset zone; it shrinks to the component width when that is narrower.
constexpr float resetZoneWidth = 98.0f;
constexpr float chipsEndGap = 104.0f;    // the reset zone and a 6 px gap
constexpr float switchSize = 11.0f;
constexpr float switchHitMargin = 4.0f;  // the switch's square grown on every side for clicks
// Alpha of 178 out of 255, about 70% opacity, for outlines of lanes that are on but not current.
constexpr juce::uint8 dimOutlineAlpha = 0xb2;
constexpr int miniLinePoints = 25;
constexpr float textHeight = 10.5f;

// On lfoRate and glitch chips there is no switch, so a click anywhere on them selects the lane and
// their name starts at the chip's left.
bool hasSwitch (int lane)
{
    return lane != laneIndex::lfoRate && lane != laneIndex::glitch;
}
} // namespace

const std::vector<int>& laneBarOrder()
{
    // Thirteen lanes with lane 14 second; lanes 7 and 12 are absent, so they get no chip and no
    // click area.
    static const std::vector<int> order { 0, 14, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13 };
    return order;
}

LaneBar::LaneBar (LofterisAudioProcessor& p) : processor (p) {}

// For example, a width of 624 leaves 520 px for 13 chips, 40 px each, so lane 1 at position 2
// spans x 80 to 120; a lane not in the order is placed at position n, just past the last chip.
juce::Rectangle<float> LaneBar::chipBounds (int lane) const
{
    const auto& order = laneBarOrder();
    const auto n = (int) order.size();
    const auto found = std::find (order.begin(), order.end(), lane);
    const int position = found == order.end() ? n : (int) std::distance (order.begin(), found);
    const float cw = juce::jmax ((float) getWidth() - chipsEndGap, 0.0f) / (float) n;
    return { (float) position * cw, 0.0f, cw, (float) getHeight() };
}

// An 11 px square at offset (5, 4) in the chip; paint draws the 10 px ring inside it.
juce::Rectangle<float> LaneBar::switchBounds (int lane) const
{
    const auto chip = chipBounds (lane);
    return { chip.getX() + 5.0f, chip.getY() + 4.0f, switchSize, switchSize };
}

// The rightmost min(width, 98) px; chips stop 104 px from the right, which leaves a 6 px gap.
juce::Rectangle<float> LaneBar::resetBounds() const
{
    const float m = juce::jmin ((float) getWidth(), resetZoneWidth);
    return { (float) getWidth() - m, 0.0f, m, (float) getHeight() };
}

// Acts on the release point. Chips are half-open rectangles that share no area, so at most one
// chip matches.
void LaneBar::mouseUp (const juce::MouseEvent& e)
{
    const auto pos = e.position;
    for (int lane : laneBarOrder())
    {
        if (! chipBounds (lane).contains (pos))
            continue;
        // A press within 4 px around the switch toggles the lane without selecting it; anywhere
        // else on the chip makes the lane current.
        if (hasSwitch (lane) && switchBounds (lane).expanded (switchHitMargin).contains (pos))
            ui::switchLane (processor, lane, ! ui::laneSwitchOn (processor, lane));
        else
            processor.currentLane = lane;
    }

    // Chips end before the zone begins, so a click here never also changed the lane; the lane
    // reset is whichever one was already current.
    if (resetBounds().contains (pos))
        processor.resetLane (processor.currentLane);

    // The repaint and onChange run after every release, even one that hit nothing.
    repaint();
    if (onChange)
        onChange();
}

void LaneBar::paint (juce::Graphics& g)
{
    for (int lane : laneBarOrder())
        paintChip (g, lane);
    paintResetZone (g);
}

// A current chip is filled with its lane colour. Otherwise it gets theme[1] with an outline in the
// lane colour at reduced alpha when the lane is on, or theme[2] when off. The chip is inset 2 px
// at the sides and 1 px at top and bottom, clamped at zero.
void LaneBar::paintChip (juce::Graphics& g, int lane) const
{
    const auto& theme = ui::currentTheme();
    const auto colour = ui::laneColour (lane);
    const bool current = lane == processor.currentLane;
    const bool on = ui::laneSwitchOn (processor, lane);  // lanes without a switch count as on
    const auto chip = chipBounds (lane);
    const juce::Rectangle<float> r (chip.getX() + 2.0f, chip.getY() + 1.0f, juce::jmax (chip.getWidth() - 4.0f, 0.0f),
                                    juce::jmax (chip.getHeight() - 2.0f, 0.0f));

    g.setColour (current ? colour : theme[1]);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (current ? colour : on ? colour.withAlpha (dimOutlineAlpha) : theme[2]);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    // The mini line: the lane's stored values, or flat at its resting value while it is off.
    const juce::Rectangle<float> inner (r.getX() + 4.0f, r.getY() + 3.0f, juce::jmax (r.getWidth() - 8.0f, 0.0f),
                                        juce::jmax (r.getHeight() - 6.0f, 0.0f));
    // Values rise from the inner bottom by amplitude times the value. For a 30 px chip, r is 28
    // high and inner is 22, so the amplitude is min(22, 10.08) = 10.08.
    const float amplitude = juce::jmin (inner.getHeight(), 0.36f * r.getHeight());
    // The build lane always shows its stored values, even while switched off.
    const bool showValues = lane == laneIndex::build || on;
    juce::Path line;
    for (int i = 0; i < miniLinePoints; ++i)
    {
        // Integer spacing across 1024 entries: point 12 reads entry 511 and point 24 reads entry
        // 1023, the last.
        const float v = showValues ? processor.lanes[lane][i * 1023 / (miniLinePoints - 1)].load()
                                   : laneNeutralValue (lane);
        const juce::Point<float> point (inner.getX() + (float) i * inner.getWidth() / (float) (miniLinePoints - 1),
                                        inner.getBottom() - amplitude * v);
        if (i == 0)
            line.startNewSubPath (point);
        else
            line.lineTo (point);
    }
    // The line is black on the current chip and in the lane colour elsewhere, at 85% opacity when
    // on and 30% when off.
    g.setColour ((current ? juce::Colours::black : colour).withAlpha (on ? 0.85f : 0.3f));
    g.strokePath (line, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (current ? juce::Colours::black : on ? colour : theme[4]);
    g.setFont (ui::uiFont (textHeight, juce::Font::bold));
    // The name box starts 10 px further right when a switch sits on the left. The name is
    // bottom-centred in the upper 62% of the chip and may shrink to 75% width before being cut.
    const int left = juce::roundToInt (r.getX() + 3.0f + (hasSwitch (lane) ? 10.0f : 0.0f));
    const int right = juce::roundToInt (r.getX() + 3.0f + juce::jmax (r.getWidth() - 6.0f, 0.0f));
    const juce::Rectangle<int> nameBox (left, juce::roundToInt (r.getY()), juce::jmax (right - left, 0),
                                        juce::roundToInt (juce::jmax (r.getHeight() - 0.38f * r.getHeight(), 0.0f)));
    g.drawFittedText (choices::laneNames()[lane], nameBox, juce::Justification::centredBottom, 1, 0.75f);

    if (hasSwitch (lane))
    {
        g.setColour (current ? juce::Colours::black.withAlpha ((juce::uint8) 0x99) : ui::brightened (theme[2], 0.4));
        g.drawEllipse (chip.getX() + 5.5f, chip.getY() + 4.5f, 10.0f, 10.0f, 1.2f);
        if (on)
        {
            g.setColour (current ? juce::Colours::black : colour);
            g.fillEllipse (chip.getX() + 7.5f, chip.getY() + 6.5f, 6.0f, 6.0f);
        }
    }

    // A "~" in the top-right 12 px marks a lane whose LFO is on.
    if (processor.getLaneLfo (lane).on)
    {
        g.setColour (current ? juce::Colours::black : colour);
        g.setFont (ui::uiFont (11.0f, juce::Font::bold));
        g.drawText ("~", juce::Rectangle<float> (r.getRight() - 13.0f, r.getY(), 12.0f, 12.0f),
                    juce::Justification::centred, false);
    }
}

void LaneBar::paintResetZone (juce::Graphics& g) const
{
    const auto& theme = ui::currentTheme();
    const auto zone = resetBounds();
    const juce::Rectangle<float> z (zone.getX() + 2.0f, 1.0f, juce::jmax (zone.getWidth() - 4.0f, 0.0f),
                                    juce::jmax ((float) getHeight() - 2.0f, 0.0f));
    // The current lane is clamped before the colour lookup; the label names the build lane's reset
    // differently, matching mouseUp, which resets the current lane.
    const int lane = juce::jlimit (0, LofterisAudioProcessor::numLanes - 1, processor.currentLane);
    const auto colour = ui::laneColour (lane).withAlpha (dimOutlineAlpha);

    g.setColour (ui::brightened (theme[1], 0.1));
    g.fillRoundedRectangle (z, 5.0f);
    g.setColour (colour);
    g.drawRoundedRectangle (z, 5.0f, 1.0f);
    g.setFont (ui::uiFont (textHeight, juce::Font::bold));
    g.drawFittedText (lane == laneIndex::build ? "RESET DRY/WET" : "RESET LINE", z.toNearestInt(),
                      juce::Justification::centred, 1, 0.8f);
}

/*
 * Tests for the lane bar: its chip order, how its chip, switch and reset-zone geometry scales with
 * the bar's width, what a click does in each zone, the gestures its switches send to the host, and
 * how it paints the current chip. The fixture gives every test a fresh processor and a bar 1248 px
 * wide, and counts the bar's onChange calls. Click positions are worked out from the geometry that
 * GeometryFollowsTheWidth checks.
 */
#include "EditorMouse.h"

#include "editor/LaneSwitch.h"
#include "editor/Theme.h"
#include "editor/build/LaneBar.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
struct LaneBarFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    // The bar is built on the processor and reads and writes its lane state directly, so the
    // processor must be declared first.
    LaneBar bar { processor };
    int changes = 0;

    LaneBarFixture()
    {
        bar.setSize (1248, 30);
        // Counts every notification, so a test can check that each click fires onChange exactly
        // once.
        bar.onChange = [this] { ++changes; };
    }

    float pattern() { return processor.parameters.getRawParameterValue ("pattern")->load(); }
};
} // namespace

TEST (LaneBarOrder, ThirteenChipsWithoutGateAndChop)
{
    // Position in this list is the chip's slot. Lanes 7 and 12 have no slot, so chipBounds for
    // them lands past the last chip.
    EXPECT_EQ (laneBarOrder(), (std::vector<int> { 0, 14, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13 }));
}

TEST_F (LaneBarFixture, GeometryFollowsTheWidth)
{
    // (1248 - 104) / 13 = 88 px a chip; a lane without a chip sits past the last one.
    EXPECT_EQ (bar.chipBounds (0), juce::Rectangle<float> (0, 0, 88, 30));
    // Lane 2 is in slot 3 of the order, so its x is 3 * 88.
    EXPECT_EQ (bar.chipBounds (2), juce::Rectangle<float> (3 * 88, 0, 88, 30));
    EXPECT_EQ (bar.chipBounds (7), juce::Rectangle<float> (13 * 88, 0, 88, 30));
    // Lane 14 is in slot 1, so its switch square starts at 88 + 5 = 93 and sits 4 px from the top.
    EXPECT_EQ (bar.switchBounds (14), juce::Rectangle<float> (93, 4, 11, 11));
    EXPECT_EQ (bar.resetBounds(), juce::Rectangle<float> (1150, 0, 98, 30));

    bar.setSize (100, 30);
    // At 100 px, (100 - 104) / 13 is below zero and the chip width is held at 0, while the 98 px
    // reset zone stays right-aligned at 100 - 98 = 2.
    EXPECT_EQ (bar.chipBounds (0).getWidth(), 0.0f);
    EXPECT_EQ (bar.resetBounds(), juce::Rectangle<float> (2, 0, 98, 30));
    bar.setSize (60, 30);
    EXPECT_EQ (bar.resetBounds(), juce::Rectangle<float> (0, 0, 60, 30));
}

TEST_F (LaneBarFixture, ClicksOnChipsSwitchesAndTheResetZone)
{
    // Each case sets the width and the current lane, then clicks one point. A switch case expects
    // that lane's switch to flip and the current lane to stay; a chip case expects the clicked
    // lane to become current.
    struct Case
    {
        const char* what;
        int width;
        juce::Point<float> at;
        int laneBefore, laneAfter;
        int switchedLane;  // -1: no lane switch changes
    };
    const Case cases[] = {
        { "chip of HP", 1248, { 3 * 88 + 50, 20 }, 0, 2, -1 },
        { "chip of Bomber", 1248, { 88 + 60, 25 }, 0, 14, -1 },
        { "left edge of a chip is inside", 1248, { 4 * 88, 25 }, 0, 3, -1 },
        { "switch of Reverb", 1248, { 5 * 88 + 10, 9 }, 2, 2, 4 },
        { "switch hit square corner", 1248, { 5 * 88 + 1, 0 }, 2, 2, 4 },
        { "just outside the hit square", 1248, { 5 * 88 + 20, 9 }, 2, 4, -1 },
        { "switch of Dry/Wet", 1248, { 10, 9 }, 3, 3, 0 },
        { "LFO Rate has no switch", 1248, { 11 * 88 + 10, 9 }, 0, 11, -1 },
        { "the 6 px gap", 1248, { 1146, 15 }, 5, 5, -1 },
        { "narrow bar: no chips", 100, { 1, 15 }, 5, 5, -1 },
    };
    for (const auto& c : cases)
    {
        bar.setSize (c.width, 30);
        processor.currentLane = c.laneBefore;
        const bool wasOn = c.switchedLane >= 0 && ui::laneSwitchOn (processor, c.switchedLane);
        const int changesBefore = changes;
        click (bar, c.at);
        EXPECT_EQ (processor.currentLane, c.laneAfter) << c.what;
        if (c.switchedLane >= 0)
        {
            EXPECT_NE (ui::laneSwitchOn (processor, c.switchedLane), wasOn) << c.what;
        }
        // Every case expects exactly one onChange, even the gap and the empty narrow bar, where
        // nothing else changes.
        EXPECT_EQ (changes, changesBefore + 1) << c.what;
    }
}

TEST_F (LaneBarFixture, HitRateSwitchSelectsTheRatePatternAsOneGesture)
{
    ASSERT_NE ((int) pattern(), 24);
    GestureRecorder host (*processor.parameters.getParameter ("pattern"));
    // Slot 12 holds lane 13. Its switch sets the pattern parameter to 24 rather than toggling a
    // lane, and the current lane stays at 0.
    click (bar, { 12 * 88 + 10, 9 });
    EXPECT_EQ ((int) pattern(), 24);
    EXPECT_TRUE (host.isOneCompleteGesture()) << host.events.joinIntoString (", ");
    EXPECT_EQ (processor.currentLane, 0);

    // Switches lane hp off first, so the click must turn it on within one begin/end gesture on
    // on_hp.
    processor.setLaneOn (laneIndex::hp, false);
    GestureRecorder hp (*processor.parameters.getParameter ("on_hp"));
    click (bar, { 3 * 88 + 10, 9 });
    EXPECT_TRUE (ui::laneSwitchOn (processor, laneIndex::hp));
    EXPECT_TRUE (hp.isOneCompleteGesture()) << hp.events.joinIntoString (", ");
}

TEST_F (LaneBarFixture, ResetZoneResetsTheCurrentLane)
{
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        processor.setLaneValue (laneIndex::pan, i, 0.9f);
    processor.currentLane = laneIndex::pan;
    // At x = 1200 the click is inside the reset zone (1150 to 1248). The zone resets the current
    // lane's values to 0.5 and leaves the selection unchanged.
    click (bar, { 1200, 15 });
    EXPECT_FLOAT_EQ (processor.lanes[laneIndex::pan][500].load(), 0.5f);
    EXPECT_EQ (processor.currentLane, laneIndex::pan);

    // The chop lane has no chip but can be current (chosen elsewhere): the zone resets it.
    processor.setLaneValue (laneIndex::glitch, 0, 0.7f);
    processor.enableLane (laneIndex::glitch);
    ASSERT_TRUE (processor.laneCustom[laneIndex::glitch].load());
    processor.currentLane = laneIndex::glitch;
    click (bar, { 1200, 15 });
    EXPECT_FALSE (processor.laneCustom[laneIndex::glitch].load());
    EXPECT_EQ (processor.currentLane, laneIndex::glitch);
    processor.currentLane = laneIndex::pan;

    // Bars of 98 px or less are all reset zone.
    bar.setSize (60, 30);
    processor.setLaneValue (laneIndex::pan, 3, 0.1f);
    // At 60 px the whole bar is reset zone, so even x = 2 resets sample 3 of the current pan lane.
    click (bar, { 2, 15 });
    EXPECT_FLOAT_EQ (processor.lanes[laneIndex::pan][3].load(), 0.5f);
}

TEST_F (LaneBarFixture, PaintsTheCurrentChipInItsLaneColour)
{
    processor.currentLane = laneIndex::reverb;
    const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), false);
    writeSnapshot (image, "lane-bar");
    const auto chip = bar.chipBounds (laneIndex::reverb);
    // The pixel is sampled 4 px from the top, the same height as the switch square's top edge.
    EXPECT_TRUE (near (image.getPixelAt ((int) chip.getCentreX(), 4), ui::laneColour (laneIndex::reverb)));
    const auto other = bar.chipBounds (laneIndex::hp);
    EXPECT_TRUE (near (image.getPixelAt ((int) other.getCentreX(), 4), ui::currentTheme()[1]));
    // The reset zone's fill: the panel colour brightened by 0.1.
    EXPECT_TRUE (near (image.getPixelAt (1160, 4), ui::brightened (ui::currentTheme()[1], 0.1)));
}

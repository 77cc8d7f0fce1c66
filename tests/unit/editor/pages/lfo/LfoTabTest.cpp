// The LFO page inside the window: the timer keeps it current, the idle tick stays without
// allocation while it is shown, and a snapshot of the tab probed at its titles and scope.
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/MidiLearnMenu.h"
#include "editor/Theme.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/AllocationGuard.h"

#include "../../EditorMouse.h"
#include "../PageTestKit.h"

#include <gtest/gtest.h>

namespace
{
constexpr int lfoTab = 2;

struct LfoTabFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    std::unique_ptr<LofterisAudioProcessorEditor> editorHolder = std::make_unique<LofterisAudioProcessorEditor> (processor);
    LofterisAudioProcessorEditor& editor = *editorHolder;
    LfoPage& page = editor.lfoPage;

    LfoTabFixture() { editor.showPage (lfoTab); }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            editor.timerCallback();
    }

    // Counts the pixels of a box (editor coordinates) near a colour.
    static int pixelsNear (const juce::Image& image, juce::Colour c, juce::Rectangle<int> box, int tolerance = 8)
    {
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (editortest::near (image.getPixelAt (x, y), c, tolerance))
                    ++count;
        return count;
    }
};
} // namespace

TEST_F (LfoTabFixture, TheTimerAndTheWindowKeepThePageCurrent)
{
    ASSERT_TRUE (page.isVisible());
    ticks (2);

    // Host automation of the current lane's LFO reaches the knobs at the next tick.
    processor.currentLane = laneIndex::lp;
    editor.selectLane (laneIndex::lp);
    EXPECT_EQ (page.laneBox.getSelectedItemIndex(), laneIndex::lp) << "selecting a lane refreshes the page";
    auto& depth = *processor.parameters.getParameter ("lfo_lp_depth");
    depth.setValueNotifyingHost (0.85f);
    ticks (1);
    EXPECT_FLOAT_EQ ((float) page.depthKnob.getValue(), 0.85f);

    // The lane chooser makes the lane current through the window.
    page.laneBox.setSelectedItemIndex (laneIndex::gate, juce::sendNotificationSync);
    EXPECT_EQ (processor.currentLane, laneIndex::gate);
    EXPECT_TRUE (editor.curveEditor.isVisible());

    // DEPTH LANE and RATE LANE make the MOD LFO's lanes current, and the MOD knobs show which
    // of them is.
    editortest::press (page.rateLaneButton);
    EXPECT_EQ (processor.currentLane, laneIndex::lfoRate);
    EXPECT_EQ (page.modRateFromKnob.label.findColour (juce::Label::textColourId), ui::laneColour (laneIndex::lfoRate));
    EXPECT_EQ (page.modDepthKnob.label.findColour (juce::Label::textColourId), ui::currentTheme()[4]);
    editortest::press (page.depthLaneButton);
    EXPECT_EQ (processor.currentLane, laneIndex::lfoDepth);
    EXPECT_EQ (page.modDepthKnob.label.findColour (juce::Label::textColourId), ui::laneColour (laneIndex::lfoDepth));
}

TEST_F (LfoTabFixture, TheTimerRepaintsTheScopeWhenItsPictureChangesEvenWhenStopped)
{
    processor.isPlaying = false;
    ticks (2);
    EXPECT_FALSE (page.scope.repaintIfChanged()) << "the ticks have looked already";

    // Automation of the MOD LFO's shape, which no counter reports: the next tick sees it, so
    // nothing is left for a later look.
    pagekit::hostSets (processor.parameters, "lfoShape", 5.0f);
    EXPECT_TRUE (page.scope.repaintIfChanged()) << "without a tick the change is news";
    pagekit::hostSets (processor.parameters, "lfoShape", 2.0f);
    ticks (1);
    EXPECT_FALSE (page.scope.repaintIfChanged()) << "the tick asked for the repaint";

    // Hidden, the page is left alone.
    editor.showPage (0);
    pagekit::hostSets (processor.parameters, "lfoShape", 4.0f);
    ticks (1);
    EXPECT_TRUE (page.scope.repaintIfChanged());
}

TEST_F (LfoTabFixture, IdleTickAllocatesNothingWithThePageShown)
{
    ticks (2);
    while (editor.ticksSinceUndoCommit() != 0)
        editor.timerCallback();
    ticks (1);
    AllocationGuard guard ("an idle refresh tick on the LFO tab");
    for (int i = 0; i < 5; ++i)
        editor.timerCallback();
}

TEST_F (LfoTabFixture, SnapshotShowsTheLaneTitleInItsColourAndTheScopeCurve)
{
    processor.setParam ("lfoDepth", 1.0f);
    editor.selectLane (laneIndex::reverb);
    ticks (2);
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    editortest::writeSnapshot (image, "lfo-tab");

    const auto origin = page.getPosition();
    const auto title = juce::Rectangle<int> (12, 6, 90, 18) + origin;
    EXPECT_GT (pixelsNear (image, ui::laneColour (laneIndex::reverb), title, 24), 20) << "\"LANE LFO\" in the lane colour";
    EXPECT_EQ (pixelsNear (image, ui::laneColour (laneIndex::reverb), (juce::Rectangle<int> (12, 6, 90, 18)
                                                                          + page.modPanel.getPosition() + origin), 24),
               0)
        << "\"MOD LFO\" is white";

    const auto scope = page.scope.getBounds() + origin;
    EXPECT_GT (pixelsNear (image, juce::Colour (0xff34d399), scope.withTrimmedTop (20).withTrimmedBottom (14), 6), 300)
        << "the scope's curve";

    // From > To: four knobs in the lane colour, at the narrowest window.
    editor.setSize (1200, 760);
    editortest::press (page.rampButton);
    const auto narrow = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    editortest::writeSnapshot (narrow, "lfo-tab-from-to");
    for (auto* knob : { &page.rateKnob, &page.rateToKnob, &page.curveKnob, &page.depthKnob })
    {
        EXPECT_TRUE (knob->isVisible());
        EXPECT_GT (pixelsNear (narrow, ui::laneColour (laneIndex::reverb), knob->getBounds() + origin, 24), 40)
            << "a knob's arc in the lane colour";
    }
}

TEST_F (LfoTabFixture, RightPressesOnTheModControlsOpenTheLearnMenu)
{
    // The MOD LFO's controls are bound to parameters; the LANE LFO's are not, and the combo
    // boxes keep their own menus.
    struct LearnCase
    {
        juce::Component* pressed;
        const char* paramId;
    };
    const LearnCase cases[] = {
        { &page.modDepthKnob.slider, "lfoDepth" }, { &page.modRateFromKnob.slider, "lfoFrom" },
        { &page.modRateToKnob.slider, "lfoTo" },   { &page.modSyncButton, "lfoSync" },
        { &page.rateKnob, nullptr },               { &page.onButton, nullptr },
        { &page.modShapeBox.combo, nullptr },      { &page.scope, nullptr },
    };
    for (const auto& c : cases)
    {
        auto* target = ui::MidiLearnMouse::learnTargetFor (c.pressed);
        const auto learnt = target != nullptr ? target->getProperties()["paramId"].toString() : juce::String();
        EXPECT_EQ (learnt, juce::String (c.paramId == nullptr ? "" : c.paramId));
    }

    // A right drag on a MOD knob leaves its value and selects no lane.
    const int lane = processor.currentLane;
    const double before = page.modDepthKnob.slider.getValue();
    const auto centre = page.modDepthKnob.slider.getLocalBounds().getCentre().toFloat();
    editortest::gesture (page.modDepthKnob.slider, centre, { centre.translated (0, -40) }, editortest::right);
    EXPECT_EQ (page.modDepthKnob.slider.getValue(), before);
    EXPECT_EQ (processor.currentLane, lane);
}

#include "editor/EditorLayout.h"
#include "tests/host/HostedParameter.h"
#include "tools/hostkit/EditorHost.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/XTestInput.h"

#include "../unit/editor/GestureRecorder.h"

#include <gtest/gtest.h>

// The LFO tab driven by real input through the X server: what the host hears of the lane LFO's
// switch and knob, which the page writes through the processor rather than through attachments.
namespace
{
constexpr double lfoInputRate = 48000.0;
constexpr int lfoInputBlock = 256;
constexpr int lfoTabIndex = 2;

// Where the LANE LFO panel's "On" switch and first knob sit, from the page's layout rules:
// the panel's content starts 10 px in and 28 px down, under a 44 px tile strip and a 6 px gap;
// "On" is the first 24 px row of the 92 px column; with From > To off the knob block is the
// content's right-most 150 px, from 12 px below the first row, and the rate knob its left 75 px
// with a 15 px text box at its foot.
struct LanePanelTargets
{
    juce::Point<int> onSwitch, rateKnob;
};

LanePanelTargets lanePanelTargets (juce::Rectangle<int> page)
{
    const int left = (int) ((double) (page.getWidth() - 10) * 0.47);
    const int contentTop = page.getY() + 28 + 44 + 6;
    const int contentBottom = page.getBottom() - 6;
    const int blockX = page.getX() + left - 10 - 150;
    const int knobTop = contentTop + 12;
    return { { page.getX() + 10 + 46, contentTop + 12 }, { blockX + 37, knobTop + (contentBottom - knobTop - 15) / 2 } };
}
} // namespace

TEST (LfoPageInput, LaneLfoSwitchAndKnobDragReachTheHostAsOneGestureEach)
{
    ASSERT_TRUE (hostkit::xtest::available()) << "no XTest on this display";
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), lfoInputRate, lfoInputBlock, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (lfoInputRate, lfoInputBlock);

    // The window opens on the build lane (lane 0), whose LFO is off.
    auto* on = parameterWithId (*plugin, "lfo_build_on");
    auto* rate = parameterWithId (*plugin, "lfo_build_rate");
    auto* depth = parameterWithId (*plugin, "lfo_build_depth");
    ASSERT_TRUE (on != nullptr && rate != nullptr && depth != nullptr);
    ASSERT_LT (on->getValue(), 0.5f);
    {
        hostkit::EditorWindow window (*plugin, 1.0f);
        ASSERT_TRUE (window.isOpen());
        ASSERT_TRUE (hostkit::pumpUntil ([&] { return window.viewShown(); })) << "the editor's view never showed";
        const auto layout = ui::computeEditorLayout (window.hostSize().getWidth(), window.hostSize().getHeight(), {});
        const auto view = window.viewScreenPosition();
        // The view takes the input in the order it is sent: the tab's click first.
        const auto tab = view + layout.tabs[(size_t) lfoTabIndex].getCentre();
        ASSERT_TRUE (hostkit::xtest::click (tab.x, tab.y));

        const auto targets = lanePanelTargets (layout.lfoPage);
        GestureRecorder onEvents (*on);
        const auto onSwitch = view + targets.onSwitch;
        ASSERT_TRUE (hostkit::xtest::click (onSwitch.x, onSwitch.y));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return on->getValue() >= 0.5f; }))
            << "the click at " << onSwitch.toString() << " did not switch the lane LFO on";
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return onEvents.isOneCompleteGesture(); })) << onEvents.text();

        // A drag on the rate knob: one gesture from press to release on the rate, none on the
        // fields it leaves alone.
        GestureRecorder rateEvents (*rate), depthEvents (*depth);
        const float rateBefore = rate->getValue();
        const auto knob = view + targets.rateKnob;
        ASSERT_TRUE (hostkit::xtest::movePointer (knob.x, knob.y));
        ASSERT_TRUE (hostkit::xtest::pressButton (1));
        for (int step = 1; step <= 6; ++step)
            ASSERT_TRUE (hostkit::xtest::movePointer (knob.x, knob.y - 12 * step));
        ASSERT_TRUE (hostkit::xtest::releaseButton (1));
        // The release ends the gesture, after every move the drag made.
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return rateEvents.isOneCompleteGesture(); })) << rateEvents.text();
        EXPECT_GT (rate->getValue(), rateBefore) << "the drag at " << knob.toString() << " did not raise the rate";
        EXPECT_TRUE (depthEvents.events.isEmpty()) << depthEvents.text();
    }
    plugin->releaseResources();
}

#include "editor/EditorLayout.h"
#include "tools/hostkit/EditorHost.h"
#include "tools/hostkit/PatternPageTargets.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/X11Display.h"
#include "tools/hostkit/XTestInput.h"

#include <gtest/gtest.h>
// The big hit-pattern editor opened in the built module by real clicks (XTest): the PATTERN tab,
// then the hit-rate lane's expand box. The window is a top-level window of the host's process;
// closing the plug-in's editor takes it away.
namespace
{
constexpr double bigEditorTestRate = 48000.0;
constexpr int bigEditorTestBlock = 256;
constexpr int patternTabIndex = 1;

// The big window as it opens on a 2560 x 1600 screen without a window manager: 1500 x 900,
// centred, its content filling it. Places in its top row of buttons, in the window.
const juce::Rectangle<int> bigWindowArea { 530, 350, 1500, 900 };
const juce::Point<int> clearButtonCentre { 425, 56 };
const juce::Rectangle<int> zoomInButton { 1446, 42, 32, 28 }, zoomOutButton { 1414, 42, 32, 28 };
// The upper part of the hit roll under that row, in the window: clear of the buttons and of the
// scroll bar that a zoomed roll shows under it; and a point of the panel's header, where the
// pointer rests on nothing that reacts to it.
const juce::Rectangle<int> rollTop { 22, 76, 1456, 400 };
const juce::Point<int> panelHeaderPoint { 300, 20 };

bool screenSizeIsTheTestDisplays()
{
    const auto screen = hostkit::screenSize();
    return screen.getWidth() == 2560 && screen.getHeight() == 1600;
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock chunk;
    plugin.getStateInformation (chunk);
    return chunk;
}

juce::Rectangle<int> rollOnScreen()
{
    return rollTop + bigWindowArea.getPosition();
}

// Whether two readings of the roll differ in at least a hundredth of its pixels: a zoom moves
// the grid lines and hits all along it. (Painting the roll again over itself may shift an
// antialiased pixel or two by a step.)
bool differWidely (const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return false;
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing * 100 >= a.size();
}

// Lets the big window paint everything it has been asked to paint so far (its first pictures as
// it opens, a zoom's new layout). The pointer leaves a button and comes back, and the window
// paints the button again: it paints whatever is pending in one pass, so a repaint of the button
// alone shows that nothing asked before it is left to paint. A pass that took the button with an
// earlier, larger repaint shows nothing of the kind: the pointer goes round again. False when
// the button's repaint never came alone.
bool settledAt (juce::Rectangle<int> buttonInWindow)
{
    const auto origin = bigWindowArea.getPosition();
    const auto button = buttonInWindow + origin;
    const auto aside = panelHeaderPoint + origin;
    return hostkit::pumpUntil ([&]
    {
        hostkit::PaintWatch watch (button.getCentre());
        return hostkit::xtest::movePointer (aside.x, aside.y) && hostkit::xtest::movePointer (button.getCentreX(), button.getCentreY())
               && hostkit::pumpUntil ([&] { return watch.paintedOver (button); }) && watch.paintedExactly (button);
    });
}

// A click on a zoom button of the big window, from a settled window: true once the window has
// painted the whole roll again and it shows something else than before the click. The
// button's own press paints only the button.
bool clickAndSeeTheRollChange (juce::Rectangle<int> buttonInWindow)
{
    if (! settledAt (buttonInWindow))
        return false;
    const auto roll = rollOnScreen();
    const auto before = hostkit::shownPixels (roll);
    const auto button = (buttonInWindow + bigWindowArea.getPosition()).getCentre();
    hostkit::PaintWatch watch (button);
    return hostkit::xtest::click (button.x, button.y)
           && hostkit::pumpUntil ([&] { return watch.paintedOver (roll) && differWidely (hostkit::shownPixels (roll), before); });
}
} // namespace

TEST (BigEditorHost, ExpandBoxOpensOneWindowThatClosesWithTheEditor)
{
    ASSERT_TRUE (hostkit::xtest::available()) << "no XTest on this display";
    hostkit::StderrCapture capture;
    {
        juce::String error;
        auto plugin = hostkit::load (hostkit::builtBundle(), bigEditorTestRate, bigEditorTestBlock, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (bigEditorTestRate, bigEditorTestBlock);

        // The host's and the module's display connections keep a window each once an editor
        // has been open: the count after a first open and close is the one to return to.
        const juce::Point<int> editorCorner { 4, 4 };
        {
            hostkit::EditorWindow first (*plugin, 1.0f);
            ASSERT_TRUE (hostkit::pumpUntil ([&] { return first.viewShown(); })) << "the first editor never showed";
        }
        ASSERT_TRUE (hostkit::pumpUntil ([&] { return ! hostkit::windowShownAt (editorCorner); })) << "the first editor stayed";
        const int afterClose = hostkit::countTopLevelWindows();
        ASSERT_GE (afterClose, 0) << "no display";

        int withEditor = -1;
        {
            hostkit::EditorWindow window (*plugin, 1.0f);
            ASSERT_TRUE (window.isOpen());
            ASSERT_TRUE (hostkit::pumpUntil ([&] { return window.viewShown(); })) << "the editor's view never showed";
            withEditor = hostkit::countTopLevelWindows();
            // From here until the editor closes: the tab, the big window's opening, painting, ticks
            // and use. (Closing an embedded view leaves the host's side naming windows that have
            // gone, a stream of BadWindow errors with or without the big window.)
            const int errorsBefore = hostkit::x11::errorCount();

            const auto size = window.hostSize();
            const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {});
            const auto origin = window.viewScreenPosition();
            // The view takes the clicks in the order they are sent: the tab's first.
            const auto tab = origin + layout.tabs[patternTabIndex].getCentre();
            ASSERT_TRUE (hostkit::xtest::click (tab.x, tab.y));

            const auto box = origin + hostkit::patternExpandBoxCentre (layout.fullPage);
            ASSERT_TRUE (hostkit::xtest::click (box.x, box.y));
            ASSERT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() == withEditor + 1; }))
                << "the click at " << box.toString() << " left " << hostkit::countTopLevelWindows() << " top-level windows, "
                << withEditor << " before";
            ASSERT_TRUE (screenSizeIsTheTestDisplays()) << "the window's place assumes a 2560 x 1600 screen";
            // It shows and paints (its timer ticking) at its place right of the editor.
            const auto bigOrigin = bigWindowArea.getPosition();
            const auto zoomIn = bigOrigin + zoomInButton.getCentre();
            ASSERT_TRUE (hostkit::pumpUntil ([&] { return hostkit::windowShownAt (zoomIn); }))
                << "the big window never showed at " << bigWindowArea.toString();
            ASSERT_TRUE (settledAt (zoomInButton)) << "the big window never painted";

            // Used as a user would, on the host's loop: zoom in and out, drag the corner to
            // make it smaller, clear the hits. The window takes the input in the order it is
            // sent, so CLEAR's edit comes after the drag.
            const auto before = stateOf (*plugin);
            EXPECT_TRUE (clickAndSeeTheRollChange (zoomInButton)) << "zooming in left the roll as it was";
            EXPECT_TRUE (clickAndSeeTheRollChange (zoomInButton)) << "zooming in left the roll as it was";
            EXPECT_TRUE (clickAndSeeTheRollChange (zoomOutButton)) << "zooming out left the roll as it was";
            EXPECT_EQ (stateOf (*plugin), before) << "zooming edits nothing";
            const auto corner = bigWindowArea.getBottomRight() - juce::Point<int> (4, 4);
            EXPECT_TRUE (hostkit::xtest::movePointer (corner.x, corner.y));
            EXPECT_TRUE (hostkit::xtest::pressButton (1));
            for (int step = 1; step <= 5; ++step)
                EXPECT_TRUE (hostkit::xtest::movePointer (corner.x - 60 * step, corner.y - 40 * step));
            EXPECT_TRUE (hostkit::xtest::releaseButton (1));
            const auto clear = bigOrigin + clearButtonCentre;
            EXPECT_TRUE (hostkit::xtest::click (clear.x, clear.y));
            EXPECT_TRUE (hostkit::pumpUntil ([&] { return stateOf (*plugin) != before; })) << "CLEAR did not reach the processor";
            EXPECT_EQ (hostkit::countTopLevelWindows(), withEditor + 1);
            EXPECT_EQ (hostkit::x11::errorCount(), errorsBefore) << "X errors while the big window opened and ran";
        }
        // The editor closed with the window open: the window went with it.
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() == afterClose; }))
            << hostkit::countTopLevelWindows() << " top-level windows after closing, " << afterClose << " expected";
        std::printf ("top-level windows of the process: %d with the editor, %d with the big editor, %d after closing\n",
                     withEditor, withEditor + 1, hostkit::countTopLevelWindows());
        plugin->releaseResources();
    }
    // The instance is gone; the module is released when the process ends.
    const auto assertions = hostkit::loggedAssertions (capture.finish());
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
}

#include "editor/EditorLayout.h"
#include "tools/hostkit/EditorHost.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/X11Display.h"
#include "tools/hostkit/XTestInput.h"

#include <gtest/gtest.h>

#include <algorithm>

// The big hit-pattern editor opened in the built module by real clicks (XTest): the PATTERN tab,
// then the hit-rate lane's expand box. The window is a top-level window of the host's process;
// closing the plug-in's editor takes it away.
namespace
{
constexpr double bigEditorTestRate = 48000.0;
constexpr int bigEditorTestBlock = 256;
constexpr int patternTabIndex = 1;

// Where the PATTERN page puts the centre of the hit-rate lane's expand box, in the page: the
// rate panel is the lower right block under the 250 px pattern column and the hits panel (56 %
// of the height), the lane sits right of the 150 px tool column, and the box is the 20 x 16 px
// square 4 px in from the lane's top right corner.
juce::Point<int> expandBoxCentre (juce::Rectangle<int> page)
{
    const int w = page.getWidth(), h = page.getHeight();
    const int pw = std::min (w, 250);
    const int x0 = pw + std::min (w - pw, 10), rw = w - x0;
    const int th = std::min (h, (int) (h * 0.56));
    const int panelY = th + std::min (h - th, 10);
    const int ix = x0 + 10, iy = panelY + 28, iw = rw - 20;
    const int c = std::min (150, iw);
    const int laneX = ix + c + std::min (iw - c, 8), laneW = iw - c - 8;
    return page.getPosition() + juce::Point<int> (laneX + laneW - 14, iy + 10);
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
        {
            hostkit::EditorWindow first (*plugin, 1.0f);
            hostkit::pumpMessages (100);
        }
        hostkit::pumpMessages (100);
        const int afterClose = hostkit::countTopLevelWindows();
        ASSERT_GE (afterClose, 0) << "no display";

        int withEditor = -1;
        {
            hostkit::EditorWindow window (*plugin, 1.0f);
            ASSERT_TRUE (window.isOpen());
            hostkit::pumpMessages (300);
            withEditor = hostkit::countTopLevelWindows();
            // From here until the editor closes: the tab, the big window's opening, painting and
            // ticks. (Closing an embedded view leaves the host's side naming windows that have
            // gone, a stream of BadWindow errors with or without the big window.)
            const int errorsBefore = hostkit::x11::errorCount();

            const auto size = window.hostSize();
            const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {});
            const auto origin = window.viewScreenPosition();
            const auto tab = origin + layout.tabs[patternTabIndex].getCentre();
            ASSERT_TRUE (hostkit::xtest::click (tab.x, tab.y));
            hostkit::pumpMessages (200);

            const auto box = origin + expandBoxCentre (layout.fullPage);
            ASSERT_TRUE (hostkit::xtest::click (box.x, box.y));
            EXPECT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() == withEditor + 1; }, 3000))
                << "the click at " << box.toString() << " left " << hostkit::countTopLevelWindows() << " top-level windows, "
                << withEditor << " before";
            hostkit::pumpMessages (300);  // it paints and ticks
            EXPECT_EQ (hostkit::x11::errorCount(), errorsBefore) << "X errors while the big window opened and ran";
        }
        // The editor closed with the window open: the window went with it.
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() == afterClose; }, 3000))
            << hostkit::countTopLevelWindows() << " top-level windows after closing, " << afterClose << " expected";
        std::printf ("top-level windows of the process: %d with the editor, %d with the big editor, %d after closing\n",
                     withEditor, withEditor + 1, hostkit::countTopLevelWindows());
        plugin->releaseResources();
    }
    // The instance is gone; the module is released when the process ends.
    const auto assertions = hostkit::loggedAssertions (capture.finish());
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
}

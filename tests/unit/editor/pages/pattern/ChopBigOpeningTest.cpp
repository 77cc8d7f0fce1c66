#include "../../EditorMouse.h"
#include "../../MessagePump.h"
#include "BigEditorTestKit.h"

#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/pages/pattern/ChopBigView.h"
#include "editor/pages/pattern/ChopBigWindow.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

using namespace editortest;
using bigeditortest::AssertionLog;
using bigeditortest::desktopWindowsNamed;

// The big editor opened as a user opens it: the plug-in's editor on this test's own display,
// the PATTERN tab, then the hit-rate lane's expand box. The display runs no window manager, so
// the close button is pressed by calling it.
namespace
{
const juce::String bigTitle = "Hovrel - big editor";
constexpr int patternTab = 1;

struct BigOpening : ::testing::Test
{
    LofterisAudioProcessor processor;
    std::unique_ptr<LofterisAudioProcessorEditor> editor;
    AssertionLog assertions;

    void SetUp() override
    {
        editor = std::make_unique<LofterisAudioProcessorEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        clickCentre (editor->tabs[patternTab]);
        ASSERT_TRUE (testpump::untilQueueDrained());
    }

    void TearDown() override
    {
        editor.reset();
        EXPECT_TRUE (testpump::untilQueueDrained());
        EXPECT_EQ (desktopWindowsNamed (bigTitle), 0);
        EXPECT_TRUE (assertions.lines.isEmpty()) << assertions.lines.joinIntoString ("\n");
    }

    PatternPage& page() { return editor->patternPage; }

    // A press and release in the lane's expand box, top right.
    void pressExpandBox()
    {
        auto& lane = page().rateLane;
        click (lane, { (float) lane.getWidth() - 14.0f, 10.0f });
        ASSERT_TRUE (testpump::untilQueueDrained());
    }
};
} // namespace

TEST_F (BigOpening, TheExpandBoxOpensOneWindowAndThenBringsItToTheFront)
{
    ASSERT_EQ (editor->getCurrentPage(), patternTab);
    ASSERT_TRUE (page().rateLane.isShowing());
    EXPECT_EQ (desktopWindowsNamed (bigTitle), 0);
    pressExpandBox();
    EXPECT_EQ (desktopWindowsNamed (bigTitle), 1);
    ASSERT_NE (page().bigWindow, nullptr);
    auto* first = page().bigWindow.get();
    EXPECT_EQ (&first->getLookAndFeel(), &editor->look) << "the window draws with the page's look";

    editor->toFront (false);
    pressExpandBox();
    EXPECT_EQ (desktopWindowsNamed (bigTitle), 1);
    EXPECT_EQ (page().bigWindow.get(), first);
    auto& desktop = juce::Desktop::getInstance();
    EXPECT_EQ (desktop.getComponent (desktop.getNumComponents() - 1), first) << "brought to the front";

    first->closeButtonPressed();
    EXPECT_NE (page().bigWindow, nullptr) << "deleted after the click, not inside it";
    ASSERT_TRUE (testpump::untilQueueDrained());
    EXPECT_EQ (page().bigWindow, nullptr);
    EXPECT_EQ (desktopWindowsNamed (bigTitle), 0);

    pressExpandBox();
    EXPECT_EQ (desktopWindowsNamed (bigTitle), 1) << "it opens again after a close";
}

// The page refreshes the window, and an edit in the window refreshes the page.
TEST_F (BigOpening, PageAndWindowKeepEachOtherCurrent)
{
    pressExpandBox();
    ASSERT_NE (page().bigWindow, nullptr);
    auto& view = page().bigWindow->view();

    processor.setParam ("pattern", 24.0f);
    page().refresh();
    EXPECT_TRUE (view.useRateButton.getToggleState());

    press (view.useRateButton);  // off again: the pattern used before comes back
    EXPECT_FALSE (page().useRateButton.getToggleState());
    press (view.useRateButton);
    EXPECT_TRUE (page().useRateButton.getToggleState());
}

// Closing the plug-in's editor deletes an open window at once, whatever is pending in it.
TEST_F (BigOpening, DeletingTheEditorTakesTheWindowWithIt)
{
    enum Pending { nothing, queuedClose, openPopup };
    for (const auto pending : { nothing, queuedClose, openPopup })
    {
        if (editor == nullptr)
            SetUp();
        pressExpandBox();
        ASSERT_NE (page().bigWindow, nullptr) << pending;
        auto& window = *page().bigWindow;
        if (pending == queuedClose)
            window.closeButtonPressed();
        if (pending == openPopup)
        {
            EXPECT_TRUE (bigeditortest::openPopup (window, window.view().gridBox)) << pending;
        }
        editor.reset();
        EXPECT_EQ (desktopWindowsNamed (bigTitle), 0) << pending;
        ASSERT_TRUE (testpump::untilQueueDrained()) << pending;
        EXPECT_EQ (desktopWindowsNamed (bigTitle), 0) << pending;
    }
}

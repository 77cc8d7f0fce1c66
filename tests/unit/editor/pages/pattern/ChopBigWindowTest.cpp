#include "../../EditorMouse.h"
#include "../../MessagePump.h"
#include "BigEditorTestKit.h"

#include "editor/Look.h"
#include "editor/pages/pattern/ChopBigView.h"
#include "editor/pages/pattern/ChopBigWindow.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

// The big editor's window built directly, as its owner builds it, on this test's own display
// (2560 x 1600, no window manager).
namespace
{
struct BigWindow : ::testing::Test
{
    bigeditortest::AssertionLog assertions;
    LofterisAudioProcessor processor;
    ui::Look look;
    std::unique_ptr<ChopBigWindow> window;
    int closes = 0, changes = 0;

    void open()
    {
        window = std::make_unique<ChopBigWindow> (
            processor, &look,
            [this] {
                ++closes;
                window.reset();
            },
            [this] { ++changes; });
    }

    void TearDown() override
    {
        window.reset();
        EXPECT_TRUE (testpump::untilQueueDrained());
        EXPECT_EQ (bigeditortest::desktopWindowsNamed ("Hovrel - big editor"), 0);
        EXPECT_TRUE (assertions.lines.isEmpty()) << assertions.lines.joinIntoString ("\n");
    }
};
} // namespace

TEST_F (BigWindow, OpensOnTopWithItsTitleCloseButtonAndLimits)
{
    open();
    auto& w = *window;
    EXPECT_EQ (w.getName(), "Hovrel - big editor");
    EXPECT_TRUE (w.isOnDesktop());
    EXPECT_TRUE (w.isVisible());
    EXPECT_TRUE (w.isAlwaysOnTop());
    EXPECT_TRUE (w.isUsingNativeTitleBar());
    const int flags = w.getDesktopWindowStyleFlags();
    EXPECT_NE (flags & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasMaximiseButton, 0);

    EXPECT_TRUE (w.isResizable());
    bool corner = false;
    for (auto* child : w.getChildren())
        corner = corner || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr;
    EXPECT_TRUE (corner);
    auto* limits = w.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 800);
    EXPECT_EQ (limits->getMinimumHeight(), 480);
    EXPECT_EQ (limits->getMaximumWidth(), 4000);
    EXPECT_EQ (limits->getMaximumHeight(), 2400);

    // The display's user area is 2560 x 1600: the opening size is capped at 1500 x 900, centred.
    EXPECT_EQ (w.getWidth(), 1500);
    EXPECT_EQ (w.getHeight(), 900);
    const auto user = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ (w.getBounds().getCentre(), user.getCentre());

    EXPECT_EQ (&w.getLookAndFeel(), &look);
    EXPECT_EQ (&w.view().getLookAndFeel(), &look);
    EXPECT_EQ (w.view().getWidth(), 1500);
    EXPECT_EQ (w.getBackgroundColour(), ui::currentTheme()[0]);
}

TEST_F (BigWindow, ResizingStaysInsideTheLimits)
{
    open();
    struct Case
    {
        int askedW, askedH, w, h;
    };
    const Case cases[] = { { 300, 200, 800, 480 }, { 5000, 3000, 4000, 2400 }, { 1000, 700, 1000, 700 } };
    for (const auto& c : cases)
    {
        window->getConstrainer()->setBoundsForComponent (window.get(), { 10, 10, c.askedW, c.askedH }, false, false, true, true);
        EXPECT_EQ (window->getWidth(), c.w);
        EXPECT_EQ (window->getHeight(), c.h);
        EXPECT_EQ (window->view().roll.getWidth(), c.w - 44);
    }
}

TEST_F (BigWindow, EditsInTheViewReachTheOwner)
{
    open();
    editortest::press (window->view().clearButton);
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (processor.currentHitEvents().empty());
}

// The close button asks the owner to delete the window after the click, from the message queue.
TEST_F (BigWindow, CloseIsPostedAndDeletesOnce)
{
    open();
    window->closeButtonPressed();
    EXPECT_EQ (closes, 0) << "not from inside the click";
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (testpump::untilQueueDrained());
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (window, nullptr);

    // Two presses before the queue runs close once; a press queued for a window that has gone
    // leaves the next window alone.
    open();
    window->closeButtonPressed();
    window->closeButtonPressed();
    ASSERT_TRUE (testpump::untilQueueDrained());
    EXPECT_EQ (closes, 2);
    open();
    window->closeButtonPressed();
    window.reset();
    open();
    ASSERT_TRUE (testpump::untilQueueDrained());
    EXPECT_EQ (closes, 2);
    EXPECT_NE (window, nullptr);
}

TEST_F (BigWindow, WithoutACloseCallbackTheButtonDoesNothing)
{
    open();
    window->onClose = nullptr;
    window->closeButtonPressed();
    ASSERT_TRUE (testpump::untilQueueDrained());
    EXPECT_NE (window, nullptr);
    EXPECT_EQ (closes, 0);
}

// Deleted at once, as when its owner goes: with a close queued and the grid box's popup open.
TEST_F (BigWindow, DeletingWithAQueuedCloseOrAnOpenPopupIsSafe)
{
    open();
    auto& box = window->view().gridBox;
    ASSERT_TRUE (bigeditortest::openPopup (*window, box)) << "the popup never opened";
    window->closeButtonPressed();
    window.reset();
    ASSERT_TRUE (testpump::untilQueueDrained());
    EXPECT_EQ (closes, 0);
    EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), false) << "the popup went with the window";
}

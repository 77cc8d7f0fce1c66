#include "editor/pages/pattern/ChopBigWindow.h"

#include "editor/Theme.h"
#include "editor/pages/pattern/ChopBigView.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>

namespace
{
// The size when no display is known, the room left around the window, and the largest
// opening size.
constexpr int fallbackScreenWidth = 1600, fallbackScreenHeight = 1000;
constexpr int screenMargin = 60;
constexpr int openingWidth = 1500, openingHeight = 900;
} // namespace

ChopBigWindow::ChopBigWindow (LofterisAudioProcessor& p, juce::LookAndFeel* look, std::function<void()> closeCallback,
                              std::function<void()> onChange)
    : juce::DocumentWindow (p.getName() + " - big editor", ui::currentTheme()[0], juce::DocumentWindow::closeButton, true),
      onClose (std::move (closeCallback))
{
    if (look != nullptr)
        setLookAndFeel (look);

    auto* content = new ChopBigView (p);
    content->onChange = std::move (onChange);
    setContentOwned (content, false);

    setUsingNativeTitleBar (true);
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);

    int w = fallbackScreenWidth, h = fallbackScreenHeight;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        w = display->userArea.getWidth();
        h = display->userArea.getHeight();
    }
    centreWithSize (std::min (w - screenMargin, openingWidth), std::min (h - screenMargin, openingHeight));

    setAlwaysOnTop (true);
    setVisible (true);
    toFront (true);
}

ChopBigWindow::~ChopBigWindow()
{
    setLookAndFeel (nullptr);
    onClose = nullptr;
    clearContentComponent();
}

ChopBigView& ChopBigWindow::view() const
{
    return *static_cast<ChopBigView*> (getContentComponent());
}

void ChopBigWindow::closeButtonPressed()
{
    // The owner deletes the window, so not from inside the click: after it, from the message
    // queue. A close still queued when the window has gone already does nothing, so it cannot
    // take a window opened since.
    if (! onClose)
        return;
    juce::MessageManager::callAsync ([window = juce::Component::SafePointer<ChopBigWindow> (this), callback = onClose] {
        if (window != nullptr)
            callback();
    });
}

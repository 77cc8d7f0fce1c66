#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;
class ChopBigView;

// The big hit-pattern editor: a second top-level window, resizable and always on top, that
// shows a ChopBigView. Its owner (the PATTERN page) creates it on demand and deletes it; the
// close button only asks the owner to, after the click has been handled. Message thread only.
class ChopBigWindow : public juce::DocumentWindow
{
public:
    // `look` is borrowed (it must outlive the window); `onClose` deletes the window and
    // `onChange` refreshes the owner after an edit in the view.
    ChopBigWindow (LofterisAudioProcessor& p, juce::LookAndFeel* look, std::function<void()> onClose,
                   std::function<void()> onChange);
    ~ChopBigWindow() override;

    void closeButtonPressed() override;

    ChopBigView& view() const;

    static constexpr int minWidth = 800, minHeight = 480, maxWidth = 4000, maxHeight = 2400;

    std::function<void()> onClose;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChopBigWindow)
};

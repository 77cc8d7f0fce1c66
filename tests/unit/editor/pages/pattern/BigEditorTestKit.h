#pragma once

#include "../../MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the gate roll and big editor tests share.
namespace bigeditortest
{
// Entries of the "length" choice.
inline constexpr int lengthIndexOf8Bars = 3;
inline constexpr int lengthIndexOf32Bars = 5;

// A component's picture over an opaque black ground, or painted again inside `clip` over
// `image`, on the ground first as a parent repaints under a component that is not opaque.
inline juce::Image render (juce::Component& c, juce::Image image = {}, const juce::RectangleList<int>* clip = nullptr)
{
    if (! image.isValid())
    {
        image = juce::Image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics (image).fillAll (juce::Colours::black);
    }
    juce::Graphics g (image);
    if (clip != nullptr)
    {
        g.reduceClipRegion (*clip);
        g.fillAll (juce::Colours::black);
    }
    c.paintEntireComponent (g, false);
    return image;
}

// Top-level windows of this process with the given name.
inline int desktopWindowsNamed (const juce::String& name)
{
    auto& desktop = juce::Desktop::getInstance();
    int n = 0;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        n += desktop.getComponent (i)->getName() == name ? 1 : 0;
    return n;
}

// Opens a combo box's popup in a window that holds the keyboard focus (a popup closes itself
// while no window of the process has it); true once the popup shows. Slow runs (memcheck) take
// a while to hand the focus over.
inline bool openPopup (juce::Component& window, juce::ComboBox& box)
{
    window.toFront (true);
    for (int attempt = 0; attempt < 20 && ! box.isPopupActive(); ++attempt)
    {
        testpump::pump (50);
        box.grabKeyboardFocus();
        if (! box.isPopupActive())
            box.showPopup();
        testpump::pump (50);
    }
    return box.isPopupActive();
}

// Collects what the framework logs of failed jasserts while it lives (a test build checks them
// in Release too).
struct AssertionLog : juce::Logger
{
    AssertionLog() { juce::Logger::setCurrentLogger (this); }
    ~AssertionLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("Assertion"))
            lines.add (message);
    }
    juce::StringArray lines;
};
} // namespace bigeditortest

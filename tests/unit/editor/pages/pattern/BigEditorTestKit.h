#pragma once

#include "../../AssertionLog.h"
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
// while no window of the process has it); true once the popup's window is on the desktop. The
// focus goes to the window once the X server has shown it, which a busy machine can delay.
inline bool openPopup (juce::Component& window, juce::ComboBox& box)
{
    window.toFront (true);
    const bool focused = testpump::pumpUntil ([&] {
        if (! box.hasKeyboardFocus (false))
            box.grabKeyboardFocus();
        return box.hasKeyboardFocus (false) && juce::Process::isForegroundProcess();
    });
    if (! focused)
        return false;
    box.showPopup();
    return testpump::pumpUntil ([&] { return box.isPopupActive() && desktopWindowsNamed ("menu") > 0; });
}

using editortest::AssertionLog;
} // namespace bigeditortest

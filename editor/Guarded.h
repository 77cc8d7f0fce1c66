#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
// Wraps a menu result handler so that it runs only while owner still exists: an asynchronous
// menu can outlive the component that opened it.
std::function<void (int)> guardedHandler (juce::Component* owner, std::function<void (int)> handler);

// Opens menu asynchronously under owner; handler receives the chosen id (0 when dismissed),
// and never after owner is gone.
void showGuarded (juce::PopupMenu menu, juce::Component* owner, std::function<void (int)> handler);
} // namespace ui

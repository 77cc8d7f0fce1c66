#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
// Wraps a menu result handler so that it runs only while owner still exists: an asynchronous
// menu can outlive the component that opened it.
std::function<void (int)> guardedHandler (juce::Component* owner, std::function<void (int)> handler);

// Opens menu asynchronously under owner, at least minimumWidth pixels wide; handler receives the
// chosen id (0 when dismissed), and never after owner is gone.
void showGuarded (juce::PopupMenu menu, juce::Component* owner, std::function<void (int)> handler,
                  int minimumWidth = 0);
// The same with the caller's placement options. Deleting owner (the editor closing) closes
// the open menu, so no menu stays on screen for a window that is gone.
void showGuarded (juce::PopupMenu menu, juce::PopupMenu::Options options, juce::Component& owner,
                  std::function<void (int)> handler);

// Dialogs opened for a component (a name prompt, a second window) are kept here, so that they
// close with the editor that opened them instead of outliving it. A menu needs no such care:
// showGuarded closes it once its owner is gone, and its guarded handler never runs.
void holdGuardedDialog (juce::Component* owner, std::unique_ptr<juce::Component> dialog);
// Deletes one held dialog, as its own close button does. Unknown dialogs are left alone.
void releaseGuardedDialog (juce::Component* dialog);
// Deletes every held dialog opened for `editor` or a component inside it, and those whose
// owner is already gone. The editor calls it while it closes.
void closeGuardedDialogs (juce::Component* editor);
int numGuardedDialogs();
} // namespace ui

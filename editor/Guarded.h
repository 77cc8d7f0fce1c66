#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
// Wraps a menu result handler so that it runs only while owner still exists: an asynchronous
// menu can outlive the component that opened it.
std::function<void (int)> guardedHandler (juce::Component* owner, std::function<void (int)> handler);

// A menu opens in a window of its own on the desktop, which inherits no look from the editor:
// without this it would draw in the framework's default colours. Sub-menus take their parent
// menu's look. Whoever owns that look calls closeMenusInLook before destroying it.
void takeOwnersLook (juce::PopupMenu& menu, juce::Component& owner);

// Closes the open menus when one of them draws in `look` (owner, the look's own window, aside),
// as the framework's combo box does for its own: the look's owner calls it before the look is
// destroyed, so no menu window is left holding it.
void closeMenusInLook (const juce::LookAndFeel& look, const juce::Component& owner);

// Opens menu asynchronously under owner, in owner's look, at least minimumWidth pixels wide;
// handler receives the chosen id (0 when dismissed), and never after owner is gone.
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

// Shows a dialog (an alert, a name prompt) modally and calls onResult with its result. With an
// owner the dialog is held as above: it is deleted at once when the editor closes, and after
// onResult otherwise; onResult never runs after the dialog is gone. Without an owner the
// framework deletes it once dismissed.
void showGuardedModal (std::unique_ptr<juce::Component> dialog, juce::Component* owner,
                       std::function<void (int)> onResult);
} // namespace ui

#pragma once

#include <initializer_list>

// Real input events through the X server's XTest extension, as a user's mouse and keyboard
// would send them: the server delivers them to whichever window is under the pointer (or has
// the keyboard focus), so they travel the whole way a host's window and an embedded plug-in
// view take. Kept apart from JUCE's headers (Xlib's macros clash with JUCE's names).
//
// Each call sends its events and flushes them; the caller then runs the JUCE message loop so
// the windows of this process receive them. Screen positions are in the display's pixels.
namespace hostkit::xtest
{
enum Modifier
{
    shift = 1,
    control = 2,
    alt = 4
};

// False when no display can be opened or the server lacks the XTest extension.
bool available();

bool movePointer (int screenX, int screenY);

// Presses and releases a button (1 left, 2 middle, 3 right) where the pointer is.
bool pressButton (int button);
bool releaseButton (int button);

// Moves the pointer to the position, presses and releases the button there.
bool click (int screenX, int screenY, int button = 1);

// Presses and releases the key of an X keysym name ("z", "Delete", "Left", "Return", "KP_0"),
// holding the given modifiers (a sum of Modifier values) around it.
bool tapKey (const char* keysymName, int modifiers = 0);
} // namespace hostkit::xtest

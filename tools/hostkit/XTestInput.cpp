/*
 * Sends real pointer and key events through the XTest extension on one process-wide connection,
 * opened and checked once at the first call. Each public function fetches that connection and
 * returns false when it is missing. Otherwise it queues its fake events and ends with an XSync, so
 * the server has handled them before the function returns. tapKey wraps one key tap between
 * pressing and releasing the chosen modifier keys.
 */
#include "tools/hostkit/XTestInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace hostkit::xtest
{
namespace
{
// One connection of the kit's own for the whole process, opened at the first call; nullptr
// when there is no display or no XTest on it.
Display* connection()
{
    // A function-local static, so the display is opened and XTest checked only once; a failed
    // first attempt stays nullptr and is never retried.
    static Display* const display = [] () -> Display* {
        Display* d = XOpenDisplay (nullptr);
        if (d == nullptr)
            return nullptr;
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
        {
            XCloseDisplay (d);
            return nullptr;
        }
        return d;
    }();
    return display;
}

// XSync waits until the server has handled every queued request; returning true lets each sender
// end with this call as its result.
bool flushed (Display* d)
{
    XSync (d, False);
    return true;
}

bool sendKey (Display* d, KeySym keysym, bool down)
{
    // A keysym that no key of the current keyboard mapping produces gives keycode 0, and then no
    // event is sent.
    const KeyCode code = XKeysymToKeycode (d, keysym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent (d, code, down ? True : False, CurrentTime);
    return true;
}

// Pairs each Modifier bit from the header with the left-hand key that produces it; the bits are
// tested one by one, so shift + control (3) holds both keys.
constexpr struct
{
    int modifier;
    KeySym keysym;
} modifierKeys[] = { { control, XK_Control_L }, { shift, XK_Shift_L }, { alt, XK_Alt_L } };
} // namespace

bool available()
{
    return connection() != nullptr;
}

bool movePointer (int screenX, int screenY)
{
    Display* d = connection();
    if (d == nullptr)
        return false;
    XTestFakeMotionEvent (d, DefaultScreen (d), screenX, screenY, CurrentTime);
    return flushed (d);
}

bool pressButton (int button)
{
    Display* d = connection();
    if (d == nullptr)
        return false;
    XTestFakeButtonEvent (d, (unsigned) button, True, CurrentTime);
    return flushed (d);
}

bool releaseButton (int button)
{
    Display* d = connection();
    if (d == nullptr)
        return false;
    XTestFakeButtonEvent (d, (unsigned) button, False, CurrentTime);
    return flushed (d);
}

bool click (int screenX, int screenY, int button)
{
    // The && chain stops at the first failure, so no button is pressed when the move fails.
    return movePointer (screenX, screenY) && pressButton (button) && releaseButton (button);
}

bool tapKey (const char* keysymName, int modifiers)
{
    Display* d = connection();
    if (d == nullptr)
        return false;
    const KeySym keysym = XStringToKeysym (keysymName);
    // Checked before any modifier goes down, so an unknown keysym name never leaves a modifier
    // held.
    if (keysym == NoSymbol || XKeysymToKeycode (d, keysym) == 0)
        return false;

    for (const auto& m : modifierKeys)
        if ((modifiers & m.modifier) != 0)
            sendKey (d, m.keysym, true);
    sendKey (d, keysym, true);
    sendKey (d, keysym, false);
    // Modifiers are released after the key, in the same order they were pressed.
    for (const auto& m : modifierKeys)
        if ((modifiers & m.modifier) != 0)
            sendKey (d, m.keysym, false);
    return flushed (d);
}
} // namespace hostkit::xtest

#include "tools/hostkit/X11Display.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace hostkit::x11
{
namespace
{
struct DisplayCloser
{
    void operator() (Display* d) const { XCloseDisplay (d); }
};

using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr openDisplay()
{
    return DisplayPtr (XOpenDisplay (nullptr));
}

std::atomic<int> errors { 0 };

int reportError (Display* display, XErrorEvent* event)
{
    // Windows destroyed while the other side still names them are the usual case when an
    // embedded view closes; the first few are shown, the rest only counted.
    if (++errors > 3)
        return 0;
    char text[160] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    std::fprintf (stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, (int) event->request_code,
                  (int) event->minor_code, event->resourceid);
    return 0;
}
} // namespace

void installErrorHandler()
{
    XSetErrorHandler (reportError);
}

int errorCount()
{
    return errors.load();
}

int countRootChildren()
{
    const auto display = openDisplay();
    if (display == nullptr)
        return -1;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display.get(), DefaultRootWindow (display.get()), &root, &parent, &children, &count) == 0)
        return -1;
    if (children != nullptr)
        XFree (children);
    return (int) count;
}

bool defaultScreenSize (int& width, int& height)
{
    const auto display = openDisplay();
    if (display == nullptr)
        return false;

    const int screen = DefaultScreen (display.get());
    width = DisplayWidth (display.get(), screen);
    height = DisplayHeight (display.get(), screen);
    return true;
}
} // namespace hostkit::x11

#include "tools/hostkit/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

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

namespace
{
// The client connections known to belong to this process, by the high bits of their XIDs.
std::set<XID>& ownClients()
{
    static std::set<XID> clients;
    return clients;
}

bool carriesPid (Display* d, Window w, Atom pidAtom, unsigned long pid)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty (d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success
                       && type == XA_CARDINAL && format == 32 && count == 1 && data != nullptr
                       && *reinterpret_cast<const unsigned long*> (data) == pid;
    if (data != nullptr)
        XFree (data);
    return found;
}

std::vector<Window> childrenOf (Display* d, Window w)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> list;
    if (XQueryTree (d, w, &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        list.assign (children, children + count);
        XFree (children);
    }
    return list;
}

// The direct children of the root window made by this process's connections.
std::vector<Window> ownTopLevelWindows (Display* d)
{
    // The part of an XID that names the client: Xlib keeps the connection's resource mask in
    // a field its public header calls private5 (resource_mask in Xlib's own sources).
    const XID clientBits = ~((_XPrivDisplay) d)->private5;
    const Atom pidAtom = XInternAtom (d, "_NET_WM_PID", True);
    const auto pid = (unsigned long) getpid();

    std::function<void (Window)> learn = [&] (Window w) {
        for (const auto child : childrenOf (d, w))
        {
            if (pidAtom != None && carriesPid (d, child, pidAtom, pid))
                ownClients().insert (child & clientBits);
            learn (child);
        }
    };
    const Window root = DefaultRootWindow (d);
    learn (root);

    std::vector<Window> own;
    for (const auto child : childrenOf (d, root))
        if (ownClients().count (child & clientBits) != 0)
            own.push_back (child);
    return own;
}
} // namespace

int countOwnTopLevelWindows()
{
    installErrorHandler(); // windows of other processes may go while the tree is walked
    const auto display = openDisplay();
    if (display == nullptr)
        return -1;

    return (int) ownTopLevelWindows (display.get()).size();
}

std::vector<std::string> ownTopLevelWindowNames()
{
    installErrorHandler();
    const auto display = openDisplay();
    if (display == nullptr)
        return {};

    std::vector<std::string> names;
    for (const auto w : ownTopLevelWindows (display.get()))
    {
        // JUCE writes WM_NAME as UTF8_STRING, which XFetchName does not return.
        XTextProperty name {};
        if (XGetWMName (display.get(), w, &name) != 0 && name.value != nullptr)
        {
            names.emplace_back (reinterpret_cast<const char*> (name.value), (size_t) name.nitems);
            XFree (name.value);
        }
    }
    return names;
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

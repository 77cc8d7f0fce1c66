#include "tools/hostkit/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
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

// The kit's own connections for its queries and for watching drawing, open for the whole
// process once first used (a connection opened per query costs the process memory it keeps).
std::atomic<Display*> kitQueries { nullptr }, kitDamage { nullptr };
std::atomic<int> damageNotifyType { -1 };

int reportError (Display* display, XErrorEvent* event)
{
    // The kit's own queries name windows that may have gone meanwhile: not the plug-in's errors.
    if (display == kitQueries.load() || display == kitDamage.load())
        return 0;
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

// JUCE writes WM_NAME as UTF8_STRING, which XFetchName does not return.
std::string nameOf (Display* d, Window w)
{
    XTextProperty name {};
    std::string text;
    if (XGetWMName (d, w, &name) != 0 && name.value != nullptr)
    {
        text.assign (reinterpret_cast<const char*> (name.value), (size_t) name.nitems);
        XFree (name.value);
    }
    return text;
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
        if (auto name = nameOf (display.get(), w); ! name.empty())
            names.push_back (std::move (name));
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

namespace
{
// The connection the kit's queries go through, opened once, with the kit's error handler in
// place (the windows a query names may go while it runs); nullptr without a display.
Display* queryConnection()
{
    static Display* const display = [] {
        Display* d = XOpenDisplay (nullptr);
        kitQueries = d;
        return d;
    }();
    installErrorHandler();
    return display;
}

// The connection that receives the watches' events; nullptr without a display or the DAMAGE
// extension.
Display* damageConnection()
{
    static Display* const display = [] () -> Display* {
        Display* d = XOpenDisplay (nullptr);
        int eventBase = 0, errorBase = 0;
        if (d != nullptr && ! XDamageQueryExtension (d, &eventBase, &errorBase))
        {
            XCloseDisplay (d);
            return nullptr;
        }
        damageNotifyType = eventBase + XDamageNotify;
        kitDamage = d;
        return d;
    }();
    return display;
}

// An event reporting drawing to the damage object that `watched` points to (Xlib forbids calls
// into it from here).
Bool isDamageOf (Display*, XEvent* event, XPointer watched)
{
    return event->type == damageNotifyType.load()
           && reinterpret_cast<const XDamageNotifyEvent*> (event)->damage == *reinterpret_cast<const Damage*> (watched);
}

// Takes the queued events of one damage object, each a rectangle drawn in its window.
std::vector<XRectangle> takeEventsOf (Display* d, Damage damage)
{
    std::vector<XRectangle> areas;
    XEvent event;
    while (XCheckIfEvent (d, &event, isDamageOf, reinterpret_cast<XPointer> (&damage)))
        areas.push_back (reinterpret_cast<const XDamageNotifyEvent*> (&event)->area);
    return areas;
}

XID clientBitsOf (Display* d, Window w)
{
    return w & ~((_XPrivDisplay) d)->private5;
}

// The windows shown at a point, from the root's child down to the deepest one.
std::vector<Window> windowsAt (Display* d, int screenX, int screenY)
{
    std::vector<Window> chain;
    const Window root = DefaultRootWindow (d);
    Window from = root;
    for (;;)
    {
        int x = 0, y = 0;
        Window child = 0;
        if (XTranslateCoordinates (d, root, from, screenX, screenY, &x, &y, &child) == 0 || child == 0)
            return chain;
        chain.push_back (child);
        from = child;
    }
}
} // namespace

unsigned long windowAt (int screenX, int screenY)
{
    Display* d = queryConnection();
    if (d == nullptr)
        return 0;
    const auto chain = windowsAt (d, screenX, screenY);
    return chain.empty() ? 0 : chain.back();
}

unsigned long embeddedWindowAt (int screenX, int screenY)
{
    Display* d = queryConnection();
    if (d == nullptr)
        return 0;
    const auto chain = windowsAt (d, screenX, screenY);
    for (const auto w : chain)
        if (clientBitsOf (d, w) != clientBitsOf (d, chain.front()))
            return w;
    return 0;
}

std::vector<std::uint32_t> shownPixels (int screenX, int screenY, int width, int height)
{
    Display* d = queryConnection();
    if (d == nullptr || width <= 0 || height <= 0)
        return {};
    const int screen = DefaultScreen (d);
    if (screenX < 0 || screenY < 0 || screenX + width > DisplayWidth (d, screen) || screenY + height > DisplayHeight (d, screen))
        return {};

    const std::unique_ptr<XImage, int (*) (XImage*)> image (
        XGetImage (d, DefaultRootWindow (d), screenX, screenY, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap),
        [] (XImage* i) { return XDestroyImage (i); });
    if (image == nullptr)
        return {};
    std::vector<std::uint32_t> pixels;
    pixels.reserve ((size_t) width * (size_t) height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back ((std::uint32_t) XGetPixel (image.get(), column, row) & 0xffffffu);
    return pixels;
}

bool focusIsWithin (unsigned long window)
{
    Display* d = queryConnection();
    if (d == nullptr || window == 0)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus (d, &focus, &revert);
    const Window root = DefaultRootWindow (d);
    while (focus != None && focus != PointerRoot && focus != root)
    {
        if (focus == window)
            return true;
        Window rootOut = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, focus, &rootOut, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree (children);
        focus = parent;
    }
    return false;
}

std::string windowName (unsigned long window)
{
    Display* d = queryConnection();
    return d != nullptr && window != 0 ? nameOf (d, (Window) window) : std::string();
}

std::vector<unsigned long> topLevelWindows()
{
    Display* d = queryConnection();
    if (d == nullptr)
        return {};
    const auto children = childrenOf (d, DefaultRootWindow (d));
    return { children.begin(), children.end() };
}

unsigned long topLevelWindowAt (int screenX, int screenY)
{
    Display* d = queryConnection();
    if (d == nullptr)
        return 0;
    const auto chain = windowsAt (d, screenX, screenY);
    return chain.empty() ? 0 : chain.front();
}

std::optional<ScreenRect> windowArea (unsigned long window)
{
    Display* d = queryConnection();
    XWindowAttributes attributes {};
    if (d == nullptr || window == 0 || XGetWindowAttributes (d, (Window) window, &attributes) == 0)
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    if (XTranslateCoordinates (d, (Window) window, DefaultRootWindow (d), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return ScreenRect { x, y, attributes.width, attributes.height };
}

bool isShown (unsigned long window)
{
    Display* d = queryConnection();
    XWindowAttributes attributes {};
    return d != nullptr && window != 0 && XGetWindowAttributes (d, (Window) window, &attributes) != 0
           && attributes.map_state == IsViewable;
}

void setMapped (unsigned long window, bool mapped)
{
    Display* d = queryConnection();
    if (d == nullptr || window == 0)
        return;
    if (mapped)
        XMapWindow (d, (Window) window);
    else
        XUnmapWindow (d, (Window) window);
    XSync (d, False);
}

bool expose (unsigned long window, ScreenRect area)
{
    Display* d = queryConnection();
    if (d == nullptr || window == 0)
        return false;
    int x = 0, y = 0;
    Window child = 0;
    if (XTranslateCoordinates (d, DefaultRootWindow (d), (Window) window, area.x, area.y, &x, &y, &child) == 0)
        return false;
    // Clearing with exposures asks the server to send the window an Expose event for the area;
    // the background the clear paints (none, for JUCE's windows) is drawn over at once.
    XClearArea (d, (Window) window, x, y, (unsigned) area.width, (unsigned) area.height, True);
    XSync (d, False);
    return true;
}

DamageWatch::DamageWatch (unsigned long window)
{
    installErrorHandler();
    Display* d = damageConnection();
    if (d == nullptr || window == 0)
        return;
    Window child = 0;
    XTranslateCoordinates (d, (Window) window, DefaultRootWindow (d), 0, 0, &originX, &originY, &child);
    // Every drawing reports its rectangle, so that a test can tell which part was drawn.
    damage = XDamageCreate (d, window, XDamageReportRawRectangles);
    // The server reports the whole window as drawn when the watch begins; that report is no
    // drawing, and would pass any wait for one at once. The sync brings it in to be dropped.
    XSync (d, False);
    takeEventsOf (d, damage);
}

DamageWatch::~DamageWatch()
{
    if (Display* d = damageConnection(); d != nullptr && damage != 0)
    {
        // Gone already when its window went; the error that gives is not counted.
        XDamageDestroy (d, damage);
        XSync (d, False);
        takeEventsOf (d, damage);
    }
}

void DamageWatch::collect()
{
    Display* d = damageConnection();
    if (d == nullptr || damage == 0)
        return;
    XSync (d, False);
    for (const auto& area : takeEventsOf (d, damage))
    {
        seen = true;
        pending.push_back ({ originX + area.x, originY + area.y, (int) area.width, (int) area.height });
    }
}

bool DamageWatch::drawn()
{
    if (! seen)
        collect();
    return seen;
}

std::vector<ScreenRect> DamageWatch::takeDrawn()
{
    collect();
    return std::exchange (pending, {});
}
} // namespace hostkit::x11

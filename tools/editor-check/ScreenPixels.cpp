#include "tools/editor-check/ScreenPixels.h"

#include "tools/hostkit/X11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace editorcheck::screen
{
namespace
{
// One connection for the whole run, opened at the first call (a connection opened per query
// would cost a round trip to the server each time and keep memory the process never returns).
Display* connection()
{
    static Display* const display = XOpenDisplay (nullptr);
    return display;
}

int ignoreErrors (Display*, XErrorEvent*)
{
    return 0;
}

// Runs `query` with Xlib's errors ignored: windows of other clients may go while it runs.
template <typename Query>
auto tolerant (Display* d, Query query)
{
    XSync (d, False);
    const auto previous = XSetErrorHandler (ignoreErrors);
    auto result = query();
    XSync (d, False);
    XSetErrorHandler (previous);
    return result;
}

std::string titleOf (Display* d, Window w)
{
    // JUCE writes WM_NAME as UTF8_STRING, which XFetchName does not return.
    XTextProperty name {};
    std::string title;
    if (XGetWMName (d, w, &name) != 0 && name.value != nullptr)
    {
        title.assign (reinterpret_cast<const char*> (name.value), (size_t) name.nitems);
        XFree (name.value);
    }
    return title;
}

} // namespace

Grab grab (Area area)
{
    return { area, hostkit::x11::shownPixels (area.x, area.y, area.width, area.height) };
}

std::optional<Area> windowWithTitle (const std::string& titlePart)
{
    Display* d = connection();
    if (d == nullptr)
        return std::nullopt;
    return tolerant (d, [&]() -> std::optional<Area> {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0 || children == nullptr)
            return std::nullopt;
        std::optional<Area> found;
        for (unsigned int i = 0; i < count && ! found; ++i)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (d, children[i], &attributes) == 0 || attributes.map_state != IsViewable
                || titleOf (d, children[i]).find (titlePart) == std::string::npos)
                continue;
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates (d, children[i], root, 0, 0, &x, &y, &child);
            found = Area { x, y, attributes.width, attributes.height };
        }
        XFree (children);
        return found;
    });
}

std::optional<Area> windowAreaAt (int screenX, int screenY)
{
    Display* d = connection();
    if (d == nullptr)
        return std::nullopt;
    return tolerant (d, [&]() -> std::optional<Area> {
        const auto w = (Window) hostkit::x11::windowAt (screenX, screenY);
        XWindowAttributes attributes {};
        if (w == 0 || XGetWindowAttributes (d, w, &attributes) == 0)
            return std::nullopt;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (d, w, DefaultRootWindow (d), 0, 0, &x, &y, &child);
        return Area { x, y, attributes.width, attributes.height };
    });
}

bool exposeAt (int screenX, int screenY, Area area)
{
    Display* d = connection();
    if (d == nullptr)
        return false;
    return tolerant (d, [&] {
        const auto w = (Window) hostkit::x11::windowAt (screenX, screenY);
        if (w == 0)
            return false;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (d, DefaultRootWindow (d), w, area.x, area.y, &x, &y, &child);
        // Clearing with exposures asks the server to send the window an Expose event for the
        // area; the background the clear paints (none, for JUCE's windows) is drawn over at once.
        XClearArea (d, w, x, y, (unsigned) area.width, (unsigned) area.height, True);
        return true;
    });
}
unsigned long topLevelAt (int screenX, int screenY)
{
    Display* d = connection();
    if (d == nullptr)
        return 0;
    return tolerant (d, [&] {
        int x = 0, y = 0;
        Window child = 0;
        const Window root = DefaultRootWindow (d);
        return XTranslateCoordinates (d, root, root, screenX, screenY, &x, &y, &child) != 0 ? (unsigned long) child : 0ul;
    });
}

void setShown (unsigned long topLevel, bool shown)
{
    Display* d = connection();
    if (d == nullptr || topLevel == 0)
        return;
    tolerant (d, [&] { return shown ? XMapWindow (d, (Window) topLevel) : XUnmapWindow (d, (Window) topLevel); });
}

bool isShown (unsigned long window)
{
    Display* d = connection();
    if (d == nullptr || window == 0)
        return false;
    return tolerant (d, [&] {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (d, (Window) window, &attributes) != 0 && attributes.map_state == IsViewable;
    });
}
} // namespace editorcheck::screen

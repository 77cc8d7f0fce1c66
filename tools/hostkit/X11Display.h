#pragma once

// The few Xlib queries the host kit makes on a connection of its own, kept apart from JUCE's
// headers (Xlib's macros clash with JUCE's names).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hostkit::x11
{
// Direct children of the default screen's root window that belong to this process; -1 when
// no display can be opened. Other processes (parallel tests) share the display, so a window is
// counted by the client connection that made it: a connection is this process's once one of
// its windows, anywhere in the tree, carried this process's _NET_WM_PID (JUCE sets it on
// every window it puts on the desktop). Windows without it (a connection's own message
// window, an embedding window) count from then on too.
int countOwnTopLevelWindows();

// The titles (WM_NAME) of those windows that have one.
std::vector<std::string> ownTopLevelWindowNames();

// Makes Xlib's errors non-fatal for the whole process: each is counted and reported on
// standard error. A JUCE application installs such a handler itself, but JUCE leaves it to the
// host when it runs inside a plug-in or (as here) a program without a JUCEApplication; without
// one, Xlib ends the process at the first error.
void installErrorHandler();

// Errors reported since the handler was installed (those of the kit's own queries left out).
int errorCount();

// The default screen's size; false when no display can be opened.
bool defaultScreenSize (int& width, int& height);

// The deepest window shown (mapped, with every ancestor mapped) at a point of the screen, the
// one a click there reaches; 0 when only the root window is there or there is no display.
unsigned long windowAt (int screenX, int screenY);

// An embedded view at a point of the screen: among the windows shown there, the first one that
// another client made than the top-level window holding it (a plug-in's view inside a host's
// frame); 0 when no such window is shown there.
unsigned long embeddedWindowAt (int screenX, int screenY);

// What the screen shows in an area (width x height from screenX, screenY), as a screenshot sees
// it (every window's last drawing where it is shown): 0xRRGGBB, row by row. Empty when it cannot
// be read (no display, or an area beyond the screen).
std::vector<std::uint32_t> shownPixels (int screenX, int screenY, int width, int height);

// Whether the keyboard focus is on `window` or on a window inside it.
bool focusIsWithin (unsigned long window);

// A rectangle of the screen, in the display's pixels.
struct ScreenRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The queries below may name windows of other clients that go while a query runs; the X errors
// that follow are the kit's own and are not counted.

// A window's title (WM_NAME); empty when it has none or has gone.
std::string windowName (unsigned long window);

// The direct children of the default screen's root window, bottom to top (of every client).
std::vector<unsigned long> topLevelWindows();

// The top-level window (a direct child of the root window) shown at a point of the screen; 0
// when none is.
unsigned long topLevelWindowAt (int screenX, int screenY);

// Where a window lies on the screen; none when it has gone.
std::optional<ScreenRect> windowArea (unsigned long window);

// Whether a window is shown (mapped, with every ancestor mapped).
bool isShown (unsigned long window);

// Maps or unmaps a window, as a window manager does when a top-level window is restored or
// minimised; the window's client follows on its own event loop.
void setMapped (unsigned long window, bool mapped);

// Tells a window that an area of the screen over it was uncovered, as the X server does when a
// window above it goes: the window draws the area again from scratch. False when the window has
// gone (or there is no display).
bool expose (unsigned long window, ScreenRect area);

// Watches one window for drawing through the DAMAGE extension, on a connection the kit keeps
// for it: any drawing into it after construction counts, and each drawn rectangle is kept. The
// kit's queries and watches are made from one thread (the host's message thread).
class DamageWatch
{
public:
    explicit DamageWatch (unsigned long window);
    ~DamageWatch();
    DamageWatch (const DamageWatch&) = delete;
    DamageWatch& operator= (const DamageWatch&) = delete;

    // True once the window has been drawn into since construction (false without a display or
    // the extension).
    bool drawn();

    // The rectangles drawn into since construction or the last call, on the screen (the window
    // as it lay at construction).
    std::vector<ScreenRect> takeDrawn();

private:
    void collect();

    unsigned long damage = 0;
    int originX = 0, originY = 0;
    bool seen = false;
    std::vector<ScreenRect> pending;
};
} // namespace hostkit::x11

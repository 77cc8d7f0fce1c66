#pragma once

// What the X server shows, read on an Xlib connection of the tool's own (kept apart from JUCE's
// headers: Xlib's macros clash with JUCE's names). Positions are in the display's pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editorcheck::screen
{
struct Area
{
    int x = 0, y = 0, width = 0, height = 0;
};

// What the screen shows in an area, as 0xRRGGBB row by row, the way a screenshot sees it (every
// window's last drawing where it is shown); empty when no display can be opened or the area
// lies outside the screen.
struct Grab
{
    Area area;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    std::uint32_t at (int x, int y) const { return pixels[(size_t) (y * area.width + x)]; }
};

Grab grab (Area area);

// The screen area of a shown top-level window whose title contains `titlePart`; none when no
// such window is shown.
std::optional<Area> windowWithTitle (const std::string& titlePart);

// The area on the screen of the deepest window shown at a screen point (a plug-in's view, where
// it is embedded); none when only the root window is there.
std::optional<Area> windowAreaAt (int screenX, int screenY);

// Tells the window shown at a screen point that an area of it (in screen pixels) was uncovered,
// as the X server does when a window above it goes: the window draws the area again from
// scratch. False when no window is shown there.
bool exposeAt (int screenX, int screenY, Area area);
// The top-level window (a child of the root window) shown at a screen point; 0 when none.
unsigned long topLevelAt (int screenX, int screenY);

// Hides a top-level window (unmaps it, as a window manager does when it is minimised) or shows it
// again; the caller runs the message loop for the windows to follow.
void setShown (unsigned long topLevel, bool shown);

// Whether a window is shown (mapped with every ancestor).
bool isShown (unsigned long window);
} // namespace editorcheck::screen

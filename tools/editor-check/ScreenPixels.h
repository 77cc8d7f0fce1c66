#pragma once

// What the X server shows, read through the host kit's queries. Positions are in the display's
// pixels.
#include "tools/hostkit/X11Display.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editorcheck::screen
{
using Area = hostkit::x11::ScreenRect;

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
} // namespace editorcheck::screen

/*
 * Answers screen queries through the host kit's X11 calls: pixel grabs of an area, the area of a
 * shown top-level window found by part of its title, and the window area under a point.
 */
#include "tools/editor-check/ScreenPixels.h"

namespace editorcheck::screen
{
Grab grab (Area area)
{
    return { area, hostkit::x11::shownPixels (area.x, area.y, area.width, area.height) };
}

std::optional<Area> windowWithTitle (const std::string& titlePart)
{
    // The first shown window whose title matches and whose area can be read is returned; a match
    // without a readable area is passed over.
    for (const auto window : hostkit::x11::topLevelWindows())
        if (hostkit::x11::isShown (window) && hostkit::x11::windowName (window).find (titlePart) != std::string::npos)
            if (const auto area = hostkit::x11::windowArea (window))
                return area;
    return std::nullopt;
}

std::optional<Area> windowAreaAt (int screenX, int screenY)
{
    return hostkit::x11::windowArea (hostkit::x11::windowAt (screenX, screenY));
}
} // namespace editorcheck::screen

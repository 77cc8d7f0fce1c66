/*
 * Opens an X display connection of its own, grabs the window area as a ZPixmap image and copies it
 * out row by row. The unique_ptr deleters close the display and free the image on every return
 * path.
 */
#include "tests/support/WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace testwindow
{
std::vector<std::uint32_t> readPixels (unsigned long window, int x, int y, int w, int h)
{
    const std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);
    if (display == nullptr || w <= 0 || h <= 0)
        return {};

    const std::unique_ptr<XImage, int (*) (XImage*)> image (
        XGetImage (display.get(), (Window) window, x, y, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap),
        [] (XImage* i) { return XDestroyImage (i); });
    if (image == nullptr)
        return {};

    std::vector<std::uint32_t> pixels;
    pixels.reserve ((size_t) (w * h));
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            pixels.push_back ((std::uint32_t) XGetPixel (image.get(), column, row) & 0xffffffu);
    return pixels;
}
} // namespace testwindow

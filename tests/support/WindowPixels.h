#pragma once

#include <cstdint>
#include <vector>

// Reads what the X server shows in a window, on an Xlib connection of its own (kept apart from
// JUCE's headers: Xlib's macros clash with JUCE's names).
namespace testwindow
{
// The window's pixels in the area (x, y, w, h) as 0xRRGGBB, row by row; empty when no display
// can be opened or the area cannot be read.
std::vector<std::uint32_t> readPixels (unsigned long window, int x, int y, int w, int h);
} // namespace testwindow

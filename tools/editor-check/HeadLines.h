#pragma once

// Telling play-head lines in a grab of the screen. A head is a near-white vertical line, one to
// three pixels wide (with its anti-aliased edges), drawn over the whole height of the view's plot
// or row; the grid lines, curves, hit bars and text around it are dimmer, coloured, shorter or
// wider. Plain pixels in, plain numbers out, so that synthetic pictures can check it.
#include "tools/editor-check/ScreenPixels.h"

#include <cstdint>
#include <vector>

namespace editorcheck
{
// Where to look for heads in a grab: the columns [left, right) over the rows [top, bottom), in
// the grab's pixels, and how bright a head's pixel is there at least.
struct HeadBand
{
    int left = 0, right = 0, top = 0, bottom = 0;
    // The least of a head pixel's three channels (0..255): between the brightest vertical line of
    // the view that is not a head and the dimmest head the view draws.
    int minBrightness = 150;
    // Above zero: lines between this and minBrightness count as faint (a head's anti-aliased
    // edge alone, where a view draws its head off the pixel grid and the rest of it was clipped
    // away or drawn over).
    int faintBrightness = 0;
};

// One line found: its columns [left, right) in the grab, the share of the band's rows in which
// its best column is lit, and whether it is lit only at the faint level.
struct HeadLine
{
    int left = 0, right = 0;
    double cover = 0.0;
    bool faint = false;

    double centre() const { return 0.5 * (left + right - 1); }
};

namespace headrule
{
// A pixel is lit at a brightness when its weakest channel reaches it, it is grey (its channels
// apart by at most this share of the strongest: white laid over an orange hit still is, a blue
// bar or stroke is not) and its weakest channel stands out by `sideMargin` from both pixels
// `sidePx` to its left and right (a line, not the edge of a bright area).
inline constexpr double greyShare = 0.45;
inline constexpr int sidePx = 3;
inline constexpr int sideMargin = 20;
// A column is a head's when this share of the band's rows is lit (the head is drawn last, over
// everything but a curve's stroke or a dot crossing it).
inline constexpr double columnCover = 0.8;
// Lit columns side by side make one line; one wider than this is a bright area, not a head.
inline constexpr int widestLine = 4;
} // namespace headrule

// The head lines in a band of a grab, left to right; faint ones only where the band asks.
std::vector<HeadLine> findHeadLines (const screen::Grab& grab, const HeadBand& band);

// How bright a pixel counts for a head (headrule): its weakest channel, or 0 when it is coloured
// or does not stand out from its sides.
int headBrightness (std::uint32_t pixel, std::uint32_t leftSide, std::uint32_t rightSide);
} // namespace editorcheck

/*
 * Finds play-head lines in a band of a grab. headBrightness scores a pixel against the pixels
 * sidePx to either side, columnCover turns that into a share of lit rows, and runsAt joins covered
 * columns into narrow runs. findHeadLines clamps the band, scans at minBrightness and may scan
 * again at the faint level.
 */
#include "tools/editor-check/HeadLines.h"

#include <algorithm>

namespace editorcheck
{
namespace
{
int channel (std::uint32_t p, int shift) { return (int) ((p >> shift) & 0xff); }
int least (std::uint32_t p) { return std::min ({ channel (p, 16), channel (p, 8), channel (p, 0) }); }
int most (std::uint32_t p) { return std::max ({ channel (p, 16), channel (p, 8), channel (p, 0) }); }

// The share of the band's rows in which a column is lit at `brightness` or more.
double columnCover (const screen::Grab& grab, const HeadBand& band, int x, int brightness)
{
    const int w = grab.area.width;
    // Sides are clamped to the grab, so at x 0 the left side is the pixel itself, which can never
    // stand 20 above itself, and that column is never lit.
    const int leftX = std::max (x - headrule::sidePx, 0), rightX = std::min (x + headrule::sidePx, w - 1);
    int lit = 0;
    for (int y = band.top; y < band.bottom; ++y)
        lit += headBrightness (grab.at (x, y), grab.at (leftX, y), grab.at (rightX, y)) >= brightness;
    return band.bottom > band.top ? (double) lit / (double) (band.bottom - band.top) : 0.0;
}

// Runs of columns covered at `brightness`, at most widestLine wide.
std::vector<HeadLine> runsAt (const screen::Grab& grab, const HeadBand& band, int brightness)
{
    std::vector<HeadLine> lines;
    HeadLine run;
    bool inRun = false;
    // Keeps a run only if it is at most four columns wide; a wider one is dropped whole.
    const auto endRun = [&] {
        if (inRun && run.right - run.left <= headrule::widestLine)
            lines.push_back (run);
        inRun = false;
    };
    for (int x = band.left; x < band.right; ++x)
    {
        const double cover = columnCover (grab, band, x, brightness);
        if (cover < headrule::columnCover)
        {
            endRun();
            continue;
        }
        if (! inRun)
            run = { x, x, 0.0, false };
        inRun = true;
        run.right = x + 1;
        run.cover = std::max (run.cover, cover);
    }
    endRun();
    return lines;
}
} // namespace

int headBrightness (std::uint32_t pixel, std::uint32_t leftSide, std::uint32_t rightSide)
{
    const int l = least (pixel);
    // A pure blue pixel 0x60a5fa has least 96 and most 250; 154 exceeds 0.45 * 250 truncated to
    // 112, so it scores 0.
    if (most (pixel) - l > (int) (headrule::greyShare * most (pixel))
        || l < std::max (least (leftSide), least (rightSide)) + headrule::sideMargin)
        return 0;
    return l;
}

std::vector<HeadLine> findHeadLines (const screen::Grab& grab, const HeadBand& requested)
{
    if (grab.empty())
        return {};
    HeadBand band = requested;
    band.left = std::clamp (band.left, 0, grab.area.width);
    band.right = std::clamp (band.right, band.left, grab.area.width);
    band.top = std::clamp (band.top, 0, grab.area.height);
    band.bottom = std::clamp (band.bottom, band.top, grab.area.height);

    auto lines = runsAt (grab, band, band.minBrightness);
    // Without a usable faint level the heads are returned as scanned, already left to right.
    if (band.faintBrightness <= 0 || band.faintBrightness >= band.minBrightness)
        return lines;
    // A faint run that touches a head is the head's own anti-aliased edge.
    for (auto faint : runsAt (grab, band, band.faintBrightness))
    {
        const bool partOfHead = std::any_of (lines.begin(), lines.end(), [&] (const HeadLine& l) {
            // Closed overlap test: with right exclusive, a faint run that ends exactly where a
            // head starts still counts as touching it.
            return faint.left <= l.right && l.left <= faint.right;
        });
        if (! partOfHead)
        {
            faint.faint = true;
            lines.push_back (faint);
        }
    }
    // Faint runs were appended after the heads, so the merged list needs sorting.
    std::sort (lines.begin(), lines.end(), [] (const HeadLine& a, const HeadLine& b) { return a.left < b.left; });
    return lines;
}
} // namespace editorcheck

/*
 * Checks findHeadLines against synthetic 160x100 pictures. Each case starts from a grab filled
 * with the panel colour and blends grid lines, hits, bars, veils and heads over it at an alpha. It
 * then scans columns 0 to 160 over rows 10 to 90 at the case's two levels. Found lines are split
 * into full heads and faint ones and compared with the case's counts; every case is printed and
 * the failures are counted.
 */
#include "tools/editor-check/DetectorCheck.h"

#include "tools/editor-check/HeadLines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

namespace editorcheck
{
namespace
{
constexpr int pictureWidth = 160, pictureHeight = 100;
// Heads are painted two rows past each end of this band, so every row the detector scans is
// covered by them.
constexpr int bandTop = 10, bandBottom = 90;
constexpr std::uint32_t panel = 0x101216, white = 0xffffff, rateBlue = 0x60a5fa;

// A synthetic grab painted the way the editor paints: colours laid over what is there at an alpha.
struct Picture
{
    screen::Grab grab { { 0, 0, pictureWidth, pictureHeight }, std::vector<std::uint32_t> (pictureWidth * pictureHeight, panel) };

    // Mixes each of the three channels on its own and rounds; x and y must lie inside the picture,
    // as the index is not checked. White at 0xd9 over the panel's red 0x10 gives 0.851 * 255 +
    // 0.149 * 16, about 219.
    void blend (int x, int y, std::uint32_t colour, double alpha)
    {
        auto& p = grab.pixels[(size_t) (y * pictureWidth + x)];
        std::uint32_t mixed = 0;
        for (int shift : { 16, 8, 0 })
        {
            const double over = (colour >> shift) & 0xff, under = (p >> shift) & 0xff;
            mixed |= (std::uint32_t) std::lround (alpha * over + (1.0 - alpha) * under) << shift;
        }
        p = mixed;
    }

    void fill (int left, int right, int top, int bottom, std::uint32_t colour, double alpha)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                blend (x, y, colour, alpha);
    }

    // A head of `width` pixels from a fractional x over the band, anti-aliased at its sides as
    // JUCE's software renderer draws a rectangle off the pixel grid.
    void head (double x, double width, double alpha)
    {
        // Each column the head touches gets white at the alpha scaled by its covered share: a 2 px
        // head at 80.4 paints columns 80, 81 and 82 at shares 0.6, 1 and 0.4.
        for (int column = (int) std::floor (x); column < (int) std::ceil (x + width); ++column)
        {
            const double cover = std::min (x + width, column + 1.0) - std::max (x, (double) column);
            fill (column, column + 1, bandTop - 2, bandBottom + 2, white, alpha * cover);
        }
    }

    // The grid's dim lines every 20 pixels.
    void gridLines()
    {
        // Lines at x 5, 25, ... 145; white at 0x38 over the panel gives a least channel of about
        // 68, below both grid levels.
        for (int x = 5; x < pictureWidth; x += 20)
            fill (x, x + 1, bandTop, bandBottom, white, 0x38 / 255.0);
    }
};

struct DetectorCase
{
    const char* what;
    std::function<void (Picture&)> paint;
    int minBrightness, faintBrightness;
    int expectedLines, expectedFaint;
};

// The views' levels: the grid's (with its faint level), the veiled rate lane's, the gate roll's.
constexpr int gridLevel = 140, gridFaint = 85, laneLevel = 75, rollLevel = 150;
constexpr std::uint32_t hitOrange = 0xff7a2f;

// Under the rate lane's veil the head's 219 drops to about 108 (0.549 * 16 + 0.451 * 219). That is
// above laneLevel 75 but below rollLevel 150, so the same picture expects one head at the first
// level and none at the second.
const DetectorCase detectorCases[] = {
    { "a still picture: panel and dim grid lines", [] (Picture& p) { p.gridLines(); }, gridLevel, gridFaint, 0, 0 },
    { "one head, 1 px at 0xd9 over grid lines", [] (Picture& p) { p.gridLines(); p.head (50.0, 1.0, 0xd9 / 255.0); }, gridLevel, gridFaint, 1, 0 },
    { "one head, 2 px off the pixel grid", [] (Picture& p) { p.gridLines(); p.head (80.4, 2.0, 0xd9 / 255.0); }, gridLevel, gridFaint, 1, 0 },
    { "a head in the gap between two hits",
      [] (Picture& p) {
          p.fill (40, 58, bandTop + 2, bandBottom - 2, hitOrange, 0xe6 / 255.0);
          p.fill (61, 80, bandTop + 2, bandBottom - 2, hitOrange, 0xe6 / 255.0);
          // The head's whole column 59 lies on the panel between the hits, whose orange has a
          // least channel of about 45, so it stands out far beyond the side margin.
          p.head (58.6, 2.0, 0xd9 / 255.0);
      },
      gridLevel, gridFaint, 1, 0 },
    { "a head over a hit", [] (Picture& p) { p.fill (40, 80, bandTop + 2, bandBottom - 2, hitOrange, 0xe6 / 255.0); p.head (60.0, 2.0, 0xd9 / 255.0); },
      gridLevel, gridFaint, 1, 0 },
    { "an old head's edge left at half strength", [] (Picture& p) { p.gridLines(); p.head (70.0, 1.0, 0.45); }, gridLevel, gridFaint, 0, 1 },
    { "a head and a ghost", [] (Picture& p) { p.head (30.0, 1.0, 0.8); p.head (120.0, 1.0, 0.8); }, rollLevel, 0, 2, 0 },
    { "a head crossed by a rate line and a dot",
      [] (Picture& p) {
          p.head (70.0, 1.0, 0xd9 / 255.0);
          p.fill (60, 90, 40, 46, rateBlue, 0x40 / 255.0);
          // The full-strength blue rows 42 and 43 are too coloured, and the white dot's rows 60 to
          // 67 have white sides, so 70 of the 80 rows stay lit, a cover of 0.875.
          p.fill (60, 90, 42, 44, rateBlue, 1.0);
          p.fill (66, 75, 60, 68, white, 1.0);
      },
      laneLevel, 0, 1, 0 },
    { "a head under the rate lane's veil",
      [] (Picture& p) { p.head (70.0, 1.0, 0xd9 / 255.0); p.fill (0, pictureWidth, 0, pictureHeight, panel, 0x8c / 255.0); },
      laneLevel, 0, 1, 0 },
    { "the veiled head where a head must be brighter",
      [] (Picture& p) { p.head (70.0, 1.0, 0xd9 / 255.0); p.fill (0, pictureWidth, 0, pictureHeight, panel, 0x8c / 255.0); },
      rollLevel, 0, 0, 0 },
    { "a blue hit bar as tall as the band", [] (Picture& p) { p.fill (40, 90, bandTop, bandBottom, rateBlue, 0xf2 / 255.0); }, laneLevel, 0, 0, 0 },
    { "a head over a blue hit bar",
      [] (Picture& p) { p.fill (40, 90, bandTop, bandBottom, rateBlue, 0xf2 / 255.0); p.head (60.0, 1.0, 0.8); }, rollLevel, 0, 1, 0 },
    { "a head against a hit's white end mark",
      [] (Picture& p) {
          p.fill (40, 64, bandTop, bandBottom, rateBlue, 0xf2 / 255.0);
          // In the mark's rows the right side at x 63 has a least channel of about 190 and the
          // head pixel over the bar about 222, still more than 20 above it.
          p.fill (61, 64, 40, 72, white, 0x99 / 255.0);
          p.head (60.0, 1.0, 0.8);
      },
      rollLevel, 0, 1, 0 },
    { "bar lines at 0x59", [] (Picture& p) { p.fill (40, 41, bandTop, bandBottom, white, 0x59 / 255.0); }, rollLevel, 0, 0, 0 },
    { "a bright area 12 px wide", [] (Picture& p) { p.fill (40, 52, bandTop, bandBottom, white, 0.9); }, rollLevel, 0, 0, 0 },
    { "a near-white line over 60 % of the band", [] (Picture& p) { p.fill (40, 41, bandTop, bandTop + 48, 0xe2e8f0, 1.0); }, rollLevel, 0, 0, 0 },
};
} // namespace

int checkHeadDetector()
{
    int failed = 0;
    for (const auto& c : detectorCases)
    {
        Picture picture;
        c.paint (picture);
        const auto lines = findHeadLines (picture.grab, { 0, pictureWidth, bandTop, bandBottom, c.minBrightness, c.faintBrightness });
        const int faint = (int) std::count_if (lines.begin(), lines.end(), [] (const HeadLine& l) { return l.faint; });
        // Faint lines are counted apart from full heads, so a head wrongly reported as faint still
        // fails its case.
        const int heads = (int) lines.size() - faint;
        const bool ok = heads == c.expectedLines && faint == c.expectedFaint;
        failed += ! ok;
        std::cout << (ok ? "ok     " : "FAILED ") << c.what << ": " << heads << " line(s) and " << faint << " faint, expected "
                  << c.expectedLines << " and " << c.expectedFaint << "\n";
    }
    if (failed == 0)
        std::cout << "the head detector tells every case" << std::endl;
    else
        std::cout << "the head detector failed " << failed << " case(s)" << std::endl;
    return failed;
}
} // namespace editorcheck

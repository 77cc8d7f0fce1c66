#include "editor/pages/energy/BeamSpans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace dj
{
namespace
{
// Positions along a row in 1/256 of a pixel, as JUCE's edge tables keep them.
constexpr int beamSubPixels = 256;
constexpr int beamFullLevel = 255;

// Where one edge crosses a row: the x in sub-pixels and the share of the row's height it spans
// (signed by the edge's direction), one entry per vertical sub-step.
struct BeamCrossing
{
    int x, winding;
    bool operator< (const BeamCrossing& other) const noexcept { return x < other.x; }
};

// An edge of a row never holds more than one sub-step per sub-pixel of height.
using BeamRowCrossings = std::array<BeamCrossing, 2 * beamSubPixels>;

// Adds where the straight edge from `from` to `to` (pixels, in the path's order) crosses `row`,
// sampled as JUCE's edge table samples a path's line: steps down the row no taller than a
// sub-pixel of sideways travel allows, each at its middle's x, rounded to a sub-pixel and kept
// inside the image.
int addBeamEdgeCrossings (juce::Point<float> from, juce::Point<float> to, int row, int width, BeamRowCrossings& out, int count) noexcept
{
    int top = juce::roundToInt (from.y * 256.0f), bottom = juce::roundToInt (to.y * 256.0f);
    if (top == bottom)
        return count;
    const int startY = top;
    int direction = -1;
    if (top > bottom)
    {
        std::swap (top, bottom);
        direction = 1;
    }
    top = juce::jmax (top, row * beamSubPixels);
    bottom = juce::jmin (bottom, (row + 1) * beamSubPixels);

    const double startX = 256.0f * from.x;
    const double slope = (to.x - from.x) / (to.y - from.y);
    const int stepSize = juce::jlimit (1, beamSubPixels, beamSubPixels / (1 + (int) std::abs (slope)));
    for (int y = top; y < bottom;)
    {
        const int step = juce::jmin (stepSize, bottom - y, beamSubPixels - (y & (beamSubPixels - 1)));
        const int x = juce::roundToInt (startX + slope * ((y + (step >> 1)) - startY));
        out[(size_t) count++] = { juce::jlimit (0, width * beamSubPixels - 1, x), direction * step };
        y += step;
    }
    return count;
}

// A colour to blend over packed RGB pixels, as juce::PixelRGB::blend does (each channel the
// colour's plus the old one scaled by 256 − alpha, shifted down, capped at 255), but a byte at a
// time against a repeating pattern of the colour's bytes, which the compiler turns into wide
// vector operations: a beam's inside is most of its cost.
class BeamRunBlend
{
public:
    explicit BeamRunBlend (juce::PixelARGB colour) noexcept : keep ((juce::uint16) (0x100 - colour.getAlpha()))
    {
        juce::PixelRGB alone;
        alone.setARGB (0, 0, 0, 0);
        alone.blend (colour);  // the colour's own bytes, in the pixel's memory order
        for (size_t i = 0; i < pattern.size(); i += 3)
            std::memcpy (pattern.data() + i, &alone, 3);
    }

    void apply (juce::uint8* first, int count) const noexcept
    {
        int done = 0;
        for (; done + patternPixels <= count; done += patternPixels)
            blendBytes (first + 3 * done, patternBytes);
        blendBytes (first + 3 * done, 3 * (count - done));
    }

private:
    void blendBytes (juce::uint8* bytes, int n) const noexcept
    {
        // In 16 bits (255 × 256 fits), with a saturating add: eight or sixteen lanes a step.
        for (int i = 0; i < n; ++i)
        {
            const auto scaled = (juce::uint8) ((juce::uint16) (bytes[i] * keep) >> 8);
            auto sum = (juce::uint8) (pattern[(size_t) i] + scaled);
            sum |= (juce::uint8) - (juce::uint8) (sum < scaled);
            bytes[i] = sum;
        }
    }

    static constexpr int patternPixels = 16, patternBytes = 3 * patternPixels;
    std::array<juce::uint8, patternBytes> pattern;
    juce::uint16 keep;
};

// Blends colour over one row's pixels between the sorted crossings, with each pixel's level
// summed across the row as JUCE's edge table iteration sums it (non-zero winding).
void blendBeamRow (juce::PixelRGB* line, int pixelStride, const BeamRowCrossings& crossings, int count,
                   juce::PixelARGB colour, const BeamRunBlend& fullRun) noexcept
{
    const auto pixelAt = [&] (int x) { return reinterpret_cast<juce::PixelRGB*> (reinterpret_cast<juce::uint8*> (line) + x * pixelStride); };
    const auto blendPixel = [&] (int x, int level)
    {
        if (level >= beamFullLevel)
            pixelAt (x)->blend (colour);
        else
            pixelAt (x)->blend (colour, (juce::uint32) level);
    };

    int winding = 0, accumulated = 0, x = crossings[0].x;
    for (int i = 0; i < count;)
    {
        // Crossings at the same x act as one.
        const int at = crossings[(size_t) i].x;
        while (i < count && crossings[(size_t) i].x == at)
            winding += crossings[(size_t) i++].winding;
        if (i == count)
            break;
        const int depth = std::abs (winding);
        const int level = depth >= beamSubPixels ? beamFullLevel : depth;
        const int endX = crossings[(size_t) i].x;
        const int endPixel = endX / beamSubPixels;
        if (endPixel == x / beamSubPixels)
        {
            accumulated += (endX - x) * level;
        }
        else
        {
            accumulated += (beamSubPixels - (x & (beamSubPixels - 1))) * level;
            accumulated /= beamSubPixels;
            x /= beamSubPixels;
            if (accumulated > 0)
                blendPixel (x, accumulated);
            if (level > 0 && endPixel > x + 1)
            {
                if (pixelStride == 3 && level == beamFullLevel)
                {
                    fullRun.apply (reinterpret_cast<juce::uint8*> (pixelAt (x + 1)), endPixel - x - 1);
                }
                else
                {
                    auto run = colour;
                    run.multiplyAlpha (level);
                    for (int p = x + 1; p < endPixel; ++p)
                        pixelAt (p)->blend (run);
                }
            }
            accumulated = (endX & (beamSubPixels - 1)) * level;
        }
        x = endX;
    }
    accumulated /= beamSubPixels;
    if (accumulated > 0)
        blendPixel (x / beamSubPixels, accumulated);
}
} // namespace

void fillBeamSpans (const juce::Image::BitmapData& pixels, const BeamTriangle& beam, juce::PixelARGB colour) noexcept
{
    jassert (pixels.pixelFormat == juce::Image::RGB);
    const bool finite = std::isfinite (beam.apex.x) && std::isfinite (beam.apex.y) && std::isfinite (beam.bottomY)
                        && std::isfinite (beam.bottomLeft) && std::isfinite (beam.bottomRight);
    if (! finite || beam.bottomY <= beam.apex.y || pixels.width <= 0)
        return;

    // The path runs apex, bottom left, bottom right and back: the bottom edge is level and
    // crosses no row.
    const juce::Point<float> bottomLeft { beam.bottomLeft, beam.bottomY }, bottomRight { beam.bottomRight, beam.bottomY };
    const int firstRow = (int) juce::jlimit (0.0f, (float) pixels.height, std::floor (beam.apex.y));
    const int endRow = (int) juce::jlimit (0.0f, (float) pixels.height, std::ceil (beam.bottomY));
    BeamRowCrossings crossings;
    const BeamRunBlend fullRun (colour);
    for (int row = firstRow; row < endRow; ++row)
    {
        int count = addBeamEdgeCrossings (beam.apex, bottomLeft, row, pixels.width, crossings, 0);
        count = addBeamEdgeCrossings (bottomRight, beam.apex, row, pixels.width, crossings, count);
        if (count < 2)
            continue;
        std::sort (crossings.begin(), crossings.begin() + count);
        blendBeamRow (reinterpret_cast<juce::PixelRGB*> (pixels.getLinePointer (row)), pixels.pixelStride, crossings, count, colour, fullRun);
    }
}

void fillBeams (const juce::Image::BitmapData& pixels, const FigureFrame& f, float scale) noexcept
{
    for (int i = 0; i < numBeams; ++i)
    {
        const auto b = beamAt (f, i);
        const BeamTriangle triangle { { b.base * scale, 0.0f }, f.h * scale, (b.tip - b.halfFoot) * scale,
                                      (b.tip + b.halfFoot) * scale };
        fillBeamSpans (pixels, triangle, b.colour.getPixelARGB());
    }
}
} // namespace dj

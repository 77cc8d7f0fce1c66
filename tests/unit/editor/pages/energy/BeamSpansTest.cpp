/*
 * Checks that dj::fillBeamSpans, which writes a triangle straight into an image's bitmap data,
 * gives exactly the pixels of JUCE's own path fill of the same triangle, and that empty or NaN
 * triangles change nothing. Both pictures start from the same gradient background from
 * beamBackground, so any difference can only come from how the triangle is filled. Every
 * comparison allows no difference at all.
 */
#include "editor/pages/energy/BeamSpans.h"

#include "../../ImageCompare.h"

#include <gtest/gtest.h>

namespace
{
constexpr int beamImageW = 64, beamImageH = 48;

// The background changes colour from row to row, so a blend that is off for one pixel would not be
// hidden by a flat colour underneath.
juce::Image beamBackground()
{
    juce::Image image (juce::Image::RGB, beamImageW, beamImageH, false);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20304a), 0.0f, 0.0f, juce::Colour (0xff0a0c10), 0.0f,
                                             (float) beamImageH, false));
    g.fillAll();
    return image;
}

// The reference picture: the triangle as a juce::Path through the apex and the two bottom corners,
// both of which lie on the row bottomY.
juce::Image beamByPathFill (const dj::BeamTriangle& t, juce::Colour colour)
{
    auto image = beamBackground();
    juce::Graphics g (image);
    juce::Path p;
    p.addTriangle (t.apex.x, t.apex.y, t.bottomLeft, t.bottomY, t.bottomRight, t.bottomY);
    g.setColour (colour);
    g.fillPath (p);
    return image;
}

juce::Image beamBySpans (const dj::BeamTriangle& t, juce::Colour colour)
{
    auto image = beamBackground();
    // The BitmapData is a temporary, so its write access ends with this statement, before the
    // image is returned and compared.
    dj::fillBeamSpans (juce::Image::BitmapData (image, juce::Image::BitmapData::readWrite), t, colour.getPixelARGB());
    return image;
}
} // namespace

// The spans must give the picture of JUCE's own path fill, edges included, pixel for pixel: opaque
// colours show any error in a pixel's coverage at full strength, translucent ones as the
// animation uses them.
TEST (BeamSpans, GiveThePathFillsPicture)
{
    struct Case
    {
        dj::BeamTriangle triangle;
        const char* name;
    };
    const Case cases[] = {
        { { { 20.0f, 0.0f }, 48.0f, 8.0f, 40.0f }, "whole rows, the animation's shape" },
        { { { 31.3f, 2.6f }, 40.2f, 27.9f, 35.1f }, "fractional apex and bottom" },
        { { { 5.0f, 0.0f }, 48.0f, -30.0f, -10.0f }, "leaning out on the left" },
        { { { 60.0f, -5.0f }, 60.0f, 50.0f, 90.0f }, "past the right and bottom edges" },
        { { { 10.5f, 4.0f }, 44.0f, 50.0f, 51.5f }, "long and thin, under a pixel wide at the top" },
        { { { 32.0f, 10.0f }, 10.5f, 30.0f, 34.0f }, "half a row high" },
        { { { 20.0f, 3.0f }, 9.0f, -40.0f, 90.0f }, "flatter than a pixel a row, wider than the image" },
        { { { 20.0f, 0.0f }, 40.0f, 30.0f, 10.0f }, "bottom corners given right to left" },
    };
    // One opaque colour, one at alpha 0.23 and one at alpha 0.03, so the almost transparent case
    // also checks rounding where each pixel changes by very little.
    const juce::Colour colours[] = { juce::Colour (0xffe0c040), juce::Colour::fromHSV (0.62f, 0.7f, 1.0f, 0.23f),
                                     juce::Colour::fromHSV (0.1f, 0.7f, 1.0f, 0.03f) };
    // Every triangle is drawn in every colour: 8 × 3 = 24 comparisons.
    for (const auto& c : cases)
        for (const auto colour : colours)
        {
            // Zero means every channel of every pixel agrees exactly.
            EXPECT_EQ (editortest::largestChannelDifference (beamBySpans (c.triangle, colour), beamByPathFill (c.triangle, colour)),
                       0)
                << c.name << ", colour " << colour.toString();
        }
}

TEST (BeamSpans, EmptyOrUnreadableTrianglesLeaveThePixels)
{
    // Each of these is compared with the bare background, not with a path fill, so even one pixel
    // written by the spans fails the test.
    const dj::BeamTriangle nothing[] = { { { 20.0f, 10.0f }, 10.0f, 0.0f, 40.0f },
                                         { { 20.0f, 30.0f }, 10.0f, 0.0f, 40.0f },
                                         { { 20.0f, 0.0f }, std::numeric_limits<float>::quiet_NaN(), 0.0f, 40.0f },
                                         { { 20.0f, -20.0f }, -5.0f, 0.0f, 40.0f } };
    for (const auto& t : nothing)
        EXPECT_EQ (editortest::largestChannelDifference (beamBySpans (t, juce::Colours::white), beamBackground()), 0)
            << t.apex.toString() << " to " << t.bottomY;
}

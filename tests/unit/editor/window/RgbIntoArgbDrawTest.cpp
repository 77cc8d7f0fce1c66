// Cached pictures are RGB images and a Linux window paints into an ARGB image: drawing the one
// into the other gives exactly the pixels of drawing the same picture as an ARGB image, whole rows,
// split rows, soft edges and translucent draws alike.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::Image noisePicture (juce::Image::PixelFormat format, int width, int height, juce::int64 seed, bool translucent)
{
    juce::Image image (format, width, height, false);
    juce::Random random (seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The ends of each channel's range come up often: they are where rounding would show.
            const auto channel = [&random] {
                const int pick = random.nextInt (6);
                return (juce::uint8) (pick == 0 ? 0 : pick == 1 ? 255 : random.nextInt (256));
            };
            const auto alpha = translucent ? channel() : (juce::uint8) 255;
            image.setPixelAt (x, y, juce::Colour (channel(), channel(), channel(), alpha));
        }
    return image;
}

juce::Image drawnOver (const juce::Image& background, const juce::Image& picture,
                       const std::function<void (juce::Graphics&)>& prepare, float opacity)
{
    juce::Image result = background.createCopy();
    juce::Graphics g (result);
    prepare (g);
    g.setOpacity (opacity);
    g.drawImageAt (picture, 5, 7);
    return result;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB() ? 1 : 0;
    return differing;
}
} // namespace

TEST (RgbIntoArgbDraw, GivesThePixelsOfTheSamePictureDrawnAsArgb)
{
    const auto picture = noisePicture (juce::Image::RGB, 37, 23, 11, false);
    const auto asArgb = picture.convertedToFormat (juce::Image::ARGB);
    const auto background = noisePicture (juce::Image::ARGB, 64, 40, 12, true);

    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> prepare;
        float opacity;
    };
    const auto noClip = [] (juce::Graphics&) {};
    const Case cases[] = {
        { "whole rows", noClip, 1.0f },
        { "rows split by a hole", [] (juce::Graphics& g) { g.excludeClipRegion ({ 12, 10, 9, 6 }); }, 1.0f },
        { "soft edges", [] (juce::Graphics& g) {
              juce::Path p;
              p.addEllipse (3.3f, 4.6f, 30.5f, 21.2f);
              g.reduceClipRegion (p);
          }, 1.0f },
        { "just under full opacity", noClip, 0.996f },
        { "translucent", noClip, 0.5f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (differingPixels (drawnOver (background, picture, c.prepare, c.opacity),
                                    drawnOver (background, asArgb, c.prepare, c.opacity)), 0) << c.name;

    // At full opacity the picture replaced the background.
    const auto plain = drawnOver (background, picture, noClip, 1.0f);
    EXPECT_EQ (plain.getPixelAt (5, 7).getARGB(), picture.getPixelAt (0, 0).getARGB());
    EXPECT_EQ (plain.getPixelAt (41, 29).getARGB(), picture.getPixelAt (36, 22).getARGB());
    EXPECT_EQ (plain.getPixelAt (4, 7).getARGB(), background.getPixelAt (4, 7).getARGB());
}

// A parent under an opaque child shown scaled (the plug-in wrapper under the editor at a display
// scale) paints only around it, and the picture is the same.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
struct FilledPanel : juce::Component
{
    explicit FilledPanel (juce::Colour c) : colour (c) { setOpaque (true); }

    // Records, before filling, whether this paint's clip reaches the area under the child; the OR
    // keeps a true from any earlier paint.
    void paint (juce::Graphics& g) override
    {
        paintedUnderChild = paintedUnderChild || g.clipRegionIntersects (underChild);
        g.fillAll (colour);
    }

    juce::Colour colour;
    juce::Rectangle<int> underChild;  // whole pixels inside the child, in this panel's coordinates
    bool paintedUnderChild = false;
};
} // namespace

TEST (ScaledOpaqueChild, TheParentPaintsOnlyAroundItAndThePictureStays)
{
    struct Case
    {
        float scale;
        bool opaqueChild;
    };
    // Three display scales with an opaque child, 1.25 and 1.5 giving fractional edges, and one
    // case at 2.0 with a see-through child, where the parent must paint under it.
    for (const auto c : { Case { 2.0f, true }, Case { 1.25f, true }, Case { 1.5f, true }, Case { 2.0f, false } })
    {
        FilledPanel parent { juce::Colours::red }, child { juce::Colours::blue };
        child.setOpaque (c.opaqueChild);
        parent.setBounds (0, 0, 300, 200);
        child.setBounds (10, 6, 100, 60);
        child.setTransform (juce::AffineTransform::scale (c.scale));
        parent.addAndMakeVisible (child);
        // Trimming 2 pixels keeps the probe off the child's edge pixels, which a fractional scale
        // can leave partly uncovered.
        parent.underChild = child.getBoundsInParent().reduced (2);

        juce::Image image (juce::Image::RGB, 300, 200, true);
        {
            juce::Graphics g (image);
            parent.paintEntireComponent (g, false);
        }
        EXPECT_EQ (parent.paintedUnderChild, ! c.opaqueChild) << c.scale;

        // These bounds include the scale, so the blue checks sit inside the scaled child and the
        // red ones just outside it.
        const auto shown = child.getBoundsInParent();
        EXPECT_EQ (image.getPixelAt (shown.getCentreX(), shown.getCentreY()), juce::Colours::blue) << c.scale;
        EXPECT_EQ (image.getPixelAt (shown.getX() + 1, shown.getY() + 1), juce::Colours::blue) << c.scale;
        EXPECT_EQ (image.getPixelAt (shown.getRight() - 2, shown.getBottom() - 2), juce::Colours::blue) << c.scale;
        EXPECT_EQ (image.getPixelAt (shown.getRight() + 1, shown.getY()), juce::Colours::red) << c.scale;
        EXPECT_EQ (image.getPixelAt (shown.getX() - 1, shown.getBottom() + 1), juce::Colours::red) << c.scale;
    }
}

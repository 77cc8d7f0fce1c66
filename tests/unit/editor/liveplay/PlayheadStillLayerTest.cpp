// The curve editor while the host plays: the play head drawn over a copy of the layers under
// it gives the picture a full paint gives, and only other repaints draw the copy again.
#include "editor/Theme.h"
#include "editor/build/CurveEditor.h"
#include "engine/LaneEvaluation.h"

#include "../ImageCompare.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Paints the editor into image at scale, within clip when one is given.
void paintInto (juce::Image& image, CurveEditor& editor, float scale, std::optional<juce::RectangleList<int>> clip = {})
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    if (clip.has_value())
        g.reduceClipRegion (*clip);
    editor.paintEntireComponent (g, false);
}

juce::RectangleList<int> areasOf (const ui::MovingHead::Areas& areas)
{
    juce::RectangleList<int> list;
    for (const auto& r : areas)
        list.add (r);
    return list;
}
} // namespace

TEST (PlayheadStillLayer, StripsOverTheCopyGiveTheFullPaintsPicture)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        LofterisAudioProcessor processor;
        CurveEditor editor { processor };
        editor.setSize (1248, 320);
        editor.setPatternLayout (0, 8, 0.5);
        processor.currentLane = laneIndex::hp;
        processor.setLanePoints (laneIndex::hp, { { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
        processor.isPlaying = true;
        processor.buildBeat = 16.0;
        editor.repaintPlayhead();

        const int w = juce::roundToInt (1248 * scale), h = juce::roundToInt (320 * scale);
        juce::Image shown (juce::Image::RGB, w, h, true);
        paintInto (shown, editor, scale);
        EXPECT_EQ (shown.getPixelAt (0, 0), ui::currentTheme()[0]) << "the corners in the window's colour";
        const int redraws = editor.getStillLayer().redraws();

        // The play head moves on, jumps, then wraps to the start: each strip is copied, not drawn
        // again.
        for (const double beat : { 16.4, 17.0, 21.5, 1.0 })
        {
            processor.buildBeat = beat;
            paintInto (shown, editor, scale, areasOf (editor.repaintPlayhead()));
        }
        EXPECT_EQ (editor.getStillLayer().redraws(), redraws) << scale;

        // (A strip's edge that cuts through a control bar button may blend it a shade apart.)
        juce::Image full (juce::Image::RGB, w, h, true);
        paintInto (full, editor, scale);
        EXPECT_LE (editortest::largestChannelDifference (shown, full), 2) << scale;
        EXPECT_EQ (editor.getStillLayer().redraws(), redraws + 1) << "a paint beyond the play head's strip draws the copy";

        // Anything else repainted with the strip is drawn again, not copied: a lane edited
        // between two ticks shows at once.
        processor.setLanePoints (laneIndex::hp, { { 0.0f, 0.9f, 0.0f }, { 1.0f, 0.1f, 0.0f } });
        processor.buildBeat = 2.0;
        const auto strip = editor.repaintPlayhead().bounds();
        paintInto (shown, editor, scale, juce::RectangleList<int> (strip.expanded (30, 0)));
        EXPECT_EQ (editor.getStillLayer().redraws(), redraws + 2) << scale;
        paintInto (full, editor, scale);
        // (A strip paint and a full one may differ by a shade at the strip's edges, where the
        // lane's stroke is evaluated over other columns.)
        const auto area = strip.expanded (28, 0) * scale;
        EXPECT_LE (editortest::largestChannelDifference (shown.getClippedImage (area), full.getClippedImage (area)), 2) << scale;
    }
}

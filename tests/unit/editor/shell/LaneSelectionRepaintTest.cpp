#include "../MessagePump.h"
#include "../ScreenPaints.h"

#include "editor/KnobKit.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "processor/LofterisAudioProcessor.h"

#include "../EditorMouse.h"

#include <gtest/gtest.h>

// On screen, choosing another lane takes the highlight box off the knob that was current: the
// box (the knob, its label and a margin around them) lies outside every child, so only a
// repaint of the window itself clears it.
namespace
{
// A window that notes, for each pixel of the watched area, whether a paint on screen reached it.
struct RepaintWatchingEditor : LofterisAudioProcessorEditor
{
    using LofterisAudioProcessorEditor::LofterisAudioProcessorEditor;

    void paint (juce::Graphics& g) override
    {
        for (int y = watched.getY(); y < watched.getBottom(); ++y)
            for (int x = watched.getX(); x < watched.getRight(); ++x)
                if (g.clipRegionIntersects ({ x, y, 1, 1 }))
                    reached.setPixelAt (x - watched.getX(), y - watched.getY(), juce::Colours::white);
        LofterisAudioProcessorEditor::paint (g);
    }

    void watch (juce::Rectangle<int> area)
    {
        watched = area;
        reached = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    }

    juce::Rectangle<int> watched;
    int unreached() const
    {
        int count = 0;
        for (int y = 0; y < reached.getHeight(); ++y)
            for (int x = 0; x < reached.getWidth(); ++x)
                count += reached.getPixelAt (x, y).getAlpha() == 0 ? 1 : 0;
        return count;
    }

    juce::Image reached;
};

// The knob of a lane with its label and the margin its highlight box takes.
juce::Rectangle<int> highlightArea (const ui::LabelledKnob& k)
{
    return k.slider.getBounds().getUnion (k.label.getBounds()).expanded (3, 4);
}

ui::LabelledKnob& laneKnob (LofterisAudioProcessorEditor& editor, int lane)
{
    for (auto& k : editor.laneKnobs)
        if (k->lane == lane)
            return *k;
    throw std::runtime_error ("no knob");
}

// What the user does to make a knob's lane current: starts to drag it.
void startDragging (juce::Slider& s)
{
    const auto at = s.getLocalBounds().getCentre().toFloat();
    const auto up = at.translated (0.0f, -6.0f);
    s.mouseDown (editortest::mouseAt (s, at, at, editortest::left, false));
    s.mouseDrag (editortest::mouseAt (s, up, at, editortest::left, true));
    s.mouseUp (editortest::mouseAt (s, up, at, juce::ModifierKeys(), true));
}
} // namespace

TEST (LaneSelectionRepaint, TheOldHighlightBoxIsRepaintedAway)
{
    LofterisAudioProcessor processor;
    RepaintWatchingEditor editor (processor);
    testpump::showFocused (editor);
    screenpaint::WindowPaints window (editor);
    ASSERT_TRUE (window.shown()) << "the window was never shown and painted";

    editor.selectLane (4);  // reverb
    ASSERT_TRUE (window.paintPending()) << "the window stopped painting";

    for (const int next : { 9, 1, 8 })  // pan, pitch, width
    {
        const int previous = processor.currentLane;
        const auto oldBox = highlightArea (laneKnob (editor, previous));
        const auto before = editor.createComponentSnapshot (oldBox, true, 1.0f);

        editor.watch (oldBox);
        startDragging (laneKnob (editor, next).slider);
        ASSERT_EQ (processor.currentLane, next);
        // Every pixel of the old box is painted again, so the screen shows what a full paint
        // shows there now.
        ASSERT_TRUE (window.paintPending()) << "the window stopped painting";
        EXPECT_EQ (editor.unreached(), 0) << "lane " << previous << ": pixels of its box left as they were";

        // The margin left and right of the knob and label: tinted and outlined while the box
        // stood there, plain window once it is gone.
        const auto after = editor.createComponentSnapshot (oldBox, true, 1.0f);
        int changed = 0;
        for (int y = 0; y < after.getHeight(); ++y)
            for (const int x : { 1, 2, after.getWidth() - 3, after.getWidth() - 2 })
                changed += after.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;
        EXPECT_GT (changed, after.getHeight()) << "lane " << previous << ": no box to take away";
    }
    editor.removeFromDesktop();
}

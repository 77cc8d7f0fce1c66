#include "EditorMouse.h"

#include "editor/LofterisAudioProcessorEditor.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

using namespace editortest;

// The window hands a lane chosen in the lane bar to every view, and an edit in the curve editor
// back to the rest of the window.
TEST (BuildPageWiring, LaneBarSelectsAndCurveEditorReports)
{
    LofterisAudioProcessor processor;
    LofterisAudioProcessorEditor editor (processor);
    auto& bar = editor.laneBar;
    auto& curves = editor.curveEditor;
    ASSERT_EQ (bar.getBounds(), juce::Rectangle<int> (16, 268, 1248, 30));
    ASSERT_EQ (curves.getBounds(), juce::Rectangle<int> (16, 304, 1248, 320));

    // The LFO Rate chip: the curve editor's "ON" shows the lane has no switch.
    click (bar, bar.chipBounds (laneIndex::lfoRate).getCentre().translated (0.0f, 6.0f));
    EXPECT_EQ (processor.currentLane, laneIndex::lfoRate);
    EXPECT_EQ (curves.controls.onButton.getButtonText(), "-");
    click (bar, bar.chipBounds (laneIndex::pan).getCentre().translated (0.0f, 6.0f));
    EXPECT_EQ (curves.controls.onButton.getButtonText(), isLaneOn (processor, laneIndex::pan) ? "ON" : "OFF");

    // The hidden MIDI drag button sits in the curve editor's slot.
    EXPECT_EQ (editor.midiDragButton.getParentComponent(), &curves);
    EXPECT_EQ (editor.midiDragButton.getBounds(), juce::Rectangle<int> (8, 32, 74, 184));

    // A drawn stroke reaches the lane through the window's views.
    curves.setEditMode (CurveEditor::drawMode);
    const juce::Point<float> from (200.0f, 100.0f), to (260.0f, 120.0f);
    gesture (curves, from, { to });
    EXPECT_TRUE (isLaneOn (processor, laneIndex::pan));
    EXPECT_NEAR (processor.lanes[laneIndex::pan][juce::roundToInt ((200.0f - 88.0f) / 1146.0f * 1023.0f)].load(),
                 (222.0f - 100.0f) / 194.0f, 0.002f);
}

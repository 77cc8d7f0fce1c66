#include "../MessagePump.h"

#include "editor/LofterisAudioProcessorEditor.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

// After UNDO or a preset replaced the lines, the Line Shape combo, the shapes panel's tile and
// the "<" / ">" stepping all start from what the lane now holds, not from the shape last
// applied before.
namespace
{
constexpr int lpLane = 3;
constexpr int stairsShape = 6;
constexpr int numShapes = 29;

void applyFromTheCombo (LofterisAudioProcessorEditor& e, int shape)
{
    e.lineShapeCombo.combo.setSelectedId (shape + 1, juce::sendNotificationSync);
}
} // namespace

TEST (LineShapeAfterReplace, UndoAndPresetsLeaveTheComboAndSteppingInStep)
{
    LofterisAudioProcessor processor;
    LofterisAudioProcessorEditor editor (processor);
    processor.pushUndo();

    struct Replace { const char* what; std::function<void()> act; };
    const Replace replacements[] = {
        { "UNDO", [&] { editor.presetBar.onUndo(); } },
        { "preset", [&] { editor.presetBar.step (1); } },
    };
    for (const auto& r : replacements)
    {
        editor.selectLane (lpLane);
        applyFromTheCombo (editor, stairsShape);
        editor.timerCallback();
        ASSERT_EQ (editor.lineShapeCombo.combo.getSelectedId(), stairsShape + 1) << r.what;

        processor.markClean();  // so the preset loads without asking about the edit
        r.act();
        editor.timerCallback();
        EXPECT_EQ (editor.lineShapeCombo.combo.getSelectedId(), 0) << r.what << ": the combo names a shape the lane lost";
        EXPECT_EQ (processor.laneShape[lpLane], -1) << r.what << ": the shapes panel's tile";

        editor.curveEditor.stepShape (1);
        EXPECT_EQ (processor.laneShape[lpLane], 0) << r.what << ": \">\" from a lane without a shape gives the first";
    }

    // The build lane names the shape the preset gives it, and steps on from there.
    processor.markClean();
    editor.presetBar.step (1);
    editor.selectLane (0);
    editor.timerCallback();
    const int build = processor.buildShape;
    ASSERT_GE (build, 0);
    EXPECT_EQ (editor.lineShapeCombo.combo.getSelectedId(), build + 1);
    editor.curveEditor.stepShape (1);
    EXPECT_EQ (processor.buildShape, (build + 1) % numShapes);
}

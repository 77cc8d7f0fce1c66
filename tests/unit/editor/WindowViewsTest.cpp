#include "editor/LofterisAudioProcessorEditor.h"
#include "processor/LofterisAudioProcessor.h"

#include "MessagePump.h"
#include "PanelTestKit.h"

#include <gtest/gtest.h>

// The window holds the real preset bar, sample slots and drag-out tile, and keeps them current.
TEST (WindowViews, SlotsPresetBarAndTileAreWiredIn)
{
    LofterisAudioProcessor p;
    auto editor = std::make_unique<LofterisAudioProcessorEditor> (p);
    ASSERT_GT (editor->getWidth(), 0);
    EXPECT_EQ (editor->sampleSlots.getParentComponent(), editor.get());
    EXPECT_EQ (editor->dragOutButton.getParentComponent(), editor.get());
    EXPECT_FALSE (editor->sampleSlots.getBounds().isEmpty());
    EXPECT_FALSE (editor->dragOutButton.getBounds().isEmpty());
    EXPECT_FALSE (editor->presetBar.getBounds().isEmpty());

    // A new sample reaches the panel through the refresh tick.
    p.selectBuiltinSample (0, 40);
    editor->timerCallback();
    EXPECT_EQ (editor->sampleSlots.shownSampleName(), p.slotSamples[0]->name);

    // The bar's UNDO and REDO reach the processor's history.
    p.pushUndo();
    p.setParam ("glitch", 0.9f);
    p.pushUndo();
    editor->presetBar.refresh();
    ASSERT_TRUE (editor->presetBar.undoButton.isEnabled());
    auto& undo = editor->presetBar.undoButton;
    panelkit::click (undo, undo.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (p.redoStack.size(), 1u);

    // The tile and the panel show on the BUILD page only.
    editor->showPage (2);
    EXPECT_FALSE (editor->sampleSlots.isVisible());
    EXPECT_FALSE (editor->dragOutButton.isVisible());
    editor->showPage (0);
    EXPECT_TRUE (editor->sampleSlots.isVisible());
    EXPECT_TRUE (editor->dragOutButton.isVisible());

    editor.reset();
    testpump::untilQueueDrained();
}

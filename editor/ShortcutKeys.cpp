/*
 * Handles key presses in the editor window. Each key is mapped to an action by ui::shortcutFor,
 * and the action is carried out on the processor, curve editor, lane bar or preset bar. Returning
 * true consumes the key, and returning false lets the host or a parent component use it.
 * showShortcuts pops up the read-only panel that lists the keys.
 */
#include "editor/Guarded.h"
#include "editor/LaneSwitch.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/Shortcuts.h"
#include "editor/build/LaneMenu.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

// Message thread. Keys reach the window while it (or a child that passes them up) holds the
// keyboard focus.
bool LofterisAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    using Action = ui::ShortcutAction;
    // Keys that change the lane act only where the line is in sight (BUILD and LFO pages).
    const bool lineShown = curveEditor.isVisible();

    // Every action except none returns true, apart from paste and delete while the line is hidden.
    switch (ui::shortcutFor (key))
    {
        case Action::undo:
            // The views refresh only when undo changed something, but the key is consumed either
            // way.
            if (processor.undo())
                refreshAfterUndo();
            return true;
        case Action::redo:
            if (processor.redo())
                refreshAfterUndo();
            return true;
        case Action::savePreset:
            presetBar.savePreset ({});
            return true;
        case Action::selectAllPoints:
            curveEditor.selectAllPoints();
            return true;
        case Action::copyLine:
            ui::copyLine (processor);
            return true;
        case Action::pasteLine:
            // While the line is hidden, the key is returned unconsumed, so the host or a parent
            // can use it.
            if (! lineShown)
                return false;
            // Repaint and the change callback run only after a successful paste. The refreshes
            // below run either way.
            if (ui::pasteLine (processor))
            {
                curveEditor.repaint();
                if (curveEditor.onChange != nullptr)
                    curveEditor.onChange();
            }
            refreshAll();
            laneBar.repaint();
            return true;
        case Action::finerGrid:
            curveEditor.stepGrid (+1);
            return true;
        case Action::coarserGrid:
            curveEditor.stepGrid (-1);
            return true;
        case Action::toggleSnap:
            curveEditor.snapToGrid = ! curveEditor.snapToGrid;
            return true;
        case Action::toggleDrawMode:
            curveEditor.setEditMode (curveEditor.getEditMode() == CurveEditor::drawMode ? CurveEditor::pointsMode
                                                                                          : CurveEditor::drawMode);
            return true;
        case Action::toggleDryWet:
            // The build lane's switch is flipped against the master state. selectLane then brings
            // the editor in line with the current lane.
            ui::switchLane (processor, laneIndex::build, ! isMasterOn (processor));
            selectLane (processor.currentLane);
            return true;
        case Action::toggleCurrentLane:
            // The current lane's switch is flipped from its present state, and selectLane redraws
            // the lane views.
            ui::switchLane (processor, processor.currentLane, ! isLaneOn (processor, processor.currentLane));
            selectLane (processor.currentLane);
            return true;
        case Action::deletePoints:
            if (! lineShown)
                return false;
            curveEditor.deleteSelectedPoints();  // consumed also when nothing is selected
            return true;
        case Action::nextPreset:
            presetBar.step (+1);
            return true;
        case Action::previousPreset:
            presetBar.step (-1);
            return true;
        // A key with no action falls out of the switch and returns false.
        case Action::none:
            break;
    }
    return false;
}

void LofterisAudioProcessorEditor::showShortcuts (juce::Component& target)
{
    // The panel opens at the target, at least shortcutPanelMinWidth wide.
    ui::showGuarded (ui::buildShortcutsMenu(), &target, {}, ui::shortcutPanelMinWidth);
}

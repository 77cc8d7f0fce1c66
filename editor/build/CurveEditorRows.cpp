// The hit and chop rows' editing and the menus that open from the curve editor. Until the rows'
// editing is built, presses on them do nothing.
#include "editor/build/CurveEditor.h"

#include "editor/build/ChopMenu.h"
#include "editor/build/HitMenu.h"
#include "editor/build/LaneMenu.h"

void CurveEditor::chopLabelDown (const juce::MouseEvent&, int) {}
void CurveEditor::chopCellsDown (const juce::MouseEvent&, int) {}
void CurveEditor::hitRowDown (const juce::MouseEvent&) {}
void CurveEditor::rowsDrag (const juce::MouseEvent&) {}
void CurveEditor::pendingMenuUp() {}
bool CurveEditor::overChopEdge (juce::Point<float>) const { return false; }

void CurveEditor::showLaneMenu()
{
    ui::showLaneMenu (*this, processor, [this] {
        refresh();
        changed();
    });
}

void CurveEditor::showHitMenu()
{
    ui::hitMenu (processor, *this, gridBeats(), [this] {
        hits = processor.currentHitEvents();
        changed();
    });
}

void CurveEditor::showChopMenu (int row)
{
    ui::chopMenu (processor, *this, row, [this] { changed(); });
}

// The hit and chop rows' editing and the menus that open from the curve editor. Until they
// are built, presses there do nothing and no menu opens.
#include "editor/build/CurveEditor.h"

void CurveEditor::chopLabelDown (const juce::MouseEvent&, int) {}
void CurveEditor::chopCellsDown (const juce::MouseEvent&, int) {}
void CurveEditor::hitRowDown (const juce::MouseEvent&) {}
void CurveEditor::rowsDrag (const juce::MouseEvent&) {}
void CurveEditor::pendingMenuUp() {}
bool CurveEditor::overChopEdge (juce::Point<float>) const { return false; }

void CurveEditor::showLaneMenu() {}
void CurveEditor::showHitMenu() {}
void CurveEditor::showChopMenu (int) {}

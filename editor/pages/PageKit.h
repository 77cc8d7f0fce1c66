#pragma once

#include "editor/KnobKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Small helpers the editor pages share.
namespace ui
{
// Stacking rows down a page: takes at most `amount` of what is left between y and bottom,
// moves y past it and gives the height taken (never negative).
inline int takeRowHeight (int& y, int bottom, int amount)
{
    const int taken = juce::jlimit (0, juce::jmax (bottom - y, 0), amount);
    y += taken;
    return taken;
}

// A page's combo with its items (ids from 1) and its label, styled and left-justified, both
// shown on the page. Binding it is the caller's.
inline void showLabelledCombo (juce::Component& page, LabelledCombo& c, const juce::StringArray& items,
                               const juce::String& label)
{
    c.combo.addItemList (items, 1);
    styleLabel (c.label, label);
    c.label.setJustificationType (juce::Justification::centredLeft);
    page.addAndMakeVisible (c.combo);
    page.addAndMakeVisible (c.label);
}
} // namespace ui

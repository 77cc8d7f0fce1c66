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
} // namespace ui

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace ui
{
// Where everything of the editor window goes for one window size. Worked out apart from the
// components so that the table of rectangles can be checked for any size.
struct EditorLayout
{
    using Rect = juce::Rectangle<int>;

    // One lane knob's cell in the knob row.
    struct KnobCell
    {
        Rect label, knob, laneSwitch;  // laneSwitch empty when the knob has none
    };

    // The BUILD page's combo boxes, in this order.
    enum Combo { pattern, length, lineShape, tapeStop, dropGap, endFill, start, numCombos };

    std::array<Rect, 7> tabs;  // indexed by page; the hidden page 5 gets none
    Rect metersArea, compKnob, ceilingKnob, presetBar;
    Rect fullPage, lfoPage;    // the whole content block, and its upper band
    Rect sampleSlots, dragOutButton, previewToggle, midiOnlyToggle, djAnimation;
    std::array<Rect, numCombos> comboLabels, combos;
    Rect patternLock, lengthLock, tailToggle;
    Rect laneBar, curveEditor;
    Rect bomberArea, bomberKnob;
    std::array<Rect, 6> bomberToggles, bomberBars;  // Pitch, HP, LP, Reverb, Echo, Width
    std::vector<KnobCell> knobRow;
};

inline constexpr int tabWidths[7] = { 56, 70, 40, 44, 36, 84, 56 };
inline constexpr int hiddenPage = 5;

// The layout of a width × height window; knobHasSwitch says, knob by knob, which lane knobs
// of the row carry a lane switch.
EditorLayout computeEditorLayout (int width, int height, const std::vector<bool>& knobHasSwitch);
} // namespace ui

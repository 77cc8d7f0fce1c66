/*
 * Checks computeEditorLayout, which turns a window size and one lane-switch flag per knob into a
 * rectangle for every region. One test pins exact pixel positions at the 1280 × 800 start size.
 * Another walks three sizes and requires every shown region to be non-empty, inside the window and
 * disjoint from the others. The last feeds an empty knob row, and tiny or zero windows, and
 * requires no negative width or height. buildPageRects gathers the rectangles that the overlap
 * checks compare.
 */
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

// The knob row of the window: nine knobs, the first eight with a lane switch.
std::vector<bool> nineKnobs()
{
    // One flag per knob: true gives that knob a lane switch, so knobRow[8] has none.
    return { true, true, true, true, true, true, true, true, false };
}

// Pairs each rectangle with a name, so a failed check says which region it concerns.
struct NamedRect
{
    const char* name;
    Rect r;
};

// Everything the BUILD page shows at once, which must never overlap. A lane switch sits on the
// corner of its own knob's cell by design and is checked against the neighbouring cells only.
std::vector<NamedRect> buildPageRects (const ui::EditorLayout& l)
{
    // Lane switches are left out here, since they overlap their own knob's cell. The loop over
    // knobRow in the size test checks them against the next knob instead.
    std::vector<NamedRect> v {
        { "metersArea", l.metersArea }, { "presetBar", l.presetBar }, { "sampleSlots", l.sampleSlots },
        { "dragOut", l.dragOutButton }, { "preview", l.previewToggle }, { "midiOnly", l.midiOnlyToggle },
        { "dj", l.djAnimation }, { "patternLock", l.patternLock }, { "lengthLock", l.lengthLock },
        { "tail", l.tailToggle }, { "laneBar", l.laneBar }, { "curveEditor", l.curveEditor },
        { "bomberArea", l.bomberArea },
    };
    // The hidden page's tab is empty, so it is skipped rather than failing the non-empty check.
    for (size_t i = 0; i < l.tabs.size(); ++i)
        if (i != (size_t) ui::hiddenPage)
            v.push_back ({ "tab", l.tabs[i] });
    // comboLabels is indexed with the combos' indices and so must be at least as long.
    for (size_t i = 0; i < l.combos.size(); ++i)
    {
        v.push_back ({ "comboLabel", l.comboLabels[i] });
        v.push_back ({ "combo", l.combos[i] });
    }
    for (const auto& c : l.knobRow)
    {
        v.push_back ({ "knobLabel", c.label });
        v.push_back ({ "knob", c.knob });
    }
    return v;
}
} // namespace

TEST (EditorLayout, StartSizePlacesEveryRegion)
{
    const auto l = ui::computeEditorLayout (1280, 800, nineKnobs());
    const NamedRect expected[] = {
        { "SETUP tab", { 1208, 22, 56, 30 } },
        { "BUILD tab", { 942, 22, 56, 30 } },
        { "metersArea", { 704, 16, 226, 42 } },
        { "compKnob", { 705, 18, 38, 38 } },
        { "ceilingKnob", { 817, 18, 38, 38 } },
        { "presetBar", { 182, 16, 514, 42 } },
        { "fullPage", { 16, 68, 1248, 716 } },
        { "sampleSlots", { 16, 68, 330, 190 } },
        { "dragOut", { 1064, 68, 200, 118 } },
        { "preview", { 1064, 196, 200, 26 } },
        { "dj", { 832, 68, 220, 190 } },
        { "startCombo", { 727, 86, 89, 28 } },
        { "laneBar", { 16, 268, 1248, 30 } },
        { "curveEditor", { 16, 304, 1248, 320 } },
        { "bomberArea", { 874, 634, 390, 150 } },
        { "bomberKnob", { 884, 664, 112, 114 } },
        { "pitch toggle", { 1006, 667, 62, 32 } },
        { "echo toggle", { 1131, 705, 62, 32 } },
    };
    // The order must match expected entry by entry: tabs[6] is SETUP and tabs[0] is BUILD, while
    // bomberToggles[0] and [4] are the pitch and echo toggles.
    const Rect actual[] = { l.tabs[6], l.tabs[0], l.metersArea, l.compKnob, l.ceilingKnob, l.presetBar, l.fullPage,
                            l.sampleSlots, l.dragOutButton, l.previewToggle, l.djAnimation,
                            l.combos[ui::EditorLayout::start], l.laneBar, l.curveEditor, l.bomberArea, l.bomberKnob,
                            l.bomberToggles[0], l.bomberToggles[4] };
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (actual[i], expected[i].r) << expected[i].name;

    EXPECT_TRUE (l.tabs[(size_t) ui::hiddenPage].isEmpty());
    EXPECT_EQ (l.bomberBars[0].getWidth(), 59);
    EXPECT_EQ (l.bomberBars[0].getHeight(), 30);
    // The two control columns and their three rows.
    EXPECT_EQ (l.combos[ui::EditorLayout::pattern].getX(), 362);
    EXPECT_EQ (l.combos[ui::EditorLayout::pattern].getWidth(), 223);
    EXPECT_EQ (l.combos[ui::EditorLayout::tapeStop].getX(), 593);
    EXPECT_EQ (l.combos[ui::EditorLayout::tapeStop].getWidth(), 223);
    EXPECT_EQ (l.comboLabels[ui::EditorLayout::pattern].getY(), 68);
    EXPECT_EQ (l.comboLabels[ui::EditorLayout::lineShape].getY(), 131);
    EXPECT_EQ (l.comboLabels[ui::EditorLayout::dropGap].getY(), 194);
    // Knob cells 94 pixels wide; a lane switch pushes its label right.
    ASSERT_EQ (l.knobRow.size(), 9u);
    // Cells start at 16 + k × 94. A knob without a switch has its label 1 px inside its cell: 16 +
    // 8 × 94 + 1 = 769. Knob 0's label sits at 37 instead of 17 because its switch pushes it
    // right.
    EXPECT_EQ (l.knobRow[1].knob.getX() - l.knobRow[0].knob.getX(), 94);
    EXPECT_EQ (l.knobRow[0].laneSwitch, Rect (19, 638, 20, 18));
    EXPECT_EQ (l.knobRow[0].label.getX(), 37);
    EXPECT_EQ (l.knobRow[8].label.getX(), 16 + 8 * 94 + 1);
}

TEST (EditorLayout, SmallestSizeKeepsEveryRegionWithoutOverlap)
{
    // At the smallest size the curve editor shrinks from 320 to 280 px.
    const auto small = ui::computeEditorLayout (1200, 760, nineKnobs());
    EXPECT_EQ (small.fullPage.getHeight(), 676);
    EXPECT_EQ (small.curveEditor.getHeight(), 280);

    // The sizes cover the smallest, the start and a large window.
    for (auto [w, h] : { std::pair { 1200, 760 }, std::pair { 1280, 800 }, std::pair { 1920, 1300 } })
    {
        const auto l = ui::computeEditorLayout (w, h, nineKnobs());
        const auto rects = buildPageRects (l);
        const Rect window (0, 0, w, h);
        for (size_t i = 0; i < rects.size(); ++i)
        {
            EXPECT_FALSE (rects[i].r.isEmpty()) << rects[i].name << " at " << w << "x" << h;
            EXPECT_TRUE (window.contains (rects[i].r)) << rects[i].name;
            // Starting j at i + 1 checks each pair once.
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE (rects[i].r.intersects (rects[j].r))
                    << rects[i].name << " / " << rects[j].name << " at " << w << "x" << h;
        }
        // The BOMBER pairs stay inside their panel, the LFO page above the lane bar.
        for (size_t k = 0; k < l.bomberToggles.size(); ++k)
        {
            EXPECT_TRUE (l.bomberArea.contains (l.bomberToggles[k]));
            EXPECT_TRUE (l.bomberArea.contains (l.bomberBars[k]));
        }
        EXPECT_LE (l.lfoPage.getBottom(), l.laneBar.getY());
        // k + 1 stays in range so each switch has a right neighbour. A switch must end left of the
        // next knob and must not reach below its own knob.
        for (size_t k = 0; k + 1 < l.knobRow.size(); ++k)
            if (! l.knobRow[k].laneSwitch.isEmpty())
            {
                EXPECT_LT (l.knobRow[k].laneSwitch.getRight(), l.knobRow[k + 1].knob.getX());
                EXPECT_LE (l.knobRow[k].laneSwitch.getBottom(), l.knobRow[k].knob.getBottom());
            }
    }
}

TEST (EditorLayout, EmptyKnobRowAndTinyWindowGiveNoNegativeSizes)
{
    for (auto [w, h] : { std::pair { 1280, 800 }, std::pair { 10, 10 }, std::pair { 0, 0 } })
    {
        // The empty flag list is used only at 1280 × 800. The tiny windows get all nine knobs, so
        // a row with no room is covered too.
        const auto l = ui::computeEditorLayout (w, h, w > 100 ? std::vector<bool> {} : nineKnobs());
        for (const auto& r : buildPageRects (l))
        {
            EXPECT_GE (r.r.getWidth(), 0) << r.name;
            EXPECT_GE (r.r.getHeight(), 0) << r.name;
        }
    }
}

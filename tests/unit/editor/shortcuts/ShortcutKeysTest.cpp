/*
 * Tests the editor's keyboard shortcuts by typing keys through the window's peer: undo and redo,
 * selecting and deleting curve points, stepping presets, switching lanes, the Dry/Wet line, DRAW
 * and POINTS, snapping and grid, copying and pasting a line, and the save dialog. ShownWindow
 * loads preset 0 on a fresh processor, lets a case change the processor before the editor is
 * built, shows and focuses the editor, and type() reports whether the peer used a key. Each
 * keyCases row picks a page, arranges state, types its keys in order, compares the last key's
 * result and runs its check. A key the editor does not use returns false, so it can go on to the
 * host.
 */
#include "editor/LaneSwitch.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/build/LaneMenu.h"
#include "processor/LofterisAudioProcessor.h"

#include "../GestureRecorder.h"
#include "../MessagePump.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Mods = juce::ModifierKeys;
using Point = LofterisAudioProcessor::CurvePoint;

// Modifier flags, combined with | and passed to keyOf.
constexpr int ctrl = Mods::ctrlModifier, shift = Mods::shiftModifier, alt = Mods::altModifier;
constexpr int fxPage = 4, lfoPage = 2;
// lpLane is the lane threePointsOnLp fills; lfoRateLane is the lane on which "0" must change
// nothing.
constexpr int lpLane = 3, lfoRateLane = 11;

// A KeyPress with no text character. Letter case goes in the key code, so a Shift row passes the
// capital, as X sends it.
juce::KeyPress keyOf (int code, int mods = 0) { return juce::KeyPress (code, Mods (mods), 0); }

// A shown, focused window on a fresh processor; keys go in through its peer as X delivers them.
struct ShownWindow
{
    explicit ShownWindow (const std::function<void (LofterisAudioProcessor&)>& beforeOpening = nullptr)
    {
        p.loadPreset (0);  // a clean state: stepping presets asks nothing
        // Runs before the editor exists, for state the editor has to read when it is built.
        if (beforeOpening != nullptr)
            beforeOpening (p);
        editor = std::make_unique<LofterisAudioProcessorEditor> (p);
        EXPECT_TRUE (testpump::showFocused (*editor));
        // Taken after opening, so dryWetFlipped compares against the state the window started
        // with.
        dryWetAtStart = isMasterOn (p);
    }

    ~ShownWindow()
    {
        // Dialogs and popups a row opened, for instance by Ctrl+S, close before the editor goes;
        // then the queue drains.
        testpump::closeAlerts();
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        testpump::untilQueueDrained();
    }

    // Whether the key was used inside the window; an unused key would go on to the host.
    bool type (const juce::KeyPress& key)
    {
        auto* peer = editor->getPeer();
        EXPECT_NE (peer, nullptr);
        // False when there is no peer, as well as for a key the window did not use.
        return peer != nullptr && peer->handleKeyPress (key);
    }

    // The parameter's plain value from the tree's atomic, not its normalised form.
    float value (const char* id) const { return p.parameters.getRawParameterValue (id)->load(); }

    // Three points on the LP lane, made current.
    void threePointsOnLp()
    {
        putThreePointsOnLp (p);
        editor->selectLane (lpLane);
    }

    static void putThreePointsOnLp (LofterisAudioProcessor& processor)
    {
        // Points at x 0, 0.5 and 1 with heights 0.2, 0.9 and 0.4; the delete rows check that only
        // the middle one (0.9) goes.
        processor.setLanePoints (lpLane, { { 0.0f, 0.2f, 0.0f }, { 0.5f, 0.9f, 0.0f }, { 1.0f, 0.4f, 0.0f } });
    }

    bool dryWetFlipped() const { return isMasterOn (p) != dryWetAtStart; }

    LofterisAudioProcessor p;
    std::unique_ptr<LofterisAudioProcessorEditor> editor;
    bool dryWetAtStart = false;
};

struct KeyCase
{
    const char* what;
    int page;
    std::function<void (ShownWindow&)> arrange;
    std::vector<juce::KeyPress> keys;
    // type() overwrites the result on each key, so only the last key's result is compared.
    bool used;  // by the last key
    std::function<void (ShownWindow&)> check;
    std::function<void (LofterisAudioProcessor&)> beforeOpening = nullptr;
};

const auto edited = [] (ShownWindow& w)
{
    // The undo entry is pushed before the change, so an undo brings "reverb" back from 0.9.
    w.p.pushUndo();
    w.p.setParam ("reverb", 0.9f);
};
const auto editedThenUndone = [] (ShownWindow& w)
{
    edited (w);
    // The undo must succeed, leaving 0.9 to be redone.
    ASSERT_TRUE (w.p.undo());
};

const KeyCase keyCases[] = {
    { "Ctrl+Z undoes an edit not yet committed", 0, edited, { keyOf ('z', ctrl) }, true,
      [] (ShownWindow& w) { EXPECT_NE (w.value ("reverb"), 0.9f); } },
    { "Ctrl+Shift+Z redoes (X sends the capital)", 0, editedThenUndone, { keyOf ('Z', ctrl | shift) }, true,
      [] (ShownWindow& w) { EXPECT_FLOAT_EQ (w.value ("reverb"), 0.9f); } },
    { "Ctrl+Y redoes", 0, editedThenUndone, { keyOf ('y', ctrl) }, true,
      [] (ShownWindow& w) { EXPECT_FLOAT_EQ (w.value ("reverb"), 0.9f); } },
    { "Ctrl+Z with nothing to go back to restores and refreshes nothing", 0,
      [] (ShownWindow& w)
      {
          w.editor->selectLane (lpLane);
          // An undo entry pushed with no change after it. Ctrl+A selects the three points made
          // before opening; Ctrl+Z then empties the stack and must not refresh, since a refresh
          // would drop the selection.
          w.p.pushUndo();
      },
      { keyOf ('a', ctrl), keyOf ('z', ctrl) }, true,
      [] (ShownWindow& w)
      {
          EXPECT_EQ (w.editor->curveEditor.getSelection().size(), 3u) << "a refresh would have cleared the selection";
          EXPECT_TRUE (w.p.undoStack.empty());
      },
      ShownWindow::putThreePointsOnLp },
    { "Ctrl+A in DRAW switches to POINTS and selects every point", 0,
      [] (ShownWindow& w)
      {
          w.threePointsOnLp();
          w.editor->curveEditor.setEditMode (CurveEditor::drawMode);
      },
      { keyOf ('a', ctrl) }, true,
      [] (ShownWindow& w)
      {
          EXPECT_EQ (w.editor->curveEditor.getEditMode(), CurveEditor::pointsMode);
          EXPECT_EQ (w.editor->curveEditor.getSelection(), (std::vector<int> { 0, 1, 2 }));
      } },
    { "Delete with first, middle and last selected removes the middle one", 0,
      [] (ShownWindow& w) { w.threePointsOnLp(); }, { keyOf ('A', ctrl), keyOf (juce::KeyPress::deleteKey) }, true,
      [] (ShownWindow& w)
      {
          // Ctrl+A selects all three, yet only the middle point goes: the first and last stay, at
          // 0.2 and 0.4.
          const auto points = w.p.getLanePoints (lpLane);
          ASSERT_EQ (points.size(), 2u);
          EXPECT_FLOAT_EQ (points[0].y, 0.2f);
          EXPECT_FLOAT_EQ (points[1].y, 0.4f);
          EXPECT_TRUE (w.editor->curveEditor.getSelection().empty());
      } },
    { "Backspace on the LFO page deletes as well", lfoPage,
      [] (ShownWindow& w) { w.threePointsOnLp(); }, { keyOf ('a', ctrl), keyOf (juce::KeyPress::backspaceKey) }, true,
      [] (ShownWindow& w) { EXPECT_EQ (w.p.getLanePoints (lpLane).size(), 2u); } },
    { "Delete in DRAW does nothing and is consumed", 0,
      [] (ShownWindow& w)
      {
          w.threePointsOnLp();
          w.editor->curveEditor.setEditMode (CurveEditor::drawMode);
      },
      { keyOf (juce::KeyPress::deleteKey) }, true,
      [] (ShownWindow& w) { EXPECT_EQ (w.p.getLanePoints (lpLane).size(), 3u); } },
    { "Shift+Delete is not the editor's", 0, [] (ShownWindow& w) { w.threePointsOnLp(); },
      { keyOf ('a', ctrl), keyOf (juce::KeyPress::deleteKey, shift) }, false,
      [] (ShownWindow& w) { EXPECT_EQ (w.p.getLanePoints (lpLane).size(), 3u); } },
    { "Shift+Left is refused", 0, nullptr, { keyOf (juce::KeyPress::leftKey, shift) }, false,
      [] (ShownWindow& w) { EXPECT_EQ (w.p.currentPreset, 0); } },
    { "Left from the first entry wraps to the last", 0, nullptr, { keyOf (juce::KeyPress::leftKey) }, true,
      [] (ShownWindow& w) { EXPECT_EQ (w.p.currentPreset, (int) w.p.presets.size() - 1); } },
    { "Right, Down, Down, Up: two entries on", 0, nullptr,
      { keyOf (juce::KeyPress::rightKey), keyOf (juce::KeyPress::downKey), keyOf (juce::KeyPress::downKey),
        keyOf (juce::KeyPress::upKey) },
      true, [] (ShownWindow& w) { EXPECT_EQ (w.p.currentPreset, 2); } },
    { "Alt+Right is refused", 0, nullptr, { keyOf (juce::KeyPress::rightKey, alt) }, false,
      [] (ShownWindow& w) { EXPECT_EQ (w.p.currentPreset, 0); } },
    { "0 on the LFO-rate lane changes nothing", 0, [] (ShownWindow& w) { w.editor->selectLane (lfoRateLane); },
      { keyOf ('0') }, true,
      [] (ShownWindow& w)
      {
          // The lane stays current and switched on, and the processor is not marked dirty.
          EXPECT_EQ (w.p.currentLane, lfoRateLane);
          EXPECT_TRUE (isLaneOn (w.p, lfoRateLane));
          EXPECT_FALSE (w.p.isDirty());
      } },
    { "0 switches the current lane (keypad digits arrive as digits)", 0,
      [] (ShownWindow& w)
      {
          w.editor->selectLane (lpLane);
          w.p.setLaneOn (lpLane, false);
      },
      { keyOf ('0') }, true, [] (ShownWindow& w) { EXPECT_TRUE (isLaneOn (w.p, lpLane)); } },
    { "Shift+M flips the Dry/Wet line", 0, nullptr, { keyOf ('M', shift) }, true,
      [] (ShownWindow& w) { EXPECT_TRUE (w.dryWetFlipped()); } },
    { "m twice puts it back", 0, nullptr, { keyOf ('m'), keyOf ('m') }, true,
      [] (ShownWindow& w) { EXPECT_FALSE (w.dryWetFlipped()); } },
    { "b and B toggle DRAW", 0, nullptr, { keyOf ('b') }, true,
      [] (ShownWindow& w) { EXPECT_EQ (w.editor->curveEditor.getEditMode(), CurveEditor::drawMode); } },
    { "B again leaves DRAW for POINTS", 0, nullptr, { keyOf ('b'), keyOf ('B', shift) }, true,
      [] (ShownWindow& w) { EXPECT_EQ (w.editor->curveEditor.getEditMode(), CurveEditor::pointsMode); } },
    { "Ctrl+4 twice restores the snapping", 0, nullptr, { keyOf ('4', ctrl), keyOf ('4', ctrl) }, true,
      [] (ShownWindow& w) { EXPECT_TRUE (w.editor->curveEditor.snapToGrid); } },
    { "Ctrl+4 once turns it off", 0, nullptr, { keyOf ('4', ctrl) }, true,
      [] (ShownWindow& w) { EXPECT_FALSE (w.editor->curveEditor.snapToGrid); } },
    { "Ctrl+1 one grid step finer, Ctrl+2 twice one coarser", 0, [] (ShownWindow& w) { w.editor->curveEditor.controls.grid.setSelectedItemIndex (2); },
      { keyOf ('1', ctrl), keyOf ('2', ctrl), keyOf ('2', ctrl) }, true,
      [] (ShownWindow& w) { EXPECT_EQ (w.editor->curveEditor.controls.grid.getSelectedItemIndex(), 1); } },
    { "Ctrl+B is no key of the editor", 0, nullptr, { keyOf ('b', ctrl) }, false,
      [] (ShownWindow& w) { EXPECT_EQ (w.editor->curveEditor.getEditMode(), CurveEditor::pointsMode); } },
    { "Ctrl+M and Ctrl+0 are not either", 0, nullptr, { keyOf ('m', ctrl), keyOf ('0', ctrl) }, false,
      [] (ShownWindow& w) { EXPECT_FALSE (w.dryWetFlipped()); } },
    { "Ctrl+3", 0, nullptr, { keyOf ('3', ctrl) }, false, nullptr },
    { "Ctrl+Q", 0, nullptr, { keyOf ('q', ctrl) }, false, nullptr },
    { "Ctrl+Left", 0, nullptr, { keyOf (juce::KeyPress::leftKey, ctrl) }, false,
      [] (ShownWindow& w) { EXPECT_EQ (w.p.currentPreset, 0); } },
    { "A plain letter without a row", 0, nullptr, { keyOf ('x') }, false, nullptr },
    { "Escape", 0, nullptr, { keyOf (juce::KeyPress::escapeKey) }, false, nullptr },
    { "Delete on the FX page leaves the hidden line alone", fxPage, [] (ShownWindow& w) { w.threePointsOnLp(); },
      { keyOf ('a', ctrl), keyOf (juce::KeyPress::deleteKey) }, false,
      [] (ShownWindow& w) { EXPECT_EQ (w.p.getLanePoints (lpLane).size(), 3u); } },
    { "Backspace on the FX page too", fxPage, [] (ShownWindow& w) { w.threePointsOnLp(); },
      { keyOf ('a', ctrl), keyOf (juce::KeyPress::backspaceKey) }, false,
      [] (ShownWindow& w) { EXPECT_EQ (w.p.getLanePoints (lpLane).size(), 3u); } },
    { "Ctrl+V on the FX page pastes nothing", fxPage,
      [] (ShownWindow& w)
      {
          w.editor->selectLane (lpLane);
          // A full-size line of 0.75 on the clipboard, so a paste would show at sample 500.
          ui::lineClipboard().assign (LaneCurves::laneSize, 0.75f);
      },
      { keyOf ('v', ctrl) }, false, [] (ShownWindow& w) { EXPECT_NE (w.p.lanes[lpLane][500].load(), 0.75f); } },
    { "M on the FX page still flips the Dry/Wet line", fxPage, nullptr, { keyOf ('m') }, true,
      [] (ShownWindow& w) { EXPECT_TRUE (w.dryWetFlipped()); } },
    { "Right on the FX page still steps presets", fxPage, nullptr, { keyOf (juce::KeyPress::rightKey) }, true,
      [] (ShownWindow& w) { EXPECT_EQ (w.p.currentPreset, 1); } },
};
} // namespace

TEST (ShortcutKeys, TableOfKeysThroughTheWindowPeer)
{
    for (const auto& c : keyCases)
    {
        SCOPED_TRACE (c.what);
        ShownWindow w (c.beforeOpening);
        w.editor->showPage (c.page);
        if (c.arrange != nullptr)
            c.arrange (w);
        // Focus returns to the editor after arranging, before any key is typed.
        w.editor->grabKeyboardFocus();  // a focused combo box would keep the arrows for itself
        bool used = false;
        for (const auto& key : c.keys)
            used = w.type (key);
        EXPECT_EQ (used, c.used);
        if (c.check != nullptr)
            c.check (w);
    }
}

TEST (ShortcutKeys, CopyAndPasteCarryALineToAnotherLane)
{
    ShownWindow w;
    w.threePointsOnLp();
    ASSERT_TRUE (w.type (keyOf ('c', ctrl)));
    // Ctrl+C copies the whole current lane: laneSize samples.
    ASSERT_EQ (ui::lineClipboard().size(), (size_t) LaneCurves::laneSize);

    constexpr int reverbLane = 4;
    w.editor->selectLane (reverbLane);
    // The lane is off before the paste, so the check can show that pasting switches it on.
    w.p.setLaneOn (reverbLane, false);
    int changes = 0;
    // The editor's own handler is kept and called from the counter, so counting does not take away
    // its reaction.
    const auto window = w.editor->curveEditor.onChange;
    w.editor->curveEditor.onChange = [&] { ++changes; window(); };
    ASSERT_TRUE (w.type (keyOf ('v', ctrl)));
    EXPECT_EQ (changes, 1) << "the curve editor reports the pasted line";
    EXPECT_TRUE (isLaneOn (w.p, reverbLane)) << "pasting switches the lane on";
    // Samples across the lane must equal the copied LP line.
    for (const int i : { 0, 300, 512, 1023 })
        EXPECT_FLOAT_EQ (w.p.lanes[reverbLane][i].load(), w.p.lanes[lpLane][i].load()) << i;
}

TEST (ShortcutKeys, KeysThatMoveParametersAreOneHostGestureEach)
{
    ShownWindow w;
    w.editor->selectLane (lpLane);
    const struct
    {
        juce::KeyPress key;
        const char* paramId;
    } cases[] = { { keyOf ('m'), "masterOn" }, { keyOf ('0'), "on_lp" } };
    for (const auto& c : cases)
    {
        GestureRecorder host (*w.p.parameters.getParameter (c.paramId));
        ASSERT_TRUE (w.type (c.key));
        // Each key must reach the host as one complete gesture on its parameter.
        EXPECT_TRUE (host.isOneCompleteGesture()) << c.paramId << ": " << host.text();
    }
}

TEST (ShortcutKeys, CtrlSOpensThePresetSaveDialog)
{
    ShownWindow w;
    ASSERT_TRUE (w.type (keyOf ('s', ctrl)));
    // Ctrl+S is used and opens an alert whose name contains "Save preset".
    auto* dialog = testpump::openedAlert();
    ASSERT_NE (dialog, nullptr);
    EXPECT_NE (dialog->getName().indexOf ("Save preset"), -1) << dialog->getName();
}

// The melody face of the roll: new notes on the grid (floor), moves and resizes (round) with
// their limits, Ctrl off the grid, the eraser, double click and the resize cursor.
#include "SeqTestKit.h"

#include <gtest/gtest.h>

#include <functional>

using namespace seqkit;

namespace
{
// Compares the notes in order: start and length within 1e-9, pitch exactly. A size mismatch
// returns at once for that case.
void expectNotes (const std::vector<lft::Note>& actual, const std::vector<lft::Note>& expected, const char* what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].start, expected[i].start, 1e-9) << what << " note " << i;
        EXPECT_NEAR (actual[i].length, expected[i].length, 1e-9) << what << " note " << i;
        EXPECT_EQ (actual[i].pitch, expected[i].pitch) << what << " note " << i;
    }
}
} // namespace

TEST (SeqMelodyGesture, NotesAreAddedMovedAndResized)
{
    // Each case gets a fresh roll holding one bar of `before` and runs `act`. It then checks the
    // notes and the change count, that no drag mode is left, and that melodyIndex is back at -1.
    struct MelodyCase
    {
        const char* what;
        std::vector<lft::Note> before;
        std::function<void (Roll&)> act;
        std::vector<lft::Note> after;
        int changes;
    };

    const double e = 1e-6;
    const std::vector<MelodyCase> cases {
        { "a press on empty space: floor to the grid", {},
          [] (Roll& r) { r.press ({ beatX (1.2), pitchY (3) }); r.release ({ beatX (1.2), pitchY (3) }); },
          { { 1.0, 0.25, 3 } }, 2 },
        { "Ctrl: exactly under the mouse", {},
          [] (Roll& r) { r.press ({ beatX (1.2), pitchY (3) }, ctrl); r.release ({ beatX (1.2), pitchY (3) }); },
          { { 1.2, 0.25, 3 } }, 2 },
        { "a new note drags straight away (round)", { { 3.0, 0.5, 0 } },
          [] (Roll& r)
          {
              r.press ({ beatX (1.2), pitchY (3) });  // start 1.0, grabbed 0.2 into it
              r.dragTo ({ beatX (1.85), pitchY (5) }); // 1.65 rounds to 1.75
              r.release ({ beatX (1.85), pitchY (5) });
          },
          { { 1.75, 0.25, 5 }, { 3.0, 0.5, 0 } }, 2 },
        { "move rounds to the nearest grid line", { { 1.0, 0.5, 0 } },
          [] (Roll& r)
          {
              // Grabbed 0.1 into the note that starts at 1.0.
              r.press ({ beatX (1.1), pitchY (0) });
              r.dragTo ({ beatX (2.2), pitchY (-4) });  // 2.1 -> 2.0
              r.release ({ beatX (2.2), pitchY (-4) });
          },
          { { 2.0, 0.5, -4 } }, 1 },
        { "move stops at beat 0", { { 1.0, 0.5, 0 } },
          [] (Roll& r)
          {
              r.press ({ beatX (1.1), pitchY (0) }, ctrl);
              // Ctrl keeps the grid out of the move, so a start of exactly 0 comes from the stop
              // at beat 0, not from rounding.
              r.dragTo ({ 0.0f, pitchY (0) }, ctrl);
              r.release ({ 0.0f, pitchY (0) });
          },
          { { 0.0, 0.5, 0 } }, 1 },
        { "move stops at the melody's end", { { 1.0, 0.5, 0 } },
          [] (Roll& r)
          {
              r.press ({ beatX (1.1), pitchY (0) });
              // x 900 is past the end, so in the 4-beat melody a 0.5-beat note stops at 3.5.
              r.dragTo ({ 900.0f, pitchY (0) });
              r.release ({ 900.0f, pitchY (0) });
          },
          { { 3.5, 0.5, 0 } }, 1 },
        { "Ctrl moves off the grid", { { 1.0, 0.5, 0 } },
          [] (Roll& r)
          {
              r.press ({ beatX (1.1), pitchY (0) }, ctrl);
              // 1.0 + (2.2 - 1.1) = 2.1, which stays off the grid.
              r.dragTo ({ beatX (2.2), pitchY (0) }, ctrl);
              r.release ({ beatX (2.2), pitchY (0) });
          },
          { { 2.1, 0.5, 0 } }, 1 },
        { "resize from the right edge rounds", { { 1.0, 1.0, 0 } },
          [] (Roll& r)
          {
              r.press ({ 190.0f, pitchY (0) });  // in the last 8 px of the note
              r.dragTo ({ beatX (2.6), pitchY (9) });  // 2.6 -> 2.5; the pitch stays
              r.release ({ beatX (2.6), pitchY (9) });
          },
          { { 1.0, 1.5, 0 } }, 1 },
        { "resize: at least 1/32", { { 1.0, 1.0, 0 } },
          [] (Roll& r)
          {
              r.press ({ 190.0f, pitchY (0) });
              // Dragging left of the start would leave no length, so the note keeps 1/32 beat.
              r.dragTo ({ beatX (0.5), pitchY (0) });
              r.release ({ beatX (0.5), pitchY (0) });
          },
          { { 1.0, 1.0 / 32.0, 0 } }, 1 },
        { "resize: at most to the end", { { 1.0, 1.0, 0 } },
          [] (Roll& r)
          {
              r.press ({ 190.0f, pitchY (0) });
              // 1.0 + 3.0 reaches the 4-beat end.
              r.dragTo ({ 900.0f, pitchY (0) });
              r.release ({ 900.0f, pitchY (0) });
          },
          { { 1.0, 3.0, 0 } }, 1 },
        { "Ctrl resizes exactly", { { 1.0, 1.0, 0 } },
          [] (Roll& r)
          {
              r.press ({ 190.0f, pitchY (0) }, ctrl);
              // With Ctrl the end lands exactly at 2.6, giving a length of 1.6.
              r.dragTo ({ beatX (2.6), pitchY (0) }, ctrl);
              r.release ({ beatX (2.6), pitchY (0) });
          },
          { { 1.0, 1.6, 0 } }, 1 },
        { "a click on a note changes nothing but tells", { { 1.0, 1.0, 0 } },
          [] (Roll& r) { r.press ({ beatX (1.2), pitchY (0) }); r.release ({ beatX (1.2), pitchY (0) }); },
          { { 1.0, 1.0, 0 } }, 1 },
        { "double click deletes, without telling", { { 1.0, 1.0, 0 }, { 2.5, 0.5, 4 } },
          [] (Roll& r) { r.roll.mouseDoubleClick (editortest::mouseAt (r.roll, { beatX (1.2), pitchY (0) }, { beatX (1.2), pitchY (0) }, editortest::left, false, 2)); },
          { { 2.5, 0.5, 4 } }, 0 },
        { "double click on nothing", { { 1.0, 1.0, 0 } },
          [] (Roll& r) { r.roll.mouseDoubleClick (editortest::mouseAt (r.roll, { beatX (3.2), pitchY (0) }, { beatX (3.2), pitchY (0) }, editortest::left, false, 2)); },
          { { 1.0, 1.0, 0 } }, 0 },
    };
    juce::ignoreUnused (e);

    for (const auto& c : cases)
    {
        Roll r;
        // One bar spans 4 beats here, as the end stops at 3.5 + 0.5 and 1.0 + 3.0 show.
        r.melody (1, c.before);
        c.act (r);
        expectNotes (r.notes(), c.after, c.what);
        EXPECT_EQ (r.changes, c.changes) << c.what;
        EXPECT_EQ (r.roll.getDragMode(), SeqEditor::none) << c.what;
        EXPECT_EQ (r.processor.melodyIndex, -1) << c.what;
    }
}

TEST (SeqMelodyGesture, TheFirstNoteWithoutAMelodyMakesOneBar)
{
    Roll r;
    r.processor.setParam ("seqMode", 1.0f);
    r.processor.setParam ("seqLen", 8.0f);
    r.processor.setNotes (nullptr);
    ASSERT_DOUBLE_EQ (r.roll.span(), 2.0);  // the step count stands in for the length

    // beatX takes the 2-beat span, so the press is at beat 1.3 and floors to 1.25.
    r.press ({ beatX (1.3, 2.0), pitchY (-2) });
    r.release ({ beatX (1.3, 2.0), pitchY (-2) });
    ASSERT_NE (r.processor.notes, nullptr);
    // The melody the note creates is one bar long, not the 2-beat span shown before it.
    EXPECT_EQ (r.processor.notes->bars, 1);
    expectNotes (r.notes(), { { 1.25, 0.25, -2 } }, "first note");
}

TEST (SeqMelodyGesture, TheEraserEntersOnNothingAndWipesWithinASemitoneAndSixPixels)
{
    Roll r;
    r.melody (1, { { 0.0, 0.5, 5 }, { 2.0, 0.5, 0 }, { 3.0, 0.5, 12 } });

    // A right press on empty space enters erase mode without removing anything or counting a
    // change.
    r.press ({ beatX (1.0), pitchY (10) }, editortest::right);
    EXPECT_EQ (r.roll.getDragMode(), SeqEditor::eraseNotes);
    EXPECT_EQ (r.notes().size(), 3u);
    EXPECT_EQ (r.changes, 0);

    r.dragTo ({ beatX (0.5) + 5.0f, pitchY (6) }, editortest::right);  // 5 px past the end, a semitone above
    EXPECT_EQ (r.notes().size(), 2u);
    r.dragTo ({ beatX (2.5) + 8.0f, pitchY (0) }, editortest::right);  // 8 px past: too far
    r.dragTo ({ beatX (2.2), pitchY (2) }, editortest::right);         // two semitones: too far
    EXPECT_EQ (r.notes().size(), 2u);
    // This is a semitone below the pitch 0 note at 2..2.5 and inside its span, so that note goes.
    r.dragTo ({ beatX (2.2), pitchY (-1) }, editortest::right);
    expectNotes (r.notes(), { { 3.0, 0.5, 12 } }, "after the wipe");
    r.release ({ beatX (2.2), pitchY (-1) });
    // The whole wipe, two notes, counts as one change on release.
    EXPECT_EQ (r.changes, 1);

    // An Alt press right on a note removes it at once and tells.
    r.press ({ beatX (3.2), pitchY (12) }, alt);
    EXPECT_TRUE (r.notes().empty());
    EXPECT_EQ (r.changes, 2);
    r.release ({ beatX (3.2), pitchY (12) });
    // The release after the Alt press counts one more change.
    EXPECT_EQ (r.changes, 3);
}

TEST (SeqMelodyGesture, ResizeCursorOnlyOverANotesRightEdgeInMelodyMode)
{
    Roll r;
    r.melody (1, { { 1.0, 1.0, 0 } });
    // Sends a move with no buttons and returns the cursor the roll then reports.
    auto cursorAt = [&r] (float x, float y)
    {
        r.roll.mouseMove (editortest::mouseAt (r.roll, { x, y }, { x, y }, {}, false));
        return r.roll.getMouseCursor();
    };
    const juce::MouseCursor resize (juce::MouseCursor::LeftRightResizeCursor), normal (juce::MouseCursor::NormalCursor);
    // x 190 is in the note's last 8 px, as in the resize cases, and x 150 is away from that edge.
    EXPECT_EQ (cursorAt (190.0f, pitchY (0)), resize);
    EXPECT_EQ (cursorAt (150.0f, pitchY (0)), normal);
    // Three rows up, the same x is off the note.
    EXPECT_EQ (cursorAt (190.0f, pitchY (3)), normal);
    // Moving back brings the resize cursor back, so the normal cursor above did not stick.
    EXPECT_EQ (cursorAt (190.0f, pitchY (0)), resize);
    // In step mode the same spot gives the normal cursor.
    r.processor.setParam ("seqMode", 0.0f);
    EXPECT_EQ (cursorAt (190.0f, pitchY (0)), normal);
}

TEST (SeqMelodyGesture, HitTestsTakeTheTopNoteAndTheResizeZone)
{
    Roll r;
    // Two notes on one row: the later one is drawn on top and wins where they overlap.
    r.melody (1, { { 1.0, 1.0, 0 }, { 1.5, 0.125, 0 } });
    bool onEdge = true;
    // At beat 1.55 both notes cover the point, and index 1, the later note, is returned.
    EXPECT_EQ (r.roll.noteHitTest ({ beatX (1.55), pitchY (0) }, onEdge), 1);
    EXPECT_FALSE (onEdge);  // 10 px wide: the zone is its right 4 px
    // beatX (1.625) is the short note's right end, and 2 px left of it is inside the 4 px zone.
    EXPECT_EQ (r.roll.noteHitTest ({ beatX (1.625) - 2.0f, pitchY (0) }, onEdge), 1);
    EXPECT_TRUE (onEdge);
    // The row grows by 1 px above and below.
    EXPECT_EQ (r.roll.noteHitTest ({ beatX (1.2), r.roll.rowTop (0) - 1.0f }, onEdge), 0);
    EXPECT_EQ (r.roll.noteHitTest ({ beatX (1.2), r.roll.rowTop (0) - 1.5f }, onEdge), -1);
    // Unlike noteHitTest, noteAt reaches one row off and 5 px past the note's end at beat 2, but
    // not 7 px.
    EXPECT_EQ (r.roll.noteAt ({ beatX (2.0) + 5.0f, pitchY (1) }), 0);
    EXPECT_EQ (r.roll.noteAt ({ beatX (2.0) + 7.0f, pitchY (1) }), -1);
}

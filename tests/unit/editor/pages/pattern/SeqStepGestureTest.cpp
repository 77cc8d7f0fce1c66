// The sequencer face of the roll: which steps a press may edit, how far a drag reaches, the
// block swap, the eraser, and a roll with no note area.
#include "SeqTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace seqkit;

TEST (SeqStepGesture, GeometryFollowsTheValuesShown)
{
    Roll r;
    r.sequence ({ 0 });
    // 320 px span 4 beats and 370 px hold the 37 pitches from -12 to 24 at 10 px each.
    EXPECT_EQ (r.roll.noteArea(), juce::Rectangle<float> (34.0f, 4.0f, 320.0f, 370.0f));
    EXPECT_EQ (r.roll.pitchRange(), juce::Range<int> (-12, 24));
    EXPECT_FLOAT_EQ (r.roll.rowHeight(), 10.0f);
    // pitchY(0) is 249, the middle of pitch 0's row; y values above or below the area clamp to 24
    // and -12.
    EXPECT_EQ (r.roll.pitchAt (pitchY (0)), 0);
    EXPECT_EQ (r.roll.pitchAt (0.0f), 24);
    EXPECT_EQ (r.roll.pitchAt (1000.0f), -12);
    EXPECT_DOUBLE_EQ (r.roll.span(), 4.0);
    EXPECT_DOUBLE_EQ (r.roll.beatAt (beatX (1.5)), 1.5);
    EXPECT_DOUBLE_EQ (r.roll.beatAt (10.0f), 0.0);
    // Past the right edge beatAt stops just short of 4.0, so the beat it returns stays inside the
    // loop.
    EXPECT_DOUBLE_EQ (r.roll.beatAt (2000.0f), 4.0 - 1e-6);
    // The x of beat 2 is 34 + 2 x 80 = 194.
    EXPECT_FLOAT_EQ (r.roll.xOf (2.0), 194.0f);

    // A step below -12 widens the range to it (the rows get thinner), never past -24.
    r.processor.seqSteps[3].store (-20);
    EXPECT_EQ (r.roll.pitchRange(), juce::Range<int> (-20, 24));
    // From -20 to 24 there are 45 rows sharing the same 370 px.
    EXPECT_FLOAT_EQ (r.roll.rowHeight(), 370.0f / 45.0f);

    // The sequence mode's loop is the step count; the melody's length once in melody mode.
    r.processor.setParam ("seqLen", 6.0f);
    // Six sixteenth steps make 1.5 beats; a 2-bar melody makes 8.
    EXPECT_DOUBLE_EQ (r.roll.melodySpan(), 1.5);
    r.melody (2, { { 0.0, 1.0, 30 } });
    EXPECT_DOUBLE_EQ (r.roll.melodySpan(), 8.0);
    EXPECT_DOUBLE_EQ (r.roll.span(), 8.0);
    EXPECT_EQ (r.roll.pitchRange(), juce::Range<int> (-12, 24));  // the pitch was clamped to 24
    r.processor.setNotes (nullptr);
    // With the melody gone, the span falls back to the step loop.
    EXPECT_DOUBLE_EQ (r.roll.span(), 1.5);
}

TEST (SeqStepGesture, PressesAndDragsOnSteps)
{
    struct StepCase
    {
        const char* what;
        int seqLen;
        std::function<void (Roll&)> act;
        // Hits are on steps 0, 2, 4 and 6, so step 1 has no hit, and with seqLen 4 step 4 lies
        // outside the loop; x 20 is left of the note area, which starts at x 34.
        std::vector<std::pair<int, int>> expected;  // step, value; every other step stays 0
        int changes;
    };

    const std::vector<StepCase> cases {
        { "a step without a hit", 16, [] (Roll& r) { r.press ({ stepX (1), pitchY (5) }); r.release ({ stepX (1), pitchY (5) }); }, {}, 0 },
        { "a step past seqLen", 4, [] (Roll& r) { r.press ({ stepX (4), pitchY (5) }); r.release ({ stepX (4), pitchY (5) }); }, {}, 0 },
        { "outside the note area", 16, [] (Roll& r) { r.press ({ 20.0f, pitchY (5) }); r.release ({ 20.0f, pitchY (5) }); }, {}, 0 },
        { "a press sets the pitch", 16, [] (Roll& r) { r.press ({ stepX (2), pitchY (7) }); r.release ({ stepX (2), pitchY (7) }); },
          { { 2, 7 } }, 1 },
        { "a drag up stops at 24", 16,
          [] (Roll& r) { r.press ({ stepX (2), pitchY (7) }); r.dragTo ({ stepX (2), -50.0f }); r.release ({ stepX (2), -50.0f }); },
          { { 2, 24 } }, 1 },
        { "a drag down stops at -12", 16,
          [] (Roll& r) { r.press ({ stepX (2), pitchY (3) }); r.dragTo ({ stepX (2), 900.0f }); r.release ({ stepX (2), 900.0f }); },
          { { 2, -12 } }, 1 },
        { "a drag sideways keeps the pressed step", 16,
          [] (Roll& r) { r.press ({ stepX (2), pitchY (3) }); r.dragTo ({ stepX (4), pitchY (6) }); r.release ({ stepX (4), pitchY (6) }); },
          { { 2, 6 } }, 1 },
        { "right press erases at once", 16,
          [] (Roll& r)
          {
              // Erasing sets the step back to 0, and it happens on the press, so the drag that
              // follows changes nothing.
              r.processor.seqSteps[4].store (9);
              r.press ({ stepX (4), pitchY (1) }, editortest::right);
              r.dragTo ({ stepX (4), pitchY (5) }, editortest::right);
              r.release ({ stepX (4), pitchY (5) });
          },
          {}, 1 },
        { "Alt press erases", 16,
          [] (Roll& r)
          {
              r.processor.seqSteps[0].store (-3);
              r.press ({ stepX (0), pitchY (8) }, alt);
              r.release ({ stepX (0), pitchY (8) });
          },
          {}, 1 },
    };

    for (const auto& c : cases)
    {
        Roll r;
        r.sequence ({ 0, 2, 4, 6 });
        r.processor.setParam ("seqLen", (float) c.seqLen);
        // The row in force is reset to -1 only when a gesture actually changed a step.
        r.processor.seqPatternIndex = 5;
        c.act (r);

        std::vector<int> expected (16, 0);
        for (auto [step, value] : c.expected)
            expected[(size_t) step] = value;
        EXPECT_EQ (r.steps(), expected) << c.what;
        EXPECT_EQ (r.changes, c.changes) << c.what;
        EXPECT_EQ (r.processor.seqPatternIndex, c.changes > 0 ? -1 : 5) << c.what;
        // After each release the drag mode is back to none.
        EXPECT_EQ (r.roll.getDragMode(), SeqEditor::none) << c.what;
    }
}

TEST (SeqStepGesture, AStepGoesBelowMinus12OnlyWhileAnotherSitsLower)
{
    Roll r;
    r.sequence ({ 0, 2 });
    // Step 2 at -20 widens the range, so dragging step 0 to the bottom reaches -20 instead of
    // stopping at -12.
    r.processor.seqSteps[2].store (-20);
    r.press ({ stepX (0), 200.0f });
    r.dragTo ({ stepX (0), 900.0f });
    r.release ({ stepX (0), 900.0f });
    EXPECT_EQ (r.steps()[0], -20);
}

TEST (SeqStepGesture, AGrabbedBlockSwapsOnlyOntoAStepWithAHit)
{
    Roll r;
    r.sequence ({ 0, 2, 4 });
    r.processor.seqSteps[2].store (5);
    r.processor.seqSteps[4].store (9);

    // The press lands on the block's own pitch (5), so the gesture becomes a move rather than a
    // pitch set.
    r.press ({ stepX (2), pitchY (5) });  // on the block itself
    EXPECT_EQ (r.roll.getDragMode(), SeqEditor::moveStep);
    // Step 4 has a hit, so the two values swap and the selection follows the block to step 4.
    r.dragTo ({ stepX (4), pitchY (5) });
    EXPECT_EQ (r.steps()[4], 5);
    EXPECT_EQ (r.steps()[2], 9);
    EXPECT_EQ (r.roll.getSelected(), 4);

    // Step 5 has no hit: nothing moves there, the held step follows the height.
    r.dragTo ({ stepX (5), pitchY (-2) });
    EXPECT_EQ (r.steps()[5], 0);
    EXPECT_EQ (r.steps()[4], -2);
    EXPECT_EQ (r.steps()[2], 9);
    r.release ({ stepX (5), pitchY (-2) });
    // The whole drag, swap included, reports one change.
    EXPECT_EQ (r.changes, 1);

    // A press beside the block sets the pitch and carries nothing sideways.
    r.press ({ stepX (2), pitchY (1) });
    EXPECT_EQ (r.roll.getDragMode(), SeqEditor::setStep);
    r.dragTo ({ stepX (4), pitchY (1) });
    EXPECT_EQ (r.steps()[2], 1);
    EXPECT_EQ (r.steps()[4], -2);
    r.release ({ stepX (4), pitchY (1) });
}

TEST (SeqStepGesture, WithNoNoteAreaNothingChangesEvenMidDrag)
{
    Roll r;
    r.sequence ({ 0, 2 });
    // Width 30 is short of the 34 px left margin and height 8 leaves no rows, so in each of these
    // sizes no press can reach a step.
    for (auto size : { juce::Point<int> (30, rollHeight), juce::Point<int> (rollWidth, 8), juce::Point<int> (0, 0) })
    {
        r.roll.setSize (size.x, size.y);
        r.press ({ 0.0f, 0.0f });
        r.press ({ 1.0f, 1.0f });
        EXPECT_EQ (r.roll.getDragMode(), SeqEditor::none);
    }
    EXPECT_EQ (r.steps(), std::vector<int> (16, 0));

    // Laid out to nothing mid-gesture: the drags after it map to nothing.
    r.roll.setSize (rollWidth, rollHeight);
    r.press ({ stepX (2), pitchY (4) });
    // The press has already set step 2 to 4; once the roll has no size, the drags and the release
    // after it land on no step.
    r.roll.setSize (0, 0);
    r.dragTo ({ 3.0f, 2.0f });
    r.dragTo ({ stepX (0), pitchY (9) });
    r.roll.mouseMove (editortest::mouseAt (r.roll, { 2.0f, 2.0f }, { 2.0f, 2.0f }, {}, false));
    r.release ({ 0.0f, 0.0f });
    EXPECT_EQ (r.steps()[2], 4);
    EXPECT_EQ (r.steps()[0], 0);

    // The melody face likewise.
    r.roll.setSize (rollWidth, rollHeight);
    r.melody (1, { { 1.0, 1.0, 2 } });
    r.press ({ beatX (1.5), pitchY (2) });
    r.roll.setSize (0, 0);
    r.dragTo ({ 500.0f, -40.0f });
    r.release ({ 500.0f, -40.0f });
    ASSERT_EQ (r.notes().size(), 1u);
    EXPECT_DOUBLE_EQ (r.notes()[0].start, 1.0);
    EXPECT_DOUBLE_EQ (r.notes()[0].length, 1.0);
    EXPECT_EQ (r.notes()[0].pitch, 2);
    // With no area, pitchAt still gives the lowest pitch and beatAt still gives a finite beat.
    EXPECT_EQ (r.roll.pitchAt (10.0f), -12);
    EXPECT_TRUE (std::isfinite (r.roll.beatAt (10.0f)));
}

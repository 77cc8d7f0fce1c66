#include "ProcessorFixtures.h"
#include "StateFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace processor_fixtures;
using namespace state_fixtures;

namespace
{
using Processor = LofterisAudioProcessor;
} // namespace

// The commit tells whether the state it committed is edited, as `isDirty` would.
TEST (UndoHistory, ACommitSaysWhetherTheStateIsEdited)
{
    Processor p;
    p.markClean();
    EXPECT_FALSE (p.pushUndo());
    p.setParam ("hp", 0.3f);
    EXPECT_TRUE (p.pushUndo());
    EXPECT_EQ (p.pushUndo(), p.isDirty());
    p.setParam ("hp", 1.0f);
    EXPECT_FALSE (p.pushUndo());
}

TEST (UndoHistory, UndoAndRedoStepOverOneCommittedChange)
{
    Processor p;
    p.pushUndo();
    EXPECT_TRUE (p.undoStack.empty());  // the first commit only records where it starts

    p.setParam ("hp", 0.3f);
    p.pushUndo();
    ASSERT_EQ (p.undoStack.size(), 1u);

    const int version = p.stateVersion.load();
    EXPECT_TRUE (p.undo());
    EXPECT_EQ (plain (p, "hp"), 1.0f);
    EXPECT_EQ (p.stateVersion.load(), version + 1);
    EXPECT_FALSE (p.undo());

    EXPECT_TRUE (p.redo());
    EXPECT_NEAR (plain (p, "hp"), 0.3f, 1e-6f);
    EXPECT_FALSE (p.redo());

    // An edit made after an undo and not yet committed takes the redo history away.
    EXPECT_TRUE (p.undo());
    p.setParam ("lp", 0.2f);
    EXPECT_FALSE (p.redo());
    EXPECT_TRUE (p.redoStack.empty());
    EXPECT_NEAR (plain (p, "lp"), 0.2f, 1e-6f);
}

TEST (UndoHistory, KeepsTheNewestSixtyFourSteps)
{
    Processor p;
    for (int i = 0; i < 70; ++i)
    {
        p.setParam ("hp", (float) i / 100.0f);
        p.pushUndo();
    }
    ASSERT_EQ (p.undoStack.size(), 64u);

    int steps = 0;
    while (p.undo())
        ++steps;
    EXPECT_EQ (steps, 64);
    EXPECT_NEAR (plain (p, "hp"), 0.05f, 1e-6f);  // states 0..4 are gone

    // Redo holds all 64 and then one more goes back without the cap.
    EXPECT_EQ (p.redoStack.size(), 64u);
    while (p.redo())
        ;
    EXPECT_EQ (p.undoStack.size(), 64u);
    EXPECT_NEAR (plain (p, "hp"), 0.69f, 1e-6f);
}

TEST (UndoHistory, RestoringASnapshotSetsThePresetAndBumpsTheVersionOnce)
{
    Processor p;
    const int entries = (int) p.presets.size();
    ASSERT_GT (entries, 0);
    const auto before = p.stateText();

    struct Case { const char* text; int preset; };
    const Case cases[] = {
        { "5|", std::min (5, entries - 1) }, { "-4|", 0 }, { "99999999999999999999|", entries - 1 },
        { "", 0 }, { "2", std::min (2, entries - 1) }, { "x|<Lofteris hp", 0 }, { "1|<NotAState hp=\"0\"/>", 1 },
    };
    for (auto c : cases)
    {
        const int version = p.stateVersion.load();
        p.restoreSnapshot (c.text);
        EXPECT_EQ (p.currentPreset, c.preset) << c.text;
        EXPECT_EQ (p.stateVersion.load(), version + 1) << c.text;
        EXPECT_TRUE (p.stateText() == before) << c.text;
    }
}

TEST (UndoHistory, ParametersOutsideTheUndoFormAndThePresetAreNotEdits)
{
    Processor p;
    p.pushUndo();
    EXPECT_FALSE (p.isDirty());

    p.setParam ("tempo", 90.0f);
    p.setParam ("preview", 1.0f);
    p.currentPreset = 0;
    EXPECT_FALSE (p.isDirty());

    p.setParam ("hp", 0.2f);
    EXPECT_TRUE (p.isDirty());
    p.markClean();
    EXPECT_FALSE (p.isDirty());

    p.cleanState = {};
    EXPECT_FALSE (p.isDirty());  // no baseline
}

// A host load keeps both histories and becomes the new clean point; the next commit takes the
// load as a change, so undo goes back to the state before it.
TEST (UndoHistory, UndoReturnsToTheStateBeforeAHostLoad)
{
    Processor source;
    source.setParam ("hp", 0.25f);
    const auto chunk = chunkOf (source);

    Processor p;
    p.setParam ("hp", 0.75f);
    p.pushUndo();
    p.setParam ("lp", 0.5f);
    p.pushUndo();
    ASSERT_EQ (p.undoStack.size(), 1u);

    restore (p, chunk);
    EXPECT_EQ (p.undoStack.size(), 1u);
    EXPECT_FALSE (p.isDirty());
    EXPECT_EQ (plain (p, "hp"), 0.25f);

    p.pushUndo();
    ASSERT_EQ (p.undoStack.size(), 2u);
    EXPECT_TRUE (p.undo());
    EXPECT_EQ (plain (p, "hp"), 0.75f);
    EXPECT_EQ (plain (p, "lp"), 0.5f);
    EXPECT_TRUE (p.isDirty());
}

// Undo and redo rely on a restored state writing back the same text: otherwise the commit at
// the start of each step would see a change and clear the redo history.
TEST (UndoHistory, RestoredRichStatesCommitNoChange)
{
    RichState rich;
    Processor p;
    p.pushUndo();
    rich.applyTo (p);
    p.pushUndo();
    p.setParam ("reverb", 0.6f);
    p.pushUndo();
    ASSERT_EQ (p.undoStack.size(), 2u);

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (p.undo());
        EXPECT_EQ (p.snapshotText(), p.lastSnapshot);
        ASSERT_TRUE (p.undo());
        EXPECT_EQ (p.snapshotText(), p.lastSnapshot);
        ASSERT_TRUE (p.redo());
        EXPECT_EQ (p.snapshotText(), p.lastSnapshot);
        ASSERT_TRUE (p.redo());
        EXPECT_EQ (p.snapshotText(), p.lastSnapshot);
        EXPECT_EQ (p.redoStack.size(), 0u);
        EXPECT_EQ (p.undoStack.size(), 2u);
    }
    EXPECT_NEAR (plain (p, "reverb"), 0.6f, 1e-6f);
    EXPECT_TRUE (p.hasCustomHits());
}

// A commit with nothing changed skips writing the state text, so every kind of edit the undo
// form holds must still reach the history, each on its own.
TEST (UndoHistory, EveryKindOfEditIsCommittedAfterAnIdleCommit)
{
    struct Edit { const char* what; std::function<void (Processor&)> apply; };
    // Lanes whose switch no parameter holds; the state text still writes it.
    const auto flipUnboundSwitch = [] (int lane)
    { return [lane] (Processor& p) { p.laneOn[lane].set (p.laneOn[lane].isOn() ? 0.0f : 1.0f); }; };
    const Edit edits[] = {
        { "parameter", [] (Processor& p) { p.setParam ("hp", 0.4f); } },
        { "lane value", [] (Processor& p) { p.setLaneValue (3, 100, 0.9f); } },
        { "drawn lane", [] (Processor& p) { p.enableLane (1); } },
        { "hits", [] (Processor& p) { p.clearHits(); } },
        { "chops", [] (Processor& p) { p.randomizeChops (3); } },
        { "Chop lane LFO", [] (Processor& p) { auto lfo = p.getLaneLfo (12); lfo.depth = 0.9f; p.setLaneLfo (12, lfo); } },
        { "sequence step", [] (Processor& p) { p.setSeqStep (3, 7); } },
        { "sequence row", [] (Processor& p) { p.applySeqPreset (2); } },
        { "melody", [] (Processor& p) { p.applyMelodyPreset (2); } },
        { "sidechain shape", [] (Processor& p) { p.applySidechainPreset (3); } },
        { "shaper preset", [] (Processor& p) { p.shaperPresetIndex = 4; } },
        { "slot sound", [] (Processor& p) { p.selectBuiltinSample (0, 17); } },
        { "slot count", [] (Processor& p) { p.addSlot(); } },
        { "build shape", [] (Processor& p) { p.buildShape = 3; } },
        { "switch of lane 0", flipUnboundSwitch (0) },
        { "switch of lane 11", flipUnboundSwitch (11) },
        { "switch of lane 12", flipUnboundSwitch (12) },
        { "switch of lane 13", flipUnboundSwitch (13) },
        { "preset index", [] (Processor& p) { p.currentPreset = 0; } },
        { "host load", [] (Processor& p)
          {
              Processor other;
              other.setParam ("lp", 0.3f);
              restore (p, chunkOf (other));
          } },
    };
    for (const auto& edit : edits)
    {
        Processor p;
        p.pushUndo();
        p.pushUndo();
        const auto before = p.lastSnapshot;
        edit.apply (p);
        EXPECT_FALSE (p.snapshotText() == before) << edit.what << ": the edit changes nothing";
        p.pushUndo();
        EXPECT_EQ (p.undoStack.size(), 1u) << edit.what;
        EXPECT_TRUE (p.lastSnapshot == p.snapshotText()) << edit.what;
    }
}

// The answer of an idle commit follows a new clean point and an undo that happened in between.
TEST (UndoHistory, IdleCommitsFollowTheCleanPointAndUndo)
{
    Processor p;
    p.markClean();
    p.pushUndo();
    p.setParam ("hp", 0.3f);
    EXPECT_TRUE (p.pushUndo());
    EXPECT_TRUE (p.pushUndo());
    p.markClean();
    EXPECT_FALSE (p.pushUndo());

    ASSERT_TRUE (p.undo());
    EXPECT_TRUE (p.pushUndo());
    EXPECT_EQ (p.undoStack.size(), 0u);
    EXPECT_EQ (p.redoStack.size(), 1u);
    ASSERT_TRUE (p.redo());
    EXPECT_FALSE (p.pushUndo());
    EXPECT_EQ (p.undoStack.size(), 1u);
}

// The undo form carries no transport settings (the host's build position, preview, MIDI only,
// the stand-alone tempo): stepping through the history keeps them as they are, the next
// commit sees no change, and a chunk written afterwards still holds their values.
TEST (UndoHistory, StepsKeepTheSettingsTheUndoFormLeavesOut)
{
    struct Setting { const char* id; float value; };
    constexpr Setting settings[] = { { "tempo", 140.0f }, { "build", 0.4f }, { "preview", 1.0f }, { "midiOnly", 1.0f } };
    struct Step { const char* what; std::function<void (Processor&)> take; };
    const Step steps[] = {
        { "undo", [] (Processor& p) { EXPECT_TRUE (p.undo()); } },
        { "redo", [] (Processor& p) { EXPECT_TRUE (p.undo()); EXPECT_TRUE (p.redo()); } },
    };

    for (const auto& s : settings)
        for (const auto& step : steps)
        {
            const auto where = juce::String (s.id) + " after " + step.what;
            Processor p;
            p.setParam (s.id, s.value);
            p.pushUndo();
            p.setLaneValue (0, 100, 0.2f);  // an edit of the build
            p.pushUndo();

            step.take (p);
            EXPECT_NEAR (plain (p, s.id), s.value, 1e-4f) << where;
            EXPECT_EQ (p.snapshotText(), p.lastSnapshot) << where;

            const auto chunk = chunkOf (p);
            const auto saved = xmlOf (chunk);
            const auto* child = saved->getChildByAttribute ("id", s.id);
            ASSERT_NE (child, nullptr) << where;
            EXPECT_NEAR (child->getDoubleAttribute ("value", -1.0), s.value, 1e-4) << where;
            Processor reopened;
            restore (reopened, chunk);
            EXPECT_NEAR (plain (reopened, s.id), s.value, 1e-4f) << where;
        }
}

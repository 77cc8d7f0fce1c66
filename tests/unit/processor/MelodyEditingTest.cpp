/*
 * Tests the melody-editing calls on the processor: cleaning in setNoteEvents, the note cap,
 * notesFromHits, hitsFromNotes, applyMelodyPreset and rotateSeqSteps. Each test gets its own
 * processor from the fixture, and expectNotes compares a NotePattern note by note with a 1e-9
 * tolerance on start and length.
 */
#include "ProcessorFixtures.h"
#include "content/FactoryMelodies.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <vector>

using namespace processor_fixtures;

namespace
{

// A size mismatch stops the comparison before the note-by-note checks.
void expectNotes (const lft::NotePattern& actual, const std::vector<lft::Note>& expected, const char* what)
{
    ASSERT_EQ (actual.notes.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual.notes[i].start, expected[i].start, 1e-9) << what << ", note " << i;
        EXPECT_NEAR (actual.notes[i].length, expected[i].length, 1e-9) << what << ", note " << i;
        EXPECT_EQ (actual.notes[i].pitch, expected[i].pitch) << what << ", note " << i;
    }
}

// Builds a NotePattern from a bar count and notes.
lft::NotePattern melody (int bars, std::vector<lft::Note> notes) { return { bars, std::move (notes) }; }

struct Melody : ::testing::Test
{
    std::unique_ptr<LofterisAudioProcessor> p = std::make_unique<LofterisAudioProcessor>();
};
} // namespace

TEST_F (Melody, SetNoteEventsCleansSortsAndMarksTheMelodyEdited)
{
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* what;
        lft::NotePattern given;
        int bars;
        std::vector<lft::Note> expected;
    };
    // Eight bars end at beat 32, so 12 bars is held to 8 and the notes at 32 and 40 go. A note of
    // length 1 at 31.99 is cut to 0.01, yet a zero-length note at 3.99 still gets 1/32, which runs
    // past beat 4. Pitches are held to plus or minus 24.
    const Case cases[] = {
        { "bars held to 8, notes from beat 32 dropped", melody (12, { { 31.0, 0.5, 0 }, { 32.0, 1.0, 0 }, { 40.0, 1.0, 0 } }), 8,
          { { 31.0, 0.5, 0 } } },
        { "bars below 1", melody (0, { { 1.0, 1.0, 3 } }), 1, { { 1.0, 1.0, 3 } } },
        { "short note raised to 1/32", melody (1, { { 0.0, 0.01, 0 } }), 1, { { 0.0, 0.03125, 0 } } },
        { "note cut at the end", melody (8, { { 31.99, 1.0, 0 } }), 8, { { 31.99, 32.0 - 31.99, 0 } } },
        { "short note at the end keeps 1/32", melody (1, { { 3.99, 0.0, 0 } }), 1, { { 3.99, 0.03125, 0 } } },
        { "pitches held to two octaves", melody (1, { { 0.0, 1.0, 30 }, { 1.0, 1.0, -30 } }), 1,
          { { 0.0, 1.0, 24 }, { 1.0, 1.0, -24 } } },
        { "sorted by start", melody (1, { { 2.0, 1.0, 2 }, { 0.5, 1.0, 1 } }), 1, { { 0.5, 1.0, 1 }, { 2.0, 1.0, 2 } } },
        { "negative, last-instant and non-finite notes dropped",
          melody (1, { { -0.5, 1.0, 0 }, { 4.0 - 1e-7, 1.0, 0 }, { notANumber, 1.0, 0 }, { 1.0, notANumber, 0 }, { 1.0, inf, 0 }, { inf, 1.0, 0 }, { 2.0, 1.0, 5 } }),
          1, { { 2.0, 1.0, 5 } } },
    };

    for (const auto& c : cases)
    {
        // The index is set to 3 before each case, so -1 afterwards shows the melody was marked
        // edited.
        p->melodyIndex = 3;
        p->setNoteEvents (c.given);
        ASSERT_NE (p->notes, nullptr);
        EXPECT_EQ (p->notes->bars, c.bars) << c.what;
        expectNotes (*p->notes, c.expected, c.what);
        EXPECT_EQ (p->melodyIndex, -1) << c.what;
    }
}

TEST_F (Melody, MelodyKeepsAtMostAsManyNotesAsTheStateReader)
{
    lft::NotePattern many { 8, {} };
    // 9000 notes 0.003 beats apart; the last starts at 26.997, inside 8 bars, so only the cap
    // removes notes.
    for (int i = 0; i < 9000; ++i)
        many.notes.push_back ({ i * 0.003, 0.1, 0 });
    p->setNoteEvents (many);
    EXPECT_EQ (p->notes->notes.size(), 8192u);
}

TEST_F (Melody, NotesFromHitsTakesTheRhythmOfTheHitsInsideTheMelody)
{
    struct Case
    {
        const char* what;
        std::shared_ptr<const lft::NotePattern> start;
        std::vector<double> hits;
        int bars;
        std::vector<lft::Note> expected;
    };
    const auto oneBar = std::make_shared<lft::NotePattern> (melody (1, { { 0.0, 1.0, 5 }, { 0.25, 1.0, 7 }, { 3.0, 1.0, 9 } }));
    const auto twoBars = std::make_shared<lft::NotePattern> (melody (2, {}));
    // In the first case the hit at 6 lies beyond the four-beat melody; the hit at 0 lasts to the
    // next hit, 0.5 beats, and the one at 0.5 runs to the bar end, 3.5 beats, with the pitches of
    // the notes at 0 and 0.25. Two hits a hair apart count once; lengths are held to 4, and the
    // hit at 6 runs to beat 8. Hits at 1 and 1.01 give a 1/32 note, then 2.99 beats.
    const Case cases[] = {
        { "hit beyond the melody ignored; pitches follow the notes", oneBar, { 0.0, 0.5, 6.0 }, 1,
          { { 0.0, 0.5, 5 }, { 0.5, 3.5, 7 } } },
        { "no melody: one bar at pitch 0", nullptr, { 1.0, 2.0 }, 1, { { 1.0, 1.0, 0 }, { 2.0, 2.0, 0 } } },
        { "lengths at most 4, doubled beats once", twoBars, { 0.0, 0.0000001, 6.0 }, 2, { { 0.0, 4.0, 0 }, { 6.0, 2.0, 0 } } },
        { "close hits give 1/32 notes", nullptr, { 1.0, 1.01 }, 1, { { 1.0, 0.03125, 0 }, { 1.01, 2.99, 0 } } },
    };

    // The build is four bars long.
    p->setParam ("length", lengthFourBars);
    for (const auto& c : cases)
    {
        std::vector<lft::Hit> hits;
        for (const double beat : c.hits)
            hits.push_back ({ beat, 0.0, 1.0f, 0.0 });
        p->setHitEvents (hits);
        p->setNotes (c.start);

        p->notesFromHits();
        ASSERT_NE (p->notes, nullptr) << c.what;
        EXPECT_EQ (p->notes->bars, c.bars) << c.what;
        expectNotes (*p->notes, c.expected, c.what);
    }

    // Nothing inside the melody: nothing changes.
    p->setHitEvents ({ { 5.0, 0.0, 1.0f, 0.0 } });
    p->setNotes (oneBar);
    // Index 4 is expected to survive because the only hit, at beat 5, lies outside the one-bar
    // melody.
    p->melodyIndex = 4;
    p->notesFromHits();
    // The very same pattern object is expected, not a rebuilt copy.
    EXPECT_EQ (p->notes, oneBar);
    EXPECT_EQ (p->melodyIndex, 4);
}

TEST_F (Melody, HitsFromNotesRepeatsTheNoteStartsOverTheBuild)
{
    p->setParam ("length", lengthFourBars);
    // The note starts at 0 and 2 repeat over four bars, giving 8 hits at 0, 2 up to 14, each with
    // hold 0.
    p->setNotes (std::make_shared<lft::NotePattern> (melody (1, { { 0.0, 1.5, 0 }, { 2.0, 0.5, 7 } })));
    p->hitsFromNotes();

    const auto hits = p->currentHitEvents();
    ASSERT_EQ (hits.size(), 8u);
    for (size_t i = 0; i < hits.size(); ++i)
    {
        EXPECT_NEAR (hits[i].beat, 2.0 * (double) i, 1e-9);
        EXPECT_EQ (hits[i].hold, 0.0);
    }

    // Without a melody, or with an empty one, the hits stay.
    for (auto empty : { std::shared_ptr<const lft::NotePattern>(), std::make_shared<const lft::NotePattern>() })
    {
        p->setNotes (empty);
        // An unchanged hitsVersion shows that no new hits were published.
        const int version = p->hitsVersion.load();
        p->hitsFromNotes();
        EXPECT_EQ (p->hitsVersion.load(), version);
        EXPECT_EQ (p->currentHitEvents().size(), 8u);
    }
}

TEST_F (Melody, FactoryMelodyIsPublishedAndSwitchesTheSequencerOn)
{
    struct Case
    {
        int type, index;
    };
    // Types -5 and 1000 are expected to map to index 9, the same as type 9.
    const Case cases[] = { { 3, 3 }, { 0, 0 }, { 9, 9 }, { -5, 9 }, { 1000, 9 } };

    // seqMode starts at 0 and must stay 0 after each factory melody.
    p->setParam ("seqMode", 0);
    for (const auto& c : cases)
    {
        p->setParam ("seqOn", 0);
        p->applyMelodyPreset (c.type);
        ASSERT_NE (p->notes, nullptr);
        expectNotes (*p->notes, melodyPattern (c.index).notes, "factory melody");
        EXPECT_EQ (p->notes->bars, melodyPattern (c.index).bars);
        EXPECT_EQ (p->melodyIndex, c.index) << c.type;
        EXPECT_EQ (plain (*p, "seqOn"), 1.0f);
        EXPECT_EQ (plain (*p, "seqMode"), 0.0f);
    }
}

TEST_F (Melody, RotationMovesTheFirstStepsWithinTheSequenceLength)
{
    struct Case
    {
        int length, steps;
        std::vector<int> expectedFirst;
    };
    // With length 4, a rotation by 1 moves the last step to the front; 5 acts as 1, 8 and INT_MIN
    // as 0, and INT_MAX as -1. Length 1 leaves the first four steps as they are, and length 16 by
    // 2 brings 14 and 15 to the front.
    const Case cases[] = {
        { 4, 1, { 3, 0, 1, 2 } },  { 4, -1, { 1, 2, 3, 0 } }, { 4, 5, { 3, 0, 1, 2 } },
        { 4, 8, { 0, 1, 2, 3 } },  { 4, INT_MIN, { 0, 1, 2, 3 } }, { 4, INT_MAX, { 1, 2, 3, 0 } },
        { 1, 3, { 0, 1, 2, 3 } },  { 16, 2, { 14, 15, 0, 1 } },
    };

    for (const auto& c : cases)
    {
        for (int i = 0; i < 16; ++i)
            p->seqSteps[i].store (i);
        p->seqPatternIndex = 2;
        p->setParam ("seqLen", (float) c.length);
        const int version = p->laneParamsVersion.load();

        p->rotateSeqSteps (c.steps);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (p->seqSteps[i].load(), c.expectedFirst[(size_t) i]) << c.length << " steps by " << c.steps;
        // Steps from the larger of the length and 4 onward must keep their values.
        for (int i = std::max (c.length, 4); i < 16; ++i)
            EXPECT_EQ (p->seqSteps[i].load(), i) << "steps beyond the length keep their values";
        EXPECT_EQ (p->seqPatternIndex, -1);
        // A rotation resets the pattern index to -1 and bumps laneParamsVersion by exactly one.
        EXPECT_EQ (p->laneParamsVersion.load(), version + 1);
    }
}

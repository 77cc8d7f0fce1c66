/*
 * Drives the processor's editing calls for hits and chops and checks what they publish. Each test
 * gets a fresh processor from the Editing fixture, and build sets pattern, length and drop gap
 * first. The hit tests read results back as beats through currentHitEvents. The chop tests read
 * the published chops pattern and its version counter. Hits are painted, set, searched and folded
 * into a step mask; chops are edited cell by cell, tiled over the build and randomized from a
 * preset.
 */
#include "ProcessorFixtures.h"
#include "engine/ChopPatterns.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

using namespace processor_fixtures;

namespace
{
// The dropGap value for a four-beat end gap, used to leave a one-bar build no room.
constexpr int gapFourBeats = 5;

struct Editing : ::testing::Test
{
    // gtest builds a new fixture for each test, so no test sees another's edits.
    std::unique_ptr<LofterisAudioProcessor> p = std::make_unique<LofterisAudioProcessor>();

    // Sets the three parameters that choose the generated hits and the build's length; each test
    // calls it before any edit.
    void build (int pattern, int length, int gap = gapNone)
    {
        p->setParam ("pattern", (float) pattern);
        p->setParam ("length", (float) length);
        p->setParam ("dropGap", (float) gap);
    }

    std::vector<double> beats() const
    {
        std::vector<double> out;
        for (const auto& hit : p->currentHitEvents())
            out.push_back (hit.beat);
        return out;
    }

    // A hit at a beat with an optional hold and its other fields zero, as input for setHitEvents.
    lft::Hit hit (double beat, double hold = 0.0) const { return { beat, 0.0, 0.0f, hold }; }
};

// Compares in order, so expectations are written in ascending beat order, as the processor returns
// them.
void expectBeats (const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-9) << what << ", hit " << i;
}
} // namespace

//==============================================================================
TEST_F (Editing, PaintingAddsAndRemovesHitsOnItsGrid)
{
    struct Case
    {
        const char* what;
        std::vector<lft::Hit> start;
        double from, to, grid;
        bool on;
        std::vector<double> expected;
    };
    // A 3-to-1 range runs from 1 to 3 and includes the cell at 3. A grid of 0.01 becomes 0.03125,
    // so 1.0 to 1.05 gives 1.0 and 1.03125. The hit at 1.1 sits in the 1.0 cell, so only 1.5 is
    // added. A hold from 0 to 4 blocks cells 0 to 3.5 but not 4.0. Turning off cell 1.0 on a 0.25
    // grid removes 1.0 and 1.2 but keeps 1.25. A four-bar build ends at beat 16, so only 15 and
    // 15.5 fit.
    const Case cases[] = {
        { "backwards range, later cell included", {}, 3.0, 1.0, 0.5, true, { 1.0, 1.5, 2.0, 2.5, 3.0 } },
        { "grid below 1/32 uses 1/32", {}, 1.0, 1.05, 0.01, true, { 1.0, 1.03125 } },
        { "near hits are kept, not doubled", { hit (1.1) }, 1.0, 1.9, 0.5, true, { 1.1, 1.5 } },
        { "held hit blocks its cells", { hit (0.0, 4.0) }, 0.0, 4.0, 0.5, true, { 0.0, 4.0 } },
        { "off removes the one cell", { hit (0.75), hit (1.0), hit (1.2), hit (1.25) }, 1.0, 1.0, 0.25, false, { 0.75, 1.25 } },
        { "off keeps a hold that starts earlier", { hit (0.5, 2.0), hit (1.5) }, 1.0, 2.0, 0.5, false, { 0.5 } },
        { "range beyond the build is cut", {}, 15.0, 40.0, 0.5, true, { 15.0, 15.5 } },
    };

    build (3, lengthFourBars);
    for (const auto& c : cases)
    {
        p->setHitEvents (c.start);
        p->paintHits (c.from, c.to, c.grid, c.on);
        expectBeats (beats(), c.expected, c.what);
        for (const auto& h : p->currentHitEvents())
        {
            // The hits at 0.0 and 0.5 are the held ones the cases start with; any other hit came
            // from painting and must carry no hold.
            if (std::abs (h.beat - 0.0) > 1e-9 && std::abs (h.beat - 0.5) > 1e-9)
            {
                EXPECT_EQ (h.hold, 0.0) << c.what << ": painted hits are one-shots";
            }
        }
    }
}

TEST_F (Editing, PaintingOnAGeneratedPatternKeepsItsHits)
{
    build (19, lengthOneBar);  // "Steady 1/8"
    const auto generated = beats();
    ASSERT_FALSE (p->hasCustomHits());

    // The first paint turns the generated hits into custom hits and adds 0.25 to them.
    p->paintHits (0.25, 0.25, 0.25, true);

    EXPECT_TRUE (p->hasCustomHits());
    auto expected = generated;
    expected.push_back (0.25);
    std::sort (expected.begin(), expected.end());
    expectBeats (beats(), expected, "generated plus painted");
}

TEST_F (Editing, HitEventsStayInsideTheBuildWithTheirVelocityRule)
{
    build (3, lengthFourBars);
    // In the 16-beat build, -0.5 and 16.0 fall outside and are dropped. A hold of 100 is cut to 15
    // so it ends at beat 16, and a negative hold becomes 0.
    p->setHitEvents ({ hit (-0.5), hit (16.0), hit (1.0, 100.0), hit (2.0, -1.0) });
    const auto kept = p->currentHitEvents();
    ASSERT_EQ (kept.size(), 2u);
    EXPECT_EQ (kept[0].hold, 15.0);
    EXPECT_EQ (kept[1].hold, 0.0);

    std::vector<lft::Hit> many;
    for (int i = 0; i < 5; ++i)
        many.push_back (hit (i * 1.5));

    build (20, lengthFourBars);
    p->setHitEvents (many);
    for (const auto& h : p->currentHitEvents())
        EXPECT_FLOAT_EQ (h.velocity, std::fmod (h.beat, 1.0) == 0.0 ? 0.91f : 0.85f) << h.beat;

    build (3, lengthFourBars);
    p->setHitEvents (many);
    const auto rising = p->currentHitEvents();
    // Pattern 3 instead raises velocity from the first hit to the last.
    EXPECT_LT (rising.front().velocity, rising.back().velocity);
}

TEST_F (Editing, HitEventsKeepAtMostAsManyHitsAsAGenerator)
{
    build (3, 5);  // 32 bars
    std::vector<lft::Hit> many;
    for (int i = 0; i < 9000; ++i)
        many.push_back (hit (i / 128.0));
    p->setHitEvents (many);
    // 9000 hits 1/128 beat apart span about 70 beats, all inside a 128-beat build, so only the cap
    // of 8192 removes any.
    EXPECT_EQ (p->currentHitEvents().size(), 8192u);
}

TEST_F (Editing, FindsTheNearestHitWithHoldsAndTies)
{
    build (3, lengthFourBars);
    p->setHitEvents ({ hit (1.0), hit (2.0, 1.0), hit (5.0), hit (6.0) });

    struct Case { double beat, tolerance; int index; };
    const Case cases[] = {
        { 2.5, 0.1, 1 },    // inside the hold: distance 0
        { 0.95, 0.1, 0 },   // before a hit
        { 3.05, 0.1, -1 },  // after the hold the distance runs from the hit's start
        { 5.5, 0.5, 2 },    // tie between 5.0 and 6.0: the earlier wins
        { 4.0, 0.5, -1 },
        { 1.2, 0.2, 0 },    // exactly at the tolerance
    };
    // Returns the index of the nearest hit within the tolerance, or -1. At 4.0 the nearest start,
    // 5.0, is a beat away, and the hit at 2.0 is measured from its start once past its hold, so
    // none is found.
    for (const auto& c : cases)
        EXPECT_EQ (p->findHitAt (c.beat, c.tolerance), c.index) << c.beat;
}

TEST_F (Editing, StepMaskFoldsSixteenthsAndSkipsTheEndGap)
{
    build (3, lengthTwoBars, 3);  // end gap of one beat
    // Two bars less a one-beat end gap leave beats 0 to 7, so 7.5 is skipped. 0.75 is sixteenth 3,
    // and 4.75 is sixteenth 19, which folds onto step 3 of 16.
    p->setHitEvents ({ hit (0.75), hit (4.75), hit (7.5) });

    const auto mask = p->hitStepMask (16);
    ASSERT_EQ (mask.size(), 16u);
    for (size_t i = 0; i < mask.size(); ++i)
        EXPECT_EQ (mask[i], i == 3) << i;

    // A step count of zero or below still yields a one-step mask.
    EXPECT_EQ (p->hitStepMask (0).size(), 1u);
    EXPECT_EQ (p->hitStepMask (-5).size(), 1u);
}

TEST_F (Editing, HitCountersMoveOnlyWhenAPatternIsPublished)
{
    build (3, lengthFourBars);
    ASSERT_EQ (p->hits, nullptr);

    const int before = p->hitsVersion.load();
    // With no custom list to reset nothing is published, so the version stays.
    p->resetHits();
    EXPECT_EQ (p->hitsVersion.load(), before);

    // Clearing publishes an empty custom list, which counts as custom hits, and it publishes again
    // even when the list is already empty.
    p->clearHits();
    EXPECT_EQ (p->hitsVersion.load(), before + 1);
    EXPECT_TRUE (p->hasCustomHits());
    EXPECT_TRUE (p->currentHitEvents().empty());

    p->clearHits();
    EXPECT_EQ (p->hitsVersion.load(), before + 2);

    // Resetting a custom list publishes null and brings back the generated hits.
    p->resetHits();
    EXPECT_EQ (p->hitsVersion.load(), before + 3);
    EXPECT_EQ (p->hits, nullptr);
    EXPECT_FALSE (p->currentHitEvents().empty());
}

TEST_F (Editing, OneLongHitIsAtLeastASixteenth)
{
    build (3, lengthOneBar, gapFourBeats);
    // A one-bar build with a four-beat end gap would give the hit no length, so its hold is raised
    // to a sixteenth, 0.25 beats.
    p->setOneLongHit();
    const auto events = p->currentHitEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].hold, 0.25);
}

//==============================================================================
TEST_F (Editing, ChopEditsSetAndClearRows)
{
    build (3, lengthOneBar);
    p->setChopCells ({});
    for (int step = 0; step < 16; ++step)
        p->editChops (step, step, 2, 0);  // every step: repeat 1/16 in row 0
    p->editChops (0, 15, 7, 99);          // reverse into row 2, whatever row is passed

    p->editChops (5, 2, 0, -1);  // clears every row of steps 2..5
    p->editChops (0, 3, 5, 0);   // pitch -12 into row 1 with threshold 0
    p->editChops (8, 9, 0, 0);   // clears row 0 only
    p->editChops (10, 10, 0, 7); // a row beyond those in use changes nothing
    p->editChops (-4, -1, 2, 0); // an empty range still publishes

    // Row 0 holds action 2 except on the cleared steps 2 to 5 and on steps 8 and 9, cleared in row
    // 0 only. Row 1 holds action 5 on steps 0 to 3, set after the clear. Row 2 holds action 7
    // except on steps 2 to 5.
    const auto chops = p->chops;
    ASSERT_NE (chops, nullptr);
    ASSERT_EQ (chops->steps.size(), 16u);
    for (int step = 0; step < 16; ++step)
    {
        const auto& s = chops->steps[(size_t) step];
        const bool cleared = step >= 2 && step <= 5;
        EXPECT_EQ (s.action[0], cleared || step == 8 || step == 9 ? 0 : 2) << step;
        EXPECT_EQ (s.action[1], step <= 3 ? 5 : 0) << step;
        EXPECT_EQ (s.action[2], cleared ? 0 : 7) << step;
        EXPECT_EQ (s.threshold, 0.0f) << step;
    }
}

TEST_F (Editing, ChopCellsRepeatOverTheBuildKeepPresetAndRaiseTheAmount)
{
    build (3, lengthEightBars);
    // setChopCells must carry this pattern's preset and seed into the one it publishes.
    auto current = std::make_shared<lft::ChopPattern>();
    current->preset = 7;
    current->seed = 1234;
    current->steps.resize (16);
    p->setChops (current);

    std::vector<lft::ChopStep> cells (16);
    cells[3].action[0] = 1;

    struct Case { float glitchBefore, glitchAfter; };
    // A glitch amount of 0.2 is left as it is, while 0 is raised to 0.8.
    for (const auto c : { Case { 0.2f, 0.2f }, Case { 0.0f, 0.8f } })
    {
        p->setParam ("glitch", c.glitchBefore);
        const int chopsBefore = p->chopsVersion.load();
        p->setChopCells (cells);

        const auto chops = p->chops;
        // Eight bars tile the 16 cells eight times into 128 steps, with the action on each step
        // whose index mod 16 is 3.
        ASSERT_EQ (chops->steps.size(), 128u);
        EXPECT_EQ (chops->preset, 7);
        EXPECT_EQ (chops->seed, 1234);
        for (size_t i = 0; i < chops->steps.size(); ++i)
            EXPECT_EQ (chops->steps[i].action[0], i % 16 == 3 ? 1 : 0) << i;
        EXPECT_NEAR (plain (*p, "glitch"), c.glitchAfter, 1e-6f);
        EXPECT_EQ (p->chopsVersion.load(), chopsBefore + 1);
    }

    // Clearing removes the pattern from both the processor and its engine.
    p->clearChops();
    EXPECT_EQ (p->chops, nullptr);
    EXPECT_EQ (p->engine.chopPattern, nullptr);
}

TEST_F (Editing, RandomChopsRegenerateThePresetWithANewSeedAndFillTheChopLane)
{
    build (3, lengthTwoBars);
    p->setParam ("glitch", 0.0f);

    lft::ChopPattern seven;
    // The arguments are preset, bars and seed; the loop regenerates with the drawn seed to check
    // each randomized pattern.
    generateChopPattern (7, 2, 99, seven);
    p->setChops (std::make_shared<lft::ChopPattern> (seven));

    std::set<int32_t> seeds;
    for (int i = 0; i < 4; ++i)
    {
        // -1 keeps the current preset, 7, and draws a new seed; the steps must equal a fresh
        // generation with that seed.
        p->randomizeChops (-1);
        ASSERT_NE (p->chops, nullptr);
        EXPECT_EQ (p->chops->preset, 7);
        EXPECT_EQ (p->chops->steps.size(), 32u);
        lft::ChopPattern again;
        generateChopPattern (7, 2, p->chops->seed, again);
        for (size_t s = 0; s < again.steps.size(); ++s)
            EXPECT_EQ (std::memcmp (again.steps[s].action, p->chops->steps[s].action, 8), 0);
        seeds.insert (p->chops->seed);
    }
    EXPECT_GT (seeds.size(), 1u);
    EXPECT_NEAR (plain (*p, "glitch"), 0.8f, 1e-6f);
    // Randomizing also marks lane 12 custom and fills every one of its values with 1.0.
    EXPECT_TRUE (p->laneCustom[12].load());
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        ASSERT_EQ (p->lanes[12][i].load(), 1.0f);

    std::set<int> presets;
    for (int i = 0; i < 200; ++i)
    {
        // Without a current pattern, -1 picks the preset too; 200 draws must stay within 1 to 22
        // and reach more than 10 presets.
        p->setChops (nullptr);
        p->randomizeChops (-1);
        presets.insert (p->chops->preset);
    }
    EXPECT_GE (*presets.begin(), 1);
    EXPECT_LE (*presets.rbegin(), 22);
    EXPECT_GT (presets.size(), 10u);

    p->randomizeChops (3);
    EXPECT_EQ (p->chops->preset, 3);
}

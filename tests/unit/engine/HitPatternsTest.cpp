/*
 * Checks the functions that turn a pattern number and a build length into hits. generateHitPattern
 * fills a caller-owned list for a factory pattern. finaliseHits sorts and merges beats and gives
 * each hit its length and velocity. generateRateHits lays an even grid whose spacing comes from
 * the hit-rate lane, and rateFingerprint sums up the inputs that grid depends on. The helpers
 * convert bars to beats at four beats a bar, pull the beats out of a list and compare lists within
 * 1e-6. Expectations come from a per-pattern summary table, from exact short lists, and from rules
 * every list must keep whatever its pattern.
 */
#include "engine/HitPatterns.h"
#include "engine/LaneEvaluation.h"
#include "engine/ChoiceLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>

namespace
{
using Hits = std::vector<lft::Hit>;

// Builds a fresh list on every call and passes bars times four as the build length in beats, so
// one bar is a 4-beat build and 32 bars a 128-beat one.
Hits hitsOf (int pattern, int bars)
{
    Hits hits;
    generateHitPattern (pattern, bars * 4.0, hits);
    return hits;
}

std::vector<double> beatsOf (const Hits& hits)
{
    std::vector<double> beats;
    for (const auto& h : hits)
        beats.push_back (h.beat);
    return beats;
}

// The size is asserted before the loop so that a short list stops the check instead of being
// indexed past its end. Beats are compared within 1e-6 because several expected values are written
// rounded to six decimals.
void expectBeats (const Hits& hits, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ (hits.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (hits[i].beat, expected[i], 1.0e-6) << what << " hit " << i;
}

// One row of expected results for a pattern at one length. beatSum catches a hit that moved while
// the count and both ends stayed the same. maxVelocity is the loudest hit anywhere in the list,
// not only at its ends.
struct PatternRow
{
    int pattern;
    int bars;
    std::size_t count;
    double firstBeat;
    double lastBeat;
    double beatSum;
    float firstVelocity;
    float lastVelocity;
    float maxVelocity;
};

// Counts, ends, beat sums and velocities of every factory pattern at 1, 4 and 32 bars.
const PatternRow patternRows[] = {
    {  0,  1,  13, 0.00000, 3.875000, 33.000000, 0.66000f, 0.93906f, 0.93906f },
    {  0,  4,  52, 0.00000, 15.875000, 552.000000, 0.66000f, 0.94727f, 0.98812f },
    {  0, 32, 416, 0.00000, 127.875000, 35776.000000, 0.66000f, 0.94966f, 1.00000f },
    {  1,  1,  16, 0.00000, 3.750000, 30.000000, 0.66000f, 0.92812f, 0.92812f },
    {  1,  4,  64, 0.00000, 15.750000, 504.000000, 0.66000f, 0.94453f, 0.98812f },
    {  1, 32, 512, 0.00000, 127.750000, 32704.000000, 0.66000f, 0.94932f, 1.00000f },
    {  2,  1,  20, 0.00000, 3.916667, 50.916667, 0.66000f, 0.94271f, 0.94271f },
    {  2,  4,  78, 0.00000, 15.916667, 832.000000, 0.66000f, 0.94818f, 0.98813f },
    {  2, 32, 624, 0.00000, 127.916667, 53696.000000, 0.66000f, 0.94977f, 1.00000f },
    {  3,  1,   9, 0.00000, 3.875330, 24.995448, 0.66000f, 0.93909f, 0.93909f },
    {  3,  4,  42, 0.00000, 15.893986, 472.023637, 0.66000f, 0.94768f, 0.94768f },
    {  3, 32, 345, 0.00000, 127.893028, 31154.905060, 0.66000f, 0.94971f, 0.94971f },
    {  4,  1,  10, 0.00000, 3.875000, 24.375000, 0.66000f, 0.93906f, 0.93906f },
    {  4,  4,  38, 0.00000, 15.875000, 387.500000, 0.66000f, 0.94727f, 0.98812f },
    {  4, 32, 304, 0.00000, 127.875000, 25164.000000, 0.66000f, 0.94966f, 1.00000f },
    {  5,  1,   9, 0.50000, 3.875000, 23.875000, 0.64375f, 0.93906f, 0.93906f },
    {  5,  4,  36, 0.50000, 15.875000, 394.000000, 0.61094f, 0.94727f, 0.98812f },
    {  5, 32, 288, 0.50000, 127.875000, 25440.000000, 0.60137f, 0.94966f, 1.00000f },
    {  6,  1,  16, 0.00000, 3.875000, 36.000000, 0.66000f, 0.93906f, 0.93906f },
    {  6,  4,  64, 0.00000, 15.875000, 594.000000, 0.66000f, 0.94727f, 0.98812f },
    {  6, 32, 512, 0.00000, 127.875000, 38352.000000, 0.66000f, 0.94966f, 1.00000f },
    {  7,  1,   4, 0.00000, 3.500000, 8.500000, 0.66000f, 0.90625f, 0.92250f },
    {  7,  4,  10, 0.00000, 15.500000, 106.000000, 0.66000f, 0.93906f, 0.98812f },
    {  7, 32,  80, 0.00000, 127.500000, 7232.000000, 0.66000f, 0.94863f, 1.00000f },
    {  8,  1,  18, 0.00000, 3.875000, 37.791900, 0.66000f, 0.93906f, 0.93906f },
    {  8,  4,  72, 0.00000, 15.875000, 625.167600, 0.66000f, 0.94727f, 0.98812f },
    {  8, 32, 576, 0.00000, 127.875000, 40393.340800, 0.66000f, 0.94966f, 1.00000f },
    {  9,  1,   9, 0.00000, 3.875000, 23.375000, 0.66000f, 0.93906f, 0.93906f },
    {  9,  4,  33, 0.00000, 15.875000, 377.500000, 0.66000f, 0.94727f, 0.98812f },
    {  9, 32, 264, 0.00000, 127.875000, 24636.000000, 0.66000f, 0.94966f, 1.00000f },
    { 10,  1,  13, 0.00000, 3.875000, 33.000000, 0.66000f, 0.93906f, 0.93906f },
    { 10,  4,  50, 0.00000, 15.875000, 537.500000, 0.66000f, 0.94727f, 0.98812f },
    { 10, 32, 388, 0.00000, 127.875000, 33956.000000, 0.66000f, 0.94966f, 1.00000f },
    { 11,  1,   4, 0.00000, 3.581440, 7.933440, 0.66000f, 0.91338f, 0.91338f },
    { 11,  4,  32, 0.00000, 15.895360, 335.733760, 0.66000f, 0.94771f, 0.98812f },
    { 11, 32, 256, 0.00000, 127.895360, 21501.870080, 0.66000f, 0.94971f, 1.00000f },
    { 12,  1,   7, 0.00000, 3.875000, 17.125000, 0.66000f, 0.93906f, 0.93906f },
    { 12,  4,  26, 0.00000, 15.875000, 272.000000, 0.66000f, 0.94727f, 0.98812f },
    { 12, 32, 208, 0.00000, 127.875000, 17856.000000, 0.66000f, 0.94966f, 1.00000f },
    { 13,  1,  10, 0.00000, 3.875000, 26.500000, 0.66000f, 0.93906f, 0.93906f },
    { 13,  4,  38, 0.00000, 15.875000, 444.000000, 0.66000f, 0.94727f, 0.98812f },
    { 13, 32, 304, 0.00000, 127.875000, 28864.000000, 0.66000f, 0.94966f, 1.00000f },
    { 14,  1,  16, 0.00000, 3.947680, 41.933440, 0.66000f, 0.94542f, 0.94542f },
    { 14,  4,  64, 0.00000, 15.947680, 671.733760, 0.66000f, 0.94886f, 0.98812f },
    { 14, 32, 512, 0.00000, 127.947680, 43005.870080, 0.66000f, 0.94986f, 1.00000f },
    { 15,  1,   4, 0.00000, 3.581440, 6.392320, 0.66000f, 0.91338f, 0.91338f },
    { 15,  4,  32, 0.00000, 15.895360, 329.569280, 0.66000f, 0.94771f, 0.98812f },
    { 15, 32, 256, 0.00000, 127.895360, 21452.554240, 0.66000f, 0.94971f, 1.00000f },
    { 16,  1,   4, 0.00000, 3.343760, 7.235760, 0.66000f, 0.89258f, 0.89258f },
    { 16,  4,  20, 0.00000, 15.835940, 224.943040, 0.66000f, 0.94641f, 0.98812f },
    { 16, 32, 160, 0.00000, 127.835940, 14567.544320, 0.66000f, 0.94955f, 1.00000f },
    { 17,  1,   9, 0.00000, 3.875000, 24.000000, 0.66000f, 0.93906f, 0.93906f },
    { 17,  4,  36, 0.00000, 15.875000, 408.000000, 0.66000f, 0.94727f, 0.98812f },
    { 17, 32, 288, 0.00000, 127.875000, 26560.000000, 0.66000f, 0.94966f, 1.00000f },
    { 18,  1,  10, 0.00000, 3.875000, 21.625000, 0.66000f, 0.93906f, 0.93906f },
    { 18,  4,  40, 0.00000, 15.875000, 370.000000, 0.66000f, 0.94727f, 0.98812f },
    { 18, 32, 320, 0.00000, 127.875000, 24128.000000, 0.66000f, 0.94966f, 1.00000f },
    { 19,  1,   8, 0.00000, 3.500000, 14.000000, 0.91000f, 0.85000f, 0.91000f },
    { 19,  4,  32, 0.00000, 15.500000, 248.000000, 0.91000f, 0.85000f, 0.91000f },
    { 19, 32, 256, 0.00000, 127.500000, 16320.000000, 0.91000f, 0.85000f, 0.91000f },
    { 20,  1,   4, 0.00000, 3.000000, 6.000000, 0.91000f, 0.91000f, 0.91000f },
    { 20,  4,  16, 0.00000, 15.000000, 120.000000, 0.91000f, 0.91000f, 0.91000f },
    { 20, 32, 128, 0.00000, 127.000000, 8128.000000, 0.91000f, 0.91000f, 0.91000f },
    { 21,  1,   4, 0.50000, 3.500000, 8.000000, 0.85000f, 0.85000f, 0.85000f },
    { 21,  4,  16, 0.50000, 15.500000, 128.000000, 0.85000f, 0.85000f, 0.85000f },
    { 21, 32, 128, 0.50000, 127.500000, 8192.000000, 0.85000f, 0.85000f, 0.85000f },
    { 22,  1,   6, 0.00000, 3.500000, 10.500000, 0.91000f, 0.85000f, 0.91000f },
    { 22,  4,  24, 0.00000, 15.500000, 186.000000, 0.91000f, 0.85000f, 0.91000f },
    { 22, 32, 192, 0.00000, 127.500000, 12240.000000, 0.91000f, 0.85000f, 0.91000f },
    { 23,  1,   3, 0.00000, 3.000000, 4.500000, 0.91000f, 0.91000f, 0.91000f },
    { 23,  4,  10, 0.00000, 14.000000, 71.000000, 0.91000f, 0.91000f, 0.91000f },
    { 23, 32,  80, 0.00000, 126.000000, 5048.000000, 0.91000f, 0.91000f, 0.91000f },
};

// Fills every point of the hit-rate lane with one value and marks the lane as drawn.
// generateRateHits then reads these points rather than the default line it uses for an undrawn
// lane.
std::unique_ptr<LaneCurves> rateLanes (float hitRateValue)
{
    auto lanes = std::make_unique<LaneCurves>();
    auto& lane = lanes->values[laneIndex::hitRate];
    std::fill (std::begin (lane), std::end (lane), hitRateValue);
    lanes->custom[laneIndex::hitRate] = true;
    return lanes;
}
} // namespace

TEST (HitPatterns, FactoryPatternsGiveTheirHitsAtEveryLength)
{
    for (const auto& row : patternRows)
    {
        const auto hits = hitsOf (row.pattern, row.bars);
        const auto beats = beatsOf (hits);
        // Asserting the count first ends the test before front() and back() are read on a list of
        // the wrong size, including an empty one.
        ASSERT_EQ (hits.size(), row.count) << "pattern " << row.pattern << " bars " << row.bars;
        EXPECT_NEAR (hits.front().beat, row.firstBeat, 1.0e-6) << row.pattern << "/" << row.bars;
        EXPECT_NEAR (hits.back().beat, row.lastBeat, 1.0e-6) << row.pattern << "/" << row.bars;
        // The sum gets a looser tolerance than single beats because it accumulates hundreds of
        // doubles.
        EXPECT_NEAR (std::accumulate (beats.begin(), beats.end(), 0.0), row.beatSum, 1.0e-5)
            << row.pattern << "/" << row.bars;
        EXPECT_NEAR (hits.front().velocity, row.firstVelocity, 1.0e-5) << row.pattern << "/" << row.bars;
        EXPECT_NEAR (hits.back().velocity, row.lastVelocity, 1.0e-5) << row.pattern << "/" << row.bars;
        // Every velocity rule in these tests gives values well above zero, so starting the running
        // maximum at zero cannot hide the real loudest hit.
        float loudest = 0.0f;
        for (const auto& h : hits)
            loudest = std::max (loudest, h.velocity);
        EXPECT_NEAR (loudest, row.maxVelocity, 1.0e-5) << row.pattern << "/" << row.bars;
    }
}

TEST (HitPatterns, ShortBuildsGiveTheirExactHitLists)
{
    // Pattern 0 over one bar halves its gaps as it goes: one beat, then half beats from beat 1,
    // quarter beats from beat 2 and eighth beats over the last half beat. Its 13 beats add to 33,
    // as in the first row of the table.
    const std::vector<double> roll = { 0, 1, 1.5, 2, 2.25, 2.5, 2.75, 3, 3.25, 3.5, 3.625, 3.75, 3.875 };
    expectBeats (hitsOf (0, 1), roll, "Roll Accelerate");
    // Over one and two bars, pattern 10 yields exactly pattern 0's beats; only the 4-bar case
    // below differs.
    expectBeats (hitsOf (10, 1), roll, "Roll & Break, 1 bar");
    expectBeats (hitsOf (10, 2), beatsOf (hitsOf (0, 2)), "Roll & Break, 2 bars");
    // The gaps shrink at every hit: 2, 0.5, about 0.354, 0.277, 0.228, and so on down to about
    // 0.151 before the last hit.
    expectBeats (hitsOf (3, 1), { 0, 2, 2.5, 2.853553, 3.130263, 3.358680, 3.553649, 3.723973, 3.875330 },
                 "Exponential Rush");
    // Each gap is 0.72 of the one before: 1.6, then 1.152, then 0.82944.
    expectBeats (hitsOf (11, 1), { 0, 1.6, 2.752, 3.58144 }, "Bouncing Ball");
    // The same three gaps as Bouncing Ball in reverse order (0.82944, 1.152, 1.6), ending on the
    // same beat 3.58144.
    expectBeats (hitsOf (15, 1), { 0, 0.82944, 1.98144, 3.58144 }, "Reverse Bounce");
    // Gaps of 1.4, 1.092 and 0.85176, each 0.78 of the one before.
    expectBeats (hitsOf (16, 1), { 0, 1.4, 2.492, 3.34376 }, "Long Bounce");
    // Four hits in each of four sections starting at beats 0, 2, 3 and 3.5. Inside each section
    // the gaps shrink by 0.72, starting from 0.8 in the two-beat section and from 0.4, 0.2 and 0.2
    // in the shorter ones.
    expectBeats (hitsOf (14, 1), { 0, 0.8, 1.376, 1.79072, 2, 2.4, 2.688, 2.89536, 3, 3.2, 3.344, 3.44768, 3.5,
                                     3.7, 3.844, 3.94768 },
                 "Double Bounce");
    // Three hits: two on whole beats and one halfway between them.
    expectBeats (hitsOf (23, 1), { 0, 1.5, 3 }, "Steady Clave");
    expectBeats (hitsOf (22, 1), { 0, 0.75, 1.5, 2, 2.75, 3.5 }, "Steady 3-3-2");
    // A pair in every half beat up to beat 3, one hit on the half beat and one 0.2917 after it,
    // then four hits 0.125 apart over the last half beat. The 18 beats add to 37.7919, the table's
    // sum for pattern 8 at one bar.
    expectBeats (hitsOf (8, 1), { 0, 0.2917, 0.5, 0.7917, 1, 1.2917, 1.5, 1.7917, 2, 2.2917, 2.5, 2.7917, 3,
                                    3.2917, 3.5, 3.625, 3.75, 3.875 },
                 "Swing 1/16");

    // Over 4 bars the break takes out beats 7 and 7.5 only; the last quarter keeps its roll.
    auto full = beatsOf (hitsOf (0, 4));
    // The comparison is exact, so the removed beats must match pattern 0's values bit for bit.
    // Otherwise nothing is erased and the size check below fails.
    std::erase_if (full, [] (double b) { return b == 7.0 || b == 7.5; });
    expectBeats (hitsOf (10, 4), full, "Roll & Break, 4 bars");
}

// For every pattern up to choices::ratePatternIndex and every length in choices::lengthBars,
// checks the rules shared by all lists. Beats lie inside [0, total) and are at least 1e-4 apart.
// Each length runs to the next beat or to the build end, there is no hold, and velocity is set by
// position.
TEST (HitPatterns, EveryListIsSortedInsideTheBuildWithLengthsAndVelocities)
{
    for (int pattern = 0; pattern <= choices::ratePatternIndex; ++pattern)
        for (const int bars : choices::lengthBars)
        {
            const double total = bars * 4.0;
            const auto hits = hitsOf (pattern, bars);
            ASSERT_FALSE (hits.empty()) << pattern;
            for (std::size_t i = 0; i < hits.size(); ++i)
            {
                const auto& h = hits[i];
                // The last hit has no successor, so its length is measured to the build end; for
                // pattern 0 at one bar that is 4 − 3.875 = 0.125.
                const double next = i + 1 < hits.size() ? hits[i + 1].beat : total;
                EXPECT_GE (h.beat, 0.0);
                EXPECT_LT (h.beat, total);
                // The 1e-4 floor is the same distance under which finaliseHits merges beats in the
                // test below.
                EXPECT_GE (next - h.beat, 1.0e-4) << pattern << "/" << bars << " hit " << i;
                EXPECT_DOUBLE_EQ (h.length, next - h.beat);
                EXPECT_EQ (h.hold, 0.0);
                // A beat counts as on the beat within 1e-6 of a whole number: 3.0000005 is on,
                // 3.00001 is not, as the finaliseHits cases below also expect.
                const bool onBeat = std::abs (h.beat - std::round (h.beat)) < 1.0e-6;
                // Velocity rises from 0.6 by 0.35 times the fraction of the build already passed,
                // plus 0.06 on whole beats, capped at 1. Beat 0 gives 0.66, and beat 3.875 of a
                // 4-beat build gives 0.6 + 0.35 × 0.96875 ≈ 0.93906: the table's first and last
                // velocities for one bar. Beat 127 of 128 reaches about 1.007 and is capped to 1.
                const float rising = std::min (1.0f, 0.6f + 0.35f * (float) (h.beat / total) + (onBeat ? 0.06f : 0.0f));
                // Steady patterns ignore position and use only 0.91 on whole beats and 0.85
                // elsewhere.
                const float expected = isSteadyPattern (pattern) ? (onBeat ? 0.91f : 0.85f) : rising;
                EXPECT_NEAR (h.velocity, expected, 1.0e-6) << pattern << "/" << bars << " hit " << i;
            }
        }
}

// Pattern numbers outside the generator's list, and build lengths that are zero, negative, NaN or
// infinite, must leave the list empty rather than keep what it held.
TEST (HitPatterns, PatternNumbersOutsideTheListAndEmptyBuildsGiveNoHits)
{
    // Starting with one hit in the list shows the generator actively clears it; an untouched empty
    // list would pass the same checks.
    Hits hits { lft::Hit { 1.0 } };
    for (const int pattern : { -1, 25, 1000 })
    {
        generateHitPattern (pattern, 16.0, hits);
        EXPECT_TRUE (hits.empty()) << pattern;
    }
    for (const double total : { 0.0, -4.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity() })
        for (int pattern = 0; pattern <= choices::ratePatternIndex; ++pattern)
        {
            generateHitPattern (pattern, total, hits);
            EXPECT_TRUE (hits.empty()) << pattern << " over " << total;
        }

    // Through generateHitPattern, the rate pattern gives the same beats as pattern 19 at four
    // bars: a plain grid with no lane input.
    expectBeats (hitsOf (choices::ratePatternIndex, 4), beatsOf (hitsOf (19, 4)), "rate pattern as a plain grid");
    EXPECT_TRUE (isSteadyPattern (19) && isSteadyPattern (24));
    EXPECT_FALSE (isSteadyPattern (18) || isSteadyPattern (25) || isSteadyPattern (-1));
}

// A billion-beat build must stop at maxPatternHits while still yielding well over 100 hits,
// checked for seven patterns of different shapes.
TEST (HitPatterns, AnAbsurdBuildLengthStopsAtTheHitLimit)
{
    for (const int pattern : { 1, 3, 6, 8, 15, 16, 22 })
    {
        const auto hits = [pattern] { Hits h; generateHitPattern (pattern, 1.0e9, h); return h; }();
        EXPECT_LE (hits.size(), maxPatternHits) << pattern;
        EXPECT_GT (hits.size(), 100u) << pattern;
    }
}

// Reserving maxPatternHits up front and then comparing data() shows that no generator reallocated.
// Every factory pattern at 128 beats, a billion-beat build and a fast unsynced rate grid over 32
// bars must all fit in the reserved storage.
TEST (HitPatterns, GeneratorsNeverGrowAListReservedToTheLimit)
{
    Hits hits;
    hits.reserve (maxPatternHits);
    const auto* storage = hits.data();

    for (int pattern = 0; pattern <= choices::ratePatternIndex; ++pattern)
        generateHitPattern (pattern, 128.0, hits);
    generateHitPattern (1, 1.0e9, hits);

    const auto lanes = rateLanes (1.0f);
    EngineParams p;
    p.bars = 32;
    p.hitSync = false;
    // At tempo 20 with the lane at 1 and no sync, the grid is at its densest, as the rate test
    // below shows: 1/64-beat spacing over 128 beats, held back by the 4096-hit stop.
    generateRateHits (p, *lanes, 20.0, hits);

    // A moved data() pointer or a grown capacity would mean a generator allocated.
    EXPECT_EQ (hits.data(), storage);
    EXPECT_EQ (hits.capacity(), maxPatternHits);
}

// finaliseHits receives unsorted beats with a NaN and two near-duplicates. It must drop the NaN,
// sort, merge, and give each kept hit its length, velocity and original hold.
TEST (HitPatterns, FinalisingMergesNearDuplicatesAndSetsLengthsAndVelocities)
{
    Hits hits;
    // Every input carries a hold of 0.25, which the checks below expect to survive on the first
    // kept hit.
    for (const double b : { 2.0, 1.00012, 1.0, 1.00006, 6.5, std::numeric_limits<double>::quiet_NaN(), 2.00009 })
        hits.push_back (lft::Hit { b, 0.0, 0.0f, 0.25 });
    finaliseHits (hits, 8.0, false);

    // 1.00006 lies within 1e-4 of the kept 1.0; 1.00012 does not, though it is near 1.00006.
    expectBeats (hits, { 1.0, 1.00012, 2.0, 6.5 }, "merged");
    // The real gap from 1.0 to 1.00012 is only 0.00012 beat.
    EXPECT_NEAR (hits[0].length, 0.001, 1.0e-9); // at least 0.001 beat
    EXPECT_NEAR (hits[1].length, 2.0 - 1.00012, 1.0e-9);
    // 2.0 runs to 6.5 because 2.00009 was merged into it; 6.5 then runs to the build end at 8.
    EXPECT_NEAR (hits[2].length, 4.5, 1.0e-9);
    EXPECT_NEAR (hits[3].length, 1.5, 1.0e-9);
    EXPECT_EQ (hits[0].hold, 0.25);
    // 0.6 + 0.35 × 1/8 + 0.06 = 0.70375. Beat 1.00012 is not within 1e-6 of a whole beat, so the
    // next hit gets no 0.06.
    EXPECT_NEAR (hits[0].velocity, 0.6f + 0.35f / 8.0f + 0.06f, 1.0e-6);
    EXPECT_NEAR (hits[1].velocity, 0.6f + 0.35f * 1.00012f / 8.0f, 1.0e-6);

    struct VelocityCase
    {
        double beat;
        double total;
        bool flat;
        float velocity;
        double length;
    };
    // Each case finalises a single hit, so its length runs to the build end (4 − 3.00001 =
    // 0.99999) and flat selects the steady 0.91 or 0.85. The non-flat beat 3 of 4 gets 0.6 +
    // 0.2625 + 0.06 = 0.9225, and beat 127 of 128 would reach about 1.007 before the cap.
    const VelocityCase cases[] = {
        { 3.0000005, 4.0, true, 0.91f, 0.9999995 },   // counts as on the beat
        { 3.00001, 4.0, true, 0.85f, 0.99999 },
        { 3.0, 4.0, false, 0.6f + 0.35f * 0.75f + 0.06f, 1.0 },
        { 127.0, 128.0, false, 1.0f, 1.0 },            // capped
        { 3.9999995, 4.0, true, 0.91f, 0.001 },        // the last hit lasts at least 0.001 beat
    };
    for (const auto& c : cases)
    {
        Hits one { lft::Hit { c.beat } };
        finaliseHits (one, c.total, c.flat);
        ASSERT_EQ (one.size(), 1u);
        EXPECT_NEAR (one[0].velocity, c.velocity, 1.0e-6) << c.beat;
        EXPECT_NEAR (one[0].length, c.length, 1.0e-9) << c.beat;
    }
}

// generateRateHits turns the hit-rate lane into an even grid. Synced, the lane picks a note value
// in beats; unsynced, it picks a rate in hits per second that the tempo converts to beats. The
// spacing is held at no less than 1/64 beat, every hit gets the steady velocities, and the last
// hit lasts to the build end.
TEST (HitPatterns, RatePatternSpacingFollowsTheHitRateLane)
{
    struct Case
    {
        float laneValue;
        bool sync;
        double tempo;
        int bars;
        std::size_t count;
        double spacing;
    };
    // At 120 BPM, 0.5 hits a second is one hit every 2 s, which is every 4 beats, so 32 beats give
    // 8 hits. At 20 BPM the top rate of 1/90 beat is below the floor, so 8 beats give 8 × 64 = 512
    // hits; 128 beats would give 8192 but stop at 4096.
    const Case cases[] = {
        { 1.0f, true, 120.0, 8, 512, 1.0 / 16.0 },    // "1/64": 16 per beat
        { 1.0f / 3.0f, true, 120.0, 1, 8, 0.5 },
        { 0.0f, false, 120.0, 8, 8, 4.0 },             // 0.5 hits per second
        { 1.0f, false, 20.0, 2, 512, 1.0 / 64.0 },     // 1/90 beat held at 1/64
        { 1.0f, false, 20.0, 32, 4096, 1.0 / 64.0 },   // stops at 4096 hits
    };
    for (const auto& c : cases)
    {
        const auto lanes = rateLanes (c.laneValue);
        EngineParams p;
        p.bars = c.bars;
        p.hitSync = c.sync;
        Hits hits;
        generateRateHits (p, *lanes, c.tempo, hits);

        ASSERT_EQ (hits.size(), c.count) << c.laneValue << " at " << c.tempo;
        for (std::size_t i = 0; i < hits.size(); ++i)
        {
            // Hits lie at whole multiples of the spacing counted from beat 0.
            EXPECT_NEAR (hits[i].beat, i * c.spacing, 1.0e-9);
            const bool onBeat = std::abs (hits[i].beat - std::round (hits[i].beat)) < 1.0e-6;
            EXPECT_FLOAT_EQ (hits[i].velocity, onBeat ? 0.91f : 0.85f);
        }
        EXPECT_NEAR (hits.back().length, c.bars * 4.0 - hits.back().beat, 1.0e-9);
    }
}

TEST (HitPatterns, RatePatternReadsTheLaneAtEachHit)
{
    // Drawn: "1/4" up to 60% of the build, then "1/16".
    auto lanes = rateLanes (2.0f / 9.0f);
    // At beats 0, 1 and 2 the lane still reads 2/9 ("1/4"), so those hits are one beat apart. At
    // beat 3 it reads 5/9 ("1/16"), so the remaining hits come a quarter beat apart: 3.25, 3.5,
    // 3.75.
    std::fill (std::begin (lanes->values[laneIndex::hitRate]) + 600, std::end (lanes->values[laneIndex::hitRate]),
               5.0f / 9.0f);
    EngineParams p;
    p.bars = 1;
    Hits hits;
    generateRateHits (p, *lanes, 120.0, hits);
    expectBeats (hits, { 0, 1, 2, 3, 3.25, 3.5, 3.75 }, "drawn rate lane");

    // Undrawn with masterOn: the default line follows the build value, here the build lane.
    lanes->custom[laneIndex::hitRate] = false;
    // With the build lane at 1, the default line sits at hitTo, 2/9, the same "1/4" as above, so
    // one bar gives four hits one beat apart.
    lanes->masterOn = true;
    std::fill (std::begin (lanes->values[laneIndex::build]), std::end (lanes->values[laneIndex::build]), 1.0f);
    p.hitFrom = 0.0f;
    p.hitTo = 2.0f / 9.0f;
    generateRateHits (p, *lanes, 120.0, hits);
    expectBeats (hits, { 0, 1, 2, 3 }, "default line at the build value");

    EngineParams none;
    // A zero-bar build has no length, so the list is cleared even though it still held hits from
    // the previous call.
    none.bars = 0;
    generateRateHits (none, *lanes, 120.0, hits);
    EXPECT_TRUE (hits.empty());
}

// rateFingerprint must move for every input the rate grid reads and stay exactly equal for edits
// to inputs it ignores.
TEST (HitPatterns, FingerprintMovesWithTheRateInputsItCovers)
{
    using Edit = std::function<void (EngineParams&, LaneCurves&, double&)>;
    // The base lane is undrawn at 0.4 and unsynced, with LFOs on for both the hit-rate and build
    // lanes so that their settings can register.
    auto base = rateLanes (0.4f);
    base->custom[laneIndex::hitRate] = false;
    EngineParams baseParams;
    baseParams.hitSync = false;
    baseParams.laneLfo[laneIndex::hitRate].on = true;
    baseParams.laneLfo[laneIndex::build].on = true;

    // Each call copies the base lanes and params before editing, so no edit leaks into the next
    // one or into before.
    const auto fingerprintAfter = [&] (const Edit& edit) {
        auto lanes = std::make_unique<LaneCurves> (*base);
        EngineParams p = baseParams;
        double tempo = 120.0;
        edit (p, *lanes, tempo);
        return rateFingerprint (p, *lanes, tempo);
    };
    // The reference value, taken with no edit.
    const double before = fingerprintAfter ([] (EngineParams&, LaneCurves&, double&) {});

    const std::pair<const char*, Edit> covered[] = {
        { "hitTo", [] (EngineParams& p, LaneCurves&, double&) { p.hitTo = 0.9f; } },
        { "hitFrom", [] (EngineParams& p, LaneCurves&, double&) { p.hitFrom = 0.1f; } },
        { "hitSync", [] (EngineParams& p, LaneCurves&, double&) { p.hitSync = true; } },
        { "bars", [] (EngineParams& p, LaneCurves&, double&) { p.bars = 16; } },
        { "free tempo", [] (EngineParams&, LaneCurves&, double& t) { t = 128.0; } },
        { "rate LFO off", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[13].on = false; } },
        { "rate LFO rate", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[13].rate = 0.9f; } },
        { "rate LFO depth", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[13].depth = 0.1f; } },
        { "rate LFO shape", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[13].shape = 3; } },
        { "rate LFO sync", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[13].sync = false; } },
        { "rate LFO ramp", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[13].ramp = true; } },
        { "build LFO off", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[0].on = false; } },
        { "build LFO rate", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[0].rate = 0.9f; } },
        { "build LFO depth", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[0].depth = 0.9f; } },
        { "build LFO shape", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[0].shape = 5; } },
        { "build line", [] (EngineParams&, LaneCurves& l, double&) { l.values[0][512] = 0.3f; } },
        { "rate lane drawn", [] (EngineParams&, LaneCurves& l, double&) { l.custom[13] = true; } },
        { "masterOn", [] (EngineParams&, LaneCurves& l, double&) { l.masterOn = true; } },
        { "host build value", [] (EngineParams& p, LaneCurves&, double&) { p.hostMacro = true; p.buildValue = 0.5f; } },
    };
    // A covered edit must move the value by more than 1e-9, not merely change its last bits.
    for (const auto& [name, edit] : covered)
        EXPECT_GT (std::abs (fingerprintAfter (edit) - before), 1.0e-9) << name;

    // These edits must leave the value exactly equal. They include a point of the undrawn rate
    // lane, which is not read while the lane is not drawn.
    const std::pair<const char*, Edit> uncovered[] = {
        { "rate LFO curve", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[13].curve = 0.7f; } },
        { "build LFO sync", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[0].sync = false; } },
        { "build LFO ramp", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[0].ramp = true; } },
        { "build LFO curve", [] (EngineParams& p, LaneCurves&, double&) { p.laneLfo[0].curve = -0.5f; } },
        { "undrawn rate lane", [] (EngineParams&, LaneCurves& l, double&) { l.values[13][512] = 0.9f; } },
    };
    for (const auto& [name, edit] : uncovered)
        EXPECT_EQ (fingerprintAfter (edit), before) << name;

    // The lambda captured baseParams by reference, so this change applies to both calls below.
    // With sync on, the tempo no longer enters the fingerprint.
    baseParams.hitSync = true;
    EXPECT_EQ (fingerprintAfter ([] (EngineParams&, LaneCurves&, double& t) { t = 90.0; }),
               fingerprintAfter ([] (EngineParams&, LaneCurves&, double&) {}));
}

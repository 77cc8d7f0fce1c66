/*
 * Checks the LFO shape function at known phases, keeps every shape within 0 to 1 for awkward
 * phases, pins the random-hold value for each cycle, and checks the free-rate mappings and the
 * rate and hertz texts. Each test walks a table of cases and puts the failing inputs in the
 * assertion message. The third argument of lfoShape is a cycle number, which only the random-hold
 * test varies.
 */
#include "engine/LfoShapes.h"
#include "engine/RateTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// LFO shapes by the index the engine reads.
namespace shapeId
{
// The order matters, because these are the integer indices passed to lfoShape: sine is 0 and pump
// is 8. The index 9 used further down lies just past pump.
enum : int { sine, triangle, square, sawDown, sawUp, scratch, stairs, randomHold, pump };
}

struct ShapeCase
{
    int shape;
    double phase;
    float expected;
};

// Expected top of the square at phase 0 is 0.5·tanh(6) + 0.5 ≈ 0.999994, not 1, so the edges are
// softened by tanh; the bottom at phase 0.5 mirrors it.
const double softSquareTop = 0.5 * std::tanh (6.0) + 0.5;
// Expected pump value at phase 0.5 is (1 − e^−3.5) / (1 − e^−7) ≈ 0.9698 / 0.9991 ≈ 0.9707. This
// is an exponential rise from 0 at phase 0 to 1 at phase 1 that is already near the top halfway
// through.
const double pumpHalf = (1.0 - std::exp (-3.5)) / (1.0 - std::exp (-7.0));

// Sine and triangle fall from 1 at phase 0 to 0 at phase 0.5, so both read 0.5 at the quarter
// phases. sawDown is 1 − phase and sawUp is the phase itself. stairs steps down through four
// levels, 1, 2/3, 1/3 and 0.
const ShapeCase shapeCases[] = {
    { shapeId::sine, 0.0, 1.0f }, { shapeId::sine, 0.25, 0.5f }, { shapeId::sine, 0.5, 0.0f }, { shapeId::sine, 0.75, 0.5f },
    { shapeId::triangle, 0.0, 1.0f }, { shapeId::triangle, 0.25, 0.5f }, { shapeId::triangle, 0.5, 0.0f }, { shapeId::triangle, 0.75, 0.5f },
    { shapeId::square, 0.0, (float) softSquareTop }, { shapeId::square, 0.25, 0.5f }, { shapeId::square, 0.5, (float) (1.0 - softSquareTop) },
    { shapeId::sawDown, 0.0, 1.0f }, { shapeId::sawDown, 0.3, 0.7f }, { shapeId::sawUp, 0.3, 0.3f }, { shapeId::sawUp, 0.9, 0.9f },
    // Two cycles that speed up to the middle, then slow down: top at 0, 0.5 and 1.
    { shapeId::scratch, 0.0, 1.0f }, { shapeId::scratch, 0.25, 0.5f }, { shapeId::scratch, 0.5, 1.0f }, { shapeId::scratch, 0.75, 0.5f },
    { shapeId::scratch, 1.0, 1.0f },
    { shapeId::stairs, 0.0, 1.0f }, { shapeId::stairs, 0.3, 2.0f / 3.0f }, { shapeId::stairs, 0.5, 1.0f / 3.0f }, { shapeId::stairs, 0.99, 0.0f },
    { shapeId::pump, 0.0, 0.0f }, { shapeId::pump, 0.5, (float) pumpHalf }, { shapeId::pump, 1.0, 1.0f },
    // Unknown shapes play as the sine.
    { 9, 0.5, 0.0f }, { -1, 0.0, 1.0f }, { 1000, 0.25, 0.5f },
};
} // namespace

TEST (LfoShapes, EachShapeGivesItsWaveAtKnownPhases)
{
    // A tolerance of 1e-6 allows float rounding but still tells the soft square top apart from 1.
    for (const auto& c : shapeCases)
        EXPECT_NEAR (lfoShape (c.shape, c.phase, 0), c.expected, 1.0e-6) << "shape " << c.shape << " phase " << c.phase;
}

TEST (LfoShapes, EveryShapeStaysWithinZeroToOneForAnyPhase)
{
    // The phases cover 0 and 1, tiny values on both sides of 0, phases beyond one cycle, NaN and
    // infinity.
    const double phases[] = { 0.0, 1.0e-12, 0.1, 0.2499, 0.5, 0.74, 0.999999, 1.0, -1.0e-20, 1.5, -3.0,
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };
    for (int shape = 0; shape < numLfoShapes; ++shape)
        for (const double p : phases)
        {
            const float v = lfoShape (shape, p, 3);
            // Written as two comparisons joined by && so that a NaN result fails too, since every
            // comparison with NaN is false.
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << "shape " << shape << " phase " << p << " gave " << v;
        }
}

TEST (LfoShapes, RandomHoldsOneRepeatableValuePerCycle)
{
    // The hash of the cycle's low 32 bits; cycle 0 is the same in every build.
    const std::pair<int64_t, float> pinned[] = {
        { 0, 0.270130465f }, { 1, 0.120912490f }, { 2, 0.978484779f }, { -1, 0.626855879f },
        { int64_t (1) << 32, 0.270130465f },
    };
    // Cycle 2^32 must give the same value as cycle 0, and −1 shows how a negative cycle feeds the
    // hash.
    for (const auto& [cycle, value] : pinned)
        EXPECT_NEAR (lfoShape (shapeId::randomHold, 0.3, cycle), value, 1.0e-6) << cycle;

    // Within one cycle the value must not depend on the phase; the check uses exact equality, not
    // a tolerance.
    for (int64_t cycle = 0; cycle < 64; ++cycle)
        for (const double p : { 0.0, 0.37, 0.999 })
            EXPECT_EQ (lfoShape (shapeId::randomHold, p, cycle), lfoShape (shapeId::randomHold, 0.5, cycle));

    // Neighbouring cycles should nearly always differ: more than 55 of the 63 pairs must change,
    // so a hash stuck on a few values fails.
    int changes = 0;
    for (int64_t cycle = 1; cycle < 64; ++cycle)
        changes += lfoShape (shapeId::randomHold, 0.0, cycle) != lfoShape (shapeId::randomHold, 0.0, cycle - 1) ? 1 : 0;
    EXPECT_GT (changes, 55);
}

TEST (LfoShapes, FreeRatesSpanTheirRanges)
{
    // Each row holds a normalised value, the expected main rate and the expected lane rate. The
    // mapping is exponential: the main range 0.02–2000 Hz has a ratio of 100000, so 0.5 gives
    // 0.02·√100000 ≈ 6.32 Hz. The lane range 0.05–40 Hz has a ratio of 800, so 0.5 gives ≈ 1.41
    // Hz. Values below 0, above 1 and NaN clamp to the ends, with NaN going to the bottom.
    const std::tuple<float, double, double> cases[] = {
        { 0.0f, 0.02, 0.05 }, { 1.0f, 2000.0, 40.0 }, { 0.5f, 0.02 * std::sqrt (100000.0), 0.05 * std::sqrt (800.0) },
        { -1.0f, 0.02, 0.05 }, { 3.0f, 2000.0, 40.0 }, { std::numeric_limits<float>::quiet_NaN(), 0.02, 0.05 },
    };
    for (const auto& [v, main, lane] : cases)
    {
        // The tolerance is relative to the expected rate, so it is equally strict at 0.02 Hz and
        // at 2000 Hz.
        EXPECT_NEAR (lfoHz (v), main, main * 1.0e-6) << v;
        EXPECT_NEAR (laneLfoHz (v), lane, lane * 1.0e-6) << v;
    }
}

TEST (RateTexts, HertzTextsUseThePrecisionOfTheirRange)
{
    // Below 1 Hz the text has three decimals, below 10 two, and below 100 one (99.94 rounds to
    // 99.9). From 100 Hz it shows only the digits needed (150, 123.456). From 1000 Hz it switches
    // to kHz with two decimals (12346 → 12.35).
    const std::pair<double, const char*> cases[] = {
        { 0.05, "0.050 Hz" }, { 0.5, "0.500 Hz" }, { 6.0, "6.00 Hz" }, { 40.0, "40.0 Hz" }, { 99.94, "99.9 Hz" },
        { 150.0, "150 Hz" }, { 123.456, "123.456 Hz" }, { 999.9, "999.9 Hz" }, { 1000.0, "1.00 kHz" },
        { 2000.0, "2.00 kHz" }, { 12346.0, "12.35 kHz" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ (hzText (hz), text) << hz;
}

TEST (RateTexts, RateTextsShowTheSyncedDivisionOrTheFreeRate)
{
    struct Case
    {
        float value;
        bool sync;
        const char* mainText;
        const char* laneText;
    };
    // For synced values, 1/3 picks "1/8", 0 the longest division "1 bar" and 1 the shortest
    // "1/64". The free rows are the FreeRatesSpanTheirRanges rates formatted by hzText, so 2000 Hz
    // reads "2.00 kHz".
    const Case cases[] = {
        { 1.0f / 3.0f, true, "1/8", "1/8" },
        { 0.5f, true, "1/8T", "1/8T" }, // 4.5 rounds to the even index
        { 0.0f, true, "1 bar", "1 bar" },
        { 1.0f, true, "1/64", "1/64" },
        { 0.0f, false, "0.020 Hz", "0.050 Hz" },
        { 1.0f, false, "2.00 kHz", "40.0 Hz" },
        { 0.5f, false, "6.32 Hz", "1.41 Hz" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (lfoRateText (c.value, c.sync), c.mainText) << c.value;
        EXPECT_EQ (laneLfoRateText (c.value, c.sync), c.laneText) << c.value;
    }
}

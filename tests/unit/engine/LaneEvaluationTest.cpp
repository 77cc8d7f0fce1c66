/*
 * Tests how lane values are computed: curve lookup, each lane's class and neutral value, LFO rates
 * and rate glides, how an LFO moves a lane, and how EngineParams layers curve, LFO, dry/wet and
 * the build line into one lane value. The helpers build LaneCurves with every lane flat, drawn and
 * switched on, plus a synced sine LFO that peaks on whole beats. With the one-bar setup a beat
 * maps to build position beat / 4, so peakX and troughX land on that sine's top and bottom. Each
 * test builds its own state, so no test depends on another.
 */
#include "EffectMeasures.h"

#include "engine/LaneEvaluation.h"
#include "engine/LfoShapes.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
// Every lane is marked custom (drawn) and enabled, so laneValue reads the flat curve instead of a
// default line and no switch forces a lane to neutral. masterOn keeps its default; tests that need
// it set it themselves.
std::unique_ptr<LaneCurves> flatLanes (float value)
{
    auto lanes = std::make_unique<LaneCurves>();
    for (auto& lane : lanes->values)
        std::fill (std::begin (lane), std::end (lane), value);
    std::fill (std::begin (lanes->custom), std::end (lanes->custom), true);
    std::fill (std::begin (lanes->enabled), std::end (lanes->enabled), true);
    return lanes;
}

void fillLane (LaneCurves& lanes, int lane, float value)
{
    std::fill (std::begin (lanes.values[lane]), std::end (lanes.values[lane]), value);
}

// A synced sine at one cycle per beat: the top on every whole beat, the bottom half-way.
LaneLfo beatSine (float depth)
{
    LaneLfo lfo;
    lfo.on = true;
    lfo.sync = true;
    // This rate gives one cycle per beat; the rate-glide test relies on that as its starting rate.
    lfo.rate = 2.0f / 9.0f; // "1/4"
    lfo.shape = 0;
    lfo.depth = depth;
    return lfo;
}

// With 1 bar (4 beats) the build position of a beat is beat / 4.
EngineParams oneBarParams()
{
    EngineParams p;
    p.bars = 1;
    return p;
}

// With oneBarParams, position 0.25 is beat 1, where the sine is at its top, and 0.125 is beat 0.5,
// where it is at its bottom.
constexpr double peakX = 0.25;   // beat 1
constexpr double troughX = 0.125; // beat 0.5
} // namespace

TEST (LaneEvaluation, CurveLookupInterpolatesAndHoldsItsEnds)
{
    float ramp[LaneCurves::laneSize];
    for (int i = 0; i < LaneCurves::laneSize; ++i)
        ramp[i] = (float) i / (LaneCurves::laneSize - 1);
    // The first point is lifted to 0.25, so the below-range and NaN lookups show that they hold
    // the first sample rather than reading 0.
    ramp[0] = 0.25f;

    float step[LaneCurves::laneSize] {};
    // The step is 0 up to index 511 and 1 from index 512. Position 511.5 / 1023 falls midway
    // between the two, so interpolation gives 0.5; 511 / 1023 lands on the last 0.
    std::fill (std::begin (step) + 512, std::end (step), 1.0f);

    EXPECT_FLOAT_EQ (laneCurveAt (ramp, 0.5), 0.5f);
    EXPECT_FLOAT_EQ (laneCurveAt (ramp, 1.0), 1.0f);
    EXPECT_FLOAT_EQ (laneCurveAt (ramp, 7.0), 1.0f);
    EXPECT_FLOAT_EQ (laneCurveAt (ramp, -0.1), 0.25f);
    EXPECT_FLOAT_EQ (laneCurveAt (ramp, std::numeric_limits<double>::quiet_NaN()), 0.25f);
    EXPECT_FLOAT_EQ (laneCurveAt (step, 511.5 / 1023.0), 0.5f);
    EXPECT_FLOAT_EQ (laneCurveAt (step, 511.0 / 1023.0), 0.0f);
}

TEST (LaneEvaluation, LaneClassesAndNeutralValues)
{
    struct Row
    {
        float neutral;
        bool hasSwitch;
        bool bipolar;
    };
    // build, pitch, hp, lp, reverb, delay, vol, gate, width, pan, lfoDepth, lfoRate, glitch, hitRate, bomber
    const Row rows[LaneCurves::numLanes] = {
        { 0.0f, false, false }, { 0.5f, true, true },   { 0.0f, true, false },  { 1.0f, true, false },
        { 0.0f, true, false },  { 0.0f, true, false },  { 1.0f, true, false },  { 0.0f, true, false },
        { 0.5f, true, false },  { 0.5f, true, true },   { 1.0f, true, false },  { 0.0f, false, true },
        { 0.0f, false, false }, { 0.0f, false, true },  { 1.0f, true, false },
    };
    // Lanes are checked by index, and the row order follows the lane list in the comment above the
    // table. Only pitch and pan are both switched and bipolar; build and glitch have neither a
    // switch nor bipolar movement.
    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
    {
        EXPECT_EQ (laneNeutralValue (lane), rows[lane].neutral) << lane;
        EXPECT_EQ (laneHasSwitch (lane), rows[lane].hasSwitch) << lane;
        EXPECT_EQ (isBipolarLane (lane), rows[lane].bipolar) << lane;
    }
}

TEST (LaneEvaluation, LfoRatesFollowSyncedDivisionsOrFreeHertz)
{
    LaneLfo lfo;
    const std::pair<float, double> synced[] = {
        { 0.0f, 0.25 }, { 1.0f / 3.0f, 2.0 }, { 0.5f, 3.0 }, { 5.0f / 9.0f, 4.0 }, { 1.0f, 16.0 }, { 2.0f, 16.0 },
    };
    // A synced rate beyond 1 (the 2.0 row) still gives 16 cycles, the same as 1.0.
    for (const auto& [rate, cycles] : synced)
        EXPECT_DOUBLE_EQ (lfo.cyclesPerBeat (rate, fxtest::bpm), cycles) << rate;

    lfo.sync = false;
    // A free rate of 0 is 0.05 Hz, which is 0.025 cycles per beat at 120 BPM; a rate of 1 at 60
    // BPM is 40 Hz, which is 40 cycles per beat.
    EXPECT_NEAR (lfo.cyclesPerBeat (0.0f, 120.0), 0.05 * 60.0 / 120.0, 1.0e-12);
    EXPECT_NEAR (lfo.cyclesPerBeat (1.0f, 60.0), 40.0, 1.0e-9);
    // A zero or NaN tempo counts as 1 BPM, so 0.05 Hz × 60 s gives 3 cycles per beat.
    EXPECT_NEAR (lfo.cyclesPerBeat (0.0f, 0.0), 3.0, 1.0e-12); // tempo held at 1 BPM
    EXPECT_NEAR (lfo.cyclesPerBeat (0.0f, std::numeric_limits<double>::quiet_NaN()), 3.0, 1.0e-12);
}

TEST (LaneEvaluation, RateGlideIntegratesTheRateOverTheBuild)
{
    // From "1/4" (1 cycle per beat) to "1/16" (4) over 4 beats: r0 B + (r1 - r0) B / (k + 1) cycles.
    LaneLfo lfo = beatSine (1.0f);
    lfo.shape = 4; // saw up shows the phase
    lfo.ramp = true;
    lfo.rateTo = 5.0f / 9.0f;

    // With r0 = 1, r1 = 4 and B = 4, curve 0 gives k = 1 and 4 + 12 / 2 = 10 cycles. Curve 1 gives
    // 7 cycles (k = 3) and curve -1 gives 13 (k = 1/3).
    const std::pair<float, double> cyclesAtEnd[] = { { 0.0f, 10.0 }, { 1.0f, 7.0 }, { -1.0f, 13.0 } };
    for (const auto& [curve, cycles] : cyclesAtEnd)
    {
        lfo.curve = curve;
        lfo.shape = 7; // the held random value tells the cycle index
        // Just before the build ends, the held random value is that of the last glided cycle; just
        // after, the count has reached the glide's total.
        EXPECT_EQ (lfo.valueAt (4.0 - 1.0e-6, fxtest::bpm, 4.0), lfoShape (7, 0.0, (int64_t) cycles - 1)) << curve;
        EXPECT_EQ (lfo.valueAt (4.0 + 1.0e-6, fxtest::bpm, 4.0), lfoShape (7, 0.0, (int64_t) cycles)) << curve;
    }

    lfo.curve = 0.0f;
    lfo.shape = 4;
    EXPECT_NEAR (lfo.valueAt (2.0, fxtest::bpm, 4.0), 0.5f, 1.0e-6); // 0.25 x 3 x 4 / 2 + 2 = 3.5 cycles
    // A quarter beat at one cycle per beat puts the saw a quarter of the way up.
    EXPECT_NEAR (lfo.valueAt (0.25, fxtest::bpm, 0.0), 0.25f, 1.0e-6); // no build length: no glide
}

// Powers worked out ahead give the very values worked out at each call: free and synced rates,
// glides with every bend, rates equal to each other, and records changed after the preparing
// (the kept powers then no longer apply).
TEST (LaneEvaluation, PreparedPowersGiveTheSameValues)
{
    struct Case { const char* what; bool sync, ramp; float rate, rateTo, curve; };
    const Case cases[] = {
        { "free", false, false, 0.37f, 0.9f, 0.0f },
        { "free glide", false, true, 0.1f, 0.8f, 0.4f },
        { "free glide, bent back", false, true, 0.9f, 0.05f, -1.0f },
        { "free glide to the same rate", false, true, 0.6f, 0.6f, 0.25f },
        { "synced glide", true, true, 1.0f / 3.0f, 5.0f / 9.0f, 0.7f },
        { "synced", true, false, 0.5f, 0.5f, 0.0f },
        { "free, rate out of range", false, true, -0.5f, 1.5f, 3.0f },
    };
    constexpr double bpm = 127.0, buildBeats = 32.0;

    for (const auto& c : cases)
    {
        LaneLfo plain = beatSine (0.8f);
        plain.sync = c.sync;
        plain.ramp = c.ramp;
        plain.rate = c.rate;
        plain.rateTo = c.rateTo;
        plain.curve = c.curve;
        plain.shape = 5; // Scratch: its phase shows any difference in the cycles

        // prepared keeps its precomputed powers. changed starts as a copy of prepared, carrying
        // those same powers, and then alters rate, rateTo and curve, so it only matches
        // changedPlain if the outdated powers are not used.
        auto prepared = plain;
        prepared.preparePowers();
        auto changed = prepared;
        changed.rate = c.rate * 0.5f + 0.1f;
        changed.rateTo = c.rateTo * 0.75f;
        changed.curve = -c.curve * 0.5f;
        auto changedPlain = plain;
        changedPlain.rate = changed.rate;
        changedPlain.rateTo = changed.rateTo;
        changedPlain.curve = changed.curve;

        // The sweep starts before the build, runs through it and goes past its end in uneven
        // 0.173-beat steps. EXPECT_EQ demands bit-identical results.
        for (double beat = -1.0; beat <= buildBeats + 2.0; beat += 0.173)
        {
            EXPECT_EQ (prepared.valueAt (beat, bpm, buildBeats), plain.valueAt (beat, bpm, buildBeats)) << c.what << " at " << beat;
            EXPECT_EQ (changed.valueAt (beat, bpm, buildBeats), changedPlain.valueAt (beat, bpm, buildBeats)) << c.what << " changed, at " << beat;
        }
        EXPECT_EQ (prepared.cyclesPerBeat (c.rateTo, 90.0), plain.cyclesPerBeat (c.rateTo, 90.0)) << c.what;
    }
}

TEST (LaneEvaluation, LaneLfoAddsOnBipolarLanesAndDipsTheOthers)
{
    struct Case
    {
        int lane;
        float value;
        float depth;
        double beat;
        float expected;
    };
    // Bipolar lanes add depth × wave / 2: pan 0.3 + 0.4 × 0.5 = 0.5 at the top and 0.1 at the
    // bottom. Other lanes are scaled by 1 − depth × (1 − wave) / 2: reverb 0.3 × (1 − 0.4) = 0.18
    // at the bottom. Width instead moves its distance from 0.5: at beat 0.25, where the wave is 0,
    // 0.5 + 0.5 × 0.5 = 0.75.
    const Case cases[] = {
        { laneIndex::pitch, 0.5f, 1.0f, 0.0, 1.0f },   // swings the full range around the centre
        { laneIndex::pitch, 0.5f, 1.0f, 0.5, 0.0f },
        { laneIndex::pan, 0.3f, 0.4f, 0.0, 0.5f },
        { laneIndex::pan, 0.3f, 0.4f, 0.5, 0.1f },
        { laneIndex::hitRate, 0.9f, 1.0f, 0.0, 1.0f },  // clamped
        { laneIndex::vol, 1.0f, 1.0f, 0.5, 0.0f },      // dips to 0 at the bottom of the wave
        { laneIndex::vol, 1.0f, 1.0f, 0.0, 1.0f },
        { laneIndex::reverb, 0.3f, 0.4f, 0.5, 0.18f },
        { laneIndex::width, 0.5f, 1.0f, 0.5, 0.5f },    // the width lane scales around its centre
        { laneIndex::width, 1.0f, 1.0f, 0.5, 0.5f },
        { laneIndex::width, 1.0f, 1.0f, 0.25, 0.75f },
        { laneIndex::width, 0.0f, 0.5f, 0.5, 0.25f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (beatSine (c.depth).apply (c.lane, c.value, c.beat, fxtest::bpm, 4.0), c.expected, 1.0e-6)
            << "lane " << c.lane << " beat " << c.beat;
}

TEST (LaneEvaluation, AnInactiveLfoLeavesTheValueUntouched)
{
    // Three cases count as inactive: switched off, a very small depth, and a NaN depth.
    const LaneLfo off = [] { auto l = beatSine (1.0f); l.on = false; return l; }();
    const LaneLfo shallow = beatSine (0.001f);
    const LaneLfo undefinedDepth = [] {
        auto l = beatSine (1.0f);
        l.depth = std::numeric_limits<float>::quiet_NaN();
        return l;
    }();

    for (const auto* lfo : { &off, &shallow, &undefinedDepth })
        for (const int lane : { laneIndex::pitch, laneIndex::vol, laneIndex::width })
        {
            // The inputs lie outside 0..1, so an unchanged result shows that no clamp or other
            // step ran.
            EXPECT_EQ (lfo->apply (lane, 1.7f, 0.5, fxtest::bpm, 4.0), 1.7f); // not even clamped
            EXPECT_EQ (lfo->apply (lane, -0.2f, 0.5, fxtest::bpm, 4.0), -0.2f);
        }
}

TEST (LaneEvaluation, BuildValueComesFromLaneZeroOrTheHostAndItsLfo)
{
    auto lanes = flatLanes (0.6f);
    EngineParams p = oneBarParams();
    EXPECT_FLOAT_EQ (p.buildValueAt (*lanes, 0.3, fxtest::bpm), 0.6f);

    p.hostMacro = true;
    p.buildValue = 0.8f;
    EXPECT_FLOAT_EQ (p.buildValueAt (*lanes, 0.3, fxtest::bpm), 0.8f);
    p.buildValue = 1.5f;
    // The host build value is clamped to 1.
    EXPECT_FLOAT_EQ (p.buildValueAt (*lanes, 0.3, fxtest::bpm), 1.0f);

    p.hostMacro = false;
    p.laneLfo[laneIndex::build] = beatSine (0.5f);
    EXPECT_FLOAT_EQ (p.buildValueAt (*lanes, peakX, fxtest::bpm), 0.6f);
    // The build lane dips like any unipolar lane: 0.6 × (1 − 0.5) = 0.3 at the bottom. laneValue
    // on the build lane returns the build value it is given instead of reading the curve.
    EXPECT_FLOAT_EQ (p.buildValueAt (*lanes, troughX, fxtest::bpm), 0.3f);
    EXPECT_FLOAT_EQ (p.laneValue (*lanes, laneIndex::build, troughX, 0.42f, fxtest::bpm), 0.42f);
}

TEST (LaneEvaluation, OffLanesGiveTheirNeutralValueWhateverCurveAndLfoSay)
{
    auto lanes = flatLanes (0.2f);
    EngineParams p = oneBarParams();
    // Every lane gets an LFO, dry/wet is partial and masterOn is set, so each of them would move
    // the value if the switch did not win.
    for (auto& lfo : p.laneLfo)
        lfo = beatSine (1.0f);
    p.dryWet = 0.3f;
    lanes->masterOn = true;

    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
    {
        if (! laneHasSwitch (lane))
            continue;
        lanes->enabled[lane] = false;
        EXPECT_EQ (p.laneValue (*lanes, lane, troughX, 0.7f, fxtest::bpm), laneNeutralValue (lane)) << lane;
    }
}

TEST (LaneEvaluation, DryWetAndTheBuildLineScaleTowardsNeutralButNotTheBomberLane)
{
    struct Case
    {
        int lane;
        float curve;
        float dryWet;
        bool masterOn;
        float build;
        float expected;
    };
    // Dry/wet blends from neutral: hp 0 + 0.8 × 0.5 = 0.4; lp 1 + (0.2 − 1) × 0.25 = 0.8; pitch
    // 0.5 + 0.4 × 0.5 = 0.7. With masterOn the build value scales the same way again: hp 0.8 × 0.5
    // × 0.5 = 0.2. A dry/wet of 0.9995 counts as full wet.
    const Case cases[] = {
        { laneIndex::hp, 0.8f, 0.5f, false, 1.0f, 0.4f },
        { laneIndex::pitch, 0.9f, 0.5f, false, 1.0f, 0.7f },
        { laneIndex::lp, 0.2f, 0.25f, false, 1.0f, 0.8f },
        { laneIndex::hp, 0.8f, 0.9995f, false, 1.0f, 0.8f },   // full wet: untouched
        { laneIndex::hp, 0.8f, 1.0f, true, 0.25f, 0.2f },
        { laneIndex::width, 0.0f, 1.0f, true, 0.5f, 0.25f },
        { laneIndex::hp, 0.8f, 0.5f, true, 0.5f, 0.2f },       // both scale
        { laneIndex::pan, 1.0f, 1.0f, false, 0.0f, 1.0f },     // build line off: no scaling
        { laneIndex::bomber, 0.3f, 0.0f, true, 0.0f, 0.3f },
        { laneIndex::bomber, 0.6f, 0.5f, true, 0.5f, 0.6f },
    };
    for (const auto& c : cases)
    {
        auto lanes = flatLanes (c.curve);
        lanes->masterOn = c.masterOn;
        EngineParams p = oneBarParams();
        p.dryWet = c.dryWet;
        EXPECT_NEAR (p.laneValue (*lanes, c.lane, 0.4, c.build, fxtest::bpm), c.expected, 1.0e-6) << "lane " << c.lane;
    }

    // With the build value at 0 every switched lane but BOMBER rests at its neutral value.
    auto lanes = flatLanes (0.35f);
    lanes->masterOn = true;
    const EngineParams p = oneBarParams();
    // This range covers the switched lanes from pitch to lfoDepth; the test relies on them sitting
    // in that order.
    for (int lane = laneIndex::pitch; lane <= laneIndex::lfoDepth; ++lane)
        EXPECT_EQ (p.laneValue (*lanes, lane, 0.5, 0.0f, fxtest::bpm), laneNeutralValue (lane)) << lane;
    EXPECT_FLOAT_EQ (p.laneValue (*lanes, laneIndex::bomber, 0.5, 0.0f, fxtest::bpm), 0.35f);
}

TEST (LaneEvaluation, CurveThenLfoThenDryWetThenBuildLine)
{
    auto lanes = flatLanes (1.0f);
    lanes->masterOn = true;
    EngineParams p = oneBarParams();
    p.laneLfo[laneIndex::vol] = beatSine (1.0f);
    p.dryWet = 0.5f;

    // LFO at its bottom takes the curve to 0, dry/wet brings it to 0.5, the build line to 0.75.
    EXPECT_NEAR (p.laneValue (*lanes, laneIndex::vol, troughX, 0.5f, fxtest::bpm), 0.75f, 1.0e-6);
    EXPECT_NEAR (p.laneValue (*lanes, laneIndex::vol, peakX, 0.5f, fxtest::bpm), 1.0f, 1.0e-6);

    // The BOMBER lane stops after its LFO.
    p.laneLfo[laneIndex::bomber] = beatSine (1.0f);
    // At the bottom the LFO takes the curve to 0. Dry/wet and the build line would pull that back
    // towards 1, so the 0 shows they were skipped.
    EXPECT_NEAR (p.laneValue (*lanes, laneIndex::bomber, troughX, 0.5f, fxtest::bpm), 0.0f, 1.0e-6);
}

TEST (LaneEvaluation, SwitchlessLanesFollowTheirDefaultLinesUntilDrawn)
{
    auto lanes = flatLanes (0.8f);
    for (const int lane : { laneIndex::lfoRate, laneIndex::glitch, laneIndex::hitRate })
        lanes->custom[lane] = false;
    EngineParams p = oneBarParams();
    p.lfoFrom = 0.2f;
    p.lfoTo = 0.6f;
    p.hitFrom = 0.1f;
    p.hitTo = 0.9f;
    p.dryWet = 0.0f;

    struct Case
    {
        int lane;
        bool masterOn;
        double x;
        float build;
        float expected;
    };
    // hitRate runs along x while masterOn is off: 0.1 + 0.8 × 0.5 = 0.5, and x = 1.5 is clamped to
    // 0.9. While on it runs along the build value: 0.1 + 0.8 × 0.25 = 0.3. glitch takes the build
    // value while on and rests at 0 while off.
    const Case cases[] = {
        { laneIndex::hitRate, false, 0.5, 0.0f, 0.5f },  // half-way along the plain position
        { laneIndex::hitRate, false, 1.5, 0.0f, 0.9f },
        { laneIndex::hitRate, true, 0.5, 0.25f, 0.3f },  // the build value while masterOn
        { laneIndex::lfoRate, false, 0.9, 0.5f, 0.4f },
        { laneIndex::lfoRate, true, 0.1, 1.0f, 0.6f },
        { laneIndex::glitch, true, 0.7, 0.65f, 0.65f },
        { laneIndex::glitch, false, 0.7, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        lanes->masterOn = c.masterOn;
        EXPECT_NEAR (p.laneValue (*lanes, c.lane, c.x, c.build, fxtest::bpm), c.expected, 1.0e-6) << "lane " << c.lane;
    }

    // Drawn: the curve, untouched by dry/wet and the build line, moved by the lane's own LFO.
    lanes->masterOn = true;
    for (const int lane : { laneIndex::lfoRate, laneIndex::glitch, laneIndex::hitRate })
    {
        lanes->custom[lane] = true;
        EXPECT_FLOAT_EQ (p.laneValue (*lanes, lane, 0.3, 0.1f, fxtest::bpm), 0.8f) << lane;
    }
    p.laneLfo[laneIndex::hitRate] = beatSine (0.4f);
    // hitRate is bipolar, so at the bottom of the sine the curve drops by 0.4 × 0.5: 0.8 − 0.2 =
    // 0.6.
    EXPECT_NEAR (p.laneValue (*lanes, laneIndex::hitRate, troughX, 0.1f, fxtest::bpm), 0.6f, 1.0e-6);
    EXPECT_NEAR (lfoRateValue (p, *lanes, 0.3, 0.1f, fxtest::bpm), 0.8f, 1.0e-6);

    fillLane (*lanes, laneIndex::lfoRate, 0.0f);
    p.laneLfo[laneIndex::lfoRate] = beatSine (1.0f);
    // Falling 0.5 below a drawn 0 still reads 0, so the result does not go below 0.
    EXPECT_NEAR (lfoRateValue (p, *lanes, troughX, 0.1f, fxtest::bpm), 0.0f, 1.0e-6);
}

TEST (LaneEvaluation, RateLanePositionFollowsTheBuildWhileMasterIsOn)
{
    auto lanes = flatLanes (0.0f);
    // With masterOn off the position is x clamped to 0..1; with it on, the build value is used
    // instead.
    EXPECT_FLOAT_EQ (rateLanePosition (*lanes, 0.4, 0.9f), 0.4f);
    EXPECT_FLOAT_EQ (rateLanePosition (*lanes, -2.0, 0.9f), 0.0f);
    EXPECT_FLOAT_EQ (rateLanePosition (*lanes, 3.0, 0.9f), 1.0f);
    lanes->masterOn = true;
    EXPECT_FLOAT_EQ (rateLanePosition (*lanes, 0.4, 0.9f), 0.9f);
}

TEST (LaneEvaluation, HitIntervalsAreSyncedDivisionsOrHitsPerSecond)
{
    struct Case
    {
        float value;
        bool sync;
        double tempo;
        double beats;
    };
    // Free rates run from 0.5 to 30 hits per second. At 120 BPM (2 beats per second) that is 4 or
    // 2 / 30 beats; at 20 BPM, 30 hits span 1 / 90 beat. A tempo of 0 counts as 1 BPM, giving 1 /
    // 30 beat. A value of -5 acts as 0, and a synced NaN gives the slowest division.
    const Case cases[] = {
        { 1.0f, true, fxtest::bpm, 1.0 / 16.0 }, { 0.0f, true, fxtest::bpm, 4.0 }, { 0.5f, true, fxtest::bpm, 1.0 / 3.0 },
        { 1.0f / 3.0f, true, 60.0, 0.5 },
        { 0.0f, false, 120.0, 4.0 },          // 0.5 hits per second at 2 beats per second
        { 1.0f, false, 120.0, 2.0 / 30.0 },   // 30 hits per second
        { 1.0f, false, 20.0, 1.0 / 90.0 },
        { 0.0f, false, 0.0, 1.0 / 30.0 },     // tempo held at 1 BPM
        { -5.0f, false, 120.0, 4.0 },
        { std::numeric_limits<float>::quiet_NaN(), true, fxtest::bpm, 4.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (hitIntervalBeats (c.value, c.sync, c.tempo), c.beats, 1.0e-12) << c.value << " " << c.tempo;
}

TEST (LaneEvaluation, OutOfRangeLanesReadAsZero)
{
    auto lanes = flatLanes (0.5f);
    const EngineParams p;
    // Both one below and one past the lane range return 0.
    EXPECT_EQ (p.laneValue (*lanes, -1, 0.5, 0.5f, fxtest::bpm), 0.0f);
    EXPECT_EQ (p.laneValue (*lanes, LaneCurves::numLanes, 0.5, 0.5f, fxtest::bpm), 0.0f);
}

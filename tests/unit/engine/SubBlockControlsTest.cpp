#include "engine/HitSyncedGate.h"
#include "engine/LfoShapes.h"
#include "engine/SubBlockControls.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<LaneCurves> neutralLanes()
{
    auto lanes = std::make_unique<LaneCurves>();
    for (auto& lane : lanes->values)
        std::fill (std::begin (lane), std::end (lane), 0.0f);
    return lanes;
}

// Range of one modulation sum (or the volume factor) over many synced positions.
std::pair<float, float> modulationRange (const EngineParams& params, int target)
{
    float lo = 1.0e9f, hi = -1.0e9f;
    ModLfoPhases phases;
    for (int i = 0; i < 4000; ++i)
    {
        const auto m = evaluateModulation (params, i * 0.001, 32, 48000.0, phases);
        const float v = target < 0 ? m.volume : m.sums[(size_t) target];
        lo = std::min (lo, v);
        hi = std::max (hi, v);
    }
    return { lo, hi };
}

std::vector<lft::Hit> evenHits (double spacing, double buildLength)
{
    std::vector<lft::Hit> hits;
    for (double b = 0.0; b < buildLength - 1.0e-9; b += spacing)
        hits.push_back ({ b, spacing, 1.0f, 0.0 });
    return hits;
}
} // namespace

TEST (Modulation, DepthSetsTheSwingOfEachTarget)
{
    struct Case { const char* what; int target; float depth; float lo, hi; };
    const Case cases[] = {
        { "pan is bipolar", modTarget::pan, 0.5f, -0.5f, 0.5f },
        { "hp is unipolar", modTarget::hp, 0.5f, 0.0f, 0.5f },
        { "volume dips to half", -1, 0.5f, 0.5f, 1.0f },
        { "negative volume depth dips too", -1, -0.5f, 0.5f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineParams params;
        params.mod[0] = { true, true, 0, c.target < 0 ? modTarget::volume : c.target, 1.0f / 3.0f, c.depth };
        const auto [lo, hi] = modulationRange (params, c.target);
        EXPECT_NEAR (lo, c.lo, 0.01f);
        EXPECT_NEAR (hi, c.hi, 0.01f);
    }
}

TEST (Modulation, VolumeDipFollowsTheSignOfTheDepth)
{
    // The sine shape starts a cycle at its top: a positive depth leaves the level alone there,
    // a negative one dips it fully.
    EngineParams params;
    params.mod[0] = { true, true, 0, modTarget::volume, 0.0f, 1.0f }; // synced 1 bar: 0.25 cycles per beat
    ModLfoPhases phases;
    const double top = 4.0; // one whole cycle into the build
    const float positive = evaluateModulation (params, top, 32, 48000.0, phases).volume;
    params.mod[0].depth = -1.0f;
    const float negative = evaluateModulation (params, top, 32, 48000.0, phases).volume;
    EXPECT_GT (positive, 0.99f);
    EXPECT_LT (negative, 0.01f);
}

TEST (Modulation, FreeLfoAdvancesOncePerSubBlock)
{
    EngineParams params;
    params.mod[1] = { true, false, 0, modTarget::hp, 1.0f, 0.5f };
    ModLfoPhases phases;
    evaluateModulation (params, 0.0, 32, 44100.0, phases);
    EXPECT_NEAR (phases.cycles[1], 2000.0 * 32 / 44100.0, 1.0e-3); // about 1.45 cycles

    params.mod[1].on = false;
    evaluateModulation (params, 0.0, 32, 44100.0, phases);
    EXPECT_NEAR (phases.cycles[1], 2000.0 * 32 / 44100.0, 1.0e-3); // an idle LFO holds its phase
}

TEST (SubBlockControls, BomberPitchAndGate)
{
    auto lanes = neutralLanes();
    EngineParams params;
    Modulation none;

    params.transition = 1.0f;
    params.bomber[bomberTarget::pitch] = { true, 0.0f, 1.0f };
    const float level = bomberLevel (params, *lanes, 0.5, 0.0f, 120.0, none);
    EXPECT_FLOAT_EQ (level, 1.0f);

    // The pitch lane is off, so it sits at its neutral middle: only BOMBER pushes.
    EXPECT_FLOAT_EQ (voicePitch (params, *lanes, 0.5, 0.0f, 120.0, none, level), 24.0f);

    lanes->enabled[1] = true;
    std::fill (std::begin (lanes->values[1]), std::end (lanes->values[1]), 1.0f);
    lanes->custom[1] = true;
    params.bendRange = 48.0f;
    EXPECT_FLOAT_EQ (voicePitch (params, *lanes, 0.5, 0.0f, 120.0, none, level), 48.0f);

    params.gate = 1.0f;
    EXPECT_FLOAT_EQ (gateAmount (params, *lanes, 0.5, 0.0f, 120.0, none, level), 0.0f);
    params.bomber[bomberTarget::gate] = { true, 0.2f, 0.6f };
    EXPECT_FLOAT_EQ (gateAmount (params, *lanes, 0.5, 0.0f, 120.0, none, 0.5f), 0.4f);
}

TEST (SubBlockControls, DensityGainFollowsHitSpacing)
{
    struct Case { double spacing; float target; };
    const Case cases[] = { { 1.0, 2.0f }, { 0.25, 1.1487f }, { 0.01, 0.7f }, { 16.0, 2.5f } };
    for (const auto& c : cases)
    {
        const auto hits = evenHits (c.spacing, 32.0);
        EXPECT_NEAR (densityGainTarget (hits, 5.3), c.target, 1.0e-3f) << c.spacing;
    }
    EXPECT_FLOAT_EQ (densityGainTarget ({}, 3.0), 2.0f);
}

// The engine keeps the last spacing's gain; it must give what the plain function gives, hit list
// after hit list, position after position, with spacings that come back and lists that empty.
TEST (SubBlockControls, DensityGainMemoGivesThePlainTargets)
{
    std::vector<lft::Hit> mixed;
    for (const double length : { 0.5, 0.5, 0.25, 0.25, 0.25, 0.25, 1.0, 0.5, 0.0, -1.0, 2.0, 0.5 })
        mixed.push_back ({ mixed.empty() ? 0.5 : mixed.back().beat + std::max (mixed.back().length, 0.125), length, 1.0f, 0.0 });
    const auto even = evenHits (0.25, 32.0);
    const std::vector<lft::Hit> none;

    DensityGainMemo memo;
    const std::vector<lft::Hit>* lists[] = { &mixed, &even, &none, &mixed, &mixed };
    for (const auto* hits : lists)
        for (double position = 0.0; position < 8.0; position += 0.0625)
        {
            AllocationGuard guard ("density gain memo");
            const float plain = densityGainTarget (*hits, position);
            EXPECT_EQ (memo.targetFor (*hits, position), plain) << position;
        }
}

// A free modulation LFO moves on by its rate's Hz each sub-block, also when the rate changes
// from one sub-block to the next and comes back (the Hz of the last rate is kept).
TEST (Modulation, FreeRatesFollowEveryRateChange)
{
    EngineParams params;
    params.mod[1] = { true, false, 4, modTarget::hp, 0.5f, 1.0f }; // Saw Up: the value is the phase
    ModLfoPhases phases;
    constexpr double rate = 48000.0;
    constexpr int samples = 32;

    double expected = 0.0;
    for (const float value : { 0.5f, 0.5f, 0.25f, 0.5f, 0.5f, 0.9f, 0.0f, 0.0f, 0.25f })
    {
        params.mod[1].rate = value;
        const auto modulation = evaluateModulation (params, 1.0, samples, rate, phases);
        expected += lfoHz (value) * samples / rate;
        EXPECT_EQ (phases.cycles[1], expected) << value;
        EXPECT_NEAR (modulation.sums[modTarget::hp], (float) (expected - std::floor (expected)), 1.0e-6f) << value;
    }
}

TEST (HitSyncedGate, RestartsFromSilenceAtEveryHit)
{
    constexpr double rate = 48000.0;
    const auto hits = evenHits (1.0, 32.0);
    HitSyncedGate gate;
    gate.prepare (rate);

    HitSyncedGate::Settings settings;
    settings.sustain = 0.0f;
    settings.mix = 1.0f;
    settings.decaySeconds = 0.05;

    HitSyncedGate::Position where;
    where.beatsPerSample = 120.0 / 60.0 / rate; // a beat is 24000 samples

    std::vector<float> left (48000, 1.0f);
    {
        AllocationGuard guard ("HitSyncedGate::process");
        for (int offset = 0; offset < 48000; offset += 32)
        {
            where.beat = offset * where.beatsPerSample;
            gate.process (left.data() + offset, nullptr, 32, where, hits, settings);
        }
    }

    EXPECT_LT (left[0], 0.02f);          // starts from silence
    EXPECT_GT (left[200], 0.9f);         // 4.5 ms attack has risen
    EXPECT_LT (left[20000], 1.0e-3f);    // decayed to silence well before the next hit
    EXPECT_LT (left[24000], 0.02f);      // next hit restarts from 0
    EXPECT_GT (left[24200], 0.9f);
}

TEST (HitSyncedGate, ASingleHitRestartsOnEveryPassAndAfterAJumpBack)
{
    // One long hit over a one-bar build (a looped slot's one hit): 96000 samples a pass.
    constexpr double rate = 48000.0, beatsPerSample = 120.0 / 60.0 / rate;
    constexpr int pass = 96000, attackWindow = 2400;  // 50 ms
    const std::vector<lft::Hit> oneHit { { 0.0, 4.0, 1.0f, 3.5 } };

    struct Case
    {
        const char* what;
        double (*positionAt) (int sample);  // build position of a sub-block's first sample
        std::vector<int> restarts;          // samples where the envelope must start again
    };
    const Case cases[] = {
        { "wraps", [] (int s) { return std::fmod (s * beatsPerSample, 4.0); }, { 0, pass, 2 * pass } },
        { "jumps back to beat 1 from beat 2", [] (int s) { return s < 48000 ? s * beatsPerSample : 1.0 + (s - 48000) * beatsPerSample; },
          { 0, 48000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HitSyncedGate gate;
        gate.prepare (rate);
        HitSyncedGate::Settings settings;
        settings.sustain = 0.5f;
        settings.decaySeconds = 0.05;
        settings.mix = 1.0f;
        HitSyncedGate::Position where;
        where.beatsPerSample = beatsPerSample;
        where.buildLength = where.fillEnd = 4.0;

        std::vector<float> gain (3 * pass, 1.0f);
        {
            AllocationGuard guard ("HitSyncedGate::process");
            for (int offset = 0; offset < (int) gain.size(); offset += 32)
            {
                where.beat = c.positionAt (offset);
                gate.process (gain.data() + offset, nullptr, 32, where, oneHit, settings);
            }
        }

        for (const int start : c.restarts)
        {
            SCOPED_TRACE (start);
            const float peak = *std::max_element (gain.begin() + start, gain.begin() + start + attackWindow);
            std::printf ("%s, from sample %d: gate starts at %.3f, peaks at %.3f\n", c.what, start, gain[(size_t) start], peak);
            EXPECT_LT (gain[(size_t) start], 0.05f);  // from silence
            EXPECT_GT (peak, 0.9f);   // the attack, well above the sustain
        }
    }
}

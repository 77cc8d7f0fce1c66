/*
 * Checks the filter stage in two ways. First, it checks the maps from sweep position to high-pass
 * and low-pass cutoff, top fade and push. Second, it renders signals through a `FilterStage`,
 * sub-block by sub-block, and judges the output by spectral centroid, RMS, peak and
 * sample-by-sample comparison. `renderFilter` asks for new settings and a density target at the
 * start of every sub-block. Only the first sub-block is marked fresh. The sweep tests derive
 * settings from a drawn lane through `termsAt` and `sweepPositions` over one bar of 96000 samples.
 */
#include "EffectMeasures.h"

#include "engine/FilterStage.h"
#include "engine/LaneEvaluation.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{

// Renders `input` (both channels) through the filter stage, settings made afresh every
// sub-block from `settingsAt` (sample offset of the sub-block).
Stereo renderFilter (const Signal& input, const std::function<FilterSettings (size_t)>& settingsAt,
                     const std::function<float (size_t)>& densityAt = [] (size_t) { return 1.0f; }, bool stereo = true)
{
    FilterStage stage;
    stage.prepare (rate, 512);
    Stereo io (input, input);
    // Only the first sub-block is processed as fresh. The density test relies on this: there the
    // gain sits at its target at once, and later changes ramp.
    bool fresh = true;
    // Settings are sampled once per sub-block, at its start offset. A switch at some sample
    // therefore takes effect from the first sub-block that starts at or after it.
    forEachSubBlock (io, stereo, [&] (size_t offset, StereoBlock block) {
        stage.densityGain.setTargetValue (densityAt (offset));
        stage.process (block, settingsAt (offset), fresh);
        fresh = false;
    });
    return io;
}

// Fixed hp and lp positions, with the other two entries zero. The tests that switch to (0, 0) show
// it passes the input unchanged once the mix has faded.
FilterSettings heldSettings (float hp, float lp)
{
    return FilterSettings::make ({ hp, 0.0f, lp, 0.0f }, rate);
}

// Noise that falls with frequency, as most build material does, so a high-pass moves its centroid too.
Signal darkNoise (size_t n, int seed)
{
    auto x = noise (n, seed);
    float state = 0.0f;
    // One-pole low-pass at 300 Hz: c = 1 - exp(-2π·300/48000) ≈ 0.0385. The ×4 on the next line
    // raises the smoothed level back up.
    const auto c = (float) (1.0 - std::exp (-twoPi * 300.0 / rate));
    for (auto& v : x)
        v = (state += (v - state) * c) * 4.0f;
    return x;
}

// The low-pass sweep of one bar: the lp lane falls from 1 to 0, so the position rises from 0 to 1.
struct LpSweep
{
    std::unique_ptr<LaneCurves> lanes = offLanes();
    EngineParams params;

    LpSweep()
    {
        params.bars = 1;
        params.lp = 1.0f;
        params.hp = 1.0f;
        drawLane (*lanes, laneIndex::lp, [] (double x) { return (float) (1.0 - x); });
    }

    FilterSettings at (size_t offset) const
    {
        // No end gap, so the sweep spans the whole bar. `termsAt` wraps the offset with fmod, so
        // offsets past 96000 start the bar again.
        const auto terms = termsAt (offset, bpm, params.bars, 0.0);
        return FilterSettings::make (sweepPositions (params, *lanes, terms), rate);
    }
};

// Gain of a sine through the stage once it has settled.
double sineGain (double hz, const FilterSettings& s)
{
    const auto n = samples (0.4);
    const auto out = renderFilter (sine (n, hz, 0.5f), [&] (size_t) { return s; });
    // 0.4 s is 19200 samples, and only samples 12000 onward are measured, so the ramps have run.
    // Dividing by the RMS of a 0.5 sine, 0.5/√2 ≈ 0.354, turns it into a linear gain.
    return rms (out.left, samples (0.25), n) / (0.5 / std::sqrt (2.0));
}
} // namespace

TEST (SweepMaps, CutoffMapsFadeAndPushFollowTheirCurves)
{
    struct MapCase { float x; float hp; float lp; float fade; };
    // Up to 0.85 both cutoffs move exponentially. At 0.425, hp is 20·400^0.5 = 400 Hz and lp is
    // 20000·0.02^0.5 ≈ 2828 Hz. At 0.85 they are 8000 and 400 Hz. Positions outside 0..1 clamp.
    // The fade is still 1 at 0.95, 0.5 at 0.975 and 0 at 1.
    constexpr MapCase cases[] = {
        { -1.0f, 20.0f, 20000.0f, 1.0f }, { 0.0f, 20.0f, 20000.0f, 1.0f }, { 0.425f, 400.0f, 2828.43f, 1.0f },
        { 0.85f, 8000.0f, 400.0f, 1.0f }, { 0.95f, 14736.13f, 54.288f, 1.0f }, { 0.975f, 17167.48f, 32.951f, 0.5f },
        { 1.0f, 20000.0f, 20.0f, 0.0f },  { 2.0f, 20000.0f, 20.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_NEAR (hpCutoffHz (c.x), c.hp, c.hp * 1e-3);
        EXPECT_NEAR (lpCutoffHz (c.x), c.lp, c.lp * 1e-3);
        EXPECT_NEAR (sweepTopFade (c.x), c.fade, 1e-5);
    }

    struct PushCase { float base; float push; float expected; };
    // A positive push stops at 0.85 but never lowers a base already above it, so 0.9 + 0.3 stays
    // 0.9. A negative push subtracts and clamps at 0.
    constexpr PushCase pushes[] = {
        { 0.5f, 0.6f, 0.85f }, { 0.9f, 0.3f, 0.9f }, { 0.9f, -0.3f, 0.6f }, { 0.2f, -0.5f, 0.0f },
        { 0.1f, 0.2f, 0.3f },  { 0.85f, 0.1f, 0.85f },
    };
    for (const auto& c : pushes)
        EXPECT_NEAR (addSweepPush (c.base, c.push), c.expected, 1e-6) << c.base << " + " << c.push;

    // The main LFO in Filter mode darkens by up to depth x 0.85^2 at the wave's bottom, capped like a push.
    EXPECT_NEAR (lpPositionWithMainLfo (0.2f, 0.2f, 1.0f, 1.0f), 0.2f, 1e-6);
    // 0.85² = 0.7225, so half depth at the wave's bottom adds about 0.361 to 0.2. The last case
    // lands on the 0.85 cap.
    EXPECT_NEAR (lpPositionWithMainLfo (0.2f, 0.2f, 0.0f, 0.5f), 0.2f + 0.5f * 0.7225f, 1e-6);
    EXPECT_NEAR (lpPositionWithMainLfo (0.2f, 0.5f, 0.0f, 1.0f), 0.85f, 1e-6);
}

TEST (FilterStage, LowPassSweepDarkensTheBuildStepByStep)
{
    const LpSweep sweep;
    // Each window is 12000 samples. The eighth holds the last 5% of the bar, where the top fade
    // takes the output to silence, so it is left out.
    const auto n = samples (2.0); // one bar at 120 BPM
    const auto out = renderFilter (darkNoise (n, 7), [&] (size_t offset) { return sweep.at (offset); });

    // Seven windows before the final fade: each one darker than the last.
    const auto window = n / 8;
    // Starts above any centroid, so window 0 only sets the reference.
    double previous = 1e9;
    for (size_t w = 0; w < 7; ++w)
    {
        const double centroid = spectralCentroid (out.left, w * window, (w + 1) * window);
        EXPECT_LT (centroid, previous) << "window " << w;
        previous = centroid;
    }
}

TEST (FilterStage, HighPassSweepBrightensTheBuild)
{
    auto lanes = offLanes();
    // The hp lane rises from 0 to 1 over the bar. Each window should be brighter than the last,
    // and `previous` starts at 0 so window 0 always passes.
    drawLane (*lanes, laneIndex::hp, [] (double x) { return (float) x; });
    EngineParams params;
    params.bars = 1;
    params.hp = 1.0f;

    const auto n = samples (2.0);
    const auto out = renderFilter (darkNoise (n, 8), [&] (size_t offset) {
        return FilterSettings::make (sweepPositions (params, *lanes, termsAt (offset, bpm, 1, 0.0)), rate);
    });
    const auto window = n / 8;
    double previous = 0.0;
    for (size_t w = 0; w < 7; ++w)
    {
        const double centroid = spectralCentroid (out.left, w * window, (w + 1) * window);
        EXPECT_GT (centroid, previous) << "window " << w;
        previous = centroid;
    }
}

TEST (FilterStage, LowPassReachesTheMappedCutoffAtAQuarterHalfAndThreeQuarters)
{
    const LpSweep sweep;
    for (const double fraction : { 0.25, 0.5, 0.75 })
    {
        SCOPED_TRACE (fraction);
        // The offsets are fraction × 96000 samples: 24000, 48000 and 72000, i.e. beats 1, 2 and 3.
        const auto offset = (size_t) (fraction * 2.0 * rate);
        const auto settings = sweep.at (offset);
        // The lane at this point of the build leaves the LP position at `fraction`.
        const double expectedHz = 20000.0 * std::pow (0.02, fraction / 0.85);
        // Expected cutoffs are about 6.33 kHz at 0.25, 2.0 kHz at 0.5 and 634 Hz at 0.75, each
        // within 1%.
        EXPECT_NEAR (settings.lowPassHz, expectedHz, expectedHz * 0.01);

        // At the cutoff the gain is -3 dB (1/√2). An octave below it is nearly unity, and an
        // octave above it is under 0.3.
        EXPECT_NEAR (sineGain (expectedHz, settings), 1.0 / std::sqrt (2.0), 0.02);
        EXPECT_GT (sineGain (expectedHz / 2.0, settings), 0.95);
        EXPECT_LT (sineGain (expectedHz * 2.0, settings), 0.3);
    }
}

TEST (FilterStage, CutoffsStayBelowFortyFivePercentOfTheRate)
{
    // 45% of 44100 Hz is 19845 Hz. High-pass position 1 and low-pass position 0 both map to 20000
    // Hz, so both are clamped to 19845.
    const auto s = FilterSettings::make ({ 1.0f, 0.0f, 0.0f, 0.0f }, 44100.0);
    EXPECT_NEAR (s.highPassHz, 19845.0f, 0.01f);
    EXPECT_NEAR (FilterSettings::make ({ 0.0f, 0.0f, 0.0f, 0.0f }, 44100.0).lowPassHz, 19845.0f, 0.01f);
}

TEST (FilterStage, SweepEndFadesToSilenceOverTwentyMilliseconds)
{
    struct FadeCase { float hp; float lp; bool silent; };
    constexpr FadeCase cases[] = { { 1.0f, 0.0f, true }, { 0.0f, 1.0f, true }, { 1.0f, 0.3f, true },
                                   { 0.95f, 0.0f, false }, { 0.0f, 0.9f, false } };
    // 0.3 s is 14400 samples, and the switch from open to closed comes at 4800. The windows after
    // it are 240, 1008 and 2400 samples long.
    const auto n = samples (0.3);
    const auto input = noise (n, 3);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "hp " << c.hp << " lp " << c.lp);
        const auto open = heldSettings (0.0f, 0.0f);
        const auto closed = heldSettings (c.hp, c.lp);
        const auto switchAt = samples (0.1);
        const auto out = renderFilter (input, [&] (size_t offset) { return offset < switchAt ? open : closed; });

        // Half-way down the 20 ms ramp, then gone once it has run.
        EXPECT_GT (rms (out.left, switchAt, switchAt + samples (0.005)), 1e-3);
        // Cases at the very top of a sweep fade to exact zero. hp 0.95 still has fade 1, and lp
        // 0.9 sits between 0.85 and 0.95, where the map cases have fade 1, so sound continues.
        if (c.silent)
            EXPECT_EQ (peak (out.left, switchAt + samples (0.021), n), 0.0);
        else
            EXPECT_GT (rms (out.left, switchAt + samples (0.05), n), 1e-3);
    }
}

TEST (FilterStage, OpenSweepsPassTheSignalUnfilteredAfterTheMixFades)
{
    const auto n = samples (0.2);
    const auto input = noise (n, 4);
    const auto switchAt = samples (0.05);
    const auto out = renderFilter (input, [&] (size_t offset) {
        return offset < switchAt ? heldSettings (0.3f, 0.3f) : heldSettings (0.0f, 0.0f);
    });
    // The filtered weight falls over 30 ms; after it the output is the input itself.
    const auto settled = switchAt + samples (0.031);
    double worst = 0.0;
    // From 31 ms (1488 samples) after the switch, every sample must equal the input.
    for (size_t i = settled; i < n; ++i)
        worst = std::max (worst, (double) std::abs (out.left[i] - input[i]));
    EXPECT_LT (worst, 1e-6);
    // Within the first 10 ms the output still differs from the input, so the filtered weight ramps
    // down rather than dropping at once.
    EXPECT_GT (rms (difference (out.left, input), switchAt, switchAt + samples (0.01)), 1e-3);
}

TEST (FilterStage, DensityGainRampsOverEightyMillisecondsWithoutSteps)
{
    const auto n = samples (0.3);
    const auto switchAt = samples (0.1);
    // The input is a constant 0.25. Density is 2 before the switch and 1.149 after it, a drop of
    // 0.851.
    const auto out = renderFilter (
        constant (n, 0.25f), [&] (size_t) { return heldSettings (0.0f, 0.0f); },
        [&] (size_t offset) { return offset < switchAt ? 2.0f : 1.149f; });
    EXPECT_NEAR (out.left[switchAt - 1], 0.5f, 1e-6);                          // fresh: at its target at once
    // (2 + 1.149) / 2 = 1.5745, reached 40 ms into the 80 ms ramp.
    EXPECT_NEAR (out.left[switchAt + samples (0.04)], 0.25f * 1.5745f, 2e-3);    // half-way
    EXPECT_NEAR (out.left[switchAt + samples (0.081)], 0.25f * 1.149f, 1e-6);
    double largestStep = 0.0;
    for (size_t i = 1; i < n; ++i)
        largestStep = std::max (largestStep, (double) std::abs (out.left[i] - out.left[i - 1]));
    // One ramp step is 0.25 x 0.851 / 3840; float rounding may add up to one more at its end.
    EXPECT_LT (largestStep, 2.0 * 0.25 * 0.851 / (0.08 * rate));
}

TEST (FilterStage, MonoOutputLeavesTheRightChannelAlone)
{
    const auto n = samples (0.05);
    FilterStage stage;
    stage.prepare (rate, 512);
    Stereo io (constant (n, 0.25f), constant (n, 0.7f));
    stage.densityGain.setTargetValue (2.0f);
    forEachSubBlock (io, false, [&] (size_t, StereoBlock block) { stage.process (block, heldSettings (0.0f, 0.0f), true); });
    // A density gain of 2 doubles the left channel from 0.25. With stereo off the right pointer is
    // null, so 0.7 stays exact.
    EXPECT_NEAR (io.left[100], 0.5f, 1e-6);
    EXPECT_EQ (io.right[100], 0.7f);
}

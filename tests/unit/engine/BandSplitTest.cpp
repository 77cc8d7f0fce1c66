/*
 * Tests the three-band split that the per-band effect switches rely on. It covers crossover
 * limits, an untouched path when every band is on, and a flat sum when the split is used. It also
 * checks that effects stay confined to their bands and that the filters start clean after a spell
 * out of use.
 */
#include "StereoRig.h"

#include <gtest/gtest.h>

using namespace fxtest;

TEST (BandSplit, CrossoversAreHeldInTheirRanges)
{
    struct CrossoverCase { double rate; float low; float high; float expectLow; float expectHigh; };
    // The cases expect the low crossover held to 30..2000 Hz. The high one must be at least 1.5
    // times the low, and at most 16 kHz or 0.45 of the rate (9922.5 at 22050).
    constexpr CrossoverCase cases[] = {
        { 44100.0, 10.0f, 20.0f, 30.0f, 45.0f },      { 44100.0, 150.0f, 30000.0f, 150.0f, 16000.0f },
        { 44100.0, 5000.0f, 2500.0f, 2000.0f, 3000.0f }, { 22050.0, 150.0f, 12000.0f, 150.0f, 9922.5f },
        { 48000.0, 300.0f, 3000.0f, 300.0f, 3000.0f },
    };
    for (const auto& c : cases)
    {
        BandSplit split;
        split.prepare (c.rate);
        split.setCrossovers (c.low, c.high);
        EXPECT_FLOAT_EQ (split.lowCrossover, c.expectLow) << c.low << " / " << c.high;
        EXPECT_FLOAT_EQ (split.highCrossover, c.expectHigh) << c.low << " / " << c.high;
    }
    BandSplit split;
    split.prepare (44100.0);
    split.setCrossovers (300.0f, 3000.0f);
    // Moves of 0.4 Hz leave the stored values exactly as they were.
    split.setCrossovers (300.4f, 2999.6f);
    EXPECT_EQ (split.lowCrossover, 300.0f);
    EXPECT_EQ (split.highCrossover, 3000.0f);
}

TEST (BandSplit, AllSwitchesOnSkipTheSplitAndOneOffKeepsTheSpectrumFlat)
{
    const auto n = samples (0.3);
    const Stereo input { noise (n, 31), noise (n, 32) };
    StereoRig all;
    const auto untouched = all.render (input);
    // With every switch on, the signal passes bit for bit.
    EXPECT_EQ (untouched.left, input.left);
    EXPECT_EQ (untouched.right, input.right);

    for (const double hz : { 40.0, 150.0, 600.0, 2500.0, 9000.0 })
    {
        StereoRig split;
        split.params.revBand[0] = false;
        const auto out = split.render (sine (n, hz, 0.5f));
        // RMS is taken from 0.15 s on, past the filters' start, and divided by a 0.5 sine's RMS.
        // The recombined bands must stay within 1% of the input at each frequency.
        EXPECT_NEAR (rms (out.left, samples (0.15), n) / (0.5 / std::sqrt (2.0)), 1.0, 0.01) << hz << " Hz";
    }
}

TEST (BandSplit, EffectsActOnlyOnTheirBands)
{
    const auto n = samples (0.7);
    auto echoOf = [&] (double hz, bool low, bool mid, bool high) {
        StereoRig rig;
        rig.params.echoTime = 3;
        rig.params.echoBand[0] = low;
        rig.params.echoBand[1] = mid;
        rig.params.echoBand[2] = high;
        rig.amounts.echo = 0.5f;
        auto input = sine (n, hz, 0.5f);
        // The tone stops at 0.4 s and only 0.5 to 0.6 s is measured, so only the echo is heard.
        std::fill (input.begin() + (long) samples (0.4), input.end(), 0.0f);
        const auto out = rig.render (input);
        return rms (out.left, samples (0.5), samples (0.6)) / (0.5 / std::sqrt (2.0));
    };
    const double fullLow = echoOf (60.0, true, true, true);
    const double fullHigh = echoOf (8000.0, true, true, true);
    EXPECT_GT (fullLow, 0.2);
    EXPECT_LT (echoOf (60.0, false, false, true), 0.02 * fullLow);
    EXPECT_NEAR (echoOf (8000.0, false, false, true), fullHigh, 0.03 * fullHigh);
    EXPECT_NEAR (echoOf (60.0, true, false, false), fullLow, 0.05 * fullLow);

    // Widening the low band leaves the side of a high tone as it was.
    auto sideOf = [&] (double hz, bool lowOnly) {
        StereoRig rig;
        rig.amounts.width = 1.0f;
        if (lowOnly)
            rig.params.widthBand[1] = rig.params.widthBand[2] = false;
        const auto out = rig.render (Stereo (sine (n, hz, 0.5f), Signal (n, 0.0f)));
        // Side (L - R) / 2 is measured against the input's side, a 0.25 sine's RMS. Width 1 gives
        // 2.5, and a high tone with only the low band widened stays at 1.
        return rms (difference (out.left, out.right), samples (0.2), n) / 2.0 / (0.25 / std::sqrt (2.0));
    };
    EXPECT_NEAR (sideOf (8000.0, false), 2.5, 0.05);
    EXPECT_NEAR (sideOf (8000.0, true), 1.0, 0.05);
    EXPECT_NEAR (sideOf (50.0, true), 2.5, 0.1);
}

TEST (BandSplit, FiltersComeBackIntoUseEmpty)
{
    // A loud low tone through the split, then no split over silence, then the split again over
    // silence: the filters must not ring with what they held.
    const auto n = samples (0.4);
    Signal input (n, 0.0f);
    const auto toneUntil = samples (0.1);
    const auto tone = sine (toneUntil, 80.0, 0.8f);
    std::copy (tone.begin(), tone.end(), input.begin());
    const auto splitAgain = samples (0.2);

    StereoRig rig;
    rig.before = [&] (size_t offset, StereoRig& r) {
        // All bands are on, so there is no split, only between 0.1 and 0.2 s. The split is in use
        // during the tone and again from 0.2 s.
        r.params.echoBand[2] = ! (offset < toneUntil || offset >= splitAgain);
    };
    const auto out = rig.render (input);
    EXPECT_GT (peak (out.left, 0, toneUntil), 0.5);
    // Exact zero: any state left in the filters from the tone would show here.
    EXPECT_EQ (peak (out.left, splitAgain, n), 0.0);
}

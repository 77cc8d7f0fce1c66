/*
 * Tests for the dynamics stages. Steady sines at a chosen RMS level go through `Compressor` or
 * `AutoLevel` in sub-blocks, and the output-over-input level in dB, taken late in the run, is
 * compared with the expected reduction or gain. The compressor tests cover the settled reduction
 * of its curve, attack against release timing, and the peak reduction reported by
 * `takeMaxReductionDb`. The auto-level tests cover the pass-through before it jumps, the clamped
 * range of its settled gain and mono handling. A last test feeds a NaN through both stages in
 * series.
 */
#include "StageSignals.h"

#include "engine/AutoLevel.h"
#include "engine/Compressor.h"

#include <gtest/gtest.h>

using namespace fxtest;
using namespace stagetest;

namespace
{
// A 1 kHz sine on both channels whose mean square, as the compressor reads it, is `rmsDb`.
Stereo steadyTone (double seconds, double rmsDb)
{
    // A sine's RMS is its amplitude over √2, so the amplitude is 10^(dB/20)·√2; at -10 dB that is
    // 0.316 × 1.414 ≈ 0.447.
    const auto amplitude = (float) (std::pow (10.0, rmsDb / 20.0) * std::sqrt (2.0));
    return both (sine ((size_t) (seconds * rate), 1000.0, rate, amplitude));
}

// Output level over input level in dB across [from, to) seconds.
double gainDb (const Stereo& in, const Stereo& out, double from, double to)
{
    const auto a = (size_t) (from * rate), b = (size_t) (to * rate);
    return toDb (rms (out.left, a, b) / rms (in.left, a, b));
}

Stereo compress (const Stereo& in, CompressorSettings settings, Compressor& comp)
{
    // `inSubBlocks` processes in place, so it works on a copy and leaves `in` as the reference for
    // `gainDb`.
    Stereo out = in;
    inSubBlocks (out, [&] (float* l, float* r, int, int n) { comp.process (l, r, n, settings); });
    return out;
}

Stereo level (const Stereo& in, AutoLevel& autoLevel, bool mono = false)
{
    Stereo out = in;
    inSubBlocks (out, [&] (float* l, float* r, int, int n) { autoLevel.process (l, r, n); }, mono);
    return out;
}
} // namespace

TEST (Compressor, SettlesAtTheReductionOfItsCurve)
{
    struct Case
    {
        bool on;
        float threshold, ratio;
        double levelDb;
        double reductionDb;
    };
    // The reduction for a level above the knee is the overshoot times (1 − 1/ratio); for the
    // fourth case 20 dB over at 10:1 gives 18 dB.
    const Case cases[] = {
        { true, -18, 3, -10, 8.0 * 2.0 / 3.0 },  // 8 dB over at 3:1
        { true, -18, 3, -18, 9.0 * (2.0 / 3.0) / 12.0 },  // on the threshold: inside the soft knee
        { true, -18, 3, -21.5, 0.0 },  // below the knee
        { true, -24, 10, -4, 20.0 * 0.9 },
        { true, -18, 1, -4, 0.0 },  // 1:1 never reduces
        { true, -18, 0.5, -4, 0.0 },
        { false, -18, 3, -4, 0.0 },
    };

    for (const auto& c : cases)
    {
        Compressor comp;
        comp.prepare (rate);
        const auto in = steadyTone (2.0, c.levelDb);
        const auto out = compress (in, { c.on, c.threshold, c.ratio }, comp);
        // The first 1.8 s give the detector time to settle, so only the last 0.2 s are measured.
        EXPECT_NEAR (-gainDb (in, out, 1.8, 2.0), c.reductionDb, 0.05)
            << c.threshold << " dB, " << c.ratio << ":1, level " << c.levelDb;
        EXPECT_NEAR (comp.takeMaxReductionDb(), c.reductionDb, 0.1);
        // The first take returns the peak and clears it, so a second take with no processing in
        // between reads 0.
        EXPECT_EQ (comp.takeMaxReductionDb(), 0.0f);
    }
}

TEST (Compressor, AttacksFasterThanItReleases)
{
    Compressor comp;
    comp.prepare (rate);
    // 1 s at -30 dB, 1 s at -6 dB (12 dB over: 8 dB of reduction), 1 s at -30 dB again.
    auto in = steadyTone (3.0, -30.0);
    // Gains the middle second by 24 dB, from -30 to -6 dB; 12 dB over a -18 threshold at 3:1 gives
    // 12 × 2/3 = 8 dB.
    for (size_t i = (size_t) rate; i < (size_t) (2 * rate); ++i)
        in.left[i] = in.right[i] = in.left[i] * (float) std::pow (10.0, 24.0 / 20.0);
    const auto out = compress (in, { true, -18, 3 }, comp);

    const double settled = -gainDb (in, out, 1.9, 2.0);
    EXPECT_NEAR (settled, 8.0, 0.1);
    EXPECT_GT (-gainDb (in, out, 1.09, 1.1), 0.5 * settled) << "after 100 ms most of the reduction is there";
    // The first 5 ms after the jump must still show less than a quarter of the settled reduction.
    EXPECT_LT (-gainDb (in, out, 1.0, 1.005), 0.25 * settled) << "but not at once";
    EXPECT_GT (-gainDb (in, out, 2.09, 2.1), 0.6 * settled) << "after 100 ms of quiet most of it is still on";
    EXPECT_LT (-gainDb (in, out, 2.95, 3.0), 0.1 * settled);
}

TEST (AutoLevel, PassesTheFirstSignalThenJumpsAfterFourMilliseconds)
{
    AutoLevel autoLevel;
    autoLevel.prepare (rate);

    // A steady peak of 0.1: gain 1 until about 4 ms after it starts, then 0.63 / 0.1 held to 2.
    auto in = both (sine ((size_t) (0.05 * rate), 1000.0, rate, 0.1f));
    // Puts the peak on sample 0, so the signal is present from the first sample and that sample
    // must pass at gain 1.
    in.left[0] = in.right[0] = 0.1f;
    const auto out = level (in, autoLevel);

    EXPECT_FLOAT_EQ (out.left[0], 0.1f);
    EXPECT_NEAR (gainDb (in, out, 0.0, 0.0035), 0.0, 1.0e-4);
    EXPECT_NEAR (gainDb (in, out, 0.0045, 0.008), toDb (2.0), 0.01);
}

TEST (AutoLevel, SettlesWithinHalfToTwoPointEightTimes)
{
    struct Case
    {
        float amplitude;
        double gain;
    };
    const Case cases[] = {
        { 0.04f, 1.0 },                        // never above 0.05: left alone
        { 0.06f, 2.8 },                        // quiet: raised at most 2.8 times
        { 0.1f, 0.158 / (0.1 / std::sqrt (2.0)) },  // the RMS target of -16 dBFS
        { 0.3f, 0.158 / (0.3 / std::sqrt (2.0)) },
        { 0.5f, 0.5 },                         // loud: lowered at most to half
        { 3.0f, 0.5 },
    };

    for (const auto& c : cases)
        for (const bool mono : { false, true })
        {
            AutoLevel autoLevel;
            autoLevel.prepare (rate);
            const auto in = both (sine ((size_t) (6.0 * rate), 1000.0, rate, c.amplitude));
            const auto out = level (in, autoLevel, mono);
            EXPECT_NEAR (gainDb (in, out, 5.9, 6.0), toDb (c.gain), 0.05) << c.amplitude << (mono ? " mono" : "");
            if (mono)
            {
                // In mono mode the right channel is expected to come back untouched.
                EXPECT_EQ (out.right, in.right);
            }
        }
}

TEST (Dynamics, RecoverFromANonFiniteSample)
{
    AutoLevel autoLevel;
    autoLevel.prepare (rate);
    Compressor comp;
    comp.prepare (rate);

    auto in = steadyTone (2.0, -10.0);
    // One NaN on the left channel at sample 1000 goes into both followers.
    in.left[1000] = std::numeric_limits<float>::quiet_NaN();
    Stereo out = in;
    inSubBlocks (out,
                 [&] (float* l, float* r, int, int n)
                 {
                     autoLevel.process (l, r, n);
                     comp.process (l, r, n, { true, -18, 3 });
                 });

    // The last 0.5 s must carry signal again, so the stages do not stay silent after the NaN.
    EXPECT_GT (rms (out.left, (size_t) (1.5 * rate), out.size()), 0.05) << "the followers start again";
    for (size_t i = (size_t) (0.5 * rate); i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << i;
}

/*
 * Drives the output stage through OutputRender the way the pipeline does: 32-sample sub-blocks,
 * with the settings rebuilt from EngineParams and LaneCurves for each one. The tests then check
 * the volume-lane gain curve, the end-gap mute, equal-power pan, the ceiling, the main LFO's
 * volume and pan targets, and mono output. Signals stay under quietLevel wherever the automatic
 * level must pass them at gain 1. Outputs are read one stage latency after the input that caused
 * them.
 */
#include "StageSignals.h"

#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"
#include "engine/OutputStage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace fxtest;
using namespace stagetest;

namespace
{

// Renders `in` through a freshly prepared output stage as the pipeline would: the build
// position of each 32-sample sub-block, and the stage's settings made from the parameters.
struct OutputRender
{
    // Default parameters; each test changes fields on them before calling render.
    EngineParams params;
    std::unique_ptr<LaneCurves> lanes = std::make_unique<LaneCurves>();
    bool playing = true;
    bool mono = false;
    OutputStage stage;

    Stereo render (Stereo io)
    {
        // The stage is prepared at the start of every render call.
        stage.prepare (rate);
        // Build length in beats, at four beats per bar.
        const double buildLength = params.bars * 4.0;
        // True only for the first sub-block, so process can tell the first block of a render from
        // the rest.
        bool fresh = true;
        inSubBlocks (
            io,
            [&] (float* l, float* r, int offset, int n)
            {
                OutputStageInputs in;
                in.playing = playing;
                // Beat position of the sub-block's first sample, wrapped to the build length. With
                // one bar, a sub-block after beat 4 maps back to the start, which lets the end-gap
                // test see the sound come back on the loop.
                in.position = std::fmod (offset * beatsPerSample, buildLength);
                in.fraction = in.position / buildLength;
                in.tempo = bpm;
                in.beatsPerSample = beatsPerSample;
                // The last gapBeats of the build form the end gap.
                in.fillEnd = buildLength - params.gapBeats;
                // The settings are rebuilt for every sub-block, so lane and LFO values follow the
                // moving position.
                stage.process (l, r, n, makeOutputSettings (params, *lanes, in), fresh);
                fresh = false;
            },
            mono);
        return io;
    }
};

// A level below the automatic level's threshold, so that it passes at gain 1.
constexpr float quietLevel = 0.04f;
} // namespace

TEST (OutputStage, VolumeLaneGain)
{
    struct Case
    {
        float rangeDb, v;
        float gain;
    };
    const float at9 = std::pow (10.0f, -9.0f / 20.0f);
    // Between a lane value of 0.04 and 1, the dB change is rangeDb·(1 − v)/0.96: 0.52 gives −4.5
    // dB and 0.04 gives the full −9 dB. Below 0.04 the gain falls linearly to 0, so 0.02 gives
    // half of the −9 dB gain. With a −200 dB range, 0.6 gives about −83 dB but 0.5 (−104 dB) is
    // silence.
    const Case cases[] = {
        { -9, 1.0f, 1.0f },
        { -9, 1.5f, 1.0f },
        { -9, 0.04f, at9 },
        { -9, 0.02f, 0.5f * at9 },
        { -9, 0.52f, std::pow (10.0f, -4.5f / 20.0f) },
        { -9, 0.0f, 0.0f },
        { -9, -0.5f, 0.0f },
        { -9, std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { 0, 0.3f, 1.0f },
        { -200, 0.5f, 0.0f },   // -104 dB: silence
        { -200, 0.6f, std::pow (10.0f, -0.4f * 200.0f / 0.96f / 20.0f) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (volumeLaneGain (c.rangeDb, c.v), c.gain, 1.0e-6f) << c.rangeDb << " dB, lane " << c.v;
}

TEST (OutputStage, EndGapMutesWithoutTailAndRecoversWhenTheBuildLoops)
{
    struct Case
    {
        bool gapTail, playing, muted;
    };
    // The three cases are: no tail while playing mutes, a tail keeps sound, and a stopped
    // transport does not mute.
    constexpr Case cases[] = { { false, true, true }, { true, true, false }, { false, false, false } };

    for (const auto& c : cases)
    {
        OutputRender r;
        r.params.bars = 1;
        r.params.gapBeats = 0.5;   // fill end at beat 3.5
        r.params.gapTail = c.gapTail;
        r.playing = c.playing;
        // Six beats of input run past the four-beat loop, so the recovery after the gap is heard.
        const auto out = r.render (both (sine (beat * 6, 300.0, rate, 0.3f)));

        const auto lookAhead = (size_t) r.stage.latencySamples();
        // Samples skipped after the fill end before the silence is measured: a 5 ms fade, the
        // look-ahead delay, and one sub-block, because the position is only updated at sub-block
        // starts.
        const auto ramp = (size_t) (0.005 * rate) + lookAhead + subBlock;
        const size_t fillEnd = beat * 7 / 2, loop = beat * 4;
        // Reference level just before the gap. Asserting it above 0.1 keeps the later ratio checks
        // meaningful.
        const double before = rms (out.left, fillEnd - 4800, fillEnd);
        ASSERT_GT (before, 0.1);

        const float gap = peak (out.left, fillEnd + ramp, loop) + peak (out.right, fillEnd + ramp, loop);
        if (c.muted)
        {
            EXPECT_EQ (gap, 0.0f);
            // For one look-ahead after the fill end the delay line still holds sound from before
            // it, so the output may not drop any earlier.
            EXPECT_GT (peak (out.left, fillEnd, fillEnd + lookAhead), 0.6 * before) << "falls only at the fill end";
            EXPECT_GT (rms (out.left, loop + ramp, loop + ramp + 480), 0.9 * before) << "back within 5 ms";
        }
        else
        {
            EXPECT_GT (gap, 0.2f);
        }
    }
}

TEST (OutputStage, PanIsEqualPowerAndMovesTheMidToOneSide)
{
    const float pans[] = { -1.0f, -0.5f, 0.0f, 0.3f, 1.0f };
    for (const float pan : pans)
    {
        // A stereo input with different channels, and a mono one (both channels alike).
        OutputRender r;
        r.params.pan = pan;
        r.params.compOn = false;
        // Left 0.02 and right 0.01 differ, so the mid is 0.015, and at full pan it comes out as
        // √2·0.015 on one side.
        Stereo in (4800);
        std::fill (in.left.begin(), in.left.end(), 0.02f);
        std::fill (in.right.begin(), in.right.end(), 0.01f);
        const auto out = r.render (in);

        OutputRender m;
        m.params.pan = pan;
        m.params.compOn = false;
        // A mono input at quietLevel/2 per channel must keep the total power of 2·(quietLevel/2)²
        // at every pan.
        const auto monoOut = m.render (both (std::vector<float> (4800, quietLevel / 2)));

        const size_t at = 4000;
        const float l = monoOut.left[at], rr = monoOut.right[at];
        EXPECT_NEAR (l * l + rr * rr, 2.0f * (quietLevel / 2) * (quietLevel / 2), 1.0e-7f) << pan;

        const float mid = std::sqrt (2.0f) * 0.015f;
        // Pans of −0.5 and 0.3 are checked only for equal power above.
        if (pan == -1.0f)
        {
            EXPECT_NEAR (out.left[at], mid, 1.0e-6f);
            EXPECT_NEAR (out.right[at], 0.0f, 1.0e-6f);
        }
        else if (pan == 1.0f)
        {
            EXPECT_NEAR (out.left[at], 0.0f, 1.0e-6f);
            EXPECT_NEAR (out.right[at], mid, 1.0e-6f);
        }
        else if (pan == 0.0f)
        {
            EXPECT_FLOAT_EQ (out.left[at], 0.02f);
            EXPECT_FLOAT_EQ (out.right[at], 0.01f);
        }
    }
}

TEST (OutputStage, OutputIsHeldWithinTheCeilingOrWithinFourWithTheLimiterOff)
{
    for (const bool limiterOn : { true, false })
    {
        OutputRender r;
        r.params.limOn = limiterOn;
        r.params.compOn = false;
        r.params.outDb = 24.0f;
        r.params.ceiling = -1.0f;
        // With a 24 dB boost on a sine of amplitude 2, the output must be clamped: just under −1
        // dB (≈ 0.891) with the limiter on, and at ±4 with it off. The compressor is off so that
        // nothing else shapes the peak.
        const auto out = r.render (both (sine (48000, 100.0, rate, 2.0f)));

        const float limit = limiterOn ? std::pow (10.0f, -1.0f / 20.0f) : 4.0f;
        const float top = std::max (peak (out.left), peak (out.right));
        EXPECT_LE (top, limit);
        // The 99% lower bound shows the peak actually reaches the limit, rather than just staying
        // under it.
        EXPECT_GT (top, 0.99f * limit);
    }
}

TEST (OutputStage, MainLfoDipsTheVolumeOrSwingsThePan)
{
    // A synced sine at one cycle per beat: top on whole beats, bottom half-way between.
    const auto syncedLfo = [] (OutputRender& r, int target)
    {
        r.params.lfoTarget = target;
        r.params.lfoDepth = 1.0f;
        r.params.lfoSync = true;
        // From and To are equal, so the synced rate does not sweep.
        r.params.lfoFrom = r.params.lfoTo = 2.0f / 9.0f;   // "1/4"
        r.params.compOn = false;
    };
    const auto level = Stereo (beat * 3);

    OutputRender volume;
    // Target 0 is the volume.
    syncedLfo (volume, 0);
    Stereo in = level;
    std::fill (in.left.begin(), in.left.end(), quietLevel);
    in.right = in.left;
    auto out = volume.render (in);
    const auto lookAhead = (size_t) volume.stage.latencySamples();
    // On beat 1 the LFO is at its top, so the level passes unchanged. Half a beat later it is at
    // its bottom, and with depth 1 the output dips to 0.
    EXPECT_NEAR (out.left[beat + lookAhead], quietLevel, 1.0e-4f);
    EXPECT_NEAR (out.left[beat * 3 / 2 + lookAhead], 0.0f, 1.0e-4f);

    // Panned fully to one side the mid rises by sqrt 2: keep that under the automatic level too.
    OutputRender pan;
    // Target 2 is the pan.
    syncedLfo (pan, 2);
    // √2·0.7 ≈ 0.99, so fully panned the mid stays just under quietLevel.
    const float panLevel = quietLevel * 0.7f;
    Stereo panIn = both (std::vector<float> (level.size(), panLevel));
    out = pan.render (panIn);
    // At the top (beat 2) the pan is fully right, and at the bottom (beat 2.5) it is fully left.
    const size_t top = beat * 2 + lookAhead, bottom = beat * 5 / 2 + lookAhead;
    EXPECT_NEAR (out.left[top], 0.0f, 1.0e-4f);
    EXPECT_NEAR (out.right[top], std::sqrt (2.0f) * panLevel, 1.0e-4f);
    EXPECT_NEAR (out.left[bottom], std::sqrt (2.0f) * panLevel, 1.0e-4f);
    EXPECT_NEAR (out.right[bottom], 0.0f, 1.0e-4f);

    // The "Filter" target leaves this stage alone.
    OutputRender filter;
    // Target 1 is the filter; at the LFO's bottom the level here must be unchanged.
    syncedLfo (filter, 1);
    out = filter.render (in);
    EXPECT_FLOAT_EQ (out.left[bottom], quietLevel);
}

TEST (OutputStage, FastFreeLfoChangesTheGainOnEverySample)
{
    // Free-running at 1 kHz the gain follows the wave without the 1.5 ms ramp, which would
    // smear a 1 ms cycle to almost nothing; at 20 Hz the ramp is too short to matter.
    for (const double hz : { 1000.0, 20.0 })
    {
        OutputRender r;
        r.params.lfoTarget = 0;
        r.params.lfoDepth = 1.0f;
        r.params.lfoSync = false;
        // Inverse of the free-rate mapping: v = log(hz/0.02)/log(100000). This gives ≈ 0.94 for 1
        // kHz and 0.6 for 20 Hz.
        r.params.lfoFrom = r.params.lfoTo = (float) (std::log (hz / 0.02) / std::log (100000.0));
        r.params.compOn = false;
        const auto out = r.render (both (std::vector<float> (48000, quietLevel)));

        // One whole LFO cycle plus one sample, taken from the middle of the render.
        const size_t from = 24000, to = from + (size_t) (rate / hz) + 1;
        float lo = 1.0f, hi = 0.0f;
        for (size_t i = from; i < to; ++i)
        {
            lo = std::min (lo, out.left[i]);
            hi = std::max (hi, out.left[i]);
        }
        // Within that one cycle the gain must reach both near 0 and near full.
        EXPECT_LT (lo, 0.03f * quietLevel) << hz;
        EXPECT_GT (hi, 0.97f * quietLevel) << hz;
    }
}

TEST (OutputStage, MonoOutputWritesOnlyItsOneChannel)
{
    OutputRender r;
    r.mono = true;
    r.params.pan = -1.0f;   // no pan without a right channel
    Stereo in = both (sine (9600, 200.0, rate, 0.3f));
    // The right channel is filled with 9 so that any write to it would show.
    std::fill (in.right.begin(), in.right.end(), 9.0f);
    const auto out = r.render (in);
    EXPECT_EQ (peak (out.right), 9.0f);
    EXPECT_GT (peak (out.left, 4800), 0.2f);
    // With the default ceiling of −1 dB, the left channel stays under 10^(−1/20).
    EXPECT_LE (peak (out.left), std::pow (10.0f, -1.0f / 20.0f));
}

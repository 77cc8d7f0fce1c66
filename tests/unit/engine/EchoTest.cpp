#include "StageSignals.h"
#include "StereoRig.h"

#include "engine/LaneEvaluation.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{

// The repeats alone: the output minus the dry signal at the dry gain.
Signal wet (const Signal& out, const Signal& in, float dryGain)
{
    Signal w (out.size());
    for (size_t i = 0; i < out.size(); ++i)
        w[i] = out[i] - dryGain * in[i];
    return w;
}
} // namespace

TEST (Echo, RepeatsLandAtTheEchoTimeForTheTempo)
{
    struct TimeCase { double bpm; int echoTime; double delay; };
    const TimeCase cases[] = {
        { 120.0, 3, 24000.0 },                       // "1/4"
        { 128.0, 2, 0.75 * 60.0 * rate / 128.0 },    // "1/8 dotted"
        { 140.0, 6, 60.0 * rate / 140.0 / 3.0 },     // "1/8 triplet"
        { 174.0, 0, 0.25 * 60.0 * rate / 174.0 },    // "1/16"
        { 90.0, 7, 2.0 / 3.0 * 60.0 * rate / 90.0 }, // "1/4 triplet"
        { 20.0, 5, 192001.0 - 4.0 },                 // "1/2" would be 6 s: held to the 4 s line
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.bpm << " BPM, time " << c.echoTime);
        StereoRig rig;
        rig.bpm = c.bpm;
        rig.params.echoTime = c.echoTime;
        rig.amounts.echo = 0.5f;
        rig.amounts.echoFeedback = 0.5f;
        const auto n = impulseAt + (size_t) (2.0 * c.delay) + 2000;
        const auto input = impulse (n, impulseAt);
        const auto out = rig.render (input);
        const auto repeats = wet (out.left, input, 1.0f - 0.35f * 0.5f - 0.2f * 0.0625f);

        const auto first = peakIndex (repeats, impulseAt + 10, impulseAt + (size_t) (1.5 * c.delay));
        EXPECT_NEAR ((double) first, impulseAt + c.delay, 1.0);
        const auto second = peakIndex (repeats, first + 10, n);
        EXPECT_NEAR ((double) second, impulseAt + 2.0 * c.delay, 2.0);
        EXPECT_EQ (peak (repeats, impulseAt, first - 2), 0.0);
    }
}

TEST (Echo, DryTurnsDownAsTheEchoRises)
{
    struct DryCase { float amount; float dry; };
    constexpr DryCase cases[] = { { 0.0f, 1.0f }, { 0.5f, 1.0f - 0.175f - 0.0125f }, { 1.0f, 0.45f } };
    for (const auto& c : cases)
    {
        StereoRig rig;
        rig.amounts.echo = c.amount;
        const auto out = rig.render (impulse (2000, impulseAt));
        EXPECT_NEAR (out.left[impulseAt], c.dry, 1e-6) << c.amount;
        EXPECT_NEAR (out.right[impulseAt], c.dry, 1e-6) << c.amount;
    }
}

TEST (Echo, PingPongAlternatesTheRepeats)
{
    StereoRig rig;
    rig.params.echoType = echoType::pingPong;
    rig.params.echoTime = 3;
    rig.amounts.echo = 0.5f;
    rig.amounts.echoFeedback = 0.5f;
    Stereo input (samples (1.2));
    input.left[impulseAt] = 1.0f;
    const auto out = rig.render (input);
    const size_t d = 24000;
    EXPECT_GT (peak (out.left, impulseAt + d - 2, impulseAt + d + 2), 0.2);
    EXPECT_EQ (peak (out.right, impulseAt + d - 2, impulseAt + d + 2), 0.0);
    EXPECT_GT (peak (out.right, impulseAt + 2 * d - 2, impulseAt + 2 * d + 2), 0.1);
    EXPECT_EQ (peak (out.left, impulseAt + 2 * d - 2, impulseAt + 2 * d + 2), 0.0);
}

TEST (Echo, FeedbackNeverPassesNinetyPercent)
{
    // The delay lane and `delay` at full, `echoFb` at its top and an "Echo Feedback" modulation on top.
    auto lanes = offLanes();
    drawLane (*lanes, laneIndex::delay, [] (double) { return 1.0f; });
    StereoRig rig;
    rig.params.delay = 1.0f;
    rig.params.echoFb = 0.85f;
    rig.params.echoTime = 0;
    auto terms = termsAt (0, 120.0, 8, 0.0);
    terms.modulation.sums[modTarget::echoFeedback] = 1.0f;
    rig.params.bomber[bomberTarget::echo] = { true, 0.5f, 0.5f };
    rig.amounts = stereoAmounts (rig.params, *lanes, terms);
    EXPECT_EQ (rig.amounts.echo, 1.0f);
    EXPECT_EQ (rig.amounts.echoFeedback, 0.9f);

    const size_t d = 6000;
    const auto input = impulse (12 * d, impulseAt);
    const auto out = rig.render (input);
    double previous = peak (out.left, impulseAt + d - 2, impulseAt + d + 2);
    EXPECT_NEAR (previous, 0.8, 1e-4); // send gain at full amount: 0.5 x 1.6
    for (size_t k = 2; k < 10; ++k)
    {
        const double level = peak (out.left, impulseAt + k * d - 2, impulseAt + k * d + 2);
        EXPECT_NEAR (level / previous, 0.9, 1e-3) << "repeat " << k;
        previous = level;
    }
}

TEST (Echo, RepeatsInTheLineSoundOnAfterTheAmountFalls)
{
    StereoRig rig;
    rig.params.echoTime = 3;
    rig.params.echoFb = 0.5f;
    rig.before = [] (size_t offset, StereoRig& r) {
        r.amounts.echo = offset < 320 ? 0.5f : 0.0f;
        r.amounts.echoFeedback = r.params.echoFb;
    };
    const auto input = impulse (samples (1.6), impulseAt);
    const auto out = rig.render (input);
    const size_t d = 24000;
    const double first = peak (out.left, impulseAt + d - 2, impulseAt + d + 2);
    const double second = peak (out.left, impulseAt + 2 * d - 2, impulseAt + 2 * d + 2);
    EXPECT_NEAR (first, 0.5 * 0.5 * (1.0 + 0.6 * 0.0625), 1e-4);
    EXPECT_NEAR (second / first, 0.5, 1e-3); // the feedback in force, not the amount's
    // With the amount at 0 the dry gain is 1 again.
    const auto later = impulse (samples (1.6), samples (1.5));
    const auto out2 = rig.render (later);
    EXPECT_NEAR (out2.left[samples (1.5)], 1.0f, 1e-6);
}

TEST (Echo, TapeWobbleNeverReadsPastTheWriteHead)
{
    // At 20 BPM "1/2" asks for 6 s; the line holds 4 s and the wobble stretches it 0.4 % more.
    StereoRig rig;
    rig.bpm = 20.0;
    rig.params.echoType = echoType::tape;
    rig.params.echoTime = 5;
    rig.amounts.echo = 0.5f;
    const auto n = samples (6.0);
    Signal input (n, 0.0f);
    for (size_t i = impulseAt; i < samples (2.0); i += samples (0.05))
        input[i] = 1.0f;
    const auto out = rig.render (input);
    const auto repeats = wet (out.left, input, 1.0f - 0.175f - 0.0125f);
    const auto earliest = (size_t) ((192001.0 - 4.0) * (1.0 - 0.004)) + impulseAt;
    EXPECT_EQ (peak (repeats, 0, earliest - 2), 0.0);
    EXPECT_GT (peak (repeats, earliest - 2, n), 0.1);
}

TEST (Echo, TypeToneAndCutsShapeTheRepeats)
{
    const auto n = samples (0.6);
    const size_t d = samples (0.125); // "1/4" at 480 BPM
    const auto burst = [&] (double hz) {
        auto x = sine (n, hz, 0.5f);
        std::fill (x.begin() + (long) samples (0.05), x.end(), 0.0f);
        return x;
    };
    auto repeatLevel = [&] (int type, float tone, float hp, float lp, double hz, int repeat) {
        StereoRig rig;
        rig.bpm = 480.0;
        rig.params.echoTime = 3;
        rig.params.echoType = type;
        rig.params.echoTone = tone;
        rig.params.echoHp = hp;
        rig.params.echoLp = lp;
        rig.amounts.echo = 0.5f;
        rig.amounts.echoFeedback = 0.6f;
        const auto input = burst (hz);
        const auto out = rig.render (input);
        const auto begin = (size_t) repeat * d;
        return rms (wet (out.left, input, 0.8125f), begin + samples (0.01), begin + samples (0.04));
    };

    const double plainLow = repeatLevel (echoType::stereo, 1.0f, 20.0f, 20000.0f, 100.0, 2);
    EXPECT_GT (plainLow, 0.05);
    // "Filtered" takes the low end out of the later repeats, the low cut out of every one.
    EXPECT_LT (repeatLevel (echoType::filtered, 1.0f, 20.0f, 20000.0f, 100.0, 2), 0.3 * plainLow);
    EXPECT_LT (repeatLevel (echoType::stereo, 1.0f, 1000.0f, 20000.0f, 100.0, 1),
               0.3 * repeatLevel (echoType::stereo, 1.0f, 20.0f, 20000.0f, 100.0, 1));
    // The tone darkens the feedback, the high cut every repeat.
    const double plainHigh = repeatLevel (echoType::stereo, 1.0f, 20.0f, 20000.0f, 6000.0, 2);
    EXPECT_LT (repeatLevel (echoType::stereo, 0.0f, 20.0f, 20000.0f, 6000.0, 2), 0.3 * plainHigh);
    EXPECT_NEAR (repeatLevel (echoType::stereo, 0.0f, 20.0f, 20000.0f, 6000.0, 1),
                 repeatLevel (echoType::stereo, 1.0f, 20.0f, 20000.0f, 6000.0, 1), 1e-6);
    EXPECT_LT (repeatLevel (echoType::stereo, 1.0f, 20.0f, 1000.0f, 6000.0, 1), 0.3 * plainHigh);
    // At full tone only "Tape" still filters its feedback.
    EXPECT_LT (repeatLevel (echoType::tape, 1.0f, 20.0f, 20000.0f, 6000.0, 2), 0.5 * plainHigh);
}

TEST (Echo, MonoTypeAndMonoOutputCentreTheRepeats)
{
    StereoRig rig;
    rig.params.echoType = echoType::mono;
    rig.params.echoTime = 3;
    rig.amounts.echo = 0.5f;
    Stereo input (samples (0.6));
    input.left[impulseAt] = 1.0f;
    const auto out = rig.render (input);
    const size_t d = 24000;
    EXPECT_NEAR (out.left[impulseAt + d], out.right[impulseAt + d], 1e-7);
    EXPECT_GT (out.left[impulseAt + d], 0.1f);

    StereoRig monoOut;
    monoOut.stereo = false;
    monoOut.params.echoTime = 3;
    monoOut.amounts.echo = 0.5f;
    const auto mono = monoOut.render (impulse (samples (0.6), impulseAt));
    StereoRig stereoOut = monoOut;
    stereoOut.stereo = true;
    const auto both = stereoOut.render (impulse (samples (0.6), impulseAt));
    EXPECT_NEAR (mono.left[impulseAt + d], (both.left[impulseAt + d] + both.right[impulseAt + d]) / 2.0f, 1e-6);
}

// A delay longer than the block (for the tape, at the shortest of its wobble) runs as passes over
// the block; blocks longer than 32 samples run one sample at a time. Both forms give the same
// samples, bit for bit, for every type, across the wrap of the line and with reads on both sides
// of it.
TEST (Echo, PassesOverTheBlockMatchTheSampleBySampleForm)
{
    constexpr int block = 32;
    constexpr int blocks = 80;
    const auto noiseLeft = stagetest::lcgNoise ((size_t) (block * blocks), 0.5f, 11u);
    const auto noiseRight = stagetest::lcgNoise ((size_t) (block * blocks), 0.5f, 29u);

    // Each filter of the feedback path on and off: the passes pick a loop for each combination.
    struct FilterCase { bool tone; float lowCut, highCut; };
    constexpr FilterCase filterCases[] = { { true, 0.02f, 0.5f }, { false, 0.0f, 0.0f }, { true, 0.0f, 0.0f },
                                           { false, 0.02f, 0.0f }, { false, 0.0f, 0.5f }, { true, 0.02f, 0.0f } };
    for (const int type : { echoType::pingPong, echoType::stereo, echoType::mono, echoType::filtered, echoType::tape })
    for (const auto& filters : filterCases)
    {
        SCOPED_TRACE (testing::Message() << "type " << type << ", tone " << filters.tone << ", low cut "
                                         << filters.lowCut << ", high cut " << filters.highCut);
        EchoSettings s;
        s.type = type;
        s.sendGain = 0.6f;
        s.dryGain = 0.8f;
        s.feedback = 0.7f;
        s.delaySamples = 37.5;
        s.toneOn = filters.tone;
        s.toneCoef = 0.3f;
        s.filteredCoef = 0.08f;
        s.lowCutCoef = filters.lowCut;
        s.highCutCoef = filters.highCut;

        Echo inPasses, bySample;
        std::vector<float> out[2][4];   // per echo: main left, main right, reverb left, reverb right
        for (auto* echo : { &inPasses, &bySample })
        {
            echo->prepare (rate);
            echo->echoWrite = (int) echo->echoLeft.size() - 500;   // the line wraps during the run
        }

        const auto run = [&] (Echo& echo, std::vector<float> (&o)[4], int from, int n, bool bySampleForm = false)
        {
            for (auto& channel : o)
                channel.resize ((size_t) (block * blocks));
            std::copy_n (noiseLeft.begin() + from, n, o[0].begin() + from);
            std::copy_n (noiseRight.begin() + from, n, o[1].begin() + from);
            std::copy_n (noiseRight.begin() + from, n, o[2].begin() + from);
            std::copy_n (noiseLeft.begin() + from, n, o[3].begin() + from);
            const StereoBlock main { o[0].data() + from, o[1].data() + from, n };
            if (bySampleForm)
                echo.processBySample (main, noiseLeft.data() + from, noiseRight.data() + from, o[2].data() + from,
                                      o[3].data() + from, s);
            else
                echo.process (main, noiseLeft.data() + from, noiseRight.data() + from, o[2].data() + from,
                              o[3].data() + from, s);
        };

        // The same first block for both, so that the send ramp ends at the same gain.
        run (inPasses, out[0], 0, block);
        run (bySample, out[1], 0, block, type == echoType::tape);
        for (int from = block; from + 2 * block <= block * blocks; from += 2 * block)
        {
            run (inPasses, out[0], from, block);
            run (inPasses, out[0], from + block, block);
            // The tape's wobble is rotated on from each block's first sample, so its blocks match.
            if (type == echoType::tape)
            {
                run (bySample, out[1], from, block, true);
                run (bySample, out[1], from + block, block, true);
            }
            else
            {
                run (bySample, out[1], from, 2 * block);
            }
        }

        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ (out[0][channel], out[1][channel]) << channel;
        EXPECT_GT (peak (out[0][2], (size_t) block), 0.1f);
    }
}

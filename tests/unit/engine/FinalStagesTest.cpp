/*
 * Checks the engine's last stages together and the capture rows on their own. `FinalRun` builds
 * the terms of each sub-block for a one-bar build with a one-beat end gap. It replaces the voices
 * with the test signal and calls the filter, stereo, capture and output stages in the engine's
 * order. The tests check what the end gap does with and without a reverb tail and a tape stop, and
 * how quickly sound returns when the build loops. They also check the limiter ceiling, the main
 * LFO's filter mode, and which capture row wins through `captureRowAction`.
 */
#include "EffectMeasures.h"

#include "engine/LaneEvaluation.h"
#include "engine/RenderEngine.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{

// Runs the engine's effect chain, capture buffer and output stage over a test signal, as its
// sub-block loop does (the voices are replaced by the signal).
struct FinalRun
{
    EngineParams params;
    std::unique_ptr<LaneCurves> lanes = offLanes();
    std::unique_ptr<RenderEngine> engine = std::make_unique<RenderEngine>();

    FinalRun()
    {
        params.bars = 1;
        params.gapBeats = 1.0;   // the fill end is beat 3, sample 72000
        params.compOn = false;
    }

    Stereo render (Stereo io)
    {
        engine->prepare (rate, 512);
        forEachSubBlock (io, true, [&] (size_t offset, StereoBlock block) {
            auto terms = withSamples (termsAt (offset, bpm, params.bars, params.gapBeats), block);
            terms.chopAmount = chopAmount (params, *lanes, terms); // as the engine's sub-block start does
            // Density is held at 1, so the filter stage adds no level of its own.
            engine->filterStage.densityGain.setTargetValue (1.0f);
            engine->renderFilterStage (terms, params, *lanes);
            engine->renderStereoStage (terms, params, *lanes);
            engine->renderCaptureStage (terms, params);
            // The output stage runs last, so its ceiling and the end-gap handling act on
            // everything the earlier stages produced.
            engine->renderOutputStage (terms, params, *lanes);
        });
        return io;
    }
};

// End of the one-bar build, 96000 samples. `termsAt`'s fmod wraps the position to 0 here, so the
// build loops.
constexpr size_t loopStart = 4 * beat;

lft::ChopStep chopStep (int tape, int repeat, int reverse)
{
    lft::ChopStep s;
    // Each row holds one byte; the tests expect these same numbers back from `captureRowAction`.
    s.action[chopRowIndex::tape] = (uint8_t) tape;
    s.action[chopRowIndex::repeat] = (uint8_t) repeat;
    s.action[chopRowIndex::reverse] = (uint8_t) reverse;
    return s;
}
} // namespace

TEST (FinalStages, CaptureRowsGiveTapeOverRepeatOverReverseAndAFillWinsInItsRow)
{
    // Two bars without an end gap: the fill end is beat 8, sixteenth 32.
    struct Case
    {
        const char* what;
        int tape, repeat, reverse;   // the pattern's step
        int endFill;
        int64_t step;
        bool reverseRowOn;
        int expected;
    };
    // Steps are sixteenths and the fill end is step 32. Step 30 leaves 2 steps, inside the last
    // beat of 4. Step 27 leaves 5. The roll covers the last bar of 16 steps, so step 20, with 12
    // left, is in it. The stutter covers 8 steps: step 25 leaves 7, step 23 leaves 9.
    const Case cases[] = {
        { "tape step over the reverse fill", 10, 0, 0, 5, 30, true, 10 },
        { "reverse fill in the last beat", 0, 0, 0, 5, 30, true, 7 },
        { "reverse fill needs its row", 0, 0, 0, 5, 30, false, 0 },
        { "reverse fill not before the last beat", 0, 0, 0, 5, 27, true, 0 },
        { "roll fill over a reverse step", 0, 0, 7, 3, 20, true, 3 },
        { "roll fill over a repeat step in its own row", 0, 1, 0, 3, 20, true, 3 },
        { "tape step over the roll fill", 10, 0, 0, 3, 20, true, 10 },
        { "stutter fill in the last two beats", 0, 0, 0, 4, 25, true, 2 },
        { "no stutter before them", 0, 0, 7, 4, 23, true, 7 },
        { "repeat step over reverse step", 0, 2, 7, 0, 10, true, 2 },
        { "nothing at or past the fill end", 10, 2, 7, 0, 32, true, 0 },
    };

    for (const auto& c : cases)
    {
        RenderEngine engine;
        auto pattern = std::make_shared<lft::ChopPattern>();
        pattern->bars = 2;
        // All 32 steps carry the same actions, so only the step index, the fill and the row switch
        // decide the result.
        pattern->steps.assign (32, chopStep (c.tape, c.repeat, c.reverse));
        engine.setChops (pattern);

        EngineParams params;
        params.bars = 2;
        params.gapBeats = 0.0;
        params.endFill = c.endFill;
        params.chopRowOn[chopRowIndex::reverse] = c.reverseRowOn;
        EXPECT_EQ (engine.captureRowAction (c.step, 1.0f, 8.0, params), c.expected) << c.what;
    }
}

TEST (FinalStages, EndGapMutesOrRingsOnAndATapeStopAlwaysSilencesIt)
{
    // 120000 samples: the whole bar plus half a second after it loops.
    const auto n = loopStart + samples (0.5);
    const Stereo input (noise (n, 7, 0.3f), noise (n, 8, 0.3f));

    struct Case
    {
        bool tail;
        double tapeStopBeats;
        bool gapSilent;
    };
    constexpr Case cases[] = { { false, 0.0, true }, { true, 0.0, false }, { true, 1.0, true }, { false, 1.0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tail " << c.tail << ", tape stop " << c.tapeStopBeats);
        FinalRun run;
        run.params.gapTail = c.tail;
        run.params.tapeStopBeats = c.tapeStopBeats;
        run.params.reverb = 0.8f;
        // Reverb is high and its lane fully on, so a tail would clearly ring through the gap.
        drawLane (*run.lanes, laneIndex::reverb, [] (double) { return 1.0f; });
        const auto out = run.render (input);

        const size_t lookAhead = (size_t) run.engine->lookAheadLength();
        // Allows the 5 ms fade (240 samples), the look-ahead delay, and one sub-block, because
        // settings change only at sub-block starts.
        const size_t settled = oneBarGapFillEnd + samples (0.005) + lookAhead + SubBlock::maxSamples;
        // Reference level from sample 43200 to 48000. It ends at beat 2, where a one-beat tape
        // stop ending at the fill end begins.
        const double before = rms (out.left, oneBarGapFillEnd - beat - 4800, oneBarGapFillEnd - beat);
        ASSERT_GT (before, 0.05);

        if (c.gapSilent)
            EXPECT_EQ (peak (out.left, settled, loopStart) + peak (out.right, settled, loopStart), 0.0);
        else
            EXPECT_GT (rms (out.left, settled, loopStart), 0.1 * before);

        // When the build loops the sound is back within 5 ms (and the look-ahead).
        const size_t back = loopStart + samples (0.005) + lookAhead + SubBlock::maxSamples;
        // The check window is 960 samples, 20 ms.
        EXPECT_GT (rms (out.left, back, back + 960), 0.3 * before);
        for (const float v : out.left)
            ASSERT_TRUE (std::isfinite (v));
    }
}

TEST (FinalStages, TheLimiterHoldsTheChainAtItsCeilingOrWithinFour)
{
    const auto n = samples (1.0);
    const Stereo input (noise (n, 3, 1.0f), noise (n, 4, 1.0f));
    for (const bool limiterOn : { true, false })
    {
        FinalRun run;
        run.params.limOn = limiterOn;
        run.params.ceiling = -3.0f;
        // +24 dB of output gain drives full-scale noise far past the -3 dB ceiling, about 0.708.
        run.params.outDb = 24.0f;
        const auto out = run.render (input);
        // With the limiter off, peaks must still land between 3.8 and 4.0.
        const double limit = limiterOn ? std::pow (10.0, -3.0 / 20.0) : 4.0;
        EXPECT_LE (std::max (peak (out.left, 0, n), peak (out.right, 0, n)), limit + 1e-6) << limiterOn;
        EXPECT_GT (std::max (peak (out.left, 0, n), peak (out.right, 0, n)), 0.95 * limit) << limiterOn;
        if (limiterOn)
            EXPECT_GT (run.engine->takeLimiterReduction(), 6.0f);
        else
            EXPECT_EQ (run.engine->takeLimiterReduction(), 0.0f);
    }
}

TEST (FinalStages, MainLfoFilterModeDarkensTheSoundWhereTheWaveIsLow)
{
    // A synced sine, one cycle per beat: open on whole beats, closed half-way between.
    const auto n = 2 * beat;
    const Stereo input (noise (n, 11, 0.3f), noise (n, 12, 0.3f));
    FinalRun run;
    run.params.lp = 0.0f;
    run.params.lfoTarget = 1;
    run.params.lfoDepth = 1.0f;
    run.params.lfoSync = true;
    run.params.lfoFrom = run.params.lfoTo = 2.0f / 9.0f;
    const auto out = run.render (input);

    // Windows of 2400 samples (50 ms) are centred on beat 1 (sample 24000) and half a beat later
    // (sample 36000).
    const size_t open = beat, closed = beat + beat / 2, span = 2400;
    EXPECT_GT (spectralCentroid (out.left, open - span / 2, open + span / 2),
               2.0 * spectralCentroid (out.left, closed - span / 2, closed + span / 2));
}

#include "EffectMeasures.h"

#include "engine/LaneEvaluation.h"
#include "engine/RenderEngine.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{

// Drives the engine's filter and stereo stages over a test signal, as its sub-block loop does.
struct ChainRun
{
    EngineParams params;
    std::unique_ptr<LaneCurves> lanes = offLanes();
    float bomber = 0.0f;

    ChainRun()
    {
        params.bars = 1;
        params.gapBeats = 1.0; // the fill end is beat 3, sample 72000
        params.echoTone = 1.0f;
        params.echoHp = 20.0f;
        params.echoLp = 20000.0f;
    }

    Stereo render (Stereo io)
    {
        auto engine = std::make_unique<RenderEngine>();
        engine->prepare (rate, 512);
        forEachSubBlock (io, true, [&] (size_t offset, StereoBlock block) {
            auto terms = withSamples (termsAt (offset, bpm, params.bars, params.gapBeats), block);
            terms.bomber = bomber;
            engine->filterStage.densityGain.setTargetValue (1.0f);
            engine->renderFilterStage (terms, params, *lanes);
            engine->renderStereoStage (terms, params, *lanes);
            engine->smoothersFresh = false;
        });
        return io;
    }
};

constexpr size_t gapSettled = oneBarGapFillEnd + 1920; // 40 ms: the 4 ms fade has run ten time constants
} // namespace

TEST (EffectChain, DryPathFallsSilentInTheEndGapWhileTailsRing)
{
    const auto n = samples (2.0);
    const Stereo input (noise (n, 41), noise (n, 42));
    Stereo stopsAtGap = input;
    std::fill (stopsAtGap.left.begin() + (long) oneBarGapFillEnd, stopsAtGap.left.end(), 0.0f);
    std::fill (stopsAtGap.right.begin() + (long) oneBarGapFillEnd, stopsAtGap.right.end(), 0.0f);

    struct GapCase { bool tail; float reverb; bool silent; };
    constexpr GapCase cases[] = { { true, 0.0f, true }, { true, 0.6f, false }, { false, 0.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tail " << c.tail << " reverb " << c.reverb);
        ChainRun run;
        run.params.gapTail = c.tail;
        run.params.reverb = c.reverb;
        run.params.revType = 1;
        drawLane (*run.lanes, laneIndex::reverb, [] (double) { return 1.0f; });
        const auto out = run.render (input);

        EXPECT_GT (rms (out.left, oneBarGapFillEnd - 4800, oneBarGapFillEnd), 0.1);
        if (c.silent)
        {
            EXPECT_LT (peak (out.left, gapSettled, n), 1e-4);
        }
        else
        {
            EXPECT_GT (rms (out.left, gapSettled, n), 1e-3);
        }

        if (c.tail && c.reverb > 0.0f)
        {
            // What rings in the gap is the tail of what came before, as if the sound had stopped
            // there; only the 4 ms fade differs. A dry path left open would be several times the tail.
            const auto tailOnly = run.render (stopsAtGap);
            EXPECT_LT (rms (difference (out.left, tailOnly.left), gapSettled, n), 0.25 * rms (out.left, gapSettled, n));
        }
        if (! c.tail)
        {
            EXPECT_NEAR (rms (out.left, gapSettled, n), rms (input.left, gapSettled, n), 0.01);
        }
    }
}

TEST (EffectChain, BomberPushStopsTheHighPassAtTheStartOfItsTopSegment)
{
    // Lane 0.5 x `hp` 1 and a BOMBER pair pushing 0.6: the sweep stops at 0.85 (8 kHz) instead
    // of running into the top fade, so the build is not silenced by the push.
    const auto n = samples (0.5);
    for (const double hz : { 8000.0, 2000.0 })
    {
        ChainRun run;
        run.params.hp = 1.0f;
        run.params.bomber[bomberTarget::hp] = { true, 0.0f, 0.6f };
        run.bomber = 1.0f;
        drawLane (*run.lanes, laneIndex::hp, [] (double) { return 0.5f; });
        const auto out = run.render (Stereo (sine (n, hz), sine (n, hz)));
        const double gain = rms (out.left, samples (0.2), samples (0.4)) / (0.5 / std::sqrt (2.0));
        if (hz == 8000.0)
        {
            EXPECT_NEAR (gain, 1.0 / std::sqrt (2.0), 0.03);
        }
        else
        {
            EXPECT_LT (gain, 0.1);
        }
    }
}

TEST (EffectChain, EngineEndsTheFreshSubBlockSoLaterChangesRamp)
{
    auto engine = std::make_unique<RenderEngine>();
    engine->prepare (rate, 512);
    EngineParams params;
    const auto lanes = offLanes();
    juce::AudioBuffer<float> buffer (2, 64);
    {
        AllocationGuard guard ("RenderEngine::process");
        engine->process (buffer, 0, 64, 0.0, bpm, true, params, *lanes);
    }
    EXPECT_FALSE (engine->smoothersFresh);
    EXPECT_EQ (engine->filterStage.densityGain.getCurrentValue(), 2.0f); // snapped on the first sub-block

    // A new density target now ramps over 80 ms instead of jumping.
    Stereo io (constant (64, 0.25f), constant (64, 0.25f));
    const auto terms = withSamples (termsAt (0, bpm, params.bars, params.gapBeats), { io.left.data(), io.right.data(), 64 });
    engine->filterStage.densityGain.setTargetValue (1.0f);
    engine->renderFilterStage (terms, params, *lanes);
    EXPECT_NEAR (io.left[0], 0.25f * (2.0f - 1.0f / 3840.0f), 1e-6);
    EXPECT_GT (io.left[63], 0.49f);
}

TEST (EffectChain, EveryEffectRunsWithoutAllocating)
{
    // Band split, each width type, Tape echo, the longest pre-delay and reverb, both sweeps and a
    // running chop envelope, on a stereo and a mono output, in the engine call and on signal.
    auto engine = std::make_unique<RenderEngine>();
    engine->prepare (rate, 256);
    auto chops = std::make_shared<lft::ChopPattern>();
    chops->steps.resize (128);
    for (size_t i = 0; i < chops->steps.size(); i += 3)
        chops->steps[i].action[chopRowIndex::envelope] = chopCode::release;
    engine->setChops (chops);

    ChainRun run;
    run.params.revBand[1] = false;
    run.params.echoType = echoType::tape;
    run.params.echoTone = 0.3f;
    run.params.revType = 5;
    run.params.revPre = 150.0f;
    run.params.hp = run.params.lp = 0.5f;
    run.params.gapTail = true;
    for (const int lane : { laneIndex::width, laneIndex::delay, laneIndex::reverb, laneIndex::hp, laneIndex::lp })
        drawLane (*run.lanes, lane, [] (double x) { return (float) x; });

    const auto input = noise (256, 51);
    for (const int type : { 0, 1, 2, 3 })
        for (const int channels : { 2, 1 })
        {
            run.params.widthType = type;
            juce::AudioBuffer<float> buffer (channels, 256);
            AllocationGuard guard ("the effect stages");
            for (int block = 0; block < 40; ++block)
            {
                engine->process (buffer, 0, 256, block * 0.7, bpm, true, run.params, *run.lanes);
                for (int ch = 0; ch < channels; ++ch)
                    std::copy (input.begin(), input.end(), buffer.getWritePointer (ch));
                for (int offset = 0; offset < 256; offset += SubBlock::maxSamples)
                {
                    const StereoBlock io { buffer.getWritePointer (0, offset),
                                           channels > 1 ? buffer.getWritePointer (1, offset) : nullptr,
                                           SubBlock::maxSamples };
                    const auto terms = withSamples (termsAt ((size_t) (block * 256 + offset), bpm, 1, 1.0), io);
                    engine->renderFilterStage (terms, run.params, *run.lanes);
                    engine->renderStereoStage (terms, run.params, *run.lanes);
                }
            }
        }
}

TEST (EffectChain, PitchRowAndItsFillSetTheVoicesPitchFactor)
{
    // One bar, no gap: the fill end is beat 4, sixteenth 16. "+12 then -12" runs over the last bar.
    auto engine = std::make_unique<RenderEngine>();
    engine->prepare (rate, 512);
    const auto lanes = offLanes();
    auto chops = std::make_shared<lft::ChopPattern>();
    chops->steps.resize (16);
    chops->steps[1].action[chopRowIndex::pitch] = chopCode::pitchDown;
    engine->setChops (chops);

    struct PitchCase { int endFill; bool rowOn; bool playing; double beat; float factor; };
    constexpr PitchCase cases[] = {
        { 0, true, true, 0.3, 0.5f },  { 0, true, true, 0.6, 1.0f },  { 0, true, false, 0.3, 1.0f },
        { 2, true, true, 0.3, 2.0f },  { 2, true, true, 1.9, 2.0f },  { 2, true, true, 2.1, 0.5f },
        { 2, true, true, 3.9, 0.5f },  { 2, false, true, 0.3, 1.0f }, { 3, true, true, 2.5, 1.0f },
    };
    for (const auto& c : cases)
    {
        EngineParams params;
        params.bars = 1;
        params.gapBeats = 0.0;
        params.endFill = c.endFill;
        params.chopRowOn[chopRowIndex::pitch] = c.rowOn;
        const auto block = engine->beginSubBlock (c.beat, 0, 32, bpm, c.playing, params, *lanes);
        EXPECT_EQ (block.chopPitchFactor, c.factor)
            << "fill " << c.endFill << " row " << c.rowOn << " playing " << c.playing << " beat " << c.beat;
    }
}

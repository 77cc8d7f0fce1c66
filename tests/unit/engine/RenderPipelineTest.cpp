/*
 * Drives RenderEngine::process through a small Pipeline fixture and checks how the build position
 * wraps, when the main LFO restarts, how a call is cut into 32-sample sub-blocks, and that only
 * the requested output range is written. Each Pipeline prepares its engine at 48 kHz for blocks of
 * up to 4096 samples and gives lane 0 a custom straight ramp from 0 to 1, so the engine's build
 * value can be compared with the fraction of the build already elapsed. Every render runs inside
 * an AllocationGuard scope labelled with the process call. After each call the tests read the
 * engine's public state directly.
 */
#include "engine/RenderEngine.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct Pipeline
{
    std::unique_ptr<RenderEngine> engine = std::make_unique<RenderEngine>();
    std::unique_ptr<LaneCurves> lanes = std::make_unique<LaneCurves>();
    EngineParams params;
    // Two channels of 4096 samples, matching the block size passed to prepare.
    juce::AudioBuffer<float> out { 2, 4096 };

    Pipeline()
    {
        engine->prepare (48000.0, 4096);
        lanes->custom[0] = true;
        // Value i is i / (laneSize - 1), so the first entry is exactly 0 and the last exactly 1.
        for (int i = 0; i < LaneCurves::laneSize; ++i)
            lanes->values[0][i] = (float) i / (LaneCurves::laneSize - 1); // a straight build line
    }

    // start is the sample offset into out where the call begins writing; count samples are
    // rendered from there.
    void render (double beat, int count, double tempo = 120.0, int start = 0)
    {
        AllocationGuard guard ("RenderEngine::process");
        engine->process (out, start, count, beat, tempo, true, params, *lanes);
    }
};
} // namespace

TEST (RenderPipeline, BuildPositionWrapsIntoTheBuild)
{
    struct Case { int bars; double beat; double position; };
    // A build lasts bars * 4 beats. With 8 bars (32 beats), beat 40 wraps to 8 and beat -1 wraps
    // to 31. With 1 bar, beat 4 lands exactly on the wrap and gives 0. With 2 bars, 7.5 is inside
    // the 8-beat build and stays 7.5.
    const Case cases[] = { { 8, 40.0, 8.0 }, { 8, -1.0, 31.0 }, { 1, 4.0, 0.0 }, { 2, 7.5, 7.5 } };

    for (const auto& c : cases)
    {
        Pipeline p;
        p.params.bars = c.bars;
        p.render (c.beat, 1);
        EXPECT_NEAR (p.engine->lastPosition, c.position, 1.0e-9) << c.beat;
        // For example, position 8 of a 32-beat build gives 0.25, the lane's value a quarter of the
        // way along.
        EXPECT_NEAR (p.engine->buildValue, c.position / (c.bars * 4.0), 2.0e-3) << c.beat; // follows the build line
    }
}

TEST (RenderPipeline, WrapOrJumpBackRestartsTheFreeMainLfo)
{
    Pipeline p;
    // Beat 31.99 sits just before the end of the default build. The phase is then set by hand so
    // that a reset shows up as 0.
    p.render (31.99, 32);
    p.engine->output.mainLfo.phase = 0.7;
    p.render (31.995, 32); // still moving forward
    EXPECT_EQ (p.engine->output.mainLfo.phase, 0.7);
    p.render (0.01, 32);   // wrapped to the start
    EXPECT_EQ (p.engine->output.mainLfo.phase, 0.0);

    p.engine->output.mainLfo.phase = 0.4;
    // The second call starts at an earlier beat than the first without any wrap, and that alone
    // must also reset the phase to 0.
    p.render (10.0, 32);
    p.render (5.0, 32);    // a call that starts before the previous sub-block
    EXPECT_EQ (p.engine->output.mainLfo.phase, 0.0);
}

TEST (RenderPipeline, WalksTheCallInSubBlocksOf32)
{
    Pipeline p;
    // A free modulation LFO moves once per sub-block: 100 samples are four steps.
    p.params.mod[0] = { true, false, 0, modTarget::hp, 0.5f, 0.5f };
    p.render (0.0, 100);
    const double perStep = p.engine->modLfoPhases.cycles[0];

    Pipeline q;
    q.params.mod[0] = p.params.mod[0];
    q.render (0.0, 32);
    const double one = q.engine->modLfoPhases.cycles[0];
    // 100 samples are three full sub-blocks of 32 plus one of 4 samples. The expected phase is
    // three full steps plus a fourth step scaled by 4/32.
    EXPECT_NEAR (perStep, 3 * one + one * 4.0 / 32.0, 1.0e-9);
    EXPECT_EQ (p.engine->samplePosition, 100);

    p.render (0.0, 0);
    EXPECT_EQ (p.engine->samplePosition, 100); // an empty call renders nothing
}

TEST (RenderPipeline, WritesOnlyItsRangeOnMonoOrStereo)
{
    for (int channels : { 1, 2 })
    {
        Pipeline p;
        // Each channel is filled with 0.25 as a marker, so any sample the call writes shows up as
        // changed.
        p.out.setSize (channels, 256);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (p.out.getWritePointer (ch), 0.25f, 256);

        // Renders samples 50 to 149 at 128 BPM. Samples 49 and 150, one on each side, must keep
        // the marker, and the rendered span must be silent with the default parameters.
        p.render (3.0, 100, 128.0, 50);
        for (int ch = 0; ch < channels; ++ch)
        {
            EXPECT_EQ (p.out.getSample (ch, 49), 0.25f);
            EXPECT_EQ (p.out.getSample (ch, 150), 0.25f);
            EXPECT_EQ (p.out.getMagnitude (ch, 50, 100), 0.0f);
        }
    }
}

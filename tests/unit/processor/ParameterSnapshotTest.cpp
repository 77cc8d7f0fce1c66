/*
 * Tests how the processor copies its state into the engine's plain structures. snapshotParams
 * fills an EngineParams from the parameter tree and the lane handles. snapshotLanes and laneCurves
 * copy the drawn lane curves with their flags, and getLaneLfo reads one lane's LFO handles. Each
 * test builds a fresh processor, changes values through setParam, the lane atomics or the handles,
 * and reads the snapshot back in engine units. The last test runs these copies inside an
 * AllocationGuard, as the audio callback would.
 */
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
// Fills a default-constructed EngineParams; the const reference shows snapshotParams needs no
// write access to the processor.
EngineParams snapshot (const LofterisAudioProcessor& p)
{
    EngineParams params;
    p.snapshotParams (params);
    return params;
}
} // namespace

// With nothing set, each field must come out at the layout default in engine units; the gate
// times, for example, arrive in seconds (4.5 ms reads as 0.0045).
TEST (ParameterSnapshot, LayoutDefaultsGiveTheEngineItsDefaults)
{
    const auto p = std::make_unique<LofterisAudioProcessor>();
    const auto params = snapshot (*p);

    EXPECT_EQ (params.pattern, 0);
    EXPECT_EQ (params.bars, 8);
    EXPECT_EQ (params.gapBeats, 0.5);
    EXPECT_EQ (params.tapeStopBeats, 0.0);
    for (const bool on : params.chopRowOn)
        EXPECT_TRUE (on);
    EXPECT_FLOAT_EQ (params.gateAttack, 0.0045f);
    EXPECT_FLOAT_EQ (params.gateDecay, 0.3f);
    EXPECT_FLOAT_EQ (params.gateRelease, 0.018f);
    EXPECT_EQ (params.gateSustain, 1.0f);
    EXPECT_EQ (params.gateMix, 0.0f);
    for (const auto& slot : params.slots)
    {
        EXPECT_EQ (slot.decay, 0.0f);  // the layout's decay default is "Off"
        EXPECT_FLOAT_EQ (slot.level, 0.8f);
        EXPECT_FLOAT_EQ (slot.release, 0.005f);
    }
    EXPECT_EQ (params.revType, 1);
    EXPECT_EQ (params.echoTime, 2);
    EXPECT_TRUE (params.compOn && params.limOn && params.glide && params.hitSync);
    EXPECT_EQ (params.mod[1].target, 5);
    EXPECT_TRUE (params.bomber[1].on);

    // The glitch lane has no LFO parameters: its handles' fallbacks, sync on.
    const auto& glitch = params.laneLfo[12];
    EXPECT_FALSE (glitch.on);
    EXPECT_TRUE (glitch.sync);
    EXPECT_EQ (glitch.rate, 0.0f);
    EXPECT_FLOAT_EQ (params.laneLfo[3].rate, 1.0f / 3.0f);
}

// Each case sets one parameter in plain units on a new processor and reads the matching engine
// field. Choice indices map to values: length 5 gives 32 bars, dropGap 5 gives 4 beats and
// tapeStop 4 gives 8 beats. Milliseconds become seconds, so gateA 10 gives 0.01.
TEST (ParameterSnapshot, ConvertsEveryKindOfSource)
{
    // The field is read through a lambda returning double, so int, bool and float fields are all
    // compared within 1e-5.
    struct Case
    {
        juce::String id;
        float plain;
        std::function<double (const EngineParams&)> field;
        double expected;
    };
    // s4Dec at 9.99 s gives a decay of 0, the value that displays as Off, while s2Dec at 0.5
    // passes straight through. Slot 0's start is addressed as smpStart and slot 1's reverse as
    // s1Rev.
    const Case cases[] = {
        { "length", 0, [] (const EngineParams& e) { return e.bars; }, 1 },
        { "length", 5, [] (const EngineParams& e) { return e.bars; }, 32 },
        { "dropGap", 0, [] (const EngineParams& e) { return e.gapBeats; }, 0 },
        { "dropGap", 5, [] (const EngineParams& e) { return e.gapBeats; }, 4 },
        { "tapeStop", 1, [] (const EngineParams& e) { return e.tapeStopBeats; }, 1 },
        { "tapeStop", 4, [] (const EngineParams& e) { return e.tapeStopBeats; }, 8 },
        { "pattern", 24, [] (const EngineParams& e) { return e.pattern; }, 24 },
        { "macroMode", 1, [] (const EngineParams& e) { return e.hostMacro; }, 1 },
        { "s4Dec", 9.99f, [] (const EngineParams& e) { return e.slots[4].decay; }, 0 },
        { "s2Dec", 0.5f, [] (const EngineParams& e) { return e.slots[2].decay; }, 0.5 },
        { "smpStart", 0.25f, [] (const EngineParams& e) { return e.slots[0].start; }, 0.25 },
        { "s1Rev", 1, [] (const EngineParams& e) { return e.slots[1].reverse; }, 1 },
        { "s3Mode", 2, [] (const EngineParams& e) { return e.slots[3].mode; }, 2 },
        { "s3Att", 0.5f, [] (const EngineParams& e) { return e.slots[3].attack; }, 0.5 },
        { "gateA", 10, [] (const EngineParams& e) { return e.gateAttack; }, 0.01 },
        { "gateR", 100, [] (const EngineParams& e) { return e.gateRelease; }, 0.1 },
        { "gateMix", 0.7f, [] (const EngineParams& e) { return e.gateMix; }, 0.7 },
        { "chopRow3", 0, [] (const EngineParams& e) { return e.chopRowOn[3]; }, 0 },
        { "endFill", 3, [] (const EngineParams& e) { return e.endFill; }, 3 },
        { "revBand2", 0, [] (const EngineParams& e) { return e.revBand[2]; }, 0 },
        { "widthBand0", 0, [] (const EngineParams& e) { return e.widthBand[0]; }, 0 },
        { "widthType", 2, [] (const EngineParams& e) { return e.widthType; }, 2 },
        { "volStart", -20, [] (const EngineParams& e) { return e.volStart; }, -20 },
        { "tk_lo_" + choices::bomberKey (7), 0.3f, [] (const EngineParams& e) { return e.bomber[7].lo; }, 0.3 },
        { "mod2Target", 7, [] (const EngineParams& e) { return e.mod[1].target; }, 7 },
        { "mod3Depth", -0.5f, [] (const EngineParams& e) { return e.mod[2].depth; }, -0.5 },
        { "transition", 0.6f, [] (const EngineParams& e) { return e.transition; }, 0.6 },
    };

    for (const auto& c : cases)
    {
        // A new processor per case keeps one case's value from leaking into the next.
        const auto p = std::make_unique<LofterisAudioProcessor>();
        p->setParam (c.id, c.plain);
        EXPECT_NEAR (c.field (snapshot (*p)), c.expected, 1.0e-5) << c.id << " = " << c.plain;
    }
}

// The flags and values come from three sources: custom flags from the laneCustom atomics, enabled
// flags from the laneOn handles, and curve points from the lanes and sidechainShapes arrays.
TEST (ParameterSnapshot, LanesCarryValuesAndFlags)
{
    const auto p = std::make_unique<LofterisAudioProcessor>();
    // Lane 0 is still expected to read as custom after false is stored here, while lane 4 keeps
    // its false.
    p->laneCustom[0].store (false);
    p->laneCustom[3].store (true);
    p->laneCustom[4].store (false);
    p->laneOn[2].set (1.0f);
    p->laneOn[5].set (0.0f);
    p->laneOn[11].set (1.0f);  // lanes 11 to 13 have no switch parameter: the handle's own value
    p->laneOn[12].set (1.0f);
    p->laneOn[13].set (0.0f);
    p->masterOn.set (1.0f);
    // Values at the far corner, lane 14 point 1023, check that the copy spans all 15 lanes of 1024
    // points.
    p->lanes[5][100].store (0.25f);
    p->lanes[14][1023].store (0.875f);
    p->sidechainShapes[2][7].store (0.75f);

    // LaneCurves lives on the heap: its values alone take 15 × 1024 × 4 = 61440 bytes.
    const auto lanes = std::make_unique<LaneCurves>();
    p->snapshotLanes (*lanes);

    EXPECT_TRUE (lanes->custom[0]);
    EXPECT_TRUE (lanes->custom[3]);
    EXPECT_FALSE (lanes->custom[4]);
    EXPECT_TRUE (lanes->enabled[2]);
    EXPECT_FALSE (lanes->enabled[5]);
    EXPECT_TRUE (lanes->enabled[11]);
    EXPECT_TRUE (lanes->enabled[12]);
    EXPECT_FALSE (lanes->enabled[13]);
    EXPECT_TRUE (lanes->masterOn);
    EXPECT_EQ (lanes->values[5][100], 0.25f);
    EXPECT_EQ (lanes->values[14][1023], 0.875f);
    EXPECT_EQ (lanes->sidechainShapes[2][7], 0.75f);

    // laneCurves returns a copy that must match the snapshot element for element, so the two paths
    // read the same sources.
    const auto copy = p->laneCurves();
    // 15 * 1024 walks the two-dimensional values array as one contiguous run of floats.
    EXPECT_TRUE (std::equal (&copy.values[0][0], &copy.values[0][0] + 15 * 1024, &lanes->values[0][0]));
    EXPECT_TRUE (std::equal (std::begin (copy.custom), std::end (copy.custom), std::begin (lanes->custom)));
    EXPECT_TRUE (std::equal (std::begin (copy.enabled), std::end (copy.enabled), std::begin (lanes->enabled)));
    EXPECT_EQ (copy.masterOn, lanes->masterOn);
    EXPECT_EQ (copy.sidechainShapes[2][7], 0.75f);
}

// getLaneLfo clamps an out-of-range lane to the nearest valid one. It rounds the stored shape to
// the nearest integer, with halves going to the even one: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0
// and 11.6 gives 12.
TEST (ParameterSnapshot, LaneLfoClampsTheLaneAndRoundsTheShapeToEven)
{
    const auto p = std::make_unique<LofterisAudioProcessor>();

    // The glitch lane's handles are unbound, so any stored value can be read back.
    auto& glitch = p->laneLfoRefs[12];
    const std::pair<float, int> shapes[] = { { 2.5f, 2 }, { 3.5f, 4 }, { -0.5f, 0 }, { 1.49f, 1 }, { 11.6f, 12 } };
    for (const auto& [stored, expected] : shapes)
    {
        glitch[3].set (stored);
        EXPECT_EQ (p->getLaneLfo (12).shape, expected) << stored;
    }
    // 0.6 on handle 0 is expected to switch the LFO on, and 0.7 on handle 4 to come back unchanged
    // as the rate.
    glitch[0].set (0.6f);
    glitch[2].set (0.4f);
    glitch[4].set (0.7f);
    const auto lfo = p->getLaneLfo (12);
    EXPECT_TRUE (lfo.on);
    EXPECT_FALSE (lfo.ramp);
    EXPECT_EQ (lfo.rate, 0.7f);

    p->setParam ("lfo_" + choices::laneKey (0) + "_depth", 0.2f);
    p->setParam ("lfo_" + choices::laneKey (14) + "_curve", -0.5f);
    p->setParam ("lfo_" + choices::laneKey (2) + "_to", 0.9f);
    p->setParam ("lfo_" + choices::laneKey (2) + "_ramp", 1.0f);
    // Lane -3 clamps to lane 0 and lane 99 to lane 14, so the depth and curve set on those two
    // lanes are what come back.
    EXPECT_FLOAT_EQ (p->getLaneLfo (-3).depth, 0.2f);
    EXPECT_FLOAT_EQ (p->getLaneLfo (99).curve, -0.5f);
    EXPECT_FLOAT_EQ (p->getLaneLfo (2).rateTo, 0.9f);
    EXPECT_TRUE (p->getLaneLfo (2).ramp);

    // For every lane the snapshot's LFO must agree with getLaneLfo, so both paths round the shape
    // the same way.
    const auto params = snapshot (*p);
    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
    {
        const auto expected = p->getLaneLfo (lane);
        EXPECT_EQ (params.laneLfo[lane].shape, expected.shape) << lane;
        EXPECT_EQ (params.laneLfo[lane].rateTo, expected.rateTo) << lane;
        EXPECT_EQ (params.laneLfo[lane].ramp, expected.ramp) << lane;
    }
}

// The guard covers only the calls the audio thread makes each block; prepareToPlay runs before it,
// outside any guard.
TEST (ParameterSnapshot, BlocksNeitherAllocateNorSearchTheTree)
{
    const auto p = std::make_unique<LofterisAudioProcessor>();
    p->prepareToPlay (48000, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    EngineParams params;

    for (int block = 0; block < 3; ++block)
    {
        AllocationGuard guard ("the audio callback");
        p->snapshotParams (params);
        p->snapshotLanes (p->engineLanes);
        p->processBlock (buffer, midi);
    }
    // Three blocks with an empty MIDI buffer are expected to leave the first channel silent.
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}

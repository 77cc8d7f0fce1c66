/*
 * Checks the lane-store routines, first on bare LaneCurves and then on a whole processor. The
 * first three tests build a LaneCurves with filledLanes, run finaliseLaneCurves or the two
 * migration steps against an EngineParams, and assert on the changed parameters and on each lane's
 * enabled, custom and value arrays. The last two call enableLane on a LofterisAudioProcessor and
 * check which lanes get seeded, which keep drawn values, and which switches and knobs are set.
 */
#include "ProcessorFixtures.h"
#include "processor/LaneStore.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

using namespace processor_fixtures;

namespace
{
// Returns a heap LaneCurves with every lane filled with value, except lane 0, which becomes a ramp
// from 0 at the first index to 1 at the last, so a copy of lane 0 can be told apart from the fill.
std::unique_ptr<LaneCurves> filledLanes (float value)
{
    auto lanes = std::make_unique<LaneCurves>();
    for (auto& lane : lanes->values)
        std::fill (std::begin (lane), std::end (lane), value);
    // Dividing by laneSize - 1 makes the last index give exactly 1.0.
    for (int i = 0; i < LaneCurves::laneSize; ++i)
        lanes->values[0][i] = (float) i / (LaneCurves::laneSize - 1);
    return lanes;
}

} // namespace

TEST (LaneStore, FinalisingMapsTheOldPitchLaneAndSwitchesLanesByAmount)
{
    EngineParams params;
    params.bendRange = 7.0f;
    params.hp = 0.0f;
    params.reverb = 0.4f;
    params.volStart = -9.0f;
    params.laneLfo[1].depth = 0.48f;
    auto lanes = filledLanes (1.0f);
    // Lane 14 is marked both drawn and enabled; finalising is expected to clear both flags.
    lanes->custom[14] = lanes->enabled[14] = true;

    finaliseLaneCurves (params, *lanes);

    EXPECT_EQ (params.bendRange, 12.0f);
    // The depth is expected to scale by the old bend range over 24, before the range becomes 12:
    // 0.48 * 7 / 24 = 0.14.
    EXPECT_NEAR (params.laneLfo[1].depth, 0.48f * 7.0f / 24.0f, 1e-6f);
    // -9 / 0.96 gives an expected volStart of -9.375.
    EXPECT_NEAR (params.volStart, -9.0f / 0.96f, 1e-5f);
    EXPECT_TRUE (lanes->masterOn);
    EXPECT_TRUE (lanes->enabled[1]);
    // Lane 1 starts out filled with 1.0 but is expected to read 0.5 + 7/24, about 0.7917, at index
    // 0.
    EXPECT_NEAR (lanes->values[1][0], 0.5f + 7.0f / 24.0f, 1e-6f);
    EXPECT_FALSE (lanes->enabled[2]);  // no hp amount
    EXPECT_EQ (lanes->values[2][5], 1.0f);
    EXPECT_EQ (lanes->values[9][5], 0.5f);
    EXPECT_TRUE (lanes->enabled[4]);
    EXPECT_EQ (lanes->values[4][5], 1.0f);  // the build line shapes it
    EXPECT_FALSE (lanes->enabled[14]);
    EXPECT_FALSE (lanes->custom[14]);
}

TEST (LaneStore, DrawnLaneWithAnAmountPlaysAsDrawnAndOthersCopyTheBuildLine)
{
    EngineParams params;
    params.bendRange = 30.5f;
    auto lanes = filledLanes (0.25f);
    lanes->custom[5] = true;  // delay 0.1 by default: an amount

    finaliseLaneCurves (params, *lanes);

    EXPECT_FALSE (lanes->masterOn);
    // A bend range of 30.5 is expected to come out as 31, while the 7 in the first test became 12.
    EXPECT_EQ (params.bendRange, 31.0f);
    EXPECT_EQ (lanes->values[5][700], 0.25f);
    // Lane 3 is not drawn, so it is expected to hold lane 0's ramp value at the same index.
    EXPECT_EQ (lanes->values[3][700], lanes->values[0][700]);
    // Lane 6 is expected to follow lane 0 through x * 0.96 + 0.04; the ramp is 0 at index 0, so
    // the value there is 0.04.
    EXPECT_NEAR (lanes->values[6][0], lanes->values[0][0] * 0.96f + 0.04f, 1e-6f);
}

TEST (LaneStore, LaneBlockMigrationsClampBeforeRescaling)
{
    auto lanes = filledLanes (0.0f);
    lanes->values[8][0] = -3.0f;
    lanes->values[8][1] = 1.0f;
    lanes->values[6][1] = 2.0f;
    // Width migration runs before the volume migration. The -3 is expected to land on 0.5, the
    // same result that 0 would give, so the value is clamped before it is rescaled.
    migrateWidthLane (*lanes);
    EngineParams params;
    params.volStart = -29.0f;
    // The volume migration is expected to move volStart from -29 to -30, map lane 6's 2.0 to 1.0
    // and its 0 to 0.04.
    params.migrateVolumeLane (*lanes);

    EXPECT_EQ (lanes->values[8][0], 0.5f);
    EXPECT_EQ (lanes->values[8][1], 1.0f);
    EXPECT_NEAR (lanes->values[6][0], 0.04f, 1e-7f);
    EXPECT_EQ (lanes->values[6][1], 1.0f);
    EXPECT_EQ (params.volStart, -30.0f);
}

TEST (LaneStore, EnablingSeedsSwitchlessLanesFromTheirDefaultLineOnce)
{
    LofterisAudioProcessor p;
    p.laneCustom[12].store (false);
    p.laneCustom[13].store (false);
    // Master is switched off before lanes are enabled.
    p.masterOn.set (0.0f);

    // Lane 12 has no switch of its own; enabling it marks it custom and copies lane 0 into it.
    p.enableLane (12);
    EXPECT_TRUE (p.laneCustom[12].load());
    for (const int i : { 0, 300, 1023 })
        EXPECT_EQ (p.lanes[12][i].load(), p.lanes[0][i].load()) << i;

    p.lanes[12][300].store (0.9f);
    // A second enable must not reseed: the 0.9 written after the first enable is expected to
    // survive because the lane is already custom.
    p.enableLane (12);
    EXPECT_EQ (p.lanes[12][300].load(), 0.9f);

    p.enableLane (13);
    // Lane 13 is seeded from its own default line rather than lane 0, expected to run from 1/3 at
    // the first index to 5/9 at the last.
    EXPECT_NEAR (p.lanes[13][0].load(), 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (p.lanes[13][1023].load(), 5.0f / 9.0f, 1e-6f);
}

TEST (LaneStore, EnablingASwitchedLaneSwitchesItOnAndPrimesItsKnob)
{
    LofterisAudioProcessor p;
    // Both switches and both knobs start at zero, so enableLane has a switch to turn on and a knob
    // to prime.
    p.setParam ("on_hp", 0.0f);
    p.setParam ("hp", 0.0f);
    p.setParam ("volStart", 0.0f);
    p.setParam ("on_vol", 0.0f);

    p.enableLane (2);
    p.enableLane (6);

    EXPECT_TRUE (p.laneOn[2].isOn());
    EXPECT_TRUE (p.laneCustom[2].load());
    EXPECT_EQ (plain (p, "hp"), 1.0f);         // its default
    EXPECT_EQ (plain (p, "volStart"), -9.0f);  // its default

    // Reverb gets a non-zero value with its switch off, so enabling lane 4 must keep that value
    // rather than reset it.
    p.setParam ("reverb", 0.3f);
    p.setParam ("on_reverb", 0.0f);
    p.enableLane (4);
    EXPECT_EQ (plain (p, "reverb"), 0.3f);     // a knob with a value keeps it
    // Lane 9 has no knob id, while lane 10 maps to lfoDepth.
    EXPECT_EQ (laneKnobId (9), nullptr);
    EXPECT_STREQ (laneKnobId (10), "lfoDepth");
}

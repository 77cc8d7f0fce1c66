/*
 * Checks the chain that turns a factory preset record into engine settings and lane curves.
 * presetToSettings reads the scalar settings, renderPresetLanes draws the lanes and sidechain
 * shapes, and finaliseLaneCurves and bakeBuildIntoLanes then fold the build line and the effect
 * amounts into the lane values. Single steps run on hand-built lane blocks to pin each rule with
 * numbers. The whole chain runs over every factory preset to show that presetLaneCurves gives the
 * same bytes as the steps called in that order.
 */
#include "ContentFixtures.h"
#include "content/CurveShapes.h"
#include "content/FactoryPresetConversion.h"
#include "content/ShaperPresets.h"
#include "engine/LaneEvaluation.h"
#include "engine/SubBlockControls.h"
#include "processor/LaneStore.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace content_fixtures;

namespace
{
// Factor the bake applies to the HP lane and to the LP lane's distance from fully open; the tests
// fold it into their expected filter values.
constexpr float softening = 0.85f;

// Finds a factory preset by exact name with a linear search. A missing name records a test failure
// but still returns the first preset, so the caller gets a valid reference and the test carries
// on.
const FactoryPreset& preset (const char* name)
{
    for (const auto& p : factoryPresets())
        if (std::strcmp (p.name, name) == 0)
            return p;
    ADD_FAILURE() << "no preset " << name;
    return factoryPresets().front();
}

// Position of lane point j along the lane, 0 at the first point and 1 at point laneSize - 1, as
// passed to curveShapeValue in the comparisons.
float x (int j) { return (float) j / (float) (laneSize - 1); }

void fill (LaneCurves& lanes, int lane, float value)
{
    std::fill (std::begin (lanes.values[lane]), std::end (lanes.values[lane]), value);
}

// A lane block as the bake expects it: a flat build line at `build` and the given lanes switched on.
std::unique_ptr<LaneCurves> bakeFixture (float build, std::initializer_list<int> enabled, bool masterOn = true)
{
    auto lanes = std::make_unique<LaneCurves>();
    fill (*lanes, laneIndex::build, build);
    fill (*lanes, laneIndex::pan, 0.5f);
    for (const int lane : enabled)
        lanes->enabled[lane] = true;
    lanes->masterOn = masterOn;
    return lanes;
}
} // namespace

// Pins fields the conversion reads from named records, including fields it drops: a drop gap
// without dropGapOn gives a gap of 0, and only the lane LFO slots a record fills are switched on.
TEST (FactoryPresetConversion, SettingsFollowTheRecord)
{
    const auto snare = presetToSettings (preset ("Classic Snare Roll"));
    EXPECT_EQ (snare.bars, 8);
    EXPECT_EQ (snare.bendRange, 12.0f);
    EXPECT_EQ (snare.gapBeats, 0.0);    // its drop gap 2 stays off without dropGapOn
    EXPECT_EQ (snare.tapeStopBeats, 0.0);
    EXPECT_EQ (snare.hp, 0.55f);
    EXPECT_EQ (snare.volStart, -9.0f);
    EXPECT_TRUE (snare.lfoSync);
    const bool on[] = { false, true, false, true, false, false, false, false };
    const float hi[] = { 0.5f, 0.5f, 0.5f, 0.7f, 0.6f, 0.5f, 0.8f, 0.6f };
    for (int k = 0; k < EngineParams::numBomberTargets; ++k)
    {
        EXPECT_EQ (snare.bomber[k].on, on[k]) << k;
        EXPECT_EQ (snare.bomber[k].lo, 0.0f);
        EXPECT_EQ (snare.bomber[k].hi, hi[k]) << k;
    }
    for (const auto& lfo : snare.laneLfo)
        EXPECT_FALSE (lfo.on);

    EXPECT_EQ (presetToSettings (preset ("Pitch Drop Chops")).gapBeats, 0.5);
    EXPECT_EQ (presetToSettings (preset ("Pitch Drop Chops")).glitch, 0.8f);

    const auto fill = presetToSettings (preset ("Tape Stop Fill"));
    EXPECT_EQ (fill.bars, 1);
    EXPECT_EQ (fill.tapeStopBeats, 2.0);

    const auto stretch = presetToSettings (preset ("Stretch LFO 2k"));
    EXPECT_FALSE (stretch.lfoSync);
    EXPECT_EQ (stretch.bars, 16);
    EXPECT_EQ (stretch.lfoDepth, 0.9f);

    const auto pedal = presetToSettings (preset ("Pedal Arp Bend"));
    const auto& pitchLfo = pedal.laneLfo[laneIndex::pitch];
    EXPECT_TRUE (pitchLfo.on && pitchLfo.sync && ! pitchLfo.ramp);
    EXPECT_EQ (pitchLfo.shape, 0);
    EXPECT_EQ (pitchLfo.rate, 0.0f);
    EXPECT_EQ (pitchLfo.depth, 0.35f);
    EXPECT_EQ (pitchLfo.rateTo, 5.0f / 9.0f);
    EXPECT_EQ (pitchLfo.curve, 0.0f);
    const auto& lpLfo = pedal.laneLfo[laneIndex::lp];
    EXPECT_TRUE (lpLfo.on && lpLfo.sync);
    EXPECT_EQ (lpLfo.shape, 1);
    EXPECT_EQ (lpLfo.rate, 1.0f / 9.0f);
    EXPECT_EQ (lpLfo.depth, 0.45f);
    int lfosOn = 0;
    for (const auto& lfo : pedal.laneLfo)
        lfosOn += lfo.on ? 1 : 0;
    EXPECT_EQ (lfosOn, 2); // empty slots are skipped

    const auto speedUp = presetToSettings (preset ("Rate Pattern Stretch"));
    EXPECT_EQ (speedUp.pattern, 24);
    EXPECT_EQ (speedUp.hitFrom, 0.15f);
    EXPECT_FALSE (speedUp.hitSync);
}

// Drawing replaces the whole block. The test first switches master and every lane on; the render
// must switch them all off, mark only the drawn reverb lane as custom, and overwrite the sidechain
// shapes.
TEST (FactoryPresetConversion, LanesAreDrawnFromTheRecord)
{
    auto lanes = std::make_unique<LaneCurves>();
    lanes->masterOn = true;
    std::fill (std::begin (lanes->enabled), std::end (lanes->enabled), true);
    renderPresetLanes (preset ("Classic Snare Roll"), *lanes);

    EXPECT_FALSE (lanes->masterOn);
    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
    {
        EXPECT_FALSE (lanes->enabled[lane]);
        EXPECT_EQ (lanes->custom[lane], lane == laneIndex::reverb) << lane;
    }
    for (const int j : { 0, 100, 512, 900, 1023 })
    {
        EXPECT_EQ (lanes->values[laneIndex::build][j], curveShapeValue (1, x (j), 8)) << j;   // "Exponential"
        EXPECT_EQ (lanes->values[laneIndex::reverb][j], curveShapeValue (9, x (j), 8)) << j;  // "Late Climb"
        EXPECT_EQ (lanes->values[laneIndex::pan][j], 0.5f);
        EXPECT_EQ (lanes->values[laneIndex::glitch][j], 0.0f);
    }

    ShaperCurves pump {};
    makeShaperCurves (0, pump); // no shape preset of its own: "Classic Pump"
    EXPECT_EQ (std::memcmp (lanes->sidechainShapes, pump, sizeof pump), 0);

    renderPresetLanes (preset ("Pitch Drop Chops"), *lanes);
    EXPECT_TRUE (lanes->custom[laneIndex::glitch]);
    EXPECT_EQ (lanes->values[laneIndex::glitch][0], 1.0f);
    EXPECT_EQ (lanes->values[laneIndex::glitch][1023], 1.0f);

    // A drawn lane curve maps its shape between its from and to.
    renderPresetLanes (preset ("Melodic LFO Drop"), *lanes);
    EXPECT_TRUE (lanes->custom[laneIndex::lfoDepth]);
    EXPECT_EQ (lanes->values[laneIndex::lfoDepth][300], 1.0f);
    // The LFO-rate lane maps its shape between from and to, so a shape value of 0 lands on 3/9 and
    // a value of 1 on 7/9.
    for (const int j : { 0, 400, 1023 })
        EXPECT_FLOAT_EQ (lanes->values[laneIndex::lfoRate][j], curveShapeValue (6, x (j), 16) * (4.0f / 9.0f) + 3.0f / 9.0f);

    // A record with a shape preset of its own copies that shape's curves over the block's
    // sidechain shapes; memcmp compares them byte for byte.
    ShaperCurves varlo {};
    makeShaperCurves (9, varlo);
    renderPresetLanes (preset ("Varlo SC (Low + Mid)"), *lanes);
    EXPECT_EQ (std::memcmp (lanes->sidechainShapes, varlo, sizeof varlo), 0);
}

// For every factory preset the full chain leaves the filter, reverb, delay and width amounts at 1
// and the HP and LP bomber ranges at 0 to 0.425, which is 0.5 x 0.85. The one-call
// presetLaneCurves must match the separate steps byte for byte, with every value finite.
TEST (FactoryPresetConversion, ChainLeavesAmountsInTheLanes)
{
    for (const auto& p : factoryPresets())
    {
        SCOPED_TRACE (p.name);
        auto ep = presetToSettings (p);
        auto lanes = std::make_unique<LaneCurves>();
        renderPresetLanes (p, *lanes);
        finaliseLaneCurves (ep, *lanes);
        bakeBuildIntoLanes (ep, *lanes);

        for (const float amount : { ep.hp, ep.lp, ep.reverb, ep.delay, ep.width })
            EXPECT_EQ (amount, 1.0f);
        for (const int k : { 1, 2 })
        {
            EXPECT_EQ (ep.bomber[k].lo, 0.0f);
            EXPECT_FLOAT_EQ (ep.bomber[k].hi, 0.425f);
        }
        EXPECT_TRUE (lanes->custom[laneIndex::hitRate]);

        auto viaChain = std::make_unique<LaneCurves>();
        presetLaneCurves (p, *viaChain);
        EXPECT_EQ (std::memcmp (viaChain.get(), lanes.get(), sizeof (LaneCurves)), 0);
        for (const auto& lane : viaChain->values)
            for (const float v : lane)
                ASSERT_TRUE (std::isfinite (v));
    }
}

TEST (FactoryPresetConversion, BuildLineScalesLanesUnlessPitchOrPanRunsItsOwnLfo)
{
    struct Case { const char* what; int lfoLane; bool scaled; };
    const Case cases[] = {
        { "no lane LFO", -1, true },
        { "pitch LFO on the enabled pitch lane", laneIndex::pitch, false },
        { "pan LFO on the enabled pan lane", laneIndex::pan, false },
        { "LFO on the build lane", laneIndex::build, false },
        { "LFO on a lane that is off", laneIndex::gate, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineParams ep;
        ep.hp = 0.5f;
        if (c.lfoLane >= 0)
            ep.laneLfo[c.lfoLane].on = true;
        auto lanes = bakeFixture (0.5f, { laneIndex::pitch, laneIndex::hp, laneIndex::vol, laneIndex::pan });
        fill (*lanes, laneIndex::pitch, 1.0f);
        fill (*lanes, laneIndex::hp, 0.8f);
        fill (*lanes, laneIndex::pan, 0.0f);
        fill (*lanes, laneIndex::gate, 0.6f);
        for (int j = 0; j < laneSize; ++j)
            lanes->values[laneIndex::vol][j] = j < laneSize / 2 ? 0.02f : 1.0f;

        bakeBuildIntoLanes (ep, *lanes);

        const float hpAfterFloor = 0.8f * 0.9f * softening; // a lone HP lane keeps at least 0.9
        if (c.scaled)
        {
            EXPECT_FALSE (lanes->masterOn);
            // Pitch and pan scale around their centre: 0.5 + (1 - 0.5) x 0.5 = 0.75 and 0.5 + (0 -
            // 0.5) x 0.5 = 0.25.
            EXPECT_FLOAT_EQ (lanes->values[laneIndex::pitch][7], 0.75f);
            EXPECT_FLOAT_EQ (lanes->values[laneIndex::pan][7], 0.25f);
            EXPECT_FLOAT_EQ (lanes->values[laneIndex::vol][7], 0.02f);     // below the floor: kept
            EXPECT_FLOAT_EQ (lanes->values[laneIndex::vol][1000], 0.52f);  // (1 - 0.04) x 0.5 + 0.04
            // The HP lane takes the build's 0.5 on top of floor and softening: 0.5 x 0.8 x 0.9 x
            // 0.85 = 0.306.
            EXPECT_FLOAT_EQ (lanes->values[laneIndex::hp][7], 0.5f * hpAfterFloor);
            for (const int lane : { laneIndex::pitch, laneIndex::hp, laneIndex::vol, laneIndex::pan })
                EXPECT_TRUE (lanes->custom[lane]);
            // The build line left the block: the hit-rate lane runs straight along the build.
            EXPECT_FLOAT_EQ (lanes->values[laneIndex::hitRate][1023], ep.hitTo);
            EXPECT_FLOAT_EQ (lanes->values[laneIndex::hitRate][0], ep.hitFrom);
        }
        else
        {
            EXPECT_TRUE (lanes->masterOn);
            EXPECT_EQ (lanes->values[laneIndex::pitch][7], 1.0f);
            EXPECT_EQ (lanes->values[laneIndex::pan][7], 0.0f);
            EXPECT_EQ (lanes->values[laneIndex::vol][1000], 1.0f);
            EXPECT_FLOAT_EQ (lanes->values[laneIndex::hp][7], hpAfterFloor);
            EXPECT_FALSE (lanes->custom[laneIndex::pitch]);
            // Still under the build line: the hit-rate lane follows it.
            const float half = ep.hitFrom + (ep.hitTo - ep.hitFrom) * 0.5f;
            EXPECT_FLOAT_EQ (lanes->values[laneIndex::hitRate][0], half);
            EXPECT_FLOAT_EQ (lanes->values[laneIndex::hitRate][1023], half);
        }
        EXPECT_EQ (lanes->values[laneIndex::gate][7], 0.6f); // switched off: never scaled
    }
}

// Reverb is scaled by its amount (0.5 x 0.4 = 0.2), delay by its amount and then a 4/3 power, and
// width by its amount before being mapped to 0.5 + v / 2 (0.3 gives 0.65). Each amount is then
// left at 1.
TEST (FactoryPresetConversion, EffectLanesTakeTheirAmounts)
{
    EngineParams ep;
    ep.reverb = 0.4f;
    ep.delay = 0.5f;
    ep.width = 0.5f;
    auto lanes = bakeFixture (1.0f, { laneIndex::reverb, laneIndex::delay, laneIndex::width }, false);
    fill (*lanes, laneIndex::reverb, 0.5f);
    fill (*lanes, laneIndex::width, 0.6f);
    for (int j = 0; j < laneSize; ++j)
        lanes->values[laneIndex::delay][j] = j < 10 ? 4.0f : 0.5f;

    bakeBuildIntoLanes (ep, *lanes);

    EXPECT_FLOAT_EQ (lanes->values[laneIndex::reverb][50], 0.2f);
    EXPECT_FLOAT_EQ (lanes->values[laneIndex::delay][50], std::pow (0.25f, 1.3333334f)); // the echo curve
    EXPECT_FLOAT_EQ (lanes->values[laneIndex::delay][0], 1.0f);                           // clamped first
    EXPECT_FLOAT_EQ (lanes->values[laneIndex::width][50], 0.65f);                         // 0.3, then centred
    for (const int lane : { laneIndex::reverb, laneIndex::delay, laneIndex::width })
        EXPECT_TRUE (lanes->custom[lane]);
    EXPECT_EQ (ep.reverb, 1.0f);
    EXPECT_EQ (ep.delay, 1.0f);
    EXPECT_EQ (ep.width, 1.0f);

    // Lanes that are off keep their values; the width lane is still re-centred.
    EngineParams off;
    auto idle = bakeFixture (1.0f, {}, false);
    fill (*idle, laneIndex::reverb, 0.5f);
    fill (*idle, laneIndex::width, 0.6f);
    bakeBuildIntoLanes (off, *idle);
    EXPECT_EQ (idle->values[laneIndex::reverb][3], 0.5f);
    EXPECT_FALSE (idle->custom[laneIndex::reverb]);
    // The re-centring also applies to a switched-off width lane: 0.6 becomes 0.5 + 0.6 / 2 = 0.8.
    EXPECT_FLOAT_EQ (idle->values[laneIndex::width][3], 0.8f);
}

// With only one filter lane on, that lane is scaled by 0.9 instead of its amount of 0.2 or 0.3;
// with both on, each lane takes its own amount. HP scales toward 0 and LP toward 1, and both are
// then softened.
TEST (FactoryPresetConversion, FilterLanesKeepAFloorUnlessBothAreOn)
{
    struct Case { bool hpOn, lpOn; float hpScale, lpScale; };
    const Case cases[] = {
        { true, false, 0.9f, 0.9f },
        { false, true, 0.9f, 0.9f },
        { true, true, 0.2f, 0.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hpOn << c.lpOn);
        EngineParams ep;
        ep.hp = 0.2f;
        ep.lp = 0.3f;
        auto lanes = bakeFixture (1.0f, {}, false);
        lanes->enabled[laneIndex::hp] = c.hpOn;
        lanes->enabled[laneIndex::lp] = c.lpOn;
        fill (*lanes, laneIndex::hp, 0.6f);
        fill (*lanes, laneIndex::lp, 0.4f);

        bakeBuildIntoLanes (ep, *lanes);

        // Both on: HP is 0.6 x 0.2 x 0.85 = 0.102; LP is 1 - (1 - 0.4) x 0.3 = 0.82 before
        // softening and 1 - 0.18 x 0.85 = 0.847 after.
        const float hp = (c.hpOn ? 0.6f * c.hpScale : 0.6f) * softening;
        const float lp = c.lpOn ? 1.0f - (1.0f - 0.4f) * c.lpScale : 0.4f;
        EXPECT_FLOAT_EQ (lanes->values[laneIndex::hp][5], hp);
        EXPECT_FLOAT_EQ (lanes->values[laneIndex::lp][5], 1.0f - (1.0f - lp) * softening);
        EXPECT_EQ (lanes->custom[laneIndex::hp], c.hpOn);
        EXPECT_EQ (lanes->custom[laneIndex::lp], c.lpOn);
        EXPECT_EQ (ep.hp, 1.0f);
        EXPECT_EQ (ep.lp, 1.0f);
    }
}

// The HP bomber range (target 1) and the LP range (target 2) are scaled by 0.85 whether or not
// they are on. Target 3 and modulation aimed at reverb stay as they are, while depths aimed at HP
// or LP are scaled. The lanes also move: HP 1 becomes 0.85 and LP 0 becomes 0.15.
TEST (FactoryPresetConversion, SofteningReachesBomberAndFilterModulation)
{
    EngineParams ep;
    ep.bomber[1] = { true, 0.2f, 0.5f };
    ep.bomber[2] = { false, 0.4f, 1.0f };
    ep.bomber[3] = { true, 0.2f, 0.7f };
    ep.mod[0] = { true, true, 0, modTarget::hp, 0.3f, 0.5f };
    ep.mod[1] = { true, true, 0, modTarget::lp, 0.3f, 0.4f };
    ep.mod[2] = { true, true, 0, modTarget::reverb, 0.3f, 0.5f };
    auto lanes = std::make_unique<LaneCurves>();
    fill (*lanes, laneIndex::hp, 1.0f);
    fill (*lanes, laneIndex::lp, 0.0f);

    softenFilterLanes (ep, lanes->values);

    EXPECT_FLOAT_EQ (ep.bomber[1].lo, 0.17f);
    EXPECT_FLOAT_EQ (ep.bomber[1].hi, 0.425f);
    EXPECT_FLOAT_EQ (ep.bomber[2].lo, 0.34f);
    EXPECT_FLOAT_EQ (ep.bomber[2].hi, 0.85f);
    EXPECT_EQ (ep.bomber[3].hi, 0.7f);
    EXPECT_FLOAT_EQ (ep.mod[0].depth, 0.425f);
    EXPECT_FLOAT_EQ (ep.mod[1].depth, 0.34f);
    EXPECT_EQ (ep.mod[2].depth, 0.5f);
    EXPECT_FLOAT_EQ (lanes->values[laneIndex::hp][9], 0.85f);   // the filters never close fully
    EXPECT_FLOAT_EQ (lanes->values[laneIndex::lp][9], 0.15f);
}

// A custom hit-rate lane comes through the bake unchanged. Otherwise the lane is drawn from
// hitFrom to hitTo and held to 0..1.
TEST (FactoryPresetConversion, DrawnHitRateLaneIsKept)
{
    EngineParams ep;
    auto lanes = bakeFixture (0.5f, {}, false);
    fill (*lanes, laneIndex::hitRate, 0.123f);
    lanes->custom[laneIndex::hitRate] = true;
    bakeBuildIntoLanes (ep, *lanes);
    EXPECT_EQ (lanes->values[laneIndex::hitRate][600], 0.123f);

    // Drawn along the build otherwise, clamped to 0..1.
    ep.hitFrom = -0.5f;
    ep.hitTo = 1.5f;
    auto drawn = bakeFixture (0.5f, {}, false);
    bakeBuildIntoLanes (ep, *drawn);
    EXPECT_EQ (drawn->values[laneIndex::hitRate][0], 0.0f);
    EXPECT_EQ (drawn->values[laneIndex::hitRate][1023], 1.0f);
    EXPECT_NEAR (drawn->values[laneIndex::hitRate][512], 0.5f, 2.0e-3f);
}

// A category selects a list of one-shots, and the index is taken modulo the list's length, with
// negative indices wrapping from the end; the Snare Rolls cases show a list of ten. A record with
// its own sound gives that sound, and one with no list gives -1. The category must match exactly,
// case included, and a null category gives -1.
TEST (FactoryPresetConversion, CategoryHitIndexPicksTheCategoryOneShot)
{
    FactoryPreset snare;
    snare.category = "Snare Rolls";
    struct Case { int index; int sound; };
    const Case cases[] = { { 0, 0 }, { 3, 76 }, { 9, 66 }, { 10, 0 }, { 13, 76 },
                           { -1, 66 }, { -10, 0 }, { -11, 66 } }; // negative positions wrap to the list's end
    for (const auto& c : cases)
        EXPECT_EQ (categoryHitIndex (snare, c.index), c.sound) << c.index;

    EXPECT_EQ (categoryHitIndex (preset ("Pedal Arp Bend"), 103), 30);       // its own sound
    EXPECT_EQ (categoryHitIndex (preset ("Rate Pattern Speed-Up"), 118), -1); // no list
    EXPECT_EQ (categoryHitIndex (preset ("Classic Pump"), 120), 35);          // 120 mod 5 = 0
    EXPECT_EQ (categoryHitIndex (preset ("Glitch Groove"), 3), 33);           // "Tech House Chops"[3 mod 3]

    FactoryPreset unknown;
    unknown.category = "Snare rolls"; // exact text only
    EXPECT_EQ (categoryHitIndex (unknown, 0), -1);
    unknown.category = nullptr;
    EXPECT_EQ (categoryHitIndex (unknown, 0), -1);

    for (size_t i = 0; i < factoryPresets().size(); ++i)
    {
        const int n = categoryHitIndex (factoryPresets()[i], (int) i);
        EXPECT_GE (n, -1);
        EXPECT_LT (n, 107);
    }
}

// A freshly built processor holds the first preset's lanes as presetLaneCurves draws them: custom
// flags, switches for lanes that have one, sampled values, master and sidechain shapes.
TEST (FactoryPresetConversion, ProcessorStartsFromTheFirstPresetsLanes)
{
    auto expected = std::make_unique<LaneCurves>();
    presetLaneCurves (factoryPresets().front(), *expected);
    LofterisAudioProcessor p;

    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
    {
        SCOPED_TRACE (lane);
        EXPECT_EQ (p.laneCustom[lane].load(), expected->custom[lane]);
        if (laneHasSwitch (lane))
        {
            EXPECT_EQ (p.laneOn[lane].isOn(), expected->enabled[lane]);
        }
        for (const int j : { 0, 300, 777, 1023 })
            EXPECT_EQ (p.lanes[lane][j].load(), expected->values[lane][j]);
    }
    EXPECT_EQ (p.masterOn.isOn(), expected->masterOn);
    for (int s = 0; s < LaneCurves::numSidechainShapes; ++s)
        for (const int i : { 0, 40, 128, 255 })
            EXPECT_EQ (p.sidechainShapes[s][i].load(), expected->sidechainShapes[s][i]);

    // "Classic Snare Roll" starts with its drawn reverb lane playing.
    EXPECT_EQ (p.laneOn[laneIndex::reverb].isOn(), true);
    EXPECT_TRUE (p.laneCustom[laneIndex::reverb].load());
}

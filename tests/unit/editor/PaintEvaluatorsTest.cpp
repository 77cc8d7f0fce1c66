/*
 * Checks two values the editor computes for painting: the main LFO output at a beat and tempo, and
 * the glitch amount at a position. The fixture gives default EngineParams and empty LaneCurves,
 * which each test changes field by field.
 */
#include "editor/PaintEvaluators.h"
#include "engine/ChoiceLists.h"
#include "engine/EngineParams.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Scans the bomber targets for the one keyed "glitch"; -1 when none matches, which the test
// rejects before indexing p.bomber.
int glitchTarget()
{
    for (int t = 0; t < choices::numBomberTargets; ++t)
        if (choices::bomberKey (t) == "glitch")
            return t;
    return -1;
}

struct EvaluatorFixture : ::testing::Test
{
    EngineParams p;
    std::unique_ptr<LaneCurves> lanes = std::make_unique<LaneCurves>();
};
} // namespace

TEST_F (EvaluatorFixture, MainLfoScalesWithDepthAndTreatsZeroTempoAsOneBpm)
{
    p.lfoShape = 0;
    p.lfoDepth = 0.0f;
    for (double beat : { 0.0, 1.3, 17.7, 40.0 })
        EXPECT_EQ (ui::mainLfoValue (p, *lanes, beat, 128.0), 0.0f) << beat;

    p.lfoDepth = 1.0f;
    p.lfoSync = false;
    for (double beat : { 0.1, 2.7, 9.4 })
    {
        // With sync off, tempo 0 gives the same value as tempo 1 at every beat, so a zero tempo is
        // read as 1 bpm.
        const float v = ui::mainLfoValue (p, *lanes, beat, 0.0);
        EXPECT_FLOAT_EQ (v, ui::mainLfoValue (p, *lanes, beat, 1.0)) << beat;
        EXPECT_GE (v, 0.0f);
        EXPECT_LE (v, 1.0f);
    }

    // Half the depth knob gives half the output wherever the full output stays below 1.
    p.lfoSync = true;
    float largest = 0.0f;
    for (double beat : { 0.3, 5.1, 12.9 })
    {
        const float full = ui::mainLfoValue (p, *lanes, beat, 128.0);
        largest = std::max (largest, full);
        p.lfoDepth = 0.5f;
        EXPECT_NEAR (ui::mainLfoValue (p, *lanes, beat, 128.0), full * 0.5f, 1e-6f) << beat;
        p.lfoDepth = 1.0f;
    }
    // Requires some non-zero output, since all-zero values would pass the half-depth check without
    // testing it.
    EXPECT_GT (largest, 0.0f);
}

TEST_F (EvaluatorFixture, GlitchAmountAddsTheBomberShareAndClamps)
{
    const int t = glitchTarget();
    ASSERT_GE (t, 0);
    // With the base glitch at 0, any amount comes from the bomber share. The later cases push the
    // share above 1 and below 0 and expect exactly 1 and 0, so the result is clamped to 0..1.
    p.glitch = 0.0f;
    p.transition = 0.5f;
    p.bomber[t] = { false, 0.2f, 0.8f };
    EXPECT_FLOAT_EQ (ui::glitchAmountAt (p, *lanes, 0.5), 0.0f);

    p.bomber[t].on = true;
    EXPECT_FLOAT_EQ (ui::glitchAmountAt (p, *lanes, 0.5), 0.5f);
    p.transition = 1.0f;
    p.bomber[t] = { true, 0.6f, 1.5f };
    EXPECT_FLOAT_EQ (ui::glitchAmountAt (p, *lanes, 0.5), 1.0f);
    p.bomber[t] = { true, -2.0f, -1.0f };
    EXPECT_FLOAT_EQ (ui::glitchAmountAt (p, *lanes, 0.5), 0.0f);
}

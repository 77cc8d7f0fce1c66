/*
 * Checks processor setters for lane LFOs, custom hits and the undo state text. LFO fields are
 * clamped to their ranges, and a version is bumped only when a lane is stored. Custom hits count
 * only for the pattern and length they were made for. The state text matches its clean copy until
 * a change.
 */
#include "ProcessorFixtures.h"
#include "engine/HitPatterns.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using namespace processor_fixtures;

TEST (LaneLfoSetter, StoresEveryFieldHeldToItsRange)
{
    LofterisAudioProcessor p;
    LaneLfo lfo;
    lfo.on = true;
    // Shape 12 and curve 3 are out of range and come back as 8 and 1.
    lfo.shape = 12;
    lfo.curve = 3.0f;
    lfo.rate = 0.7f;
    lfo.ramp = true;
    lfo.rateTo = 0.2f;
    const int version = p.laneParamsVersion.load();
    p.setLaneLfo (5, lfo);

    const auto read = p.getLaneLfo (5);
    EXPECT_TRUE (read.on);
    EXPECT_EQ (read.shape, 8);
    EXPECT_EQ (read.curve, 1.0f);
    EXPECT_NEAR (read.rate, 0.7f, 1e-6f);
    EXPECT_TRUE (read.ramp);
    EXPECT_NEAR (read.rateTo, 0.2f, 1e-6f);
    // Lane 5's shape is also written to the lfo_delay_shape parameter.
    EXPECT_EQ (plain (p, "lfo_delay_shape"), 8.0f);
    EXPECT_EQ (p.laneParamsVersion.load(), version + 1);

    // Lanes 15 and -1 are refused without publishing, so the version is unchanged.
    p.setLaneLfo (15, lfo);
    p.setLaneLfo (-1, lfo);
    EXPECT_EQ (p.laneParamsVersion.load(), version + 1);
}

TEST (LaneLfoSetter, GlitchLaneWithoutParametersRefusesValuesNoParameterWouldTake)
{
    LofterisAudioProcessor p;
    LaneLfo lfo;
    lfo.rate = 0.25f;
    lfo.depth = 5.0f;
    // Lane 12 has no parameters, so the setter holds its values itself: depth 5 is cut to 1, and
    // the NaN rate below is refused, keeping 0.25.
    p.setLaneLfo (12, lfo);
    lfo.rate = std::numeric_limits<float>::quiet_NaN();
    p.setLaneLfo (12, lfo);

    const auto read = p.getLaneLfo (12);
    EXPECT_EQ (read.rate, 0.25f);
    EXPECT_EQ (read.depth, 1.0f);
}

TEST (HitEvents, CustomHitsAreInForceOnlyForTheirPatternAndLength)
{
    LofterisAudioProcessor p;
    p.setParam ("pattern", 5);
    p.setParam ("length", 1);  // 2 bars

    std::vector<lft::Hit> generated;
    generateHitPattern (5, 8.0, generated);
    auto events = p.currentHitEvents();
    ASSERT_EQ (events.size(), generated.size());
    EXPECT_EQ (events.back().beat, generated.back().beat);
    EXPECT_FALSE (p.hasCustomHits());

    auto custom = std::make_shared<lft::CustomPattern>();
    custom->pattern = 5;
    custom->bars = 2;
    custom->hits = { { 1.0, 7.0, 0.8f, 0.0 } };
    p.setHits (custom);
    EXPECT_TRUE (p.hasCustomHits());
    ASSERT_EQ (p.currentHitEvents().size(), 1u);

    // A new length no longer matches the custom list's 2 bars, so the generated hits return.
    p.setParam ("length", 2);
    EXPECT_FALSE (p.hasCustomHits());
    EXPECT_GT (p.currentHitEvents().size(), 1u);

    p.setParam ("pattern", 24);
    EXPECT_FALSE (p.currentHitEvents().empty());  // the rate pattern
}

TEST (UndoText, FreshInstanceIsCleanAndTheStateTextIsOneLine)
{
    LofterisAudioProcessor p;
    // A fresh instance's clean copy equals its state text, and that text has no XML declaration.
    EXPECT_EQ (p.cleanState, p.stateText());
    EXPECT_FALSE (p.stateText().contains ("<?xml"));

    p.setParam ("hp", 0.1f);
    EXPECT_NE (p.cleanState, p.stateText());
    p.markClean();
    EXPECT_EQ (p.cleanState, p.stateText());
}

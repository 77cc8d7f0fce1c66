/*
 * Unit tests for the editor's per-tick refresh logic and its helpers. A TickDriver moves a
 * millisecond clock forward on each call and passes the current readings to a RefreshTracker. Each
 * tracker test changes one reading between ticks and checks which TickActions flags come back. The
 * remaining tests check the meter hold's decay, whether the lane parameter watch on a real
 * processor notices changes, and the live value each lane's knob shows.
 */
#include "editor/RefreshTick.h"
#include "engine/EngineParams.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A model at rest, ticked every 33 ms.
struct TickDriver
{
    ui::RefreshTracker tracker { 0.0 };
    ui::TickReadings now;

    // These start at nonzero values so that each case below is a real change: pattern set to 5,
    // length to 4, or drop gap to 0.
    TickDriver() { now.pattern = 3; now.length = 3; now.dropGap = 2; }

    // The clock moves before the readings are passed on, so the first tick arrives at 33 ms. Tests
    // also pass huge or negative steps here to probe the limit on dt.
    ui::TickActions tick (double ms = 33.0)
    {
        now.nowMs += ms;
        return tracker.tick (now);
    }
};
} // namespace

TEST (RefreshTracker, FirstTickRefreshesEverythingThenNothingChanges)
{
    TickDriver d;
    // The first tick has no earlier readings to compare against, so every refresh flag is expected
    // to be set.
    const auto first = d.tick();
    EXPECT_TRUE (first.refreshSlots && first.reloadPatternLayout && first.patternOrLengthChanged && first.shapeChanged
                 && first.stateChanged && first.laneSettingsChanged);
    for (int i = 0; i < 5; ++i)
    {
        const auto a = d.tick();
        EXPECT_FALSE (a.refreshSlots || a.reloadPatternLayout || a.shapeChanged || a.stateChanged
                      || a.laneSettingsChanged || a.stopped);
    }
}

TEST (RefreshTracker, EachReadingRefreshesItsOwnViews)
{
    struct Case
    {
        const char* what;
        void (*change) (ui::TickReadings&);
        bool slots, layout, patternOrLength, shape, state, lanes;
    };
    const Case cases[] = {
        { "slots", [] (ui::TickReadings& r) { ++r.slotsVersion; }, true, false, false, false, false, false },
        { "pattern", [] (ui::TickReadings& r) { r.pattern = 5; }, false, true, true, false, false, false },
        { "length", [] (ui::TickReadings& r) { r.length = 4; }, false, true, true, false, false, false },
        { "drop gap", [] (ui::TickReadings& r) { r.dropGap = 0; }, false, true, false, false, false, false },
        { "hits", [] (ui::TickReadings& r) { ++r.hitsVersion; }, false, true, false, false, false, false },
        { "shape", [] (ui::TickReadings& r) { r.shape = 7; }, false, false, false, true, false, false },
        { "state", [] (ui::TickReadings& r) { ++r.stateVersion; }, false, false, false, false, true, false },
        { "lanes", [] (ui::TickReadings& r) { ++r.laneParamsVersion; }, false, false, false, false, false, true },
    };
    for (const auto& c : cases)
    {
        // Each case gets a fresh driver and one settling tick, so only the single changed reading
        // can differ on the next tick.
        TickDriver d;
        d.tick();
        c.change (d.now);
        const auto a = d.tick();
        EXPECT_EQ (a.refreshSlots, c.slots) << c.what;
        EXPECT_EQ (a.reloadPatternLayout, c.layout) << c.what;
        EXPECT_EQ (a.patternOrLengthChanged, c.patternOrLength) << c.what;
        EXPECT_EQ (a.shapeChanged, c.shape) << c.what;
        EXPECT_EQ (a.stateChanged, c.state) << c.what;
        EXPECT_EQ (a.laneSettingsChanged, c.lanes) << c.what;
        // A third tick with nothing changed must not reload the layout again.
        EXPECT_FALSE (d.tick().reloadPatternLayout) << c.what << ": once only";
    }
}

// With the rate pattern, the layout is expected to reload on every tick even though the pattern
// number itself never changes.
TEST (RefreshTracker, RatePatternReloadsTheLayoutEveryTick)
{
    TickDriver d;
    d.now.pattern = ui::RefreshTracker::ratePattern;
    d.tick();
    for (int i = 0; i < 3; ++i)
    {
        const auto a = d.tick();
        EXPECT_TRUE (a.reloadPatternLayout);
        EXPECT_FALSE (a.patternOrLengthChanged);
    }
}

TEST (RefreshTracker, ForcedShapeRereadComesOnce)
{
    TickDriver d;
    d.tick();
    d.tracker.forceShapeReread();
    EXPECT_TRUE (d.tick().shapeChanged);
    EXPECT_FALSE (d.tick().shapeChanged);
}

TEST (RefreshTracker, CommitsEveryTwelfthTickAndWaitsForTheMouse)
{
    TickDriver d;
    std::vector<int> commits;
    for (int t = 1; t <= 36; ++t)
        if (d.tick().commitUndo)
            commits.push_back (t);
    // At 33 ms a tick, a commit on every twelfth tick means one roughly every 396 ms.
    EXPECT_EQ (commits, (std::vector<int> { 12, 24, 36 }));

    // Ten seconds with a button held: no commit, then one at the first tick after release.
    d.now.mouseButtonHeld = true;
    // 300 ticks of 33 ms come to 9.9 s, which is what the ten seconds above refers to.
    for (int t = 0; t < 300; ++t)
        EXPECT_FALSE (d.tick().commitUndo);
    d.now.mouseButtonHeld = false;
    EXPECT_TRUE (d.tick().commitUndo);
    EXPECT_FALSE (d.tick().commitUndo);
}

TEST (RefreshTracker, ClockStepIsLimitedAndStopIsSeenOnce)
{
    TickDriver d;
    // The 33 ms tick comes back as dt in seconds. A 5000 ms jump is cut to 0.2 s, and a backwards
    // step of −50 ms gives 0.
    EXPECT_NEAR (d.tick (33.0).dt, 0.033, 1e-9);
    EXPECT_DOUBLE_EQ (d.tick (5000.0).dt, 0.2);
    EXPECT_DOUBLE_EQ (d.tick (-50.0).dt, 0.0);

    d.now.playing = true;
    EXPECT_TRUE (d.tick().playing);
    d.now.playing = false;
    // Playing changing from true to false reports a stop only on the tick where the change is
    // seen.
    EXPECT_TRUE (d.tick().stopped);
    EXPECT_FALSE (d.tick().stopped);
}

TEST (MeterHold, ASingleReadingDecaysBelowOneDecibelAfterTwentyTwoTicks)
{
    ui::MeterHold m;
    m.feed (6.0f);
    int ticks = 0;
    // This loop counts the zero readings whose output is still 1 dB or more. The zero reading that
    // ends the loop is the 22nd, which is why the check adds one.
    while (m.feed (0.0f) >= 1.0f)
        ++ticks;
    EXPECT_EQ (ticks + 1, 22);
    // A new reading above the decayed hold comes back unchanged.
    EXPECT_FLOAT_EQ (m.feed (4.0f), 4.0f);
}

TEST (LaneParameterWatch, SeesEveryLaneParameterAndChangesThatCancel)
{
    LofterisAudioProcessor processor;
    ui::LaneParameterWatch watch;
    watch.gather (processor.getParameters());
    EXPECT_EQ (watch.size(), 142u);
    // The first call has no baseline, so it reports a change; the second call sees the same
    // values.
    EXPECT_TRUE (watch.changed());
    EXPECT_FALSE (watch.changed());

    // Two values moved by amounts that a weighted sum with weights repeating every 97
    // positions cannot tell apart: parameter i up, parameter i + 97 down by as much.
    auto& params = processor.getParameters();
    std::vector<juce::RangedAudioParameter*> watched;
    for (auto* p : params)
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (p); r && ui::LaneParameterWatch::isWatchedId (r->getParameterID()))
            watched.push_back (r);
    // These two are 97 positions apart, matching the weight period described above.
    auto* a = watched[10];
    auto* b = watched[107];
    const float va = a->getValue(), vb = b->getValue();
    const float step = 0.25f;
    // The step goes toward the middle of 0–1, so the new value stays in range.
    a->setValueNotifyingHost (va < 0.5f ? va + step : va - step);
    // The move is read back rather than taken from step, so b is moved down by exactly what a
    // moved up.
    const float moved = a->getValue() - va;
    b->setValueNotifyingHost (vb - moved);
    ASSERT_NEAR ((a->getValue() - va) + (b->getValue() - vb), 0.0f, 1e-6f) << "the two moves cancel";
    EXPECT_TRUE (watch.changed());

    processor.parameters.getParameter ("reverb")->setValueNotifyingHost (0.9f);
    EXPECT_FALSE (watch.changed()) << "other parameters are not watched";
}

TEST (LiveKnobValue, EachLaneShowsItsEffect)
{
    juce::Slider knob;
    knob.setRange (0.0, 1.0);
    knob.setValue (0.8);
    EngineParams ep;
    ep.gate = 0.5f;
    ep.pan = 0.5f;
    struct Case
    {
        int lane;
        float v, expected;
        bool bipolar;
    };
    // With the knob at 0.8: lp at v 0.25 expects 0.8 × 0.75 = 0.6. Width expects 0.8 × 0.5 + 0.5 =
    // 0.9 at v 1 and 0.1 at v 0. Pan at v 0.5 expects 0.75, and at v 1 it is limited to 1. Gate
    // expects ep.gate, which is 0.5.
    const Case cases[] = {
        { 1, 0.3f, 0.3f, true },                                      // pitch
        { 3, 0.25f, 0.75f * 0.8f, false },                            // lp
        { 7, 1.0f, 0.5f, false },                                     // gate
        { 8, 1.0f, 0.5f * 0.8f + 0.5f, true },                        // width
        { 8, 0.0f, 0.1f, true },
        { 9, 0.5f, 0.75f, true },                                     // pan
        { 9, 1.0f, 1.0f, true },                                      // clamped
        { 4, 0.5f, 0.4f, false },                                     // reverb
        { 2, 0.0f, 0.0f, false },                                     // hp
    };
    for (const auto& c : cases)
    {
        const auto live = ui::liveKnobValue (knob, c.lane, c.v, ep);
        EXPECT_NEAR (live.value, c.expected, 1e-5f) << "lane " << c.lane << " v " << c.v;
        EXPECT_EQ (live.bipolar, c.bipolar) << c.lane;
    }

    // The volume knob's range in dB: full lane is 0 dB, a silent lane sits at the knob's floor.
    juce::Slider vol;
    vol.setRange (-30.0, 0.0);
    vol.setValue (-9.0);
    // Lane 6 at full gives 1.0, the knob's 0 dB top; a silent lane gives 0.0, the −30 dB floor.
    // Both are independent of the knob's current −9.
    EXPECT_NEAR (ui::liveKnobValue (vol, 6, 1.0f, ep).value, 1.0f, 1e-5f);
    EXPECT_NEAR (ui::liveKnobValue (vol, 6, 0.0f, ep).value, 0.0f, 1e-5f);
}

// The LFO scope: its header and readout, the arrows and follow mode, its paint, and the
// timer's repaint that asks only when the picture changes.
#include "editor/Theme.h"
#include "editor/pages/lfo/LfoScope.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

#include "../../EditorMouse.h"

#include <gtest/gtest.h>

namespace
{
// These values go straight into the "length" parameter, and the header cases show what they mean:
// 0 is one bar, 2 is four bars and 3 is eight bars.
constexpr int lengthOf1Bar = 0, lengthOf4Bars = 2, lengthOf8Bars = 3;
// This is the curve's colour, the one pixelsNear counts to find the drawn LFO.
constexpr std::uint32_t scopeGreen = 0xff34d399;

// A main LFO that reads plainly: synced 1/8 sine on Volume at 60 %, lanes 10 and 11 left alone.
void plainMainLfo (LofterisAudioProcessor& p)
{
    p.setParam ("masterOn", 0.0f);
    p.setParam ("dryWet", 1.0f);
    p.setParam ("on_lfoDepth", 0.0f);
    p.setParam ("lfoSync", 1.0f);
    // From and To are equal, so the rate does not ramp across the length; this value reads as
    // "rate 1/8" in the readout.
    p.setParam ("lfoFrom", 3.0f / 9.0f);
    p.setParam ("lfoTo", 3.0f / 9.0f);
    p.setParam ("lfoDepth", 0.6f);
    p.setParam ("lfoShape", 0.0f);
    p.setParam ("lfoTarget", 0.0f);
    // The rate lane is left not custom, so it does not override the knob rate until fillLane marks
    // it.
    p.laneCustom[laneIndex::lfoRate].store (false);
    // Resets the lane LFOs this scope reads to defaults, so only the main LFO's parameters shape
    // the picture.
    for (int lane : { laneIndex::build, laneIndex::lfoDepth, laneIndex::lfoRate })
        p.setLaneLfo (lane, LaneLfo {});
}

// Draws a flat line into a lane.
void fillLane (LofterisAudioProcessor& p, int lane, float v)
{
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        p.setLaneValue (lane, i, v);
    // Marking the lane custom is what lets its values count; "the rate lane drawn at 1/64" relies
    // on this.
    p.laneCustom[lane].store (true);
}

// Counts the pixels within a tolerance of 6 of the colour inside the box. The box's right and
// bottom edges are exclusive.
int pixelsNear (const juce::Image& image, juce::Colour c, juce::Rectangle<int> box)
{
    int count = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (editortest::near (image.getPixelAt (x, y), c, 6))
                ++count;
    return count;
}
} // namespace

// Each case builds a fresh processor and scope. "> twice" steps bar 1 to bar 3. A left click at
// 23.9 on bar 1 of 8 wraps to bar 8. At four beats a bar, 17.5 beats in a 16-beat length is 1.5,
// so bar 1, and -1.0 wraps to 15, so bar 4. Any click turns following off except the middle one,
// which toggles it.
TEST (LfoScope, HeaderFollowsTheArrowsAndThePlayPosition)
{
    struct HeaderCase
    {
        const char* what;
        int length;
        bool follow, playing;
        double beat;
        // Clicks near either edge land on an arrow, and clicks at 320 land on the middle of the
        // header.
        std::vector<float> clicks;  // x of each click on a 640 px scope
        const char* header;
        bool followAfter;
    };
    const HeaderCase cases[] = {
        { "1 bar: left arrow", lengthOf1Bar, true, false, 0.0, { 5.0f }, "BAR 1 / 1", false },
        { "1 bar: right arrow", lengthOf1Bar, true, false, 0.0, { 630.0f }, "BAR 1 / 1", false },
        { "< on bar 0 of 8", lengthOf8Bars, false, false, 0.0, { 23.9f }, "BAR 8 / 8", false },
        { "> twice", lengthOf8Bars, false, false, 0.0, { 617.0f, 620.0f }, "BAR 3 / 8", false },
        { "17.5 beats of 4 bars, following", lengthOf4Bars, true, true, 17.5, {}, "BAR 1 / 4  (follows play)", true },
        { "a negative position wraps", lengthOf4Bars, true, true, -1.0, {}, "BAR 4 / 4  (follows play)", true },
        { "stopped: the bar stays", lengthOf4Bars, true, false, 9.0, {}, "BAR 1 / 4  (follows play)", true },
        { "the middle toggles follow", lengthOf4Bars, true, true, 9.0, { 320.0f }, "BAR 3 / 4", false },
        { "and back", lengthOf4Bars, false, true, 9.0, { 320.0f }, "BAR 3 / 4  (follows play)", true },
        { "an arrow steps from the bar shown", lengthOf4Bars, true, true, 9.0, { 10.0f }, "BAR 2 / 4", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LofterisAudioProcessor p;
        p.setParam ("length", (float) c.length);
        p.isPlaying = c.playing;
        p.buildBeat = c.beat;
        LfoScope scope (p);
        scope.setSize (640, 108);
        scope.follow = c.follow;
        // This tick must run before the clicks, so that the arrows step from the followed bar. "an
        // arrow steps from the bar shown" goes from bar 3 at beat 9 to bar 2.
        scope.repaintIfChanged();  // the editor's tick takes the bar to show
        for (float x : c.clicks)
            editortest::click (scope, { x, 50.0f });
        EXPECT_EQ (scope.texts().header, c.header);
        EXPECT_EQ (scope.follow, c.followAfter);
    }
}

// The expected readouts follow from the settings. Switching on the depth lane drawn at 0.5 halves
// 60 % to 30 %. Unsynced, From 0.5 reads 6.32 Hz, shape 8 is Pump and target 2 is Pan.
TEST (LfoScope, ReadoutShowsRateDepthShapeAndTargetAtTheBarsStart)
{
    struct ReadoutCase
    {
        const char* what;
        std::function<void (LofterisAudioProcessor&)> set;
        const char* readout;
    };
    const ReadoutCase cases[] = {
        { "plain", [] (auto&) {}, "rate 1/8  -  depth 60%  -  Sine > Volume" },
        { "lane 10 drawn but off", [] (auto& p) { fillLane (p, laneIndex::lfoDepth, 0.5f); },
          "rate 1/8  -  depth 60%  -  Sine > Volume" },
        { "lane 10 on at half", [] (auto& p)
          {
              fillLane (p, laneIndex::lfoDepth, 0.5f);
              p.setParam ("on_lfoDepth", 1.0f);
          },
          "rate 1/8  -  depth 30%  -  Sine > Volume" },
        { "free rate, Pump on Pan", [] (auto& p)
          {
              p.setParam ("lfoSync", 0.0f);
              p.setParam ("lfoFrom", 0.5f);
              p.setParam ("lfoTo", 0.5f);
              p.setParam ("lfoShape", 8.0f);
              p.setParam ("lfoTarget", 2.0f);
          },
          "rate 6.32 Hz  -  depth 60%  -  Pump > Pan" },
        { "the rate lane drawn at 1/64", [] (auto& p) { fillLane (p, laneIndex::lfoRate, 1.0f); },
          "rate 1/64  -  depth 60%  -  Sine > Volume" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LofterisAudioProcessor p;
        plainMainLfo (p);
        // Runs after plainMainLfo, so each case overrides only what it needs.
        c.set (p);
        LfoScope scope (p);
        scope.setSize (640, 108);
        EXPECT_EQ (scope.texts().readout, c.readout);
    }
}

TEST (LfoScope, PaintsItsCurveAndCopesWithAFlatScope)
{
    LofterisAudioProcessor p;
    plainMainLfo (p);
    // At full depth the curve sweeps the whole plot, which gives the count of more than 600 green
    // pixels room to pass.
    p.setParam ("lfoDepth", 1.0f);
    LfoScope scope (p);
    scope.setSize (640, 108);
    const auto image = scope.createComponentSnapshot (scope.getLocalBounds(), true, 1.0f);
    // The box is the plot area: 8 px margins at the sides, 20 px for the header above and the
    // readout below.
    EXPECT_GT (pixelsNear (image, juce::Colour (scopeGreen), { 8, 20, 624, 66 }), 600) << "the curve over the bar";
    const auto beatLine = ui::brightened (ui::currentTheme()[2], 0.35);
    // x = 8 + 624 / 4 = 164 is a quarter of the plot, the second beat of a four-beat bar. The
    // line's colour is theme entry 2 brightened by 0.35.
    EXPECT_TRUE (editortest::near (image.getPixelAt (8 + 624 / 4, 84), beatLine)) << "the second beat's line";

    // Ten pixels high: no plot height, so no beat lines, and the curve lies on y = 20, outside;
    // the header and the readout squeeze into what there is.
    scope.setSize (200, 10);
    const auto flat = scope.createComponentSnapshot (scope.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (flat.getHeight(), 10);
    // An alpha of 178 shows the partly transparent background, so neither text nor curve covers
    // this pixel.
    EXPECT_EQ (flat.getPixelAt (100, 0).getAlpha(), 178) << "the background in the middle of the top row";
}

TEST (LfoScope, AsksForARepaintOnlyWhenThePictureChanges)
{
    LofterisAudioProcessor p;
    plainMainLfo (p);
    p.setParam ("length", (float) lengthOf4Bars);
    p.isPlaying = true;
    p.buildBeat = 0.5;
    LfoScope scope (p);
    scope.follow = true;
    scope.setSize (640, 108);
    // The first call always reports a change, since there is nothing yet to compare against.
    EXPECT_TRUE (scope.repaintIfChanged()) << "the first look";

    struct ChangeCase
    {
        const char* what;
        std::function<void()> change;
        bool repaints;
    };
    // The cases share one processor and scope and run in order, so each expectation depends on the
    // state left by the ones before it. For example, going from 0.5 to 3.9 beats stays in bar 1,
    // while 4.1 enters bar 2.
    const ChangeCase cases[] = {
        { "nothing", [] {}, false },
        { "play moves within the bar", [&p] { p.buildBeat = 3.9; }, false },
        { "into the next bar", [&p] { p.buildBeat = 4.1; }, true },
        { "a parameter it reads", [&p] { p.setParam ("lfoDepth", 0.3f); }, true },
        { "one it does not", [&p] { p.setParam ("reverb", 0.9f); }, false },
        { "the depth lane drawn", [&p] { p.setLaneValue (laneIndex::lfoDepth, 100, 0.2f); }, true },
        { "the rate lane's LFO", [&p]
          {
              auto lfo = p.getLaneLfo (laneIndex::lfoRate);
              lfo.on = true;
              p.setLaneLfo (laneIndex::lfoRate, lfo);
          },
          true },
        { "another lane's LFO", [&p]
          {
              auto lfo = p.getLaneLfo (laneIndex::reverb);
              lfo.on = true;
              p.setLaneLfo (laneIndex::reverb, lfo);
          },
          false },
        { "the tempo", [&p] { p.hostBpm = 140.0; }, true },
        { "the target", [&p] { p.setParam ("lfoTarget", 1.0f); }, true },
        { "stopped: the bar stays", [&p] { p.isPlaying = false; }, false },
        { "stopped, the position moves", [&p] { p.buildBeat = 12.0; }, false },
    };
    for (const auto& c : cases)
    {
        c.change();
        // The case name goes on the failure message instead of a SCOPED_TRACE.
        EXPECT_EQ (scope.repaintIfChanged(), c.repaints) << c.what;
    }
}

// While the scope follows play, its picture is the bar its tick took. The build moves into the
// next bar before the window paints, and a window laid over part of the scope goes away: the
// part painted again matches the rest, until the next tick shows the new bar whole.
TEST (LfoScope, PaintsTheBarItsTickTook)
{
    LofterisAudioProcessor p;
    plainMainLfo (p);
    // With To at 1.0 the rate rises across the four bars, so the pump looks different in each bar.
    p.setParam ("lfoShape", 8.0f);  // a pump, different in each bar of a rising rate
    p.setParam ("lfoTo", 1.0f);
    p.setParam ("length", (float) lengthOf4Bars);
    p.isPlaying = true;
    p.buildBeat = 3.9;
    juce::Component window;
    LfoScope scope (p);
    scope.follow = true;
    window.addAndMakeVisible (scope);
    window.setSize (640, 108);
    scope.setSize (640, 108);
    // Buffering makes the window reuse the scope's cached image for any part it is not asked to
    // repaint.
    scope.setBufferedToImage (true);  // the window keeps its picture and paints what is asked for
    const auto shown = [&] { return window.createComponentSnapshot (window.getLocalBounds()); };
    // shown is what the window holds, and whole renders the scope alone as the reference.
    const auto whole = [&] { return scope.createComponentSnapshot (scope.getLocalBounds()); };

    scope.repaintIfChanged();
    shown();
    // The build moves into bar 2 with no tick, so the bar shown must not change yet.
    p.buildBeat = 4.1;
    scope.repaint ({ 0, 0, 320, 108 });  // the left half exposed again
    EXPECT_EQ (scope.texts().header, "BAR 1 / 4  (follows play)");
    // The repainted left half still shows bar 1, matching the cached right half.
    EXPECT_EQ (editortest::pixelsApart (shown(), whole()), 0) << "one bar's picture";

    // The tick takes bar 2 and asks for a full repaint, so the whole picture changes together.
    EXPECT_TRUE (scope.repaintIfChanged());
    EXPECT_EQ (scope.texts().header, "BAR 2 / 4  (follows play)");
    EXPECT_EQ (editortest::pixelsApart (shown(), whole()), 0) << "the next bar's, whole";
}

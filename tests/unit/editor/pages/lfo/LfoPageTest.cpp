// The LFO page on its own against a real processor: the LANE LFO controls store the current
// lane's LFO (with host gestures), refresh from it, lay out and caption their knobs, read typed
// text, and the tiles, COPY / PASTE / BAKE and the MOD LFO panel's controls do their part.
#include "editor/pages/lfo/LfoPage.h"
#include "editor/pages/lfo/LfoKnobTexts.h"

#include "content/LfoPresets.h"
#include "engine/LaneEvaluation.h"
#include "engine/RateTexts.h"
#include "processor/LofterisAudioProcessor.h"

#include "tests/support/PlayingHead.h"

#include "../../EditorMouse.h"

#include <gtest/gtest.h>

#include <cmath>

using editortest::press;

namespace
{
// At this size the layout test expects a lane panel 559 px wide.
constexpr int lfoPageWidth = 1200, lfoPageHeight = 190;

struct LfoPageFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    LfoPage page { processor };
    std::vector<int> selected;

    LfoPageFixture()
    {
        page.setSize (lfoPageWidth, lfoPageHeight);
        // Stands in for the window's lane switch. It records each lane asked for, makes it current
        // and refreshes, so a test can check both the calls and their effect.
        page.onSelectLane = [this] (int lane)
        {
            selected.push_back (lane);
            processor.currentLane = lane;
            page.refresh();
        };
        // Every test starts on the reverb lane with a default LFO, which is off.
        showLane (laneIndex::reverb, LaneLfo {});
    }

    // Makes `lane` current with the given LFO, as the window's lane switch does.
    void showLane (int lane, const LaneLfo& lfo)
    {
        // The lane must be made current before the refresh, because the page shows the current
        // lane's LFO.
        processor.currentLane = lane;
        processor.setLaneLfo (lane, lfo);
        page.refresh();
    }

    LaneLfo stored() const { return processor.getLaneLfo (processor.currentLane); }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.parameters.getParameter (id); }

    // A vertical drag on a knob from its centre, `pixels` upwards, in four steps.
    static void dragUp (juce::Component& knob, float pixels)
    {
        // Starts at the knob's centre and moves in four even steps. A negative pixel count drags
        // downward.
        const auto c = knob.getLocalBounds().getCentre().toFloat();
        editortest::gesture (knob, c, { c.translated (0, -pixels / 4), c.translated (0, -pixels / 2),
                                        c.translated (0, -pixels * 3 / 4), c.translated (0, -pixels) });
    }
};
} // namespace

TEST_F (LfoPageFixture, DraggingAKnobOfAnOffLfoSwitchesItOnInOneGesturePerParameter)
{
    ASSERT_FALSE (stored().on);
    // Recorders on the reverb LFO's switch, rate and depth parameters capture the host gestures
    // the drag sends.
    GestureRecorder onSwitch (param ("lfo_reverb_on")), rate (param ("lfo_reverb_rate")),
        depth (param ("lfo_reverb_depth"));
    dragUp (page.rateKnob, 60.0f);

    EXPECT_TRUE (page.onButton.getToggleState());
    EXPECT_TRUE (stored().on);
    // 60 px upward raises the knob by 0.3, from 1/3 to 0.633. While synced the stored rate is the
    // nearest ninth: 0.633 × 9 = 5.7, which gives 6/9.
    EXPECT_NEAR (page.rateKnob.getValue(), 1.0 / 3.0 + 0.3, 1e-6);
    EXPECT_FLOAT_EQ (stored().rate, 6.0f / 9.0f) << "synced: the nearest division";
    EXPECT_TRUE (onSwitch.isOneCompleteGesture()) << onSwitch.text();
    EXPECT_TRUE (rate.isOneCompleteGesture()) << rate.text();
    EXPECT_GT (rate.events.size(), 3) << "values between the press and the release";
    EXPECT_TRUE (depth.events.isEmpty()) << "an unchanged field is not written: " << depth.text();

    // Every knob of the panel does it: the depth knob of another lane's LFO that is off.
    showLane (laneIndex::hp, LaneLfo {});
    GestureRecorder hpDepth (param ("lfo_hp_depth"));
    // Dragging downward on the HP lane's depth knob must also switch its LFO on, with a single
    // gesture.
    dragUp (page.depthKnob, -40.0f);
    EXPECT_TRUE (stored().on);
    EXPECT_NEAR (stored().depth, 0.3f, 1e-6f);
    EXPECT_TRUE (hpDepth.isOneCompleteGesture()) << hpDepth.text();
}

TEST_F (LfoPageFixture, SyncedRatesStoreTheirDivisionWhileTheKnobKeepsItsPlace)
{
    // 0.5 × 9 = 4.5, which rounds half to even to 4, so 4/9 is stored while the knob stays at 0.5.
    page.rateKnob.setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored().rate, 4.0f / 9.0f) << "4.5 rounds half to even";
    EXPECT_EQ (page.rateKnob.getValue(), 0.5);
    EXPECT_EQ (page.rateKnob.getTextFromValue (page.rateKnob.getValue()), "1/8T");

    // The timer's refresh after the store leaves a knob that already shows the stored division.
    page.refresh();
    // 0.5 and the stored 4/9 show the same division, so a refresh does not move the knob.
    EXPECT_EQ (page.rateKnob.getValue(), 0.5);
    // One that shows another division goes to the stored one.
    auto lfo = stored();
    // A stored 7/9 shows another division, so the refresh moves the knob to it.
    lfo.rate = 7.0f / 9.0f;
    processor.setLaneLfo (processor.currentLane, lfo);
    page.refresh();
    EXPECT_FLOAT_EQ ((float) page.rateKnob.getValue(), 7.0f / 9.0f);
    EXPECT_EQ (page.rateKnob.getTextFromValue (page.rateKnob.getValue()), "1/32");

    // Sync off keeps the knob's free rate, not the division's.
    page.rateKnob.setValue (0.62, juce::sendNotificationSync);
    // The knob is at 0.62, but while synced its nearest division (5.58, which gives 6/9) is
    // stored. Switching sync off must then store 0.62 itself.
    GestureRecorder sync (param ("lfo_reverb_sync"));
    press (page.syncButton);
    EXPECT_FALSE (stored().sync);
    EXPECT_NEAR (stored().rate, 0.62f, 1e-6f);
    EXPECT_TRUE (sync.isOneCompleteGesture()) << sync.text();
    // Free lane rates are 0.05 × 800^value Hz.
    EXPECT_EQ (page.rateKnob.getTextFromValue (0.62), hzText (0.05 * std::pow (800.0, 0.62)));
    page.refresh();
    EXPECT_NEAR (page.rateKnob.getValue(), 0.62, 1e-6);
}

TEST_F (LfoPageFixture, RefreshLeavesAKnobBeingDraggedAlone)
{
    auto& knob = page.depthKnob;
    const auto c = knob.getLocalBounds().getCentre().toFloat();
    // A press and a drag without a release keep the knob in a drag while the stored value is
    // changed behind it.
    knob.mouseDown (editortest::mouseAt (knob, c, c, editortest::left, false));
    knob.mouseDrag (editortest::mouseAt (knob, c.translated (0, -20), c, editortest::left, true));
    const double dragged = knob.getValue();

    auto automated = stored();
    automated.depth = 0.9f;
    processor.setLaneLfo (processor.currentLane, automated);
    page.refresh();
    // The refresh leaves the knob where the drag put it and ignores the stored 0.9.
    EXPECT_EQ (knob.getValue(), dragged);

    // Once released, the next refresh takes the stored value.
    knob.mouseUp (editortest::mouseAt (knob, c.translated (0, -20), c, {}, true));
    page.refresh();
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.9f);
}

TEST_F (LfoPageFixture, FromToRelaysTheKnobsAndTheirCaptions)
{
    // Without ramp, only the rate and depth knobs show, each 75 px wide.
    EXPECT_FALSE (page.rateToKnob.isVisible());
    EXPECT_FALSE (page.curveKnob.isVisible());
    EXPECT_EQ (page.rateKnob.getWidth(), 75);
    EXPECT_EQ (page.depthKnob.getWidth(), 75);
    EXPECT_EQ (page.rateCaption(), "Rate");

    GestureRecorder ramp (param ("lfo_reverb_ramp"));
    press (page.rampButton);
    EXPECT_TRUE (stored().ramp);
    EXPECT_TRUE (ramp.isOneCompleteGesture()) << ramp.text();
    EXPECT_TRUE (page.rateToKnob.isVisible());
    EXPECT_TRUE (page.curveKnob.isVisible());
    // With ramp on, four knobs of 62 px each sit side by side. The rate caption becomes "From".
    for (auto* knob : { &page.rateKnob, &page.rateToKnob, &page.curveKnob, &page.depthKnob })
        EXPECT_EQ (knob->getWidth(), 62);
    EXPECT_EQ (page.rateToKnob.getX(), page.rateKnob.getRight());
    EXPECT_EQ (page.rateCaption(), "From");
    EXPECT_EQ (page.depthKnob.getRight(), page.lanePanel.getRight() - 10) << "the block ends at the content's edge";
}

TEST_F (LfoPageFixture, KnobTextsAndTypedValues)
{
    struct CurveCase
    {
        double value;
        const char* text;
    };
    // Values with a size under 0.03 read "straight". Positive values are late and negative ones
    // early, as whole percentages.
    for (const auto& c : { CurveCase { -0.029, "straight" }, CurveCase { 0.029, "straight" },
                           CurveCase { 0.03, "3% late" }, CurveCase { 0.5, "50% late" },
                           CurveCase { -0.2, "20% early" } })
        EXPECT_EQ (page.curveKnob.getTextFromValue (c.value), c.text) << c.value;
    EXPECT_EQ (page.depthKnob.getTextFromValue (0.375), "38%");

    // Typed text is read in the form the knob shows; what cannot be read leaves the value.
    struct TypedCase
    {
        const char* what;
        juce::Slider* knob;
        bool synced;
        const char* typed;
        double expected;  // < -1: unchanged
    };
    // Any expected value below -1 stands for unchanged. The knob starts at 0.4, so unchanged cases
    // expect 0.4.
    constexpr double unchanged = -9.0;
    auto& modFrom = page.modRateFromKnob.slider;
    // Free hertz map back as log(hz / 0.05) / log(800): 6 Hz gives log 120 / log 800 ≈ 0.716. 100
    // Hz is clamped to 1, and a bare number while synced is not read.
    const TypedCase cases[] = {
        { "a division", &page.rateKnob, true, "1/8", 3.0 / 9.0 },
        { "a division, any case", &page.rateToKnob, true, "1 BAR", 0.0 },
        { "hertz while synced: the nearest division at 126 BPM, 1/8T", &page.rateKnob, true, "6 Hz", 4.0 / 9.0 },
        { "hertz", &page.rateKnob, false, "6 Hz", std::log (6.0 / 0.05) / std::log (800.0) },
        { "a bare number shows hertz", &page.rateKnob, false, "0.5", std::log (0.5 / 0.05) / std::log (800.0) },
        { "a bare number while synced", &page.rateKnob, true, "4", unchanged },
        { "beyond the range", &page.rateKnob, false, "100 Hz", 1.0 },
        { "letters", &page.rateKnob, false, "fast", unchanged },
        { "MOD kilohertz", &modFrom, false, "2 kHz", 1.0 },
        { "MOD division", &modFrom, true, "1/16", 5.0 / 9.0 },
        { "MOD letters", &modFrom, true, "slow", unchanged },
        { "percent", &page.depthKnob, false, "60%", 0.6 },
        { "percent, bare", &page.depthKnob, false, "25", 0.25 },
        { "straight", &page.curveKnob, false, "straight", 0.0 },
        { "late", &page.curveKnob, false, "20% late", 0.2 },
        { "early", &page.curveKnob, false, "20% early", -0.2 },
        { "curve letters", &page.curveKnob, false, "bendy", unchanged },
    };
    for (const auto& c : cases)
    {
        // The button is set without notification, so no store runs. The lfoSync parameter is set
        // to match, so each case reads text in its own mode.
        page.syncButton.setToggleState (c.synced, juce::dontSendNotification);
        processor.setParam ("lfoSync", c.synced ? 1.0f : 0.0f);
        c.knob->setValue (0.4, juce::dontSendNotification);
        const double expected = c.expected < -1.0 ? 0.4 : c.expected;
        EXPECT_NEAR (c.knob->getValueFromText (c.typed), expected, 1e-6) << c.what;
    }
}

// A frequency typed into a synced rate gives the division nearest to it, and a division typed
// into a free rate its frequency, both at the tempo the processor plays: the host's, or its own
// Tempo parameter when the host gives none.
TEST_F (LfoPageFixture, TypedRatesCrossBetweenHertzAndDivisionsAtThePlayingTempo)
{
    // The processor is prepared so a block can be processed and the tempo taken from it.
    processor.prepareToPlay (48000.0, 256);
    PlayingHead host;
    host.bpm = 128.0;
    // Plays one block with the given play head, then removes the head. The tempo of that block is
    // what typed rates are converted at.
    const auto playBlockAt = [this] (juce::AudioPlayHead* head)
    {
        processor.setPlayHead (head);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        processor.setPlayHead (nullptr);
    };
    // The inverse of lowestHz × span^value: it gives the knob value of a free rate.
    const auto freeValue = [] (double hz, lfotext::FreeRate f) { return std::log (hz / f.lowestHz) / std::log (f.span); };

    struct Case
    {
        const char* what;
        juce::Slider* knob;
        bool synced;
        const char* typed;
        double expected;
    };
    auto& modFrom = page.modRateFromKnob.slider;
    // At 128 BPM, 2 Hz is 2 × 60 / 128 ≈ 0.94 cycles a beat, nearest to 1/4, which is 2/9. A free
    // 1/8 is two cycles a beat: 2 × 128 / 60 ≈ 4.27 Hz.
    const Case at128[] = {
        { "MOD, 2 Hz = 0.94 cycles a beat: 1/4", &modFrom, true, "2 Hz", 2.0 / 9.0 },
        { "lane, 6 Hz = 2.81 cycles a beat: 1/8T", &page.rateKnob, true, "6 Hz", 4.0 / 9.0 },
        { "lane, 3.1 Hz = 1.45 cycles a beat, nearer 2 than 1 on a log scale: 1/8", &page.rateKnob, true, "3.1 Hz", 3.0 / 9.0 },
        { "lane, far above the fastest: 1/64", &page.rateToKnob, true, "1 kHz", 1.0 },
        { "lane, far below the slowest: 1 bar", &page.rateKnob, true, "0.01 Hz", 0.0 },
        { "lane, free 1/8 = 4.27 Hz", &page.rateKnob, false, "1/8", freeValue (2.0 * 128.0 / 60.0, lfotext::laneFreeRate) },
        { "MOD, free 1/8T = 6.4 Hz", &modFrom, false, "1/8T", freeValue (3.0 * 128.0 / 60.0, lfotext::mainFreeRate) },
        { "MOD, free 1 bar", &modFrom, false, "1 bar", freeValue (0.25 * 128.0 / 60.0, lfotext::mainFreeRate) },
    };
    const Case at90[] = {
        { "lane, 6 Hz = 4 cycles a beat: 1/16", &page.rateKnob, true, "6 Hz", 5.0 / 9.0 },
        { "lane, free 1/4 = 1.5 Hz", &page.rateKnob, false, "1/4", freeValue (1.5, lfotext::laneFreeRate) },
    };
    const auto check = [this] (const Case& c)
    {
        page.syncButton.setToggleState (c.synced, juce::dontSendNotification);
        processor.setParam ("lfoSync", c.synced ? 1.0f : 0.0f);
        c.knob->setValue (0.4, juce::dontSendNotification);
        EXPECT_NEAR (c.knob->getValueFromText (c.typed), c.expected, 1e-6) << c.what;
    };

    playBlockAt (&host);
    for (const auto& c : at128)
        check (c);

    // With no play head, the Tempo parameter is used. At 90 BPM, 6 Hz is 6 × 60 / 90 = 4 cycles a
    // beat, which is 1/16 (5/9), and 1/4 is 1.5 Hz.
    processor.setParam ("tempo", 90.0f);
    playBlockAt (nullptr);
    for (const auto& c : at90)
        check (c);
}

TEST_F (LfoPageFixture, CopyPasteAndBake)
{
    // The clipboard belongs to the process, so an earlier test may already have filled it. The
    // empty-clipboard checks run only when nothing has been copied.
    if (! processor.hasLaneLfoClipboard())
    {
        EXPECT_FALSE (page.pasteButton.isEnabled()) << "nothing copied in this process yet";
        press (page.pasteButton);
        EXPECT_FALSE (stored().on);
    }

    LaneLfo source;
    source.on = false;
    source.shape = 4;
    source.depth = 0.8f;
    source.sync = true;
    source.rate = 2.0f / 9.0f;
    // The source LFO is off, so the paste below shows that pasting switches the target on whatever
    // the copied switch was.
    showLane (laneIndex::lp, source);
    press (page.copyButton);
    EXPECT_TRUE (page.pasteButton.isEnabled());

    showLane (laneIndex::delay, LaneLfo {});
    EXPECT_TRUE (page.pasteButton.isEnabled()) << "the clipboard is shared by every lane";
    GestureRecorder delayOn (param ("lfo_delay_on")), delayShape (param ("lfo_delay_shape"));
    press (page.pasteButton);
    EXPECT_TRUE (stored().on) << "a paste switches the LFO on";
    EXPECT_EQ (stored().shape, 4);
    EXPECT_EQ (page.shapeBox.getSelectedItemIndex(), 4);
    EXPECT_TRUE (page.onButton.getToggleState());
    EXPECT_TRUE (delayOn.isOneCompleteGesture()) << delayOn.text();
    EXPECT_TRUE (delayShape.isOneCompleteGesture()) << delayShape.text();

    // BAKE draws the LFO into the lane's line and switches the LFO off.
    processor.setParam ("masterOn", 0.0f);
    // The line is filled flat at 1 and marked not custom, so after BAKE both a spread of values
    // and the custom flag show that the LFO was drawn in.
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        processor.setLaneValue (laneIndex::delay, i, 1.0f);
    processor.laneCustom[laneIndex::delay].store (false);
    press (page.bakeButton);
    EXPECT_FALSE (stored().on);
    EXPECT_FALSE (page.onButton.getToggleState());
    EXPECT_TRUE (processor.laneCustom[laneIndex::delay].load());
    // The range starts inverted, so the first value read sets both ends.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
    {
        lowest = std::min (lowest, processor.lanes[laneIndex::delay][i].load());
        highest = std::max (highest, processor.lanes[laneIndex::delay][i].load());
    }
    EXPECT_GT (highest - lowest, 0.1f) << "the saw is in the line";
}

TEST_F (LfoPageFixture, TilesApplyPresetsToTheLaneAndToTheMainLfo)
{
    const auto& presets = lfoPresets();
    // The lane strip's fourth tile.
    auto& lane = page.laneTiles;
    GestureRecorder shape (param ("lfo_reverb_shape"));
    // Clicks 10 px into the fourth tile of the lane strip, 20 px down.
    editortest::click (lane, { lane.tileLeft (3) + 10.0f, 20.0f });
    EXPECT_EQ (stored().shape, presets[3].shape);
    EXPECT_TRUE (stored().on);
    EXPECT_FLOAT_EQ (stored().depth, presets[3].depth);
    EXPECT_EQ (page.shapeBox.getSelectedItemIndex(), presets[3].shape);
    EXPECT_TRUE (shape.isOneCompleteGesture()) << shape.text();

    // The MOD strip's "Stretch 2 kHz" tile draws the rate lane: the subtitle says so.
    EXPECT_EQ (page.modSubtitle(), "tremolo / filter / pan");
    auto& mod = page.modTiles;
    // Pages forward until the last shape is on the current page. last is its position within that
    // page.
    while (mod.first + mod.tilesPerPage() < (int) mod.visibleShapes().size())
        press (mod.nextButton);
    const int last = (int) mod.visibleShapes().size() - 1 - mod.first;
    GestureRecorder depth (param ("lfoDepth"));
    editortest::click (mod, { mod.tileLeft (last) + 5.0f, 20.0f });
    // The last visible MOD preset is number 17. Its depth goes to lfoDepth and to the MOD depth
    // knob.
    EXPECT_EQ (mod.picked, 17);
    EXPECT_TRUE (processor.laneCustom[laneIndex::lfoRate].load());
    EXPECT_EQ (page.modSubtitle(), "rate lane drawn (From / To unused)");
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("lfoDepth")->load(), presets[17].depth, 1e-6f);
    EXPECT_TRUE (depth.isOneCompleteGesture()) << depth.text();
    EXPECT_NEAR (page.modDepthKnob.slider.getValue(), presets[17].depth, 1e-6);
}

TEST_F (LfoPageFixture, LaneChoiceAndLaneButtonsGoThroughTheHandler)
{
    // Without a handler the lane chooser changes nothing.
    page.onSelectLane = nullptr;
    // With no handler, the chooser keeps showing 6 until the next refresh puts back the current
    // lane.
    page.laneBox.setSelectedItemIndex (6, juce::sendNotificationSync);
    EXPECT_EQ (processor.currentLane, laneIndex::reverb);
    EXPECT_EQ (page.laneBox.getSelectedItemIndex(), 6) << "until a refresh, which shows the current lane";
    page.refresh();
    EXPECT_EQ (page.laneBox.getSelectedItemIndex(), laneIndex::reverb);
    press (page.depthLaneButton);
    dragUp (page.modRateToKnob.slider, 10.0f);
    EXPECT_EQ (processor.currentLane, laneIndex::reverb);

    page.onSelectLane = [this] (int lane)
    {
        selected.push_back (lane);
        processor.currentLane = lane;
        page.refresh();
    };
    page.laneBox.setSelectedItemIndex (6, juce::sendNotificationSync);
    press (page.depthLaneButton);
    press (page.rateLaneButton);
    dragUp (page.modDepthKnob.slider, 10.0f);
    dragUp (page.modRateFromKnob.slider, 10.0f);
    dragUp (page.modRateToKnob.slider, 10.0f);
    // The chooser asks for lane 6 and the depth and rate buttons for 10 and 11. Dragging the MOD
    // depth knob asks for 10, and each MOD rate knob asks for 11.
    EXPECT_EQ (selected, (std::vector<int> { 6, 10, 11, 10, 11, 11 }));
    EXPECT_EQ (page.laneBox.getSelectedItemIndex(), 11);

    // A refresh writes nothing back, so the chooser does not call the handler.
    page.refresh();
    EXPECT_EQ (selected.size(), 6u);
}

TEST_F (LfoPageFixture, LayoutKeepsPanelsWithinTheirLimits)
{
    struct SizeCase
    {
        int w, h;
        int laneWidth;
    };
    // 1200 × 190 gives a 559 px lane panel. Sizes too small for any content give 0, down to an
    // empty page.
    for (const auto& c : { SizeCase { 1200, 190, 559 }, SizeCase { 9, 100, 0 }, SizeCase { 5, 3, 0 }, SizeCase { 0, 0, 0 } })
    {
        page.setSize (c.w, c.h);
        EXPECT_EQ (page.lanePanel.getWidth(), c.laneWidth) << c.w;
        EXPECT_GE (page.modPanel.getWidth(), 0) << c.w;
        EXPECT_LE (page.modPanel.getRight(), juce::jmax (c.w, 0)) << c.w;
        for (auto* child : page.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0) << c.w;
            EXPECT_GE (child->getHeight(), 0) << c.w;
        }
        // A snapshot is taken only for a non-empty page, so painting runs at every size that can
        // be drawn.
        if (c.w > 0 && c.h > 0)
        {
            const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
            EXPECT_EQ (image.getWidth(), c.w);
        }
    }
}

TEST_F (LfoPageFixture, CurveResetsOnDoubleClickAndOnAltClick)
{
    // Ramp is switched on first so that the curve knob is shown.
    press (page.rampButton);
    auto& knob = page.curveKnob;
    const auto c = knob.getLocalBounds().getCentre().toFloat();
    // Two ways to reset the curve, a double click and an alt-click, each run from a curve of 0.6.
    const std::function<void()> resets[] = {
        [&] { knob.mouseDoubleClick (editortest::mouseAt (knob, c, c, editortest::left, false, 2)); },
        [&] { editortest::click (knob, c, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                              | juce::ModifierKeys::altModifier)); },
    };
    for (const auto& reset : resets)
    {
        knob.setValue (0.6, juce::sendNotificationSync);
        ASSERT_FLOAT_EQ (stored().curve, 0.6f);
        GestureRecorder curve (param ("lfo_reverb_curve"));
        reset();
        EXPECT_EQ (knob.getValue(), 0.0);
        EXPECT_EQ (stored().curve, 0.0f);
        EXPECT_TRUE (curve.isOneCompleteGesture()) << curve.text();
    }
}

TEST_F (LfoPageFixture, ShapeAndSwitchesStoreAsGestures)
{
    GestureRecorder shape (param ("lfo_reverb_shape")), onSwitch (param ("lfo_reverb_on"));
    // A new shape is stored as one gesture. The on switch, which does not change, must send
    // nothing.
    page.shapeBox.setSelectedItemIndex (7, juce::sendNotificationSync);
    EXPECT_EQ (stored().shape, 7);
    EXPECT_TRUE (shape.isOneCompleteGesture()) << shape.text();
    EXPECT_TRUE (onSwitch.events.isEmpty()) << "the switch did not change";
    press (page.onButton);
    EXPECT_TRUE (stored().on);
    EXPECT_TRUE (onSwitch.isOneCompleteGesture()) << onSwitch.text();

    // The MOD LFO's Sync follows its parameter, and so do the rate texts.
    processor.setParam ("lfoFrom", 0.5f);
    // The same knob value reads differently with MOD sync on and off. One of the two readings is
    // the division 1/8T.
    const auto synced = page.modRateFromKnob.slider.getTextFromValue (0.5);
    page.modSyncButton.setToggleState (! page.modSyncButton.getToggleState(), juce::sendNotificationSync);
    const auto free = page.modRateFromKnob.slider.getTextFromValue (0.5);
    EXPECT_NE (synced, free);
    EXPECT_TRUE (synced == "1/8T" || free == "1/8T") << synced << " / " << free;
    // The knob has no suffix, because each text carries its own unit.
    EXPECT_EQ (page.modRateFromKnob.slider.getTextValueSuffix(), "");
}

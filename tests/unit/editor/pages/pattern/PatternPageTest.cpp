/*
 * Builds a PatternPage on a real processor at the editor's page size and checks it against the
 * processor's parameters and hit list. It covers the layout, the bar-page buttons, knob and rate
 * texts, action buttons, lock toggles and paint-grid choices. Controls are driven by press or
 * sendNotificationSync so their handlers run at once. The render tests paint the page into images.
 * One compares strips repainted on each play-head tick with a whole-page paint. Another buffers
 * the page in a window and checks that a host change shows at the next tick.
 */
#include "../../EditorMouse.h"
#include "../PageTestKit.h"

#include "editor/Theme.h"
#include "editor/pages/pattern/PatternPage.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
// The lane index the tests treat as the hit-rate lane, for lane values, custom flags and LFO
// parameter keys.
constexpr int hitRateLaneIndex = 13;

struct PatternPageFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    PatternPage page { processor };

    // 1248 x 716 is the size the layout test's expected bounds assume.
    PatternPageFixture() { page.setSize (1248, 716); }

    void setLengthIndex (int index)
    {
        processor.setParam ("length", (float) index);
        // The page is refreshed so it follows the new length.
        page.refresh();
    }
    // Reads the stored pattern choice index straight from the parameter tree.
    int pattern() const { return (int) processor.parameters.getRawParameterValue ("pattern")->load(); }
};
} // namespace

TEST_F (PatternPageFixture, BarPageButtonsFollowTheBuildLength)
{
    struct Case
    {
        int lengthIndex;
        int bars;
        int visibleButtons;
    };
    // Each button covers 8 bars: up to 8 bars none show, 16 bars show two and 32 bars show four.
    const Case cases[] = { { 0, 1, 0 }, { 1, 2, 0 }, { 2, 4, 0 }, { 3, 8, 0 }, { 4, 16, 2 }, { 5, 32, 4 } };
    for (const auto& c : cases)
    {
        setLengthIndex (c.lengthIndex);
        int shown = 0;
        for (auto& b : page.pageButtons)
            shown += b.isVisible() ? 1 : 0;
        EXPECT_EQ (shown, c.visibleButtons) << c.bars << " bars";
        for (int j = 0; j < c.visibleButtons; ++j)
            EXPECT_TRUE (page.pageButtons[(size_t) j].isVisible()) << c.bars << " bars, button " << j;
    }
    // Button texts are fixed whether the buttons are shown or not.
    const char* const texts[] = { "BARS 1-8", "BARS 9-16", "BARS 17-24", "BARS 25-32" };
    for (size_t j = 0; j < 4; ++j)
        EXPECT_EQ (page.pageButtons[j].getButtonText(), texts[j]);
}

TEST_F (PatternPageFixture, ShorterBuildsBringTheGridBackToItsFirstPage)
{
    setLengthIndex (5);  // 32 bars
    press (page.pageButtons[3]);
    EXPECT_EQ (page.hitGrid.page, 3);
    EXPECT_TRUE (page.pageButtons[3].getToggleState());

    // Dropping to 8 bars leaves only the first page, so the grid and the toggles go back to it.
    setLengthIndex (3);  // 8 bars
    EXPECT_EQ (page.hitGrid.page, 0);
    EXPECT_TRUE (page.pageButtons[0].getToggleState());
    EXPECT_FALSE (page.pageButtons[3].getToggleState());
}

TEST_F (PatternPageFixture, LayoutAtTheEditorsPageSize)
{
    // Lays out again at the fixture's size before reading bounds.
    page.resized();
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* what;
        const juce::Component* component;
        R expected;
    };
    // The left column is 14 px in and 222 wide. The hit grid sits 10 px inside the hits panel at
    // each side and 28 px from its top, below page buttons at y 5. The rate lane ends 10 px short
    // of the page's right edge.
    const Case cases[] = {
        { "Pattern label", &page.patternCombo.label, { 14, 32, 162, 16 } },
        { "Pattern lock", &page.patternLock, { 176, 32, 60, 16 } },
        { "Pattern combo", &page.patternCombo.combo, { 14, 48, 222, 26 } },
        { "Length lock", &page.lengthLock, { 176, 82, 60, 16 } },
        { "Length combo", &page.lengthCombo.combo, { 14, 98, 222, 26 } },
        { "grid label", &page.gridCombo.label, { 14, 132, 222, 16 } },
        { "grid combo", &page.gridCombo.combo, { 14, 148, 222, 26 } },
        { "swing bar", &page.swingSlider, { 14, 182, 146, 24 } },
        { "swing grid", &page.swingGridCombo, { 166, 182, 70, 24 } },
        { "MY PATTERNS", &page.myPatternsButton, { 14, 216, 222, 26 } },
        { "ONE LONG HIT", &page.oneLongHitButton, { 14, 248, 222, 26 } },
        { "FILL ALL", &page.fillAllButton, { 14, 280, 222, 26 } },
        { "RESET TO PATTERN", &page.resetButton, { 14, 312, 222, 26 } },
        { "USE RATE PATTERN", &page.useRateButton, { 14, 344, 222, 26 } },
        { "Dry/Wet knob", &page.envelopeKnobs[PatternPage::dryWet].slider, { 14, 413, 76, 136 } },
        { "Attack label", &page.envelopeKnobs[PatternPage::attack].label, { 14, 555, 55, 17 } },
        { "Attack knob", &page.envelopeKnobs[PatternPage::attack].slider, { 14, 572, 55, 136 } },
        { "Release knob", &page.envelopeKnobs[PatternPage::release].slider, { 179, 572, 55, 136 } },
        { "hit grid", &page.hitGrid, { 270, 28, 968, 366 } },
        { "BARS 1-8", &page.pageButtons[0], { 333, 5, 92, 20 } },
        { "BARS 25-32", &page.pageButtons[3], { 615, 5, 92, 20 } },
        { "Sync", &page.syncToggle, { 270, 438, 70, 24 } },
        { "tool", &page.toolButton, { 342, 438, 76, 24 } },
        { "FLAT 1/8", &page.flatButton, { 272, 470, 146, 24 } },
        { "rate lane", &page.rateLane, { 428, 438, 810, 272 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.component->getBounds(), c.expected) << c.what << ": " << c.component->getBounds().toString();

    const R panels[] = { page.patternPanel, page.hitsPanel, page.ratePanel, page.seqPanel };
    // Panels are 10 px apart (250 to 260, 400 to 410); the seq panel has no width at this size and
    // sits at the right edge, 1248.
    const R expectedPanels[] = { { 0, 0, 250, 716 }, { 260, 0, 988, 400 }, { 260, 410, 988, 306 }, { 1248, 410, 0, 306 } };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (panels[i], expectedPanels[i]) << i;
    EXPECT_EQ (page.envelopeLabelArea, R (14, 380, 222, 16));
    EXPECT_EQ (page.envelopeArea, R (96, 400, 140, 145));
}

TEST_F (PatternPageFixture, NarrowPagesGiveEverythingToThePatternPanel)
{
    // At 250 px or less the pattern panel takes the whole width and the grid and lane get empty
    // bounds; 0 is included as the degenerate width.
    for (int width : { 250, 200, 120, 0 })
    {
        page.setSize (width, 716);
        EXPECT_EQ (page.patternPanel, juce::Rectangle<int> (0, 0, width, 716)) << width;
        EXPECT_EQ (page.hitsPanel.getWidth(), 0) << width;
        EXPECT_EQ (page.ratePanel.getWidth(), 0) << width;
        EXPECT_TRUE (page.hitGrid.getBounds().isEmpty()) << width;
        EXPECT_TRUE (page.rateLane.getBounds().isEmpty()) << width;
    }
}

TEST_F (PatternPageFixture, TheEnvelopeNeedsMoreThan120PixelsUnderTheButtons)
{
    // The action buttons end 376 px down; the panel keeps 8 px at its bottom.
    page.setSize (1248, 716);
    const auto attackBefore = page.envelopeKnobs[PatternPage::attack].slider.getBounds();
    // 384 + 120 = 504 px leaves exactly 120 px, which is too little; the knobs stay where the 716
    // px layout put them.
    page.setSize (1248, 384 + 120);
    EXPECT_TRUE (page.envelopeArea.isEmpty());
    EXPECT_EQ (page.envelopeKnobs[PatternPage::attack].slider.getBounds(), attackBefore) << "knobs keep their bounds";

    // One more pixel gives an envelope area, and the knobs are laid out again.
    page.setSize (1248, 384 + 121);
    EXPECT_FALSE (page.envelopeArea.isEmpty());
    EXPECT_NE (page.envelopeKnobs[PatternPage::attack].slider.getBounds(), attackBefore);
}

TEST_F (PatternPageFixture, EnvelopeSegmentsShareTheWidthByTime)
{
    struct Case
    {
        float attack, decay, release, width;
        std::array<float, 4> expected;
    };
    // Parts are attack, decay, sustain and release, sized by time with the sustain counted as 120.
    // Example 1: 0.5 + 300 + 120 + 18 = 438.5, so 150 px gives 0.342 px each: 0.2, 102.6, 41.0 and
    // 6.2. Example 2: 4620 in 462 px is 0.1 px each. With all times 0 the sustain takes the whole
    // width.
    const Case cases[] = {
        { 0.5f, 300.0f, 18.0f, 150.0f, { 0.2f, 102.6f, 41.0f, 6.2f } },
        { 500.0f, 2000.0f, 2000.0f, 462.0f, { 50.0f, 200.0f, 12.0f, 200.0f } },  // sustain: 120 of 4620
        { 0.0f, 0.0f, 0.0f, 100.0f, { 0.0f, 0.0f, 100.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        const auto s = PatternPage::envelopeSegments (c.attack, c.decay, c.release, c.width);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (s[i], c.expected[i], 0.06f) << c.attack << "/" << c.decay << "/" << c.release << " part " << i;
    }
}

TEST_F (PatternPageFixture, UseRatePatternSwitchesThePatternAsOneGesture)
{
    // Starts on pattern 5 so the switch back can be seen.
    processor.setParam ("pattern", 5.0f);
    page.refresh();
    ASSERT_FALSE (page.useRateButton.getToggleState());

    for (bool on : { true, false })
    {
        // A fresh recorder per press: each press must record one complete gesture on the pattern
        // parameter.
        GestureRecorder recorder (*processor.parameters.getParameter ("pattern"));
        press (page.useRateButton);
        EXPECT_TRUE (recorder.isOneCompleteGesture()) << recorder.text();
        // Turning on picks the rate pattern; turning off restores pattern 5.
        EXPECT_EQ (pattern(), on ? choices::ratePatternIndex : 5) << "the pattern used before comes back";
        EXPECT_EQ (page.useRateButton.getToggleState(), on);
    }
}

TEST_F (PatternPageFixture, KnobTextsReadAsTheirUnits)
{
    struct TimeCase
    {
        double ms;
        const char* expected;
    };
    // Under 10 ms one decimal; up to 1000 ms whole milliseconds with rounding, so 999.6 reads 1000
    // ms; from 1000 ms seconds with two decimals. The attack knob uses the same texts and parses
    // them back.
    const TimeCase times[] = { { 9.5, "9.5 ms" }, { 10.0, "10 ms" }, { 250.0, "250 ms" }, { 999.6, "1000 ms" },
                               { 1000.0, "1.00 s" }, { 1500.0, "1.50 s" } };
    auto& attackKnob = page.envelopeKnobs[PatternPage::attack].slider;
    for (const auto& c : times)
    {
        EXPECT_EQ (PatternPage::timeText (c.ms), c.expected);
        EXPECT_EQ (attackKnob.getTextFromValue (c.ms), c.expected);
    }
    EXPECT_NEAR (attackKnob.getValueFromText ("1.50 s"), 1500.0, 1.0e-9);

    struct RateCase
    {
        double value;
        bool sync;
        const char* expected;
    };
    // Synced values pick note lengths from 1 bar at 0 to 1/64 at 1; free values run from 0.5/s at
    // 0 to 30.0/s at 1, and 1.4 is held at 30.0/s.
    const RateCase rates[] = { { 0.0, true, "1 bar" },    { 1.0 / 3.0, true, "1/8" }, { 5.0 / 9.0, true, "1/16" },
                               { 1.0, true, "1/64" },     { 0.0, false, "0.5/s" },    { 0.5, false, "3.9/s" },
                               { 1.0, false, "30.0/s" },  { 1.4, false, "30.0/s" } };
    for (const auto& c : rates)
        EXPECT_EQ (PatternPage::rateText (c.value, c.sync), c.expected) << c.value << (c.sync ? " synced" : " free");

    // "Sync" rewrites the hidden rate knobs' texts.
    processor.setParam ("hitFrom", 0.0f);
    // Rate-from at 0, synced, reads 1 bar.
    processor.setParam ("hitSync", 1.0f);
    page.refresh();
    EXPECT_EQ (pagekit::shownText (page.rateFromKnob.slider), "1 bar");
    // As a click does: the toggle flips and tells its attachment and its click handler.
    page.syncToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_LT (processor.parameters.getRawParameterValue ("hitSync")->load(), 0.5f);
    // Unsynced, the same value 0 now reads 0.5/s, and the rate knobs are not visible.
    EXPECT_EQ (pagekit::shownText (page.rateFromKnob.slider), "0.5/s");
    EXPECT_FALSE (page.rateFromKnob.slider.isVisible());
    EXPECT_FALSE (page.rateToKnob.label.isVisible());

    // 0.375 is 37.5%, shown rounded to 38%.
    processor.setParam ("swing", 0.375f);
    EXPECT_EQ (page.swingSlider.getTextFromValue (page.swingSlider.getValue()), "Swing 38%");
}

TEST_F (PatternPageFixture, PaintGridChoicesSetTheHitGridsGrid)
{
    // The page starts on 1/16, a quarter beat.
    EXPECT_EQ (page.gridCombo.combo.getText(), "1/16");
    EXPECT_DOUBLE_EQ (page.hitGrid.grid, 0.25);
    // Grid choices in combo order, as lengths in beats.
    const double expected[] = { 1.0, 0.5, 0.25, 0.125, 1.0 / 3.0, 1.0 / 6.0 };
    for (int i = 0; i < 6; ++i)
    {
        page.gridCombo.combo.setSelectedItemIndex (i, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (page.hitGrid.grid, expected[i]) << PatternPage::gridNames()[i];
    }
    EXPECT_DOUBLE_EQ (PatternPage::gridBeats (-1), 1.0) << "nothing selected counts as the first";
}

TEST_F (PatternPageFixture, ActionButtonsEditTheHitsAndTheRateLine)
{
    // 2 bars is 8 beats; at a 1/8 grid of half a beat that is 16 cells.
    processor.setParam ("length", 1.0f);  // 2 bars
    page.gridCombo.combo.setSelectedItemIndex (1, juce::sendNotificationSync);  // 1/8

    processor.clearHits();
    press (page.fillAllButton);
    EXPECT_EQ (processor.currentHitEvents().size(), 16u) << "eighths over 2 bars";
    // Reset drops the custom hits; a second reset with none left keeps it that way.
    press (page.resetButton);
    EXPECT_FALSE (processor.hasCustomHits());
    press (page.resetButton);
    EXPECT_FALSE (processor.hasCustomHits()) << "nothing to reset";
    // One long hit replaces the list with a single hit held more than 4 beats.
    press (page.oneLongHitButton);
    ASSERT_EQ (processor.currentHitEvents().size(), 1u);
    EXPECT_GT (processor.currentHitEvents()[0].hold, 4.0);

    // Sets one value off the flat line first so the flat button has something to change.
    processor.setLaneValue (hitRateLaneIndex, 10, 0.9f);
    press (page.flatButton);
    EXPECT_TRUE (processor.laneCustom[hitRateLaneIndex].load());
    // Every lane value becomes 1/3, which rateText reads as 1/8 when synced, as the button's text
    // says.
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        ASSERT_FLOAT_EQ (processor.lanes[hitRateLaneIndex][i].load(), 1.0f / 3.0f) << i;

    // Each press moves to the next tool and the rate lane's mode follows: 1, 2, then back to 0.
    const char* const tools[] = { "DRAW", "STEP", "POINTS" };
    for (int i = 0; i < 3; ++i)
    {
        press (page.toolButton);
        EXPECT_EQ (page.toolButton.getButtonText(), tools[i]);
        EXPECT_EQ (page.rateLane.mode, (i + 1) % 3);
    }
}

TEST_F (PatternPageFixture, LockTogglesSetTheirGroupsAndTellTheWindow)
{
    int told = 0;
    page.onLocksChanged = [&] { ++told; };
    // patternLock sets locks[1] and lengthLock locks[0]; each press calls onLocksChanged once.
    press (page.patternLock);
    EXPECT_TRUE (processor.locks[1]);
    EXPECT_FALSE (processor.locks[0]);
    press (page.lengthLock);
    EXPECT_TRUE (processor.locks[0]);
    EXPECT_EQ (told, 2);

    // refresh reads the locks back into the toggles.
    processor.locks[1] = false;
    page.refresh();
    EXPECT_FALSE (page.patternLock.getToggleState());
}

TEST_F (PatternPageFixture, SnapshotShowsTheHitEnvelope)
{
    // Attack 0.5, decay 300 and release 18 match the first envelopeSegments case; sustain 0.5 sets
    // the plateau height.
    processor.setParam ("gateA", 0.5f);
    processor.setParam ("gateD", 300.0f);
    processor.setParam ("gateR", 18.0f);
    processor.setParam ("gateS", 0.5f);
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (ui::currentTheme()[0]);
        page.paintEntireComponent (g, false);
    }
    writeSnapshot (image, "pattern-page");

    // envelopeArea (96, 400, 140, 145): inner box from (102, 406), 128 x 133, bottom 539.
    const auto segments = PatternPage::envelopeSegments (0.5f, 300.0f, 18.0f, 128.0f);
    const float plateauStart = 102.0f + segments[0] + segments[1];
    // Sustain 0.5 puts the plateau halfway up the 133 px box: 539 - 66.5 = 472.5.
    const float plateauY = 539.0f - 133.0f * 0.5f;
    // Probes the middle of the sustain segment.
    const int probeX = (int) (plateauStart + segments[2] / 2.0f);
    const auto strokePixel = image.getPixelAt (probeX, (int) plateauY);
    const auto under = image.getPixelAt (probeX, (int) plateauY + 20);
    const auto over = image.getPixelAt (probeX, (int) plateauY - 20);
    EXPECT_TRUE (near (strokePixel, juce::Colour (RateLane::blue), 30)) << "the sustain line";
    // The pixel 20 px below the line must be bluer than the one 20 px above.
    EXPECT_GT (under.getBlue(), over.getBlue() + 10) << "filled under the line, not over it";
}

TEST_F (PatternPageFixture, PlayheadStripsRepaintTheSamePictureAsAWholePage)
{
    processor.setParam ("length", 4.0f);  // 16 bars
    processor.setLaneOn (hitRateLaneIndex, true);
    page.refresh();
    // Paints the page into image clipped to each area in turn, filling the area with the
    // background first.
    const auto paintInto = [this] (juce::Image& image, const std::vector<juce::Rectangle<int>>& areas)
    {
        juce::Graphics g (image);
        for (const auto& r : areas)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (r);
            g.fillAll (ui::currentTheme()[0]);
            page.paintEntireComponent (g, false);
        }
    };
    const auto wholePage = [&]
    {
        juce::Image image (juce::Image::RGB, page.getWidth(), page.getHeight(), true);
        paintInto (image, { page.getLocalBounds() });
        return image;
    };

    // Small steps, a step into the next row, a jump back (a loop) and the stop.
    struct Step
    {
        const char* what;
        double beat;
        bool playing;
    };
    const Step steps[] = { { "a tick on", 5.07, true },  { "another", 5.14, true }, { "into the next bar", 8.02, true },
                           { "the loop", 0.1, true },    { "stopped", 0.1, false } };
    processor.isPlaying = true;
    processor.buildBeat = 5.0;
    page.playheadRepaintAreas();  // the tick takes the heads' places
    // The reference picture that the strips must keep in step with.
    auto shown = wholePage();
    for (const auto& s : steps)
    {
        processor.buildBeat = s.beat;
        processor.isPlaying = s.playing;
        // Only these areas are repainted into shown.
        const auto areas = page.playheadRepaintAreas();
        int covered = 0;
        for (const auto& r : areas)
            covered += r.getWidth() * r.getHeight();
        // The strips must stay under a twentieth of the page area.
        EXPECT_LT (covered, page.getWidth() * page.getHeight() / 20) << s.what << ": strips, not the page";
        paintInto (shown, areas);
        // After every step, including the loop back to 0.1 and the stop, the strip-painted picture
        // must equal a fresh whole-page paint pixel for pixel.
        EXPECT_EQ (pixelsApart (shown, wholePage()), 0) << s.what;
    }
}

// A host change that lands between two ticks, with a play-head strip painted in between, still
// reaches the whole grid and lane at the next tick. The page keeps its picture as a window does:
// buffered, a paint redraws only what was asked for since the last one.
TEST_F (PatternPageFixture, HostChangesBetweenTicksRepaintTheWholePicturePastAStripPaint)
{
    // The rate pattern plays unsynced, so tempo and the lane's LFO both reach the page's picture.
    processor.setParam ("pattern", (float) choices::ratePatternIndex);
    processor.setParam ("hitSync", 0.0f);
    processor.hostBpm = 128.0;
    processor.isPlaying = true;
    processor.buildBeat = 5.0;
    page.refresh();

    juce::Component window;
    window.setSize (page.getWidth(), page.getHeight());
    window.addAndMakeVisible (page);
    // Buffered, the page repaints only the areas asked for since its last paint.
    page.setBufferedToImage (true);
    PatternPage due { processor };  // painted whole every time: the picture the page should show
    due.setSize (page.getWidth(), page.getHeight());
    due.refresh();

    // What the editor's tick does on this page while the rate pattern plays (the page painted
    // whole takes the same ticks: its heads stand where the tick put them).
    const auto tick = [this, &due]
    {
        for (auto* p : { &page, &due })
        {
            // The grid repaints whole only when its hits changed; then the play-head strips are
            // asked for.
            p->hitGrid.repaintIfHitsChanged();
            p->repaintPlayheads();
        }
    };
    // Builds the hit-rate lane's LFO parameter IDs from its lane key.
    const auto rateLfo = [] (const char* field) { return "lfo_" + choices::laneKey (hitRateLaneIndex) + "_" + field; };

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        { "tempo 128 -> 100 BPM", [this] { processor.hostBpm = 100.0; } },
        { "drop gap", [this] { pagekit::hostSets (processor.parameters, "dropGap", 5.0f); } },
        { "hit-rate lane LFO",
          [this, rateLfo]
          {
              pagekit::hostSets (processor.parameters, rateLfo ("on"), 1.0f);
              pagekit::hostSets (processor.parameters, rateLfo ("depth"), 1.0f);
          } },
    };
    // Paints before and after a first tick, so the buffered picture and the heads are settled
    // before any change.
    pagekit::paintOf (window);
    tick();
    pagekit::paintOf (window);
    for (const auto& c : changes)
    {
        // Moves the head a little so the tick has strips to ask for.
        processor.buildBeat = processor.buildBeat.load() + 0.07;
        tick();     // nothing new yet; the heads ask for their strips
        c.apply();  // the host's change comes before those strips are painted
        // The window holds old pixels plus strips, so it must differ from due; otherwise the
        // equality check below would prove nothing.
        ASSERT_GT (pixelsApart (pagekit::paintOf (window), pagekit::paintOf (due)), 0) << c.what << ": the change shows";
        tick();
        // The next tick must bring the whole change into the picture.
        EXPECT_EQ (pixelsApart (pagekit::paintOf (window), pagekit::paintOf (due)), 0) << c.what;
        page.repaint();  // each change starts from a picture up to date
        pagekit::paintOf (window);
    }
}

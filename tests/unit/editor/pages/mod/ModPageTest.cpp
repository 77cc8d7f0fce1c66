/*
 * Checks the MOD page's three modulation columns against a real processor. It covers knob turns
 * that switch a column on, the target list with Gate shown but disabled, the text forms of depth
 * and rate, depth resets, preview cycle counts and drawing, tempo-driven repaints and layout. The
 * fixture fixes theme 0 and lays the page out at 1240 x 640. Its helpers map a 1-based column and
 * a field to an id such as "mod2Target" and read or set plain parameter values. Header checks
 * compare the page's top 30 px of a column, pixel for pixel, against ui::drawPanelHeader drawn
 * with the expected title colour and subtitle.
 */
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/Look.h"
#include "editor/Painters.h"
#include "editor/Theme.h"
#include "editor/pages/mod/ModPage.h"
#include "editor/pages/mod/ModTexts.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

#include "../../EditorMouse.h"
#include "../../GestureRecorder.h"
#include "../PageTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Title colour of an active column's header and colour of its preview wave.
constexpr juce::uint32 amber = 0xfffbbf24;

struct ModPageFixture : ::testing::Test
{
    // Declared first so it is constructed before the constructor changes the theme index and
    // destroyed after the page.
    pagekit::ThemeKeeper keepTheme;
    LofterisAudioProcessor processor;
    // Members initialise in declaration order, so the processor exists before the page that takes
    // it by reference.
    ModPage page { processor };

    ModPageFixture()
    {
        ui::setThemeIndex (0);
        page.setBounds (0, 0, 1240, 640);
    }

    juce::String id (int column, const char* field) { return "mod" + juce::String (column) + field; }
    float value (int column, const char* field) { return pagekit::plainValue (processor.parameters, id (column, field)); }
    void hostSets (int column, const char* field, float plain) { pagekit::hostSets (processor.parameters, id (column, field), plain); }

    // The page's header of one column against the kit's header drawn with the expected texts.
    bool headerReads (int column, juce::Colour titleColour, const juce::String& subtitle)
    {
        // Columns are numbered from 1, rows from 0.
        const auto& row = page.rows[(size_t) column - 1];
        const auto shown = pagekit::paintOf (page);
        // A transparent image holding only the kit's header, so any difference in the compared
        // band comes from the page's own header.
        juce::Image expected (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
        {
            juce::Graphics g (expected);
            ui::drawPanelHeader (g, row.column, "MOD " + juce::String (column), titleColour, subtitle);
        }
        // Only the 30 px header band inside the column's x range is compared; the rest of the page
        // may differ.
        for (int y = 0; y < 30; ++y)
            for (int x = row.column.getX(); x < row.column.getRight(); ++x)
                if (shown.getPixelAt (x, y) != expected.getPixelAt (x, y))
                    return false;
        return true;
    }
};
} // namespace

TEST_F (ModPageFixture, TurningAKnobOfAnOffColumnSwitchesItOnAndTheHeaderNamesTheTarget)
{
    struct Case
    {
        int column;
        bool depthKnob;
        int target;
    };
    // Each case uses another column, another target and one of the two knobs. Cases run in order
    // on the same processor, so earlier columns are already on.
    const Case cases[] = { { 1, false, 0 }, { 2, true, 5 }, { 3, false, 12 } };
    const auto targets = choices::modTargetNames();
    for (const auto& c : cases)
    {
        hostSets (c.column, "Target", (float) c.target);
        auto& row = page.rows[(size_t) c.column - 1];
        ASSERT_FALSE (row.on.getToggleState());
        // An off column shows theme colour 4 and the hint subtitle instead of the target's name.
        EXPECT_TRUE (headerReads (c.column, ui::currentTheme()[4], "off - turn a knob")) << c.column;

        auto& knob = c.depthKnob ? row.depth.slider : row.rate.slider;
        // Records begin/end notifications on the column's On parameter, so the switch-on must
        // arrive as one complete host gesture.
        GestureRecorder onGesture (pagekit::param (processor.parameters, id (c.column, "On")));
        const float before = (float) knob.getValue();
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        // A 40 px upward drag in two steps from the knob's centre, enough to raise its value.
        editortest::gesture (knob, centre, { centre.translated (0.0f, -20.0f), centre.translated (0.0f, -40.0f) });

        EXPECT_EQ (value (c.column, "On"), 1.0f) << c.column;
        EXPECT_TRUE (onGesture.isOneCompleteGesture()) << onGesture.text();
        EXPECT_GT (knob.getValue(), before) << c.column;
        EXPECT_TRUE (headerReads (c.column, juce::Colour (amber), targets[c.target])) << c.column;
        // Only columns after the current one are checked, since earlier cases switched their own
        // columns on.
        for (int other = c.column + 1; other <= 3; ++other)
            EXPECT_EQ (value (other, "On"), 0.0f) << other;
    }
}

TEST_F (ModPageFixture, GateIsListedButCannotBeChosenAndAStateHoldingItStillShowsIt)
{
    for (auto& row : page.rows)
    {
        // The list has 13 targets. Combo item ids are 1-based, so Gate's text sits at index
        // gateTargetId - 1, and only that id is disabled.
        EXPECT_EQ (row.target.combo.getNumItems(), 13);
        EXPECT_EQ (row.target.combo.getItemText (ModPage::gateTargetId - 1), "Gate");
        for (int itemId = 1; itemId <= 13; ++itemId)
            EXPECT_EQ (row.target.combo.isItemEnabled (itemId), itemId != ModPage::gateTargetId) << itemId;
    }

    hostSets (2, "On", 1.0f);
    // The host may still set target 8. The combo then shows "Gate" and the header names it, even
    // though the user cannot pick it.
    hostSets (2, "Target", 8.0f);
    EXPECT_EQ (page.rows[1].target.combo.getText(), "Gate");
    EXPECT_TRUE (headerReads (2, juce::Colour (amber), "Gate"));
}

TEST_F (ModPageFixture, KnobTextsAndTypedValuesReadInTheFormShown)
{
    auto& depth = page.rows[0].depth.slider;
    auto& rate = page.rows[0].rate.slider;
    // Depth reads as a signed whole percent, so 0.004 rounds to "0%" with no sign.
    constexpr std::pair<double, const char*> depthTexts[] = { { 0.5, "+50%" }, { -0.3, "-30%" }, { 0.004, "0%" }, { 0.0, "0%" } };
    for (const auto& [v, text] : depthTexts)
        EXPECT_EQ (depth.getTextFromValue (v), text) << v;

    struct Typed
    {
        juce::Slider* slider;
        bool synced;
        const char* text;
        double expected;
    };
    const double before = 0.25;
    // Synced rates take steps of 1/9, from "1 BAR" at 0 to "1/64" at 1, with "1/8" at 3/9. Free
    // rates are logarithmic from 0.02 Hz to 2 kHz, value = log(f / 0.02) / log(100000). Text that
    // cannot be read leaves the knob at 0.25, and "40" without a sign or % still means 40%. Worked
    // example: "1/8" at 126 BPM is 2.1 beats a second times 2, giving 4.2 Hz.
    const Typed typed[] = {
        { &depth, true, "+50%", 0.5 },  { &depth, true, "-30%", -0.3 }, { &depth, true, "40", 0.4 },
        { &depth, true, "abc", before }, { &rate, true, "1/8", 3.0 / 9.0 }, { &rate, true, "1 BAR", 0.0 },
        { &rate, true, "1/64", 1.0 }, { &rate, true, "fast", before },   { &rate, false, "2.00 kHz", 1.0 },
        { &rate, false, "0.020 Hz", 0.0 }, { &rate, false, "fast", before },
        // Across the forms at the tempo a new instance plays, 126 BPM: 2 Hz is 0.95 cycles a
        // beat, nearest 1/4; 1/8 is 4.2 Hz.
        { &rate, true, "2 Hz", 2.0 / 9.0 }, { &rate, false, "1/8", std::log (4.2 / 0.02) / std::log (100000.0) },
    };
    for (const auto& t : typed)
    {
        // The accepted form depends on Sync, so each case sets it before typing.
        hostSets (1, "Sync", t.synced ? 1.0f : 0.0f);
        // Resetting to the same value first makes an unreadable entry visible as no change.
        t.slider->setValue (before, juce::sendNotificationSync);
        pagekit::typeInto (*t.slider, t.text);
        EXPECT_NEAR (t.slider->getValue(), t.expected, 1e-4) << t.text;
    }

    // A free rate reads back the frequency it shows.
    rate.setValue (0.5, juce::sendNotificationSync);
    const auto shown = rate.getTextFromValue (0.5);
    EXPECT_TRUE (shown.endsWith ("Hz")) << shown;
    pagekit::typeInto (rate, shown);
    EXPECT_NEAR (rate.getValue(), 0.5, 1e-3) << shown;

    // A click on Sync, or the host switching it, rebuilds the text the knob shows.
    const auto shownText = [&rate] { return pagekit::shownText (rate); };
    hostSets (1, "Sync", 1.0f);
    rate.setValue (3.0 / 9.0, juce::sendNotificationSync);
    EXPECT_EQ (shownText(), "1/8");
    // Clicking the page's Sync button flips the parameter to 0. The same value 3/9 then shows as a
    // frequency, and the host setting Sync back to 1 restores "1/8".
    editortest::clickCentre (page.rows[0].sync);
    EXPECT_EQ (value (1, "Sync"), 0.0f);
    EXPECT_TRUE (shownText().endsWith ("Hz")) << shownText();
    hostSets (1, "Sync", 1.0f);
    EXPECT_EQ (shownText(), "1/8");
}

TEST_F (ModPageFixture, DepthResetsToZeroByDoubleClickOrAltClick)
{
    auto& depth = page.rows[2].depth.slider;
    const juce::ModifierKeys altClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    hostSets (3, "Depth", 0.7f);
    {
        GestureRecorder gesture (pagekit::param (processor.parameters, id (3, "Depth")));
        const auto centre = depth.getLocalBounds().getCentre().toFloat();
        // Alt with the left button held, sent as a press and a release at the centre with no drag,
        // must reset to 0 inside one complete host gesture.
        depth.mouseDown (editortest::mouseAt (depth, centre, centre, altClick, false));
        depth.mouseUp (editortest::mouseAt (depth, centre, centre, altClick.withoutMouseButtons(), false));
        EXPECT_EQ (value (3, "Depth"), 0.0f);
        EXPECT_TRUE (gesture.isOneCompleteGesture()) << gesture.text();
    }
    hostSets (3, "Depth", -0.4f);
    // A click count of 2 makes this a double click, which resets depth from -0.4 to 0.
    depth.mouseDoubleClick (editortest::mouseAt (depth, {}, {}, {}, false, 2));
    EXPECT_EQ (value (3, "Depth"), 0.0f);
    // After the resets the column is on.
    EXPECT_EQ (value (3, "On"), 1.0f);
}

TEST (ModPreview, CyclesOfOneBarSyncedOrTwoBeatsFree)
{
    struct Case
    {
        float rate;
        bool synced;
        double bpm;
        double cycles;
    };
    // Synced rates count the cycles in one bar, and free rates the cycles in two beats at the
    // tempo, kept between 0.25 and 64. Worked examples: "1/64" gives 16 cycles a beat times 4,
    // which is 64 at any tempo. A free 0.5 is about 6.32 Hz, and two beats at 126 BPM last 120 /
    // 126 s, about 6.02 cycles. At 0 BPM, counted as 1 BPM, two beats last 120 s, so 6.32 Hz would
    // be about 759 cycles, held at 64.
    const Case cases[] = {
        { 0.5f, true, 120.0, 12.0 },        // round (4.5) = 4: "1/8T", 3 cycles a beat
        { 0.0f, true, 120.0, 1.0 },         // "1 bar"
        { 1.0f, true, 60.0, 64.0 },         // "1/64"
        { 0.0f, false, 120.0, 0.25 },       // 0.02 Hz: raised to a quarter cycle
        { 0.5f, false, 126.0, 0.02 * std::sqrt (100000.0) * 120.0 / 126.0 },
        { 1.0f, false, 120.0, 64.0 },       // 2 kHz: held at 64
        { 0.5f, false, 0.0, 64.0 },         // no tempo counts as 1 BPM
    };
    for (const auto& c : cases)
        EXPECT_NEAR (modtext::previewCycles (c.rate, c.synced, c.bpm), c.cycles, 1e-9) << c.rate << " " << c.synced;

    LofterisAudioProcessor fresh;
    // A processor that never heard a host tempo holds 126, so the free-preview cases above use the
    // tempo a new instance plays.
    EXPECT_EQ (fresh.hostBpm.load(), 126.0) << "without a host tempo the free preview counts 126 BPM";
}

TEST_F (ModPageFixture, PreviewDrawsTheWaveAcrossItsBoxAndFlatAtDepthZero)
{
    const auto& row = page.rows[0];
    hostSets (1, "On", 1.0f);
    hostSets (1, "Shape", 0.0f);

    // Collects the rows where some pixel near amber with nonzero alpha appears. It skips the box's
    // 1 px border and 20 px at each side so the edges of the box do not count.
    const auto amberRows = [&]
    {
        const auto image = pagekit::paintOf (page);
        juce::SparseSet<int> rows;
        const auto& p = row.preview;
        for (int y = p.getY() + 1; y < p.getBottom() - 1; ++y)
            for (int x = p.getX() + 20; x < p.getRight() - 20; ++x)
                if (editortest::near (image.getPixelAt (x, y), juce::Colour (amber), 40)
                    && image.getPixelAt (x, y).getAlpha() > 0)
                {
                    rows.addRange ({ y, y + 1 });
                    // One matching pixel is enough to mark the row, so the scan moves on.
                    break;
                }
        return rows;
    };

    hostSets (1, "Depth", 0.0f);
    const auto flat = amberRows();
    const int mid = row.preview.getY() + row.preview.getHeight() / 2;
    ASSERT_FALSE (flat.isEmpty());
    // At depth 0 the wave collapses to a line at most 3 rows thick, within 2 px of the box's
    // vertical middle.
    EXPECT_LE (flat.getTotalRange().getLength(), 3) << "a flat line";
    EXPECT_NEAR (flat.getTotalRange().getStart(), mid, 2);

    hostSets (1, "Depth", 1.0f);
    // The other columns are given other settings only so the written snapshot shows varied
    // previews; the checks read column 1 alone.
    hostSets (2, "On", 1.0f);
    hostSets (2, "Sync", 0.0f);
    hostSets (3, "Shape", 7.0f);
    const auto full = amberRows();
    ui::Look look;
    page.setLookAndFeel (&look);
    editortest::writeSnapshot (pagekit::paintOf (page), "mod-page");
    // The look is detached before the local Look is destroyed at the end of the test, so the page
    // never refers to a deleted LookAndFeel.
    page.setLookAndFeel (nullptr);
    // At full depth the wave's rows span all but 20 px of the box's height.
    EXPECT_GT (full.getTotalRange().getLength(), row.preview.getHeight() - 20) << "the wave spans the box";
}

// A free-running preview draws the wave at the host's tempo: when the tempo moves, the window's
// next tick brings the shown page up to date with no control touched. The page keeps its
// picture as a window does: buffered, a paint redraws only what was asked for.
TEST (ModPreview, AHostTempoChangeRepaintsTheFreeRunningPreviewOnTheNextTick)
{
    pagekit::ThemeKeeper keepTheme;
    ui::setThemeIndex (0);
    LofterisAudioProcessor processor;
    pagekit::hostSets (processor.parameters, "mod1On", 1.0f);
    pagekit::hostSets (processor.parameters, "mod1Sync", 0.0f);
    pagekit::hostSets (processor.parameters, "mod1Depth", 1.0f);
    processor.hostBpm = 128.0;
    LofterisAudioProcessorEditor editor (processor);
    // Shows the page at index 3, the MOD page used below.
    editor.showPage (3);
    auto& page = editor.modPage;
    // A buffered page paints from its cached image until a repaint asks for a redraw. The next
    // check therefore sees only what the tick itself invalidated.
    page.setBufferedToImage (true);
    // The first tick records 128 BPM as the tempo the preview was drawn at.
    editor.timerCallback();

    const auto shownPage = [&] { return pagekit::paintOf (editor).getClippedImage (page.getBounds()).createCopy(); };
    const auto before = shownPage();

    processor.hostBpm = 100.0;
    editor.timerCallback();
    const auto shown = shownPage();
    // Invalidates the whole page, giving the picture a full redraw at 100 BPM for comparison.
    page.repaint();
    const auto due = shownPage();
    ASSERT_GT (editortest::pixelsApart (before, due), 0) << "the tempo changes the preview";
    // The tick alone already produced the full redraw's picture, so no part of the free preview
    // stayed stale.
    EXPECT_EQ (editortest::pixelsApart (shown, due), 0);
}

// An idle window paints nothing: a tempo check asks for a repaint only when the tempo moved and
// a row runs free.
TEST_F (ModPageFixture, ATempoCheckRepaintsOnlyForAnotherTempoWithAFreeRow)
{
    processor.hostBpm = 128.0;
    // The first call records 128 BPM; its result is not checked.
    page.repaintFreePreviewsIfTempoChanged();
    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool repaints;
    };
    // Cases run in order and each builds on the last. In the third case the page sees 100 against
    // 100 and does not repaint. That only holds if the second case stored 100 although every row
    // was synced and nothing was repainted.
    const Case cases[] = {
        { "nothing", [] {}, false },
        { "another tempo, every row synced", [this] { processor.hostBpm = 100.0; }, false },
        { "a row free, the same tempo", [this] { hostSets (2, "Sync", 0.0f); }, false },
        { "another tempo", [this] { processor.hostBpm = 90.0; }, true },
        { "the same tempo again", [] {}, false },
    };
    for (const auto& c : cases)
    {
        c.change();
        EXPECT_EQ (page.repaintFreePreviewsIfTempoChanged(), c.repaints) << c.what;
    }
}

TEST_F (ModPageFixture, LayoutPlacesTheColumnsAndTinySizesGiveNoNegativeBounds)
{
    page.setBounds (0, 0, 1240, 640);
    // At 1240 px the columns are 406 px wide with 10 px gaps; the last one takes the remaining
    // 1240 - 832 = 408 px.
    EXPECT_EQ (page.rows[0].column, juce::Rectangle<int> (0, 0, 406, 640));
    EXPECT_EQ (page.rows[1].column, juce::Rectangle<int> (416, 0, 406, 640));
    EXPECT_EQ (page.rows[2].column, juce::Rectangle<int> (832, 0, 408, 640));
    EXPECT_EQ (page.rows[1].on.getBounds(), juce::Rectangle<int> (430, 34, 70, 24));
    EXPECT_EQ (page.rows[1].sync.getBounds(), juce::Rectangle<int> (500, 34, 80, 24));
    EXPECT_EQ (page.rows[1].target.combo.getBounds(), juce::Rectangle<int> (432, 82, 185, 26));
    EXPECT_EQ (page.rows[1].shape.label.getBounds(), juce::Rectangle<int> (621, 66, 185, 16));
    EXPECT_EQ (page.rows[1].depth.slider.getBounds(), juce::Rectangle<int> (619, 137, 189, 103));
    EXPECT_EQ (page.rows[1].preview, juce::Rectangle<int> (430, 250, 378, 160));

    // Sizes down to zero must give every child a non-negative size. Painting at those sizes is
    // also run through.
    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (15, 30), juce::Point<int> (40, 60), juce::Point<int> (300, 90) })
    {
        page.setSize (size.x, size.y);
        pagekit::forEachDescendant (page, [&] (juce::Component& c)
        {
            EXPECT_GE (c.getWidth(), 0) << size.toString();
            EXPECT_GE (c.getHeight(), 0) << size.toString();
        });
        for (const auto& row : page.rows)
        {
            EXPECT_GE (row.preview.getWidth(), 0);
            EXPECT_GE (row.preview.getHeight(), 0);
            EXPECT_GE (row.column.getWidth(), 0);
        }
        pagekit::paintOf (page);
    }
}

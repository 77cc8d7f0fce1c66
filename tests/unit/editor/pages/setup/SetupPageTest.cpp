/*
 * Tests SetupPage against a real processor: each row's tick box and two bars, and the knobs and
 * combo boxes, must be bound to their parameters in both directions. Rows 5 and 7 must stay hidden
 * with empty bounds at every height, while the other rows stack at fixed steps. Slider texts must
 * format and parse back, and the layout must keep every size non-negative down to a zero-sized
 * page. Each test gets a fresh fixture whose page is already laid out at 1240 x 400; the last test
 * also paints a themed snapshot.
 */
#include "editor/Look.h"
#include "editor/pages/setup/SetupPage.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

#include "../PageTestKit.h"

#include <gtest/gtest.h>

namespace
{
// Members are built in declaration order, so keepTheme exists before the processor and page and
// outlives both. The processor must come before the page, which is constructed from it.
struct SetupPageFixture : ::testing::Test
{
    pagekit::ThemeKeeper keepTheme;
    LofterisAudioProcessor processor;
    SetupPage page { processor };

    // Setting the bounds in the constructor means every test starts from a page already laid out
    // at 1240 x 400.
    SetupPageFixture() { page.setBounds (0, 0, 1240, 400); }
};
} // namespace

TEST_F (SetupPageFixture, EveryControlIsBoundBothWays)
{
    // Each row's three parameter IDs come from choices::bomberKey (i) with the prefixes tk_on_,
    // tk_lo_ and tk_hi_.
    for (int i = 0; i < SetupPage::numRows; ++i)
    {
        const auto key = choices::bomberKey (i);
        auto& row = page.rows[(size_t) i];
        pagekit::expectBoundBothWays (processor.parameters, row.on, "tk_on_" + key);
        pagekit::expectBoundBothWays (processor.parameters, row.low, "tk_lo_" + key);
        pagekit::expectBoundBothWays (processor.parameters, row.high, "tk_hi_" + key);
    }
    // Each control is paired with the ID of the parameter it must drive and follow; for the knobs
    // and boxes the check runs on the inner slider or combo.
    const std::pair<juce::Component*, const char*> controls[] = {
        { &page.buildKnob.slider, "build" },     { &page.tempoKnob.slider, "tempo" },
        { &page.thresholdKnob.slider, "trigThresh" }, { &page.macroBox.combo, "macroMode" },
        { &page.offsetBox.combo, "offset" },     { &page.triggerBox.combo, "trigMode" },
    };
    for (const auto& [control, id] : controls)
        pagekit::expectBoundBothWays (processor.parameters, *control, id);
}

TEST_F (SetupPageFixture, SixRowsStackWithoutGapsAndGateAndChopNeverShow)
{
    // 400 px high: rows of min (40, (360 - 50) / 8) = 38 px, controls 24 px high, 7 px down.
    int expectedTop = 20 + 50 + 7;
    // The start of 20 + 50 + 7 = 77 matches the y of row 0's rectangles checked further down.
    for (int i = 0; i < SetupPage::numRows; ++i)
    {
        const auto& row = page.rows[(size_t) i];
        // Only rows 5 and 7 are hidden, and the static rowShown must agree with what the page
        // actually shows.
        const bool shown = i != 5 && i != 7;
        EXPECT_EQ (SetupPage::rowShown (i), shown);
        EXPECT_EQ (row.on.isVisible(), shown) << i;
        EXPECT_EQ (row.low.isVisible(), shown) << i;
        EXPECT_EQ (row.high.isVisible(), shown) << i;
        // A hidden row must also have empty bounds, and it does not advance expectedTop. The shown
        // rows therefore close up: rows 0 to 4 sit at 77, 115, 153, 191 and 229, and row 6 follows
        // at 267.
        if (! shown)
        {
            EXPECT_TRUE (row.on.getBounds().isEmpty() && row.low.getBounds().isEmpty()) << i;
            continue;
        }
        for (const juce::Component* c : { (const juce::Component*) &row.on, (const juce::Component*) &row.low,
                                          (const juce::Component*) &row.high })
        {
            EXPECT_EQ (c->getY(), expectedTop) << i;
            EXPECT_EQ (c->getHeight(), 24) << i;
        }
        expectedTop += 38;
    }
    EXPECT_EQ (page.rows[6].on.getButtonText(), "Width");

    // Widths: 60 % of 1240 = 744 on the left; the tick box 140, the two bars share the rest.
    EXPECT_EQ (page.rows[0].on.getBounds(), juce::Rectangle<int> (20, 77, 140, 24));
    // The low bar starts 8 px right of the tick box (20 + 140 + 8 = 168), and the high bar starts
    // 16 px after the low bar's end (168 + 286 + 16 = 470).
    EXPECT_EQ (page.rows[0].low.getBounds(), juce::Rectangle<int> (168, 77, 286, 24));
    EXPECT_EQ (page.rows[0].high.getBounds(), juce::Rectangle<int> (470, 77, 286, 24));

    // Shrinking the page, down to 30 px, must never bring rows 5 or 7 back.
    for (int h : { 400, 220, 60, 30 })
    {
        page.setSize (1240, h);
        for (int i : { 5, 7 })
            EXPECT_FALSE (page.rows[(size_t) i].on.isVisible() || page.rows[(size_t) i].low.isVisible()
                          || page.rows[(size_t) i].high.isVisible()) << h;
    }
}

TEST_F (SetupPageFixture, ValueTexts)
{
    struct Case
    {
        juce::Slider* slider;
        double value;
        const char* text;
    };
    // Row bars and the build knob take 0..1 values: 0.5 on row 0's low bar reads 12.0 st, and
    // 0.004 rounds down to 0%. Tempo and threshold take plain units.
    const Case cases[] = {
        { &page.rows[0].low, 0.5, "12.0 st" },      { &page.rows[0].high, 1.0, "24.0 st" },
        { &page.rows[1].high, 0.375, "38%" },       { &page.rows[4].low, 0.004, "0%" },
        { &page.buildKnob.slider, 0.5, "50%" },     { &page.tempoKnob.slider, 126.0, "126.00 BPM" },
        { &page.thresholdKnob.slider, -24.0, "-24.0 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.slider->getTextFromValue (c.value), c.text) << c.text;

    // Typed text that carries its unit suffix must parse back to the parameter's plain value.
    pagekit::typeInto (page.thresholdKnob.slider, "-12.0 dB");
    EXPECT_FLOAT_EQ (pagekit::plainValue (processor.parameters, "trigThresh"), -12.0f);
    pagekit::typeInto (page.tempoKnob.slider, "140 BPM");
    EXPECT_FLOAT_EQ (pagekit::plainValue (processor.parameters, "tempo"), 140.0f);
}

TEST_F (SetupPageFixture, RightPartAndTinySizes)
{
    page.setSize (2400, 700);
    // Right part: 2360 - 1440 = 920 px, less a 24 px gap.
    EXPECT_EQ (page.buildKnob.label.getBounds(), juce::Rectangle<int> (1484, 20, 298, 17));
    EXPECT_EQ (page.thresholdKnob.slider.getBounds(), juce::Rectangle<int> (2080, 37, 298, 103));
    // The combo boxes sit 4 px further in than the knob column (1488 against 1484); the trigger
    // box's label spans the full 888 px.
    EXPECT_EQ (page.triggerBox.label.getBounds(), juce::Rectangle<int> (1488, 148, 888, 18));
    EXPECT_EQ (page.triggerBox.combo.getBounds(), juce::Rectangle<int> (1488, 166, 260, 26));
    // The macro and offset boxes share one row as two 440 px halves with an 8 px gap (1488 + 440 +
    // 8 = 1936).
    EXPECT_EQ (page.macroBox.combo.getBounds(), juce::Rectangle<int> (1488, 218, 440, 26));
    EXPECT_EQ (page.offsetBox.label.getBounds(), juce::Rectangle<int> (1936, 200, 440, 18));
    // The help text fills the rest of the right part: 1484 + 896 = 2380 and 258 + 422 = 680,
    // leaving 20 px at the right and bottom.
    EXPECT_EQ (page.help.getBounds(), juce::Rectangle<int> (1484, 258, 896, 422));
    // Only the tooltip's first line is compared.
    EXPECT_EQ (page.triggerBox.combo.getTooltip().upToFirstOccurrenceOf ("\n", false, false),
               "Synced: the lanes, hits and sidechain are where the song is, wherever you press play.");

    // The sizes include zero and sizes too small for the margins; every child must keep
    // non-negative sizes and painting must still run.
    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (30, 30), juce::Point<int> (60, 90),
                              juce::Point<int> (400, 70) })
    {
        page.setSize (size.x, size.y);
        pagekit::forEachDescendant (page, [&] (juce::Component& c)
        {
            EXPECT_GE (c.getWidth(), 0) << size.toString();
            EXPECT_GE (c.getHeight(), 0) << size.toString();
        });
        pagekit::paintOf (page);
    }
    // The snapshot is painted at 1240 x 640 with ui::Look. The look-and-feel is cleared again
    // before look goes out of scope, so the page never refers to a destroyed object.
    page.setSize (1240, 640);
    ui::Look look;
    page.setLookAndFeel (&look);
    editortest::writeSnapshot (pagekit::paintOf (page), "setup-page");
    page.setLookAndFeel (nullptr);
}

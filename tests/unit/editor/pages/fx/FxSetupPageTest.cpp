/*
 * Tests the FX setup page against a real processor. It checks that every knob, combo, band button
 * and toggle is bound to its parameter in both directions, and how knob texts are shown and typed
 * values are read. It checks the exact layout at 1240 × 640, how degenerate sizes lay out and
 * paint, and that the colour chooser sets the theme. It also checks the colours the two meters
 * draw from the display readings. The fixture gives the page that full size, so the rectangles in
 * the grid test hold only for it.
 */
#include "editor/Look.h"
#include "editor/Theme.h"
#include "editor/pages/fx/FxSetupPage.h"
#include "editor/pages/fx/FxTexts.h"
#include "processor/LofterisAudioProcessor.h"

#include "../PageTestKit.h"

#include <gtest/gtest.h>

namespace
{
using Page = FxSetupPage;

struct FxPageFixture : ::testing::Test
{
    pagekit::ThemeKeeper keepTheme;
    LofterisAudioProcessor processor;
    FxSetupPage page { processor };

    FxPageFixture() { page.setBounds (0, 0, 1240, 640); }

    // The controls the page keeps hidden: the input and start-bar knobs, the build-mode combo and
    // the build-on toggle, with their labels. Every size must leave them hidden and with empty
    // bounds.
    std::vector<juce::Component*> hiddenForGood()
    {
        return { &page.knobs[Page::input].slider, &page.knobs[Page::input].label, &page.knobs[Page::startBar].slider,
                 &page.knobs[Page::startBar].label, &page.combos[Page::buildMode].combo,
                 &page.combos[Page::buildMode].label, &page.buildOnToggle };
    }
};
} // namespace

TEST_F (FxPageFixture, EveryControlIsBoundBothWays)
{
    // The loop pairs knob index i with knobIds[i], so these 17 ids must follow the page's knob
    // numbering in order.
    const char* knobIds[] = { "reverb", "revSize", "revTone", "revPre", "delay", "echoFb", "echoTone", "echoHp", "echoLp",
                              "bandLow", "bandHigh", "width", "compThresh", "compRatio", "ceiling", "input", "startBar" };
    for (int i = 0; i < Page::numKnobs; ++i)
        pagekit::expectBoundBothWays (processor.parameters, page.knobs[(size_t) i].slider, knobIds[i]);
    pagekit::expectBoundBothWays (processor.parameters, page.bendRange.slider, "pitch");

    const std::pair<int, const char*> comboIds[] = { { Page::reverbType, "revType" }, { Page::echoType, "echoType" },
                                                      { Page::echoTime, "echoTime" },  { Page::tapeStop, "tapeStop" },
                                                      { Page::buildMode, "fxMode" },   { Page::widthType, "widthType" } };
    for (const auto& [combo, id] : comboIds)
        pagekit::expectBoundBothWays (processor.parameters, page.combos[(size_t) combo].combo, id);

    for (int k = 0; k < Page::numBands; ++k)
    {
        // Band ids are a prefix plus the band's index: revBand0, echoBand0 and so on.
        const auto digit = juce::String (k);
        pagekit::expectBoundBothWays (processor.parameters, page.reverbBands[(size_t) k], "revBand" + digit);
        pagekit::expectBoundBothWays (processor.parameters, page.echoBands[(size_t) k], "echoBand" + digit);
        pagekit::expectBoundBothWays (processor.parameters, page.widthBands[(size_t) k], "widthBand" + digit);
    }
    pagekit::expectBoundBothWays (processor.parameters, page.compressorToggle, "compOn");
    pagekit::expectBoundBothWays (processor.parameters, page.limiterToggle, "limOn");
    pagekit::expectBoundBothWays (processor.parameters, page.buildOnToggle, "buildOn");
    // Pins the number of button attachments at 12, so a button that is bound or unbound without
    // care changes this count.
    EXPECT_EQ (page.buttonAttachments.size(), 12u);
}

TEST_F (FxPageFixture, KnobTextsAndTypedValuesInTheFormShown)
{
    struct Shown
    {
        int knob;
        double value;
        const char* text;
    };
    // Frequencies of 1000 and above show in kHz with one decimal, lower ones in Hz. 999.6 rounds
    // to "1000 Hz" and still shows as Hz. The input gain floors at -60 dB, and 0.5 shows -6.0 dB
    // because 20 log10 0.5 ≈ -6.02. Percentages round: 0.375 shows 38%.
    const Shown shown[] = {
        { Page::highCut, 2500.0, "2.5 kHz" }, { Page::lowCut, 350.0, "350 Hz" },   { Page::highCut, 1000.0, "1.0 kHz" },
        { Page::lowCut, 999.6, "1000 Hz" },   { Page::input, 0.0, "-60.0 dB" },    { Page::input, 0.0005, "-60.0 dB" },
        { Page::input, 0.5, "-6.0 dB" },      { Page::feedback, 0.4, "40%" },       { Page::reverbAmount, 0.375, "38%" },
        { Page::preDelay, 20.0, "20 ms" },    { Page::lowMid, 150.0, "150 Hz" },    { Page::threshold, -18.0, "-18.0 dB" },
        { Page::ratio, 3.0, "3.0:1" },        { Page::ceiling, -1.0, "-1.0 dB" },   { Page::startBar, 5.0, "5" },
    };
    for (const auto& s : shown)
        EXPECT_EQ (page.knobs[(size_t) s.knob].slider.getTextFromValue (s.value), s.text) << s.text;
    EXPECT_EQ (page.bendRange.slider.getTextFromValue (12.0), juce::String::fromUTF8 ("\xc2\xb1") + "12 st");

    struct Typed
    {
        juce::Slider* slider;
        const char* id;
        const char* text;
        float expected;  // plain value; NAN: unchanged
    };
    const auto knob = [this] (int k) -> juce::Slider& { return page.knobs[(size_t) k].slider; };
    // Typed texts are read in the form the knob shows. "-6.0 dB" becomes a gain of 10^(-6/20) ≈
    // 0.5012, "-60 dB" becomes 0, and text that cannot be read leaves the value unchanged.
    const Typed typed[] = {
        { &knob (Page::highCut), "echoLp", "6.0 kHz", 6000.0f },  { &knob (Page::highCut), "echoLp", "12000", 12000.0f },
        { &knob (Page::lowCut), "echoHp", "350 Hz", 350.0f },     { &knob (Page::lowCut), "echoHp", "low", NAN },
        { &knob (Page::feedback), "echoFb", "40%", 0.4f },        { &knob (Page::feedback), "echoFb", "what", NAN },
        { &page.bendRange.slider, "pitch", "\xc2\xb1" "24 st", 24.0f }, { &page.bendRange.slider, "pitch", "7", 7.0f },
        { &knob (Page::input), "input", "-6.0 dB", 0.5012f },     { &knob (Page::input), "input", "-60 dB", 0.0f },
        { &knob (Page::ratio), "compRatio", "4.5:1", 4.5f },      { &knob (Page::preDelay), "revPre", "35 ms", 35.0f },
        { &knob (Page::echoAmount), "delay", "30%", 0.3f },       { &knob (Page::echoAmount), "delay", "lots", NAN },
    };
    for (const auto& t : typed)
    {
        // The value is read before typing, so the NaN cases can expect exactly that value.
        const float before = pagekit::plainValue (processor.parameters, t.id);
        pagekit::typeInto (*t.slider, juce::String::fromUTF8 (t.text));
        const float expected = std::isnan (t.expected) ? before : t.expected;
        EXPECT_NEAR (pagekit::plainValue (processor.parameters, t.id), expected, 1e-3f) << t.text;
    }
}

TEST_F (FxPageFixture, PanelsAndControlsAreLaidOutInTheGrid)
{
    // At a width of 1240 the reverb panel spans 0 to 406 and the bands panel 832 to 1240. Each row
    // is 315 high, with a 10 px gap between the two rows: 315 + 10 + 315 = 640.
    EXPECT_EQ (page.panels[Page::reverbPanel], juce::Rectangle<int> (0, 0, 406, 315));
    EXPECT_EQ (page.panels[Page::bandsPanel], juce::Rectangle<int> (832, 0, 408, 315));
    EXPECT_EQ (page.panels[Page::lookPanel], juce::Rectangle<int> (832, 325, 408, 315));
    EXPECT_EQ (page.combos[Page::reverbType].combo.getBounds(), juce::Rectangle<int> (12, 46, 200, 26));
    EXPECT_EQ (page.reverbBands[0].getBounds(), juce::Rectangle<int> (108, 281, 95, 26));
    EXPECT_EQ (page.reverbBands[2].getBounds(), juce::Rectangle<int> (298, 281, 95, 26));
    EXPECT_EQ (page.knobs[Page::reverbAmount].label.getBounds(), juce::Rectangle<int> (15, 120, 91, 17));
    EXPECT_EQ (page.knobs[Page::reverbAmount].slider.getBounds(), juce::Rectangle<int> (15, 137, 91, 101));
    // The second panel begins at 416. The echo-time label sits 14 px in from it, plus one 191 px
    // column.
    EXPECT_EQ (page.combos[Page::echoTime].label.getBounds(), juce::Rectangle<int> (416 + 14 + 191, 30, 187, 16));
    // The meter strip is split into two halves of 191 px: 382 = 191 + 191. The compressor half is
    // on the left.
    EXPECT_EQ (page.meterStrip, juce::Rectangle<int> (428, 610, 382, 22));
    EXPECT_EQ (page.compMeter, juce::Rectangle<int> (428, 610, 191, 22));
    EXPECT_EQ (page.limitMeter, juce::Rectangle<int> (619, 610, 191, 22));
    EXPECT_EQ (page.limiterToggle.getBounds(), juce::Rectangle<int> (619, 355, 191, 24));
    EXPECT_EQ (page.combos[Page::colour].combo.getBounds(), juce::Rectangle<int> (846, 371, 188, 26));
}

TEST_F (FxPageFixture, TinyPagesGiveEmptyControlsAndHiddenOnesNeverShow)
{
    struct Size
    {
        int w, h;
        bool zeroWidth, zeroHeight;
    };
    // 20 px wide: no column has room; 86 px high: both panel rows are 38 px, no content;
    // 300 px wide: the band rows are narrower than their caption.
    const Size sizes[] = { { 20, 640, true, false }, { 12, 30, true, true }, { 1240, 86, false, true },
                           { 300, 400, false, false }, { 1240, 640, false, false } };
    for (const auto& s : sizes)
    {
        page.setSize (s.w, s.h);
        // Every descendant must keep sizes of zero or more. Only the page's direct children are
        // required to collapse to zero in the degenerate cases.
        pagekit::forEachDescendant (page, [&] (juce::Component& c)
        {
            EXPECT_GE (c.getWidth(), 0) << s.w << "x" << s.h;
            EXPECT_GE (c.getHeight(), 0) << s.w << "x" << s.h;
            if (s.zeroWidth && c.getParentComponent() == &page)
            {
                EXPECT_EQ (c.getWidth(), 0) << s.w << "x" << s.h;
            }
            if (s.zeroHeight && c.getParentComponent() == &page)
            {
                EXPECT_EQ (c.getHeight(), 0) << s.w << "x" << s.h;
            }
        });
        for (auto* c : hiddenForGood())
        {
            EXPECT_FALSE (c->isVisible()) << s.w << "x" << s.h;
            EXPECT_TRUE (c->getBounds().isEmpty());
        }
        // Each size is also painted, so drawing into empty rectangles is exercised.
        pagekit::paintOf (page);
    }
}

TEST_F (FxPageFixture, ColourChoiceSetsBothThemeIndicesAndCallsBackOnce)
{
    ui::setThemeIndex (0);
    auto& colourBox = page.combos[Page::colour].combo;
    EXPECT_EQ (colourBox.getText(), "Ember");
    // Unlike the bound combos, the colour chooser carries no paramId property.
    EXPECT_FALSE (colourBox.getProperties().contains ("paramId"));

    int calls = 0;
    page.onThemeChanged = [&] { ++calls; };
    // A synchronous notification runs the chooser's handler before the checks below.
    colourBox.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (colourBox.getText(), "Acid");
    EXPECT_EQ (processor.themeIndex, 1);
    EXPECT_EQ (ui::uiThemeIndex, 1);
    EXPECT_EQ (calls, 1);

    // Without a callback the theme still changes, and the next paint draws in it.
    page.onThemeChanged = nullptr;
    colourBox.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (processor.themeIndex, 2);
    const auto& look = page.panels[Page::lookPanel];
    const auto image = pagekit::paintOf (page);
    // A pixel 20 px inside the bottom-right corner of the look panel must be exactly theme colour
    // 1 of the new theme.
    EXPECT_EQ (image.getPixelAt (look.getRight() - 20, look.getBottom() - 20), ui::currentTheme()[1]);
    EXPECT_EQ (ui::currentTheme().name, juce::String ("Rose"));

    // A page built while another theme is current shows it.
    LofterisAudioProcessor other;
    other.themeIndex = 4;
    // The chooser of a new page starts at the processor's stored theme index, here 4.
    FxSetupPage otherPage { other };
    EXPECT_EQ (otherPage.combos[Page::colour].combo.getText(), "Gold");
}

TEST_F (FxPageFixture, MetersDrawTheReadingsTheTimerWrites)
{
    ui::setThemeIndex (0);
    ui::Look look;
    page.setLookAndFeel (&look);
    page.compDisplayDb = 6.0f;   // between 1 and 8 dB: the accent
    page.limitDisplayDb = 12.0f; // above 3 dB: red, full
    const auto image = pagekit::paintOf (page);
    editortest::writeSnapshot (image, "fx-page");
    page.setLookAndFeel (nullptr);

    // Reads the meter's right-hand part, m = min(width / 3, 64) pixels wide, at the given
    // fraction. For the compressor meter m is 63, so 0.25 lands at 810 - 63 + 16 = 763.
    const auto levelAt = [&image] (juce::Rectangle<int> meter, float fraction)
    {
        const int m = juce::jmin (meter.getWidth() / 3, 64);
        return image.getPixelAt (meter.getRight() - m + juce::roundToInt ((float) m * fraction), meter.getCentreY());
    };
    // Inside the compressor reading, the lower part of that region shows theme colour 3 and the
    // upper part theme colour 2.
    EXPECT_EQ (levelAt (page.compMeter, 0.25f), ui::currentTheme()[3]);
    EXPECT_EQ (levelAt (page.compMeter, 0.75f), ui::currentTheme()[2]);
    // The limiter reading is above its full scale, so the region is filled red almost to its end.
    EXPECT_EQ (levelAt (page.limitMeter, 0.9f), juce::Colour (0xffff4d4d));
}

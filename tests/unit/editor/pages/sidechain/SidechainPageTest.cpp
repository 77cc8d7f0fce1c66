/*
 * Drives the sidechain page through clicks, host parameter changes and resizes, then checks what
 * it shows and hides, which parameters it writes (each as one host gesture) and where its layout
 * puts each control. It also checks how saving goes through a name dialog and how the page paints.
 * A fixture builds a processor and a page at 1200 x 600 and clears the user Sidechain folder
 * before and after each test, so the shape list holds no saved shapes from earlier runs. One test
 * builds the whole editor instead, to show the page is laid out there but never made visible.
 */
#include "content/UserFolders.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/Look.h"
#include "editor/pages/sidechain/SidechainPage.h"
#include "processor/LofterisAudioProcessor.h"

#include "../../EditorMouse.h"
#include "../../GestureRecorder.h"
#include "../../MessagePump.h"
#include "ShaperTestKit.h"

#include <gtest/gtest.h>

using namespace shapertest;

namespace
{
// p is declared before page because members are built in declaration order, and page is handed p
// when it is constructed.
struct SidechainPageFixture : ::testing::Test
{
    LofterisAudioProcessor p;
    SidechainPage page { p };

    SidechainPageFixture()
    {
        // The folder is removed before the list refreshes, so row counts in the save test depend
        // only on that test's own saves.
        userFolder ("Sidechain").deleteRecursively();
        page.shaperList.refresh();
        page.setSize (1200, 600);
    }
    ~SidechainPageFixture() override
    {
        // Alerts are closed first so a dialog left open by a failed check does not outlive the
        // test; the two deletes then leave neither a folder nor a plain file named Sidechain.
        testpump::closeAlerts();
        auto folder = userFolder ("Sidechain");
        folder.deleteRecursively();
        folder.deleteFile();
    }

    void selectTab (int band) { editortest::clickCentre (page.bandTabs[(size_t) band]); }

    // What multiband shows, hides and relabels.
    void expectMultibandView (bool multi, const char* how)
    {
        for (const auto& tab : page.bandTabs)
            EXPECT_EQ (tab.isVisible(), multi) << how;
        EXPECT_TRUE (page.depthKnobs[0].slider.isVisible()) << how;
        EXPECT_TRUE (page.depthKnobs[0].label.isVisible()) << how;
        for (int k = 1; k < 3; ++k)
        {
            EXPECT_EQ (page.depthKnobs[(size_t) k].slider.isVisible(), multi) << how;
            EXPECT_EQ (page.depthKnobs[(size_t) k].label.isVisible(), multi) << how;
        }
        for (auto* knob : { &page.lowSplitKnob, &page.highSplitKnob })
        {
            EXPECT_EQ (knob->slider.isVisible(), multi) << how;
            EXPECT_EQ (knob->label.isVisible(), multi) << how;
        }
        EXPECT_EQ (page.copyButton.isVisible(), multi) << how;
        EXPECT_EQ (page.depthKnobs[0].label.getText(), multi ? "LOW" : "AMOUNT") << how;
        EXPECT_EQ (page.depthKnobs[0].text, multi ? "LOW" : "AMOUNT") << how;
        EXPECT_EQ (page.depthKnobs[0].slider.findColour (juce::Slider::rotarySliderFillColourId),
                   juce::Colour (multi ? 0xffff6b6b : 0xff3fd1ff)) << how;
        // The tools move right of the tabs while they show.
        EXPECT_EQ (page.toolButtons[0].getX(), page.shapePanel.getX() + 10 + (multi ? 158 : 0) + 1) << how;
    }
};
} // namespace

TEST_F (SidechainPageFixture, MultibandShowsItsControlsFromTheToggleAndFromTheHost)
{
    expectMultibandView (false, "at construction");

    editortest::clickCentre (page.multibandToggle);
    // Boolean parameters are read as plain floats, so 0.5 is the line between off and on.
    ASSERT_GT (pagekit::plainValue (p.parameters, "scMulti"), 0.5f);
    expectMultibandView (true, "toggle on");
    editortest::clickCentre (page.multibandToggle);
    ASSERT_LT (pagekit::plainValue (p.parameters, "scMulti"), 0.5f);
    expectMultibandView (false, "toggle off");

    // A host write with no click must move both the toggle and the visible controls.
    pagekit::hostSets (p.parameters, "scMulti", 1.0f);
    EXPECT_TRUE (page.multibandToggle.getToggleState());
    expectMultibandView (true, "host on");
    pagekit::hostSets (p.parameters, "scMulti", 0.0f);
    expectMultibandView (false, "host off");

    // A list row that applies a multiband preset brings the bands back too.
    for (int r = 0; r < page.shaperList.numClassicRows(); ++r)
    {
        // The list acts on the mouse-up, so this single event stands for a click on row r. The
        // loop stops at the first classic row whose preset turns scMulti on; scMulti is 0 at this
        // point, so only such a row can pass the check below.
        page.shaperList.mouseUp (editortest::mouseAt (page.shaperList, page.shaperList.rowBounds (r).getCentre(),
                                                      {}, {}, false));
        if (pagekit::plainValue (p.parameters, "scMulti") > 0.5f)
            break;
    }
    expectMultibandView (true, "a multiband shape from the list");
}

TEST_F (SidechainPageFixture, TogglesWriteTheirParametersAsOneGesture)
{
    for (auto [toggle, id] : { std::pair { &page.onToggle, "scOn" }, std::pair { &page.followToggle, "scFollow" },
                               std::pair { &page.multibandToggle, "scMulti" } })
    {
        // The recorder watches one parameter at a time, so a click that also wrote another
        // parameter would not show up here.
        GestureRecorder recorder (*p.parameters.getParameter (id));
        const bool before = pagekit::plainValue (p.parameters, id) > 0.5f;
        editortest::clickCentre (*toggle);
        EXPECT_TRUE (recorder.isOneCompleteGesture()) << id << ": " << recorder.text();
        EXPECT_EQ (pagekit::plainValue (p.parameters, id) > 0.5f, ! before) << id;
    }
}

TEST_F (SidechainPageFixture, TheButtonsAndTheGridSetTheShapeEditor)
{
    pagekit::hostSets (p.parameters, "scMulti", 1.0f);
    // Tabs are chosen in the order 2, 0, 1 so that no case passes merely by starting from the
    // default tab.
    for (int band : { 2, 0, 1 })
    {
        selectTab (band);
        EXPECT_EQ (page.shaperEditor.selectedBand, band);
        EXPECT_EQ (page.activeBand(), band);
    }
    for (int tool : { 3, 1, 2, 0 })
    {
        editortest::clickCentre (page.toolButtons[(size_t) tool]);
        EXPECT_EQ (page.shaperEditor.tool, tool);
        // The tool buttons behave as a group: after each click only the chosen button is lit.
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ (page.toolButtons[(size_t) t].getToggleState(), t == tool);
    }
    EXPECT_EQ (page.shaperEditor.gridSteps, 16);
    EXPECT_EQ (page.gridCombo.combo.getText(), "1/16 cycle");
    for (const auto& [index, steps] : { std::pair { 0, 4 }, std::pair { 1, 8 }, std::pair { 3, 32 }, std::pair { 2, 16 } })
    {
        // Synchronous notification runs the combo's listener before the next line, with no message
        // loop. Combo indices 0 to 3 map to 4, 8, 16 and 32 steps, and index 2 comes last so the
        // default of 16 is restored.
        page.gridCombo.combo.setSelectedItemIndex (index, juce::sendNotificationSync);
        EXPECT_EQ (page.shaperEditor.gridSteps, steps) << index;
    }

    // SHAPES opens the overlay; a click in the editor closes it and the button follows.
    editortest::clickCentre (page.shapesButton);
    EXPECT_TRUE (page.shaperEditor.shapesOpen);
    // The click lands at (3, 3), inside the editor, away from the overlay's tiles.
    editortest::click (page.shaperEditor, { 3.0f, 3.0f });
    EXPECT_FALSE (page.shaperEditor.shapesOpen);
    EXPECT_FALSE (page.shapesButton.getToggleState());
    // Setting the flag directly leaves the button out of step until applyMenuItem reports a
    // change, so the next check shows that the report alone brings the button back in line.
    page.shaperEditor.shapesOpen = true;
    page.shaperEditor.applyMenuItem (0);
    EXPECT_TRUE (page.shapesButton.getToggleState()) << "a change report brings the button to the overlay's state";

    // The Rate combo is bound to "scLen": one choice, one host gesture.
    GestureRecorder rate (*p.parameters.getParameter ("scLen"));
    page.rateCombo.combo.setSelectedItemIndex (5, juce::sendNotificationSync);
    EXPECT_TRUE (rate.isOneCompleteGesture()) << rate.text();
    // The combo index and the parameter's plain value are the same number: index 5 gives 5, which
    // shows as "2 Bars".
    EXPECT_EQ ((int) pagekit::plainValue (p.parameters, "scLen"), 5);
    EXPECT_EQ (page.rateCombo.combo.getText(), "2 Bars");
}

TEST_F (SidechainPageFixture, InvertAndCopyActOnTheActiveBand)
{
    struct Case
    {
        bool multi;
        int tab, band;
    };
    // Each case is a mode, the tab clicked, and the band expected to react. In single-band mode
    // band 0 reacts even though tab 2 or 1 was clicked; in multiband mode the clicked tab decides.
    for (const Case c : { Case { false, 2, 0 }, Case { true, 2, 2 }, Case { true, 1, 1 }, Case { false, 1, 0 } })
    {
        // Multiband is turned on first so the tabs are visible to click, then set to the case's
        // mode.
        pagekit::hostSets (p.parameters, "scMulti", 1.0f);
        selectTab (c.tab);
        pagekit::hostSets (p.parameters, "scMulti", c.multi ? 1.0f : 0.0f);
        fillDistinct (p);
        // 3 marks the shape as coming from a preset; each edit below must clear the mark to -1.
        p.shaperPresetIndex = 3;
        const auto before = allBands (p);

        editortest::clickCentre (page.invertButton);
        // Only the active band becomes 1 - v. For example, a ramp point of 0.25 must read 0.75,
        // and the other bands must keep their values exactly.
        for (int b = 0; b < numBands; ++b)
            for (int i = 0; i < shapeSize; ++i)
                ASSERT_FLOAT_EQ (p.sidechainShapes[b][i].load(),
                                 b == c.band ? 1.0f - before[(size_t) b][(size_t) i] : before[(size_t) b][(size_t) i])
                    << "multi " << c.multi << " tab " << c.tab << " band " << b << " index " << i;
        EXPECT_EQ (p.shaperPresetIndex, -1);
        editortest::clickCentre (page.invertButton);
        // 1 - (1 - v) may round differently from v, so a tolerance of 1e-6 is used instead of
        // exact equality.
        for (int b = 0; b < numBands; ++b)
            for (int i = 0; i < shapeSize; ++i)
                ASSERT_NEAR (p.sidechainShapes[b][i].load(), before[(size_t) b][(size_t) i], 1e-6f) << "twice restores";

        // The mark is set again because the invert already cleared it, so the check below sees
        // COPY's own reset.
        p.shaperPresetIndex = 3;
        page.copyActiveBandToOthers();
        // Every band must equal the active band, and the active band itself must keep the values
        // it had before the inverts.
        for (int b = 0; b < numBands; ++b)
            EXPECT_EQ (band (p, b), band (p, c.band)) << "multi " << c.multi << " tab " << c.tab << " band " << b;
        for (int i = 0; i < shapeSize; ++i)
            ASSERT_NEAR (p.sidechainShapes[c.band][i].load(), before[(size_t) c.band][(size_t) i], 1e-6f) << i;
        EXPECT_EQ (p.shaperPresetIndex, -1);
    }
}

TEST_F (SidechainPageFixture, ToolbarButtonsGiveUpTheirWidthInOrder)
{
    pagekit::hostSets (p.parameters, "scMulti", 1.0f);
    struct Case
    {
        // contentWidth is the plot width; the page is set 330 px wider than that.
        int contentWidth;
        int invert, copy, save, grid, rate, shapes;
    };
    // Buttons are 2 px narrower than their slots; the left-hand slots need 670 px, the right 216.
    const Case cases[] = {
        { 886, 58, 102, 50, 90, 82, 62 }, { 856, 28, 102, 50, 90, 82, 62 }, { 826, 0, 102, 50, 90, 82, 62 },
        { 774, 0, 50, 50, 90, 82, 62 },   { 722, 0, 0, 50, 90, 82, 62 },     { 700, 0, 0, 28, 90, 82, 62 },
        { 670, 0, 0, 0, 90, 82, 62 },     { 620, 0, 0, 0, 40, 82, 62 },      { 578, 0, 0, 0, 0, 82, 62 },
        { 540, 0, 0, 0, 0, 48, 62 },      { 400, 0, 0, 0, 0, 0, 10 },        { 0, 0, 0, 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        page.setSize (330 + c.contentWidth, 600);
        // The content starts at x 320, the right side's x 310 plus its 10 px inset.
        const int x0 = 320;
        EXPECT_EQ (page.invertButton.getWidth(), c.invert) << c.contentWidth;
        EXPECT_EQ (page.copyButton.getWidth(), c.copy) << c.contentWidth;
        EXPECT_EQ (page.saveButton.getWidth(), c.save) << c.contentWidth;
        EXPECT_EQ (page.gridCombo.combo.getWidth(), c.grid) << c.contentWidth;
        EXPECT_EQ (page.rateCombo.combo.getWidth(), c.rate) << c.contentWidth;
        EXPECT_EQ (page.shapesButton.getWidth(), c.shapes) << c.contentWidth;
        if (c.save > 0)
        {
            // SAVE's right edge is one px inside the content's right edge, and this holds only
            // while SAVE has width.
            EXPECT_EQ (page.saveButton.getRight(), x0 + c.contentWidth - 1) << c.contentWidth;
        }
        if (c.copy > 0)
        {
            EXPECT_EQ (page.copyButton.getRight() + 2, page.saveButton.getX()) << c.contentWidth;
        }
        // However much the toolbar shrinks, the editor keeps the full content width, at y 60 and
        // 374 px tall.
        EXPECT_EQ (page.shaperEditor.getBounds(), juce::Rectangle<int> (x0, 60, c.contentWidth, 374)) << c.contentWidth;
    }

    // With multiband off COPY TO BANDS takes no room: INVERT sits beside SAVE.
    pagekit::hostSets (p.parameters, "scMulti", 0.0f);
    page.setSize (1400, 600);
    EXPECT_EQ (page.invertButton.getRight() + 2, page.saveButton.getX());
    // At 1400 px there is room for every button, so INVERT is back to its full 58 px.
    EXPECT_EQ (page.invertButton.getWidth(), 58);
}

TEST_F (SidechainPageFixture, APageUnder300PxGivesTheRightSideNoWidth)
{
    pagekit::hostSets (p.parameters, "scMulti", 1.0f);
    // 305 is included to show that a few px beyond the 300 px left panel still give the right side
    // no width.
    for (const int w : { 250, 300, 305 })
    {
        page.setSize (w, 500);
        EXPECT_EQ (page.sidechainPanel, juce::Rectangle<int> (0, 0, juce::jmin (w, 300), 500));
        // The list is inset 10 px on each side and starts at y 58; for example, at 500 px tall it
        // is 500 - 38 - 28 = 434 px high.
        EXPECT_EQ (page.shaperList.getBounds(), juce::Rectangle<int> (10, 58, juce::jmin (w, 300) - 20, 500 - 38 - 28));
        EXPECT_EQ (page.shapePanel.getWidth(), 0) << w;
        EXPECT_EQ (page.amountPanel.getWidth(), 0) << w;
        std::vector<juce::Component*> right { &page.shaperEditor, &page.shapesButton, &page.invertButton, &page.copyButton,
                                              &page.saveButton, &page.rateCombo.combo, &page.rateCombo.label,
                                              &page.gridCombo.combo, &page.multibandToggle, &page.followToggle,
                                              &page.lowSplitKnob.slider, &page.highSplitKnob.slider };
        for (auto& b : page.bandTabs)
            right.push_back (&b);
        for (auto& b : page.toolButtons)
            right.push_back (&b);
        for (auto& k : page.depthKnobs)
            right.push_back (&k.slider);
        for (auto* c : right)
            EXPECT_EQ (c->getWidth(), 0) << w << " " << c->getName() << " at x " << c->getX();
    }
}

TEST_F (SidechainPageFixture, TheAmountPanelLaysOutTogglesAndKnobCells)
{
    pagekit::hostSets (p.parameters, "scMulti", 1.0f);
    page.setSize (1200, 600);
    // Right side from x 310, 890 wide; AMOUNT & BANDS is its bottom 150 px.
    EXPECT_EQ (page.amountPanel, juce::Rectangle<int> (310, 450, 890, 150));
    EXPECT_EQ (page.shapePanel, juce::Rectangle<int> (310, 0, 890, 440));
    // Both toggles start at x 322 (310 + 12), are 290 px wide, and stack 24 px apart from y 480,
    // which is 30 px into the panel.
    EXPECT_EQ (page.multibandToggle.getBounds(), juce::Rectangle<int> (322, 480, 290, 24));
    EXPECT_EQ (page.followToggle.getBounds(), juce::Rectangle<int> (322, 504, 290, 24));
    // Strip: 866 - 290 - 12 = 564 px, cells of min(564 / 5, 110) = 110; the last one gets
    // what the 20 px gap leaves.
    const int stripX = 322 + 290 + 12;
    // The gap after the third cell gives 110 + 20 = 130 px between it and the fourth. The last
    // cell then gets 564 - 4 × 110 - 20 = 104 px.
    const int xs[] = { stripX, stripX + 110, stripX + 220, stripX + 350, stripX + 460 };
    const int widths[] = { 110, 110, 110, 110, 104 };
    const ui::LabelledKnob* knobs[] = { &page.depthKnobs[0], &page.depthKnobs[1], &page.depthKnobs[2],
                                        &page.lowSplitKnob, &page.highSplitKnob };
    for (int i = 0; i < 5; ++i)
    {
        // A 17 px label above a 95 px slider ends at y 592, 8 px above the panel's bottom.
        EXPECT_EQ (knobs[i]->label.getBounds(), juce::Rectangle<int> (xs[i], 480, widths[i], 17)) << i;
        EXPECT_EQ (knobs[i]->slider.getBounds(), juce::Rectangle<int> (xs[i], 497, widths[i], 95)) << i;
    }
    // Hidden knobs keep their slots.
    pagekit::hostSets (p.parameters, "scMulti", 0.0f);
    EXPECT_EQ (page.lowSplitKnob.slider.getX(), stripX + 350);
    auto& depth = page.depthKnobs[0].slider;
    // Depth shows as a rounded percentage, so a value of 0.5 reads "50%".
    EXPECT_EQ (depth.getTextFromValue (depth.getValue()), juce::String (juce::roundToInt (depth.getValue() * 100.0)) + "%");
    auto& split = page.lowSplitKnob.slider;
    EXPECT_EQ (split.getTextValueSuffix(), " Hz");
    EXPECT_TRUE (split.getTextFromValue (split.getValue()).endsWith (" Hz"));
}

TEST_F (SidechainPageFixture, SaveGoesThroughTheNameDialog)
{
    const auto folder = userFolder ("Sidechain");
    // An ASSERT inside this lambda leaves only the lambda, not the test, which keeps running. Each
    // call opens the dialog from SAVE, checks its title and the default name, types a name and
    // closes the dialog with Return or Escape.
    const auto answer = [this] (const juce::String& typed, bool escape)
    {
        editortest::clickCentre (page.saveButton);
        auto* dialog = testpump::openedAlert();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Save sidechain shape");
        EXPECT_EQ (dialog->getTextEditorContents ("name"), "My pump");
        dialog->getTextEditor ("name")->setText (typed, false);
        ASSERT_TRUE (testpump::answerWithKey (*dialog, juce::KeyPress (escape ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey)))
            << typed << ": the key never closed the dialog";
    };

    answer ("Pump One", false);
    // Return with a name writes that name plus .xml to the folder, closes every alert and adds the
    // row straight away.
    EXPECT_TRUE (folder.getChildFile ("Pump One.xml").existsAsFile());
    EXPECT_EQ (testpump::topAlert(), nullptr);
    EXPECT_EQ (page.shaperList.numRows(), 23) << "the list shows the new shape at once";

    // Escape discards the typed name, so no file is written.
    answer ("Never", true);
    EXPECT_FALSE (folder.getChildFile ("Never.xml").exists());
    EXPECT_EQ (testpump::topAlert(), nullptr);

    // A name made only of spaces is refused with an alert, and the row count stays at 23.
    answer ("   ", false);
    auto* alert = testpump::topAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Nothing was saved");
    testpump::closeAlerts();
    EXPECT_EQ (page.shaperList.numRows(), 23);

    // A file where the Sidechain folder belongs: nothing is written, the user is told.
    ASSERT_TRUE (folder.deleteRecursively());
    // A plain file in the folder's place makes the write fail; the check afterwards shows the file
    // was left untouched.
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    answer ("Pump Two", false);
    alert = testpump::topAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Nothing was saved");
    testpump::closeAlerts();
    EXPECT_TRUE (folder.existsAsFile());
    EXPECT_EQ (page.shaperList.numRows(), 23) << "the list stays as it was";
}

TEST (SidechainPageInWindow, TheWindowBuildsThePageButNeverShowsIt)
{
    LofterisAudioProcessor processor;
    LofterisAudioProcessorEditor editor (processor);
    // Tab 5 is the sidechain tab, which stays hidden while the page is built, parented and given
    // the pattern page's bounds.
    EXPECT_FALSE (editor.tabs[5].isVisible());
    EXPECT_EQ (editor.sidechainPage.getParentComponent(), &editor);
    EXPECT_FALSE (editor.sidechainPage.getBounds().isEmpty()) << "laid out like every page";
    EXPECT_EQ (editor.sidechainPage.getBounds(), editor.patternPage.getBounds());

    // The list mixes every valid index with -1, 7 and a direct request for 5; none of them makes
    // the page visible or current.
    for (const int page : { 0, 1, 2, 3, 4, 5, 6, -1, 7, 5 })
    {
        editor.showPage (page);
        EXPECT_FALSE (editor.sidechainPage.isVisible()) << page;
        EXPECT_NE (editor.getCurrentPage(), 5) << page;
    }
    for (const auto size : { juce::Point<int> (1600, 1000), juce::Point<int> (900, 600), juce::Point<int> (2400, 1500) })
    {
        editor.setSize (size.x, size.y);
        EXPECT_FALSE (editor.sidechainPage.isVisible()) << size.x;
        EXPECT_EQ (editor.sidechainPage.getBounds(), editor.patternPage.getBounds());
    }
    // Timer ticks are called directly, since no message loop runs in this test.
    for (int i = 0; i < 5; ++i)
        editor.timerCallback();
    EXPECT_FALSE (editor.sidechainPage.isVisible());
}

TEST_F (SidechainPageFixture, PaintsItsPanelsListAndShapeForALookByEye)
{
    ui::Look look;
    page.setLookAndFeel (&look);
    // Bands 1 and 2 keep whatever preset 0 gives them; band 0 is then set to 1.0 everywhere so the
    // plot draws a line along its top edge.
    for (int b = 0; b < numBands; ++b)
        fill (p, b, [] (int) { return 1.0f; });
    p.applySidechainPreset (0);
    for (int i = 0; i < shapeSize; ++i)
        p.sidechainShapes[0][i].store (1.0f);
    pagekit::hostSets (p.parameters, "scMulti", 0.0f);

    const auto snapshot = [this] (const juce::String& name)
    {
        // The image is saved under the test output folder for inspection by eye. FileOutputStream
        // appends to an existing file, so the stream is rewound and truncated first.
        auto shot = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
        const auto folder = juce::File (HOVREL_TEST_OUTPUT).getChildFile ("editor-snapshots");
        folder.createDirectory();
        if (juce::FileOutputStream out (folder.getChildFile (name + ".png")); out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (shot, out);
        }
        return shot;
    };
    const auto image = snapshot ("sidechain-page");

    // The full-volume line along the top of the plot, in the single-band colour.
    const auto plot = page.shaperEditor.getBounds().getPosition() + juce::Point<int> (12, 10);
    EXPECT_TRUE (editortest::near (image.getPixelAt (plot.x + 300, plot.y), juce::Colour (0xff3fd1ff), 12))
        << image.getPixelAt (plot.x + 300, plot.y).toDisplayString (true);
    // The SIDECHAIN panel's fill beside the list, and the highlighted first classic row.
    EXPECT_TRUE (editortest::near (image.getPixelAt (5, 300), ui::currentTheme()[1], 2));
    const auto row = page.shaperList.getBounds().getPosition() + page.shaperList.rowBounds (0).getCentre().toInt();
    const auto other = page.shaperList.getBounds().getPosition() + page.shaperList.rowBounds (1).getCentre().toInt();
    // The probe is 10 px in from the list's right edge, level with the centres of rows 0 and 1.
    EXPECT_NE (image.getPixelAt (page.shaperList.getRight() - 10, row.y),
               image.getPixelAt (page.shaperList.getRight() - 10, other.y)) << "row 0 is highlighted";

    // Multiband with the second band selected and the SHAPES overlay open.
    pagekit::hostSets (p.parameters, "scMulti", 1.0f);
    selectTab (1);
    editortest::clickCentre (page.shapesButton);
    const auto overlay = snapshot ("sidechain-page-multiband-shapes");
    const auto tile = page.shaperEditor.overlayTile (0);
    // The overlay tile's rectangle is in editor coordinates; the probe sits 3 px inside its left
    // edge and 5 px above its centre.
    const auto tileProbe = page.shaperEditor.getBounds().getPosition()
                         + juce::Point<int> ((int) tile.getX() + 3, (int) tile.getCentreY() - 5);
    EXPECT_TRUE (editortest::near (overlay.getPixelAt (tileProbe.x, tileProbe.y), ui::currentTheme()[1], 6));
    // look is a local that is destroyed when the body ends, before the fixture's page, so the page
    // must let go of it here.
    page.setLookAndFeel (nullptr);
}

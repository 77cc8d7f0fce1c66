// The PATTERN page's sequencer section: the mode buttons, the shift, the presets and the bars,
// refreshSeqMode, and that none of its components ever shows.
#include "../../EditorMouse.h"

#include "content/FactoryMelodies.h"
#include "content/SequenceRows.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/pages/pattern/ChopBigView.h"
#include "editor/pages/pattern/PatternPage.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <set>

using namespace editortest;

namespace
{
struct SeqSection : ::testing::Test
{
    LofterisAudioProcessor processor;
    // The processor is declared first, so it is built before the page that takes it.
    PatternPage page { processor };

    SeqSection() { page.setSize (1248, 716); }

    float param (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    // Copies every step out of its atomic so that a whole sequence can be compared in one
    // expectation.
    std::vector<int> steps() const
    {
        std::vector<int> v;
        for (const auto& s : processor.seqSteps)
            v.push_back (s.load());
        return v;
    }

    // Empty when no melody is installed, so the size checks below also cover the null case.
    std::vector<double> starts() const
    {
        std::vector<double> v;
        if (processor.notes != nullptr)
            for (const auto& n : processor.notes->notes)
                v.push_back (n.start);
        return v;
    }

    // Refreshing after installing the notes is what makes the bars combo and the preset list
    // follow the new melody; the bars test relies on it.
    void melody (int bars, std::vector<lft::Note> notes)
    {
        processor.setParam ("seqMode", 1.0f);
        processor.setNoteEvents ({ bars, std::move (notes) });
        page.refreshSeqMode();
    }

    // With sendNotificationSync the combo's change handler runs before the call returns, so its
    // effect can be checked on the next line.
    void chooseBars (int index) { page.barsCombo.combo.setSelectedItemIndex (index, juce::sendNotificationSync); }
    void choosePreset (int index) { page.seqPresetCombo.combo.setSelectedItemIndex (index, juce::sendNotificationSync); }

    // Counts the section's components that are visible; every test here expects zero.
    int shownSectionComponents()
    {
        int shown = 0;
        for (auto* c : page.seqSectionComponents())
            shown += c->isVisible() ? 1 : 0;
        return shown;
    }
};
} // namespace

TEST_F (SeqSection, ShiftMovesTheStepsWithinSeqLenAndTheMelodyAroundItsEnd)
{
    struct ShiftCase
    {
        juce::TextButton* button;
        std::vector<int> first4;
    };
    // With seqLen 4 only the first four steps rotate: left turns 0,3,7,12 into 3,7,12,0 and right
    // turns it into 12,0,3,7.
    const ShiftCase cases[] { { &page.shiftLeftButton, { 3, 7, 12, 0 } }, { &page.shiftRightButton, { 12, 0, 3, 7 } } };
    for (const auto& c : cases)
    {
        processor.setParam ("seqMode", 0.0f);
        processor.setParam ("seqLen", 4.0f);
        // The steps past seqLen are set to 5 so that the test can see they stay put.
        const int start[16] = { 0, 3, 7, 12, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5 };
        for (int i = 0; i < 16; ++i)
            processor.seqSteps[i].store (start[i]);
        // A preset index is set beforehand so the test can see the shift mark the row as no longer
        // a preset (-1).
        processor.seqPatternIndex = 4;

        press (*c.button);
        auto expected = c.first4;
        expected.resize (16, 5);
        EXPECT_EQ (steps(), expected) << c.button->getButtonText();
        EXPECT_EQ (processor.seqPatternIndex, -1);
    }

    // "seqLen" at its lowest, one step: nothing moves.
    processor.parameters.getParameter ("seqLen")->setValueNotifyingHost (0.0f);
    // The normalised value 0 is the lowest seqLen, so the loop is one step long and a rotation
    // leaves it unchanged.
    const auto before = steps();
    press (page.shiftRightButton);
    EXPECT_EQ (steps(), before);

    // A 1-bar melody spans 4 beats; the second note starts at 3.9, close to the end, so the shift
    // must wrap it.
    melody (1, { { 1.0, 0.5, 0 }, { 3.9, 0.05, 4 } });
    press (page.shiftRightButton);
    ASSERT_EQ (starts().size(), 2u);
    // One shift right moves each start by 0.25 beats: 1.0 becomes 1.25, and 3.9 becomes 4.15,
    // which wraps to 0.15 and now comes first.
    EXPECT_NEAR (starts()[0], 0.15, 1e-9);
    EXPECT_NEAR (starts()[1], 1.25, 1e-9);
    press (page.shiftLeftButton);
    press (page.shiftLeftButton);
    // Two shifts left take 0.5 beats off: 1.25 becomes 0.75, and 0.15 becomes -0.35, which wraps
    // to 3.65.
    EXPECT_NEAR (starts()[0], 0.75, 1e-9);
    EXPECT_NEAR (starts()[1], 3.65, 1e-9);

    // Without a melody the melody face's shift changes nothing.
    processor.setNotes (nullptr);
    press (page.shiftRightButton);
    EXPECT_EQ (processor.notes, nullptr);
}

TEST_F (SeqSection, BarsRepeatTheMelodyWholeAndCutItBack)
{
    struct BarsCase
    {
        const char* what;
        int fromBars;
        std::vector<int> chosen;  // combo indices, in turn
        int bars;
        std::vector<double> starts;
    };
    // Combo indices 0 to 3 stand for 1, 2, 4 and 8 bars. Only whole copies are added: 3 bars (12
    // beats) in 4 bars (16) leaves no room for a copy, while 8 bars (32) holds one copy at +12 but
    // not a second.
    const std::vector<BarsCase> cases {
        { "2 to 8 bars", 2, { 3 }, 8, { 1.0, 5.0, 9.0, 13.0, 17.0, 21.0, 25.0, 29.0 } },
        { "2 to 8 to 2 bars", 2, { 3, 1 }, 2, { 1.0, 5.0 } },
        { "3 to 4 bars: no copy", 3, { 2 }, 4, { 1.0, 5.0 } },
        { "3 to 8 bars: one copy", 3, { 3 }, 8, { 1.0, 5.0, 13.0, 17.0 } },
        { "the bars in force", 2, { 1 }, 2, { 1.0, 5.0 } },
    };
    for (const auto& c : cases)
    {
        melody (c.fromBars, { { 1.0, 0.5, 2 }, { 5.0, 1.0, 4 } });
        for (int index : c.chosen)
            chooseBars (index);
        ASSERT_NE (processor.notes, nullptr);
        EXPECT_EQ (processor.notes->bars, c.bars) << c.what;
        EXPECT_EQ (starts(), c.starts) << c.what;
    }

    // The combo follows the melody's bars when the section refreshes.
    const std::pair<int, int> shown[] { { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 2 }, { 7, 2 }, { 8, 3 } };
    // The combo shows the largest choice that does not exceed the melody's bars, so 3 bars shows 2
    // and 7 shows 4.
    for (auto [bars, index] : shown)
    {
        melody (bars, {});
        EXPECT_EQ (page.barsCombo.combo.getSelectedItemIndex(), index) << bars;
    }

    processor.setNotes (nullptr);
    // With no melody there is nothing to repeat or cut, and the notes stay null.
    chooseBars (3);
    EXPECT_EQ (processor.notes, nullptr);
}

TEST_F (SeqSection, ModeButtonsWriteModeAndOnAsOneGestureEach)
{
    for (auto [button, mode] : { std::pair { &page.midiButton, 1.0f }, std::pair { &page.stepsButton, 0.0f } })
    {
        // seqOn is reset first so that each press has to switch it on itself.
        processor.setParam ("seqOn", 0.0f);
        GestureRecorder modeGesture (*processor.parameters.getParameter ("seqMode")),
            onGesture (*processor.parameters.getParameter ("seqOn"));
        press (*button);
        EXPECT_EQ (param ("seqMode"), mode);
        EXPECT_EQ (param ("seqOn"), 1.0f);
        EXPECT_TRUE (modeGesture.isOneCompleteGesture()) << modeGesture.text();
        EXPECT_TRUE (onGesture.isOneCompleteGesture()) << onGesture.text();
        // Exactly one of the two toggles is lit, and it matches the mode just written.
        EXPECT_EQ (page.midiButton.getToggleState(), mode == 1.0f);
        EXPECT_EQ (page.stepsButton.getToggleState(), mode == 0.0f);
    }
}

TEST_F (SeqSection, RefreshSeqModeShowsTheFacesListsAndEdited)
{
    processor.setParam ("seqMode", 1.0f);
    processor.applyMelodyPreset (3);
    page.refreshSeqMode();
    auto& combo = page.seqPresetCombo.combo;
    EXPECT_EQ (combo.getNumItems(), melodyPresetNames().size());
    EXPECT_EQ (combo.getItemText (0), "Minor Hook");
    EXPECT_EQ (combo.getSelectedItemIndex(), 3);
    EXPECT_EQ (page.seqPresetCombo.label.getText(), "Melody");

    // A melodyIndex of -1 leaves the combo with no selection, so it shows its placeholder text.
    processor.melodyIndex = -1;
    page.refreshSeqMode();
    EXPECT_EQ (combo.getSelectedItemIndex(), -1);
    EXPECT_TRUE (combo.getText().isEmpty());
    EXPECT_EQ (combo.getTextWhenNothingSelected(), "edited");

    // In sequence mode the same combo lists the pattern rows and selects seqPatternIndex.
    processor.setParam ("seqMode", 0.0f);
    processor.applySeqPreset (7);
    page.refreshSeqMode();
    EXPECT_EQ (combo.getNumItems(), melodyPatternNames().size());
    EXPECT_EQ (combo.getItemText (1), "Fixed Note");
    EXPECT_EQ (combo.getSelectedItemIndex(), 7);
    EXPECT_EQ (page.seqPresetCombo.label.getText(), "Sequence");
    EXPECT_FALSE (page.midiButton.getToggleState());
    EXPECT_TRUE (page.stepsButton.getToggleState());
}

TEST_F (SeqSection, APresetChangeAppliesOnceAndTheOneInForceOnlyRepaints)
{
    // Sequence face: a new row switches the sequencer on as one gesture.
    processor.setParam ("seqMode", 0.0f);
    processor.setParam ("seqOn", 0.0f);
    page.refreshSeqMode();
    {
        GestureRecorder on (*processor.parameters.getParameter ("seqOn"));
        choosePreset (4);
        EXPECT_TRUE (on.isOneCompleteGesture()) << on.text();
    }
    EXPECT_EQ (processor.seqPatternIndex, 4);
    EXPECT_EQ (param ("seqOn"), 1.0f);
    // The chosen row is copied into all 16 steps.
    const auto row = seqPatternRow (4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (processor.seqSteps[i].load(), row[(size_t) i]);

    // The same row again: a step edited behind its back stays.
    processor.seqSteps[0].store (11);
    // The selection is moved away silently, so that choosing 4 again is a real change that reaches
    // the handler; because 4 is still the row in force, the step edited by hand is kept.
    page.seqPresetCombo.combo.setSelectedItemIndex (0, juce::dontSendNotification);
    choosePreset (4);
    EXPECT_EQ (processor.seqSteps[0].load(), 11);

    // Melody face: the factory melody, not marked as edited.
    processor.setParam ("seqMode", 1.0f);
    processor.setParam ("seqOn", 0.0f);
    page.refreshSeqMode();
    {
        GestureRecorder on (*processor.parameters.getParameter ("seqOn"));
        choosePreset (2);
        EXPECT_TRUE (on.isOneCompleteGesture()) << on.text();
    }
    EXPECT_EQ (processor.melodyIndex, 2);
    ASSERT_NE (processor.notes, nullptr);
    EXPECT_EQ (processor.notes->notes.size(), melodyPattern (2).notes.size());
    // The note pointer is kept so the test can tell a repeated choice from one that installs the
    // melody again.
    const auto applied = processor.notes;
    page.seqPresetCombo.combo.setSelectedItemIndex (0, juce::dontSendNotification);
    choosePreset (2);
    EXPECT_EQ (processor.notes, applied);

    // No selection changes nothing.
    page.seqPresetCombo.combo.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (processor.notes, applied);
}

TEST_F (SeqSection, NoneOfTheEighteenEverShows)
{
    const auto all = page.seqSectionComponents();
    // The set drops duplicates, so 18 distinct components are required.
    EXPECT_EQ (std::set<juce::Component*> (all.begin(), all.end()).size(), 18u);
    for (auto* c : all)
        EXPECT_EQ (c->getParentComponent(), &page);
    EXPECT_EQ (shownSectionComponents(), 0);

    // The sizes include zero and a size smaller than the page's usual layout; the roll's grid has
    // to keep 0.25 through each relayout.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (250, 100), juce::Point<int> (1888, 1184), juce::Point<int> (1168, 660) })
    {
        page.setSize (size.x, size.y);
        EXPECT_EQ (shownSectionComponents(), 0) << size.x;
        EXPECT_EQ (page.seqEditor.grid, 0.25);
    }
    for (float mode : { 1.0f, 0.0f, 1.0f })
    {
        processor.setParam ("seqMode", mode);
        page.refreshSeqMode();
        EXPECT_EQ (shownSectionComponents(), 0) << mode;
    }

    // The section lies in the panel that has no width, at the page's right edge.
    EXPECT_EQ (page.seqPanel.getWidth(), 0);
    EXPECT_EQ (page.seqEditor.getWidth(), 0);
    // The roll sits 28 px below the panel's top and is 34 px shorter than the panel.
    EXPECT_EQ (page.seqEditor.getY(), page.seqPanel.getY() + 28);
    EXPECT_EQ (page.seqEditor.getHeight(), page.seqPanel.getHeight() - 34);

    // A roll edit tells the page, which refreshes the section.
    page.seqEditor.grid = 1.0;
    // The page's own handler is called directly, as though the roll had reported an edit.
    page.seqEditor.onChange();
    EXPECT_EQ (shownSectionComponents(), 0);
    EXPECT_EQ (page.dragMidi.getText(), "DRAG MIDI");
    EXPECT_FALSE (page.dragMidi.isHitPattern());
    EXPECT_EQ (page.dragMidi.getTooltip(), "Drag the sequence into your DAW as a MIDI clip (root = C3)");
    // The paramId properties tie these controls to the seqOn and seqLen parameters.
    EXPECT_EQ (page.seqOnToggle.getProperties()["paramId"].toString(), "seqOn");
    EXPECT_EQ (page.seqLenKnob.slider.getProperties()["paramId"].toString(), "seqLen");
}

TEST (SeqSectionInEditor, HiddenAfterShowPageAndResizesAtBothLimits)
{
    LofterisAudioProcessor processor;
    LofterisAudioProcessorEditor editor (processor);
    auto& page = editor.patternPage;
    auto shown = [&page]
    {
        int n = 0;
        for (auto* c : page.seqSectionComponents())
            n += c->isVisible() ? 1 : 0;
        return n;
    };
    for (float mode : { 0.0f, 1.0f })
    {
        processor.setParam ("seqMode", mode);
        // Page 1 is the pattern page; showing it must not reveal the section in either mode.
        editor.showPage (1);
        EXPECT_TRUE (page.isVisible());
        EXPECT_EQ (shown(), 0) << mode;
        for (auto size : { juce::Point<int> (1200, 760), juce::Point<int> (1920, 1300) })
        {
            editor.setSize (size.x, size.y);
            EXPECT_EQ (shown(), 0) << size.x;
        }
    }
}

// The big window's hidden roll: the real editor, on the window's snap grid, laid out in its strip
// and reporting its edits through the view.
TEST (SeqInBigView, TheHiddenRollFollowsTheGridAndReports)
{
    LofterisAudioProcessor processor;
    ChopBigView view (processor);
    view.setSize (1000, 600);
    int changes = 0;
    view.onChange = [&changes] { ++changes; };

    EXPECT_EQ (view.seqEditor.getParentComponent(), &view);
    EXPECT_FALSE (view.seqEditor.isVisible());
    EXPECT_EQ (view.seqEditor.grid, 0.25);
    // In a 1000 x 600 view the area is inset by 10 px at the sides and the bottom and by 20 px at
    // the top; the roll sits 12 px in from the sides and 66 px down, and is 74 px shorter than the
    // area.
    EXPECT_EQ (view.seqArea, juce::Rectangle<int> (10, 20, 980, 570));
    EXPECT_EQ (view.seqEditor.getBounds(), juce::Rectangle<int> (22, 86, 956, 496));

    // Each pair is a grid combo index and the snap it gives in beats.
    const std::pair<int, double> grids[] { { 0, 1.0 }, { 2, 1.0 / 3.0 }, { 5, 0.125 }, { 3, 0.25 } };
    for (auto [index, beats] : grids)
    {
        view.gridBox.setSelectedItemIndex (index, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (view.seqEditor.grid, beats) << index;
    }

    // A melody drawn in the hidden roll reaches the window's owner.
    processor.setParam ("seqMode", 1.0f);
    processor.setNoteEvents ({ 1, {} });
    // A click in the centre of an empty 1-bar roll draws one note.
    const auto at = view.seqEditor.getLocalBounds().getCentre().toFloat();
    editortest::click (view.seqEditor, at);
    ASSERT_NE (processor.notes, nullptr);
    EXPECT_EQ (processor.notes->notes.size(), 1u);
    // The press and the release report separately, so two calls reach the view's owner, even
    // though the roll stays hidden.
    EXPECT_EQ (changes, 2);  // the new note, then the release
    EXPECT_FALSE (view.seqEditor.isVisible());
}

/*
 * Builds, lays out and drives the sequencer section of the pattern page: the roll editor, its MIDI
 * drag source, the Steps/MIDI mode buttons, the preset and bars combos, the shift buttons and the
 * Steps knob. The setUp functions wire each control once. The callbacks change either the
 * processor's step sequence or its note events (melody mode) and then repaint the roll.
 * refreshSeqMode makes the buttons, the combo items and the visible controls follow the editor's
 * mode. layOutSeqSection places a header row built right to left and a column of controls to the
 * left of the roll.
 */
#include "editor/pages/pattern/PatternPage.h"

#include "content/FactoryMelodies.h"
#include "content/SequenceRows.h"
#include "editor/GestureScope.h"
#include "editor/ParameterBinding.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shared radio group id, so that switching on Steps or MIDI switches the other one off.
constexpr int pageSeqModeRadioGroup = 41;
// Bar counts offered by barsCombo, index for index with its items "1", "2", "4", "8".
constexpr int melodyBarChoices[] = { 1, 2, 4, 8 };
// Turns a melody's bar count into its loop length in beats.
constexpr double seqSectionBeatsPerBar = 4.0;
constexpr double seqShiftBeats = 0.25;  // one sequencer step
constexpr double seqSectionGrid = 0.25;

// Rounds a bar count down to the nearest offered choice: 3 bars gives index 1 ("2"), 16 gives 3,
// and 0 or a negative count gives 0.
int barsChoiceIndex (int bars) { return bars >= 8 ? 3 : (bars >= 4 ? 2 : (bars >= 2 ? 1 : 0)); }

// Lays slots from a right edge leftwards, each min(n, what is left) wide, never past a left limit.
struct SeqHeaderRow
{
    // Each take moves right leftwards; left is the limit it never passes.
    int right, left, y, height;

    // Example: with right 300 and left 250, take (52) returns x 250 and width 50 and moves right
    // to 250, so the next take returns width 0.
    juce::Rectangle<int> take (int n)
    {
        // The outer max keeps the width at 0 when right has already reached or passed left.
        const int w = std::max (std::min (n, right - left), 0);
        right -= w;
        return { right, y, w, height };
    }
};

// Rows from the top of an area, each min(n, what remains) high.
struct SeqColumn
{
    juce::Rectangle<int> area;

    // Once the height is used up, further rows are zero high.
    juce::Rectangle<int> take (int n) { return area.removeFromTop (std::max (std::min (n, area.getHeight()), 0)); }
};

juce::Rectangle<int> narrowedByOne (juce::Rectangle<int> r)
{
    // Insets one pixel on each side; a width of 2 or less gives an empty rectangle.
    return { r.getX() + 1, r.getY(), std::max (r.getWidth() - 2, 0), r.getHeight() };
}
} // namespace

void PatternPage::setUpSeqRollAndDrag()
{
    addAndMakeVisible (seqEditor);
    addAndMakeVisible (dragMidi);
    dragMidi.setTooltip ("Drag the sequence into your DAW as a MIDI clip (root = C3)");
    // Any change made in the roll re-runs refreshSeqMode, so the mode buttons and the preset combo
    // follow the roll.
    seqEditor.onChange = [this] { refreshSeqMode(); };
}

void PatternPage::setUpSeqSection()
{
    auto& state = processor.parameters;
    stepsButton.setTooltip ("A note on every 1/16 step that has a hit");
    midiButton.setTooltip ("Free notes like a piano roll: the hits only sound inside a note and take its pitch, every note start plays");
    for (auto* b : { &stepsButton, &midiButton })
    {
        b->setClickingTogglesState (true);
        b->setRadioGroupId (pageSeqModeRadioGroup);
    }
    // Steps is mode 0 and MIDI is mode 1, as passed to seqEditor.chooseMode.
    stepsButton.onClick = [this] { setSeqMode (0); };
    midiButton.onClick = [this] { setSeqMode (1); };

    shiftLeftButton.setTooltip ("Move the whole sequence one step earlier");
    shiftRightButton.setTooltip ("Move the whole sequence one step later");
    shiftLeftButton.onClick = [this] { shiftSequence (-1); };
    shiftRightButton.onClick = [this] { shiftSequence (1); };

    bigButton.setTooltip ("Bigger roll (the whole page) / back");
    bigButton.onClick = [this] { openBig(); };

    setUpMidiButtons();

    for (auto* b : { &stepsButton, &midiButton, &shiftLeftButton, &shiftRightButton, &importButton, &bigButton, &captureButton,
                     &patternFromMidiButton, &midiFromPatternButton })
        addAndMakeVisible (*b);

    // Starts with the step pattern names; refreshSeqMode swaps in the melody preset names while
    // the roll is in melody mode.
    ui::setUpLabelledCombo (*this, seqPresetCombo, state, "Sequence", melodyPatternNames(), nullptr);
    // Shown while no item is selected, which refreshSeqMode arranges when the processor's preset
    // index is negative.
    seqPresetCombo.combo.setTextWhenNothingSelected ("edited");
    seqPresetCombo.combo.onChange = [this] { seqPresetChanged(); };
    ui::setUpLabelledCombo (*this, barsCombo, state, "Bars", { "1", "2", "4", "8" }, nullptr);
    barsCombo.combo.onChange = [this] { melodyBarsChanged(); };
}

void PatternPage::setUpSeqStepsAndOn()
{
    ui::bindKnob (*this, seqLenKnob, processor.parameters, "seqLen", "Steps", laneIndex::pitch);

    addAndMakeVisible (seqOnToggle);
    seqOnAttachment = ui::attachButton (processor.parameters, "seqOn", seqOnToggle);
    // Repaints the roll so that it shows the new on or off state.
    seqOnToggle.onClick = [this] { seqEditor.repaint(); };
}

std::array<juce::Component*, PatternPage::numSeqSectionComponents> PatternPage::seqSectionComponents()
{
    // All 18 section controls. hideSeqSection hides each of them.
    return { &seqEditor,       &dragMidi,         &bigButton,          &importButton,       &shiftLeftButton,
             &shiftRightButton, &seqOnToggle,     &stepsButton,        &midiButton,         &seqPresetCombo.combo,
             &seqPresetCombo.label, &barsCombo.combo, &barsCombo.label, &captureButton,    &patternFromMidiButton,
             &midiFromPatternButton, &seqLenKnob.slider, &seqLenKnob.label };
}

void PatternPage::hideSeqSection()
{
    for (auto* c : seqSectionComponents())
        c->setVisible (false);
}

void PatternPage::setSeqMode (int mode)
{
    seqEditor.chooseMode (mode);
    // Refreshed here as well, so the buttons and the combo match the mode that was just chosen.
    refreshSeqMode();
}

void PatternPage::shiftSequence (int delta)
{
    if (seqEditor.isMelodyMode())
    {
        if (const auto melody = processor.notes)
        {
            auto copy = *melody;
            // A melody with 0 bars still counts as one bar, which keeps fmod away from a zero
            // divisor.
            const double length = std::max ((int) copy.bars, 1) * seqSectionBeatsPerBar;
            for (auto& note : copy.notes)
                note.start = std::fmod (note.start + seqShiftBeats * delta + length, length);
            // Each note is moved on a copy, and the whole copy is handed to the processor in one
            // call.
            processor.setNoteEvents (std::move (copy));
        }
    }
    else
    {
        processor.rotateSeqSteps (delta);
    }
    seqEditor.repaint();
}

void PatternPage::seqPresetChanged()
{
    const int n = seqPresetCombo.combo.getSelectedItemIndex();
    // A negative index means nothing is selected (the "edited" text), so no preset is applied.
    if (n >= 0)
    {
        // The preset switches the sequencer on (or off for "Off"): one host gesture.
        const ui::GestureScope gesture (processor);
        if (seqEditor.isMelodyMode())
        {
            // Picking the preset that is already current does not apply it again.
            if (n != processor.melodyIndex)
                processor.applyMelodyPreset (n);
        }
        else if (n != processor.seqPatternIndex)
        {
            processor.applySeqPreset (n);
        }
    }
    seqEditor.repaint();
}

void PatternPage::melodyBarsChanged()
{
    if (const auto melody = processor.notes)
    {
        // The clamp turns -1 (nothing selected) into the first choice, 1 bar.
        const int c = melodyBarChoices[std::clamp (barsCombo.combo.getSelectedItemIndex(), 0, 3)];
        // A stored count of 0 counts as 1 bar, so that c / d below never divides by zero.
        const int d = std::max ((int) melody->bars, 1);
        if (c != melody->bars)
        {
            auto copy = *melody;
            // Growing repeats the melody as often as it fits whole; shrinking cuts it.
            for (int i = 1; d < c && i < c / d; ++i)
                for (auto note : melody->notes)
                {
                    // Copy i sits i whole melody lengths later. Example: going from 2 to 8 bars
                    // adds copies at beats 8, 16 and 24. The loop reads melody->notes and not
                    // copy, so appended notes are never copied again. When shrinking, only the bar
                    // count changes.
                    note.start += i * d * seqSectionBeatsPerBar;
                    copy.notes.push_back (note);
                }
            copy.bars = c;
            processor.setNoteEvents (std::move (copy));
        }
    }
    seqEditor.repaint();
}

void PatternPage::refreshSeqMode()
{
    const bool melody = seqEditor.isMelodyMode();
    stepsButton.setToggleState (! melody, juce::dontSendNotification);
    midiButton.setToggleState (melody, juce::dontSendNotification);

    auto& combo = seqPresetCombo.combo;
    const auto names = melody ? melodyPresetNames() : melodyPatternNames();
    // Rebuilds the items only when their count or first name differs, so an unchanged list keeps
    // its state.
    if (combo.getNumItems() != names.size() || combo.getItemText (0) != names[0])
    {
        combo.clear (juce::dontSendNotification);
        combo.addItemList (names, 1);
    }
    // A negative index means the sequence no longer matches a preset. Item ids start at 1, so
    // selecting id 0 clears the selection and the combo shows "edited".
    const int index = melody ? processor.melodyIndex : processor.seqPatternIndex;
    if (index >= 0)
        combo.setSelectedItemIndex (index, juce::dontSendNotification);
    else
        combo.setSelectedId (0, juce::dontSendNotification);
    seqPresetCombo.label.setText (melody ? "Melody" : "Sequence", juce::dontSendNotification);

    // The bars, capture and MIDI conversion controls exist only in melody mode; the Steps knob
    // takes their place in steps mode.
    for (auto* c : std::initializer_list<juce::Component*> { &barsCombo.combo, &barsCombo.label, &captureButton,
                                                             &patternFromMidiButton, &midiFromPatternButton })
        c->setVisible (melody);
    seqLenKnob.slider.setVisible (! melody);
    seqLenKnob.label.setVisible (! melody);

    if (const auto notes = processor.notes)
        barsCombo.combo.setSelectedItemIndex (barsChoiceIndex (notes->bars), juce::dontSendNotification);

    // Hides every section control, including those whose visibility was just set.
    hideSeqSection();
    seqEditor.repaint();
}

void PatternPage::layOutSeqSection()
{
    const auto p = seqPanel;
    // Inner area: 10 px in from each side, 28 px below the top, 6 px above the bottom, clamped at
    // 0.
    const juce::Rectangle<int> inner (p.getX() + 10, p.getY() + 28, std::max (p.getWidth() - 20, 0), std::max (p.getHeight() - 34, 0));

    // The header runs from 12 px inside the right edge leftwards, down to 12 px plus half the
    // width or 330 px, whichever is less. Example: a width of 800 gives a right edge at x + 788
    // and a left limit at x + 342.
    SeqHeaderRow header { p.getX() + 12 + std::max (p.getWidth() - 24, 0), p.getX() + 12 + std::min (330, p.getWidth() / 2),
                          p.getY() + 4, std::max (std::min (20, p.getHeight() - 8), 0) };
    // On a very narrow panel the left limit would pass the right edge; this clamp makes every slot
    // zero wide instead.
    header.left = std::min (header.left, header.right);
    bigButton.setBounds (narrowedByOne (header.take (52)));
    // A 4 px gap. The order right to left is big, drag, import, then the two shift buttons.
    header.take (4);
    dragMidi.setBounds (narrowedByOne (header.take (78)));
    header.take (4);
    importButton.setBounds (narrowedByOne (header.take (60)));
    header.take (4);
    shiftRightButton.setBounds (narrowedByOne (header.take (22)));
    shiftLeftButton.setBounds (narrowedByOne (header.take (22)));

    // The control column is 124 px wide, or less when the inner area is narrower.
    const int c = std::min (124, inner.getWidth());
    SeqColumn column { inner.withWidth (c) };
    seqOnToggle.setBounds (column.take (22));
    auto modeRow = column.take (24);
    const int half = modeRow.getWidth() / 2;
    stepsButton.setBounds (narrowedByOne (modeRow.withWidth (half)));
    midiButton.setBounds (narrowedByOne (modeRow.withTrimmedLeft (half)));
    column.take (4);
    seqPresetCombo.label.setBounds (column.take (16));
    seqPresetCombo.combo.setBounds (column.take (24));
    column.take (4);

    // The Steps knob stands where the Bars rows go (each face shows one of them).
    const auto knobArea = column.area.withHeight (std::min (84, column.area.getHeight()));
    // A 17 px label on top, with the slider below it.
    const int labelRows = std::min (17, knobArea.getHeight());
    seqLenKnob.label.setBounds (knobArea.withHeight (labelRows));
    seqLenKnob.slider.setBounds (knobArea.withTrimmedTop (labelRows));

    barsCombo.label.setBounds (column.take (16));
    barsCombo.combo.setBounds (column.take (24));
    for (auto* b : { &captureButton, &patternFromMidiButton, &midiFromPatternButton })
    {
        column.take (4);
        b->setBounds (column.take (22));
    }

    // The roll starts 6 px right of the column, or less when the area has no room; its width is
    // clamped at 0.
    const int rollX = inner.getX() + c + std::min (6, inner.getWidth() - c);
    seqEditor.setBounds (rollX, inner.getY(), std::max (inner.getRight() - rollX, 0), inner.getHeight());

    seqEditor.grid = seqSectionGrid;
    hideSeqSection();
}

#pragma once

#include "editor/KnobKit.h"
#include "editor/TimedCallback.h"
#include "editor/pages/pattern/DragMidiButton.h"
#include "editor/pages/pattern/HitGrid.h"
#include "editor/pages/pattern/RateLane.h"
#include "editor/pages/pattern/SeqEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class LofterisAudioProcessor;
class ChopBigWindow;

// The page behind the PATTERN tab: the pattern and length with their locks, the paint grid,
// swing, the pattern actions, the hit envelope (PATTERN panel), the hit grid with its bar pages
// (HITS) and the hit-rate lane with its tools (RATE PATTERN). It also builds, wires and lays out
// a sequencer section (the step sequencer and melody roll, its mode, presets, MIDI capture,
// import, conversion and drag-out) and keeps all of it hidden. It keeps no model: every control
// reads or writes the processor, and refresh() re-reads what changed elsewhere. Message thread.
class PatternPage : public juce::Component
{
public:
    explicit PatternPage (LofterisAudioProcessor& processor);
    ~PatternPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    // Brings the page in line with the processor after a change made elsewhere.
    void refresh();
    // Sets the page's two Lock toggles from the processor's lock groups.
    void refreshLocks();
    // The hit menu over target, on the hit grid's paint grid.
    void showPatternMenu (juce::Component* target);
    // Opens the big hit-pattern editor, or brings the open one to the front.
    void openBig();
    void drawHitEnvelope (juce::Graphics& g) const;

    // The sequencer section. setSeqMode switches the face (0 steps, 1 melody) and the sequencer
    // on; shiftSequence moves the steps or the melody one step (delta -1 or +1); refreshSeqMode
    // re-reads the section from the processor and hides it again.
    void setSeqMode (int mode);
    void shiftSequence (int delta);
    void refreshSeqMode();
    // The capture timer's tick: shows the recording and takes a finished capture as the melody.
    void pollCapture();

    // While the host plays (and once when it stops) the editor's timer moves the play heads of
    // the grid and the lane, repaints where each was drawn and where it stands now, and repaints
    // the hit-rate lane when what it draws from changed: the picture of a whole-page repaint at a
    // fraction of its cost.
    void repaintPlayheads();
    // The heads' moves of one such tick, and the strips they ask for in page coordinates, for a
    // caller that repaints them itself.
    std::vector<juce::Rectangle<int>> playheadRepaintAreas();

    // The paint grid choices ("1/4" .. "1/16 triplet") and their length in beats.
    static const juce::StringArray& gridNames();
    static double gridBeats (int index);
    static constexpr int defaultGridIndex = 2;
    // Knob texts: times in milliseconds, and hit rates (synced division or hits per second).
    static juce::String timeText (double milliseconds);
    static juce::String rateText (double value, bool sync);
    // The widths of the attack, decay, sustain and release parts of the envelope drawing; the
    // sustain part stands for a fixed time.
    static std::array<float, 4> envelopeSegments (float attackMs, float decayMs, float releaseMs, float width);
    static constexpr float sustainDrawnMs = 120.0f;

    // A Lock toggle changed a lock group: the window refreshes what else shows the locks.
    std::function<void()> onLocksChanged;

    HitGrid hitGrid;

private:
    LofterisAudioProcessor& processor;

public:
    RateLane rateLane;
    SeqEditor seqEditor { processor };
    DragMidiButton dragMidi { processor, false, "DRAG MIDI" };

    ui::LabelledCombo patternCombo, lengthCombo, gridCombo;
    ui::KnobSlider swingSlider;
    juce::ComboBox swingGridCombo;
    std::unique_ptr<ui::Apvts::SliderAttachment> swingAttachment;
    std::unique_ptr<ui::Apvts::ComboBoxAttachment> swingGridAttachment;

    // Dry/Wet, Attack, Decay, Sustain, Release of the hit envelope, and the two rate knobs that
    // are built and bound but never shown.
    enum EnvelopeKnob
    {
        dryWet,
        attack,
        decay,
        sustain,
        release,
        numEnvelopeKnobs
    };
    std::array<ui::LabelledKnob, numEnvelopeKnobs> envelopeKnobs;
    ui::LabelledKnob rateFromKnob, rateToKnob;
    juce::Rectangle<int> envelopeArea, envelopeLabelArea;

    juce::ToggleButton syncToggle, patternLock, lengthLock;
    juce::TextButton useRateButton { "USE RATE PATTERN" }, resetButton { "RESET TO PATTERN" }, fillAllButton { "FILL ALL" },
        oneLongHitButton { "ONE LONG HIT (PADS)" }, myPatternsButton { "MY PATTERNS" }, toolButton { "POINTS" },
        flatButton { "FLAT 1/8" };
    std::array<juce::TextButton, 4> pageButtons;
    std::unique_ptr<ui::Apvts::ButtonAttachment> syncAttachment;
    // The big hit-pattern editor while it is open; the page deletes it before anything else.
    std::unique_ptr<ChopBigWindow> bigWindow;

    // The sequencer section's other controls; all of them stay hidden.
    ui::LabelledCombo seqPresetCombo, barsCombo;
    juce::TextButton stepsButton { "STEPS" }, midiButton { "MIDI" }, shiftLeftButton { "<" }, shiftRightButton { ">" },
        importButton { "IMPORT" }, bigButton { "BIG" }, captureButton { "CAPTURE" }, patternFromMidiButton { "PATTERN = MIDI" },
        midiFromPatternButton { "MIDI = PATTERN" };
    ui::LabelledKnob seqLenKnob;
    juce::ToggleButton seqOnToggle { "On" };
    std::unique_ptr<ui::Apvts::ButtonAttachment> seqOnAttachment;
    static constexpr int numSeqSectionComponents = 18;
    std::array<juce::Component*, numSeqSectionComponents> seqSectionComponents();

    // Opens the IMPORT chooser and calls done with the chosen file (none when cancelled) once it
    // closes. The default launches it asynchronously (zenity, kdialog or JUCE's own window);
    // tests answer it themselves.
    std::function<void (juce::FileChooser&, std::function<void (const juce::File& chosen)> done)> launchChooser;
    // Declared after the components, so both go before them: the chooser (closing it) and the
    // capture timer (stopping it).
    std::unique_ptr<juce::FileChooser> chooser;
    ui::TimedCallback captureTimer;

    juce::Rectangle<int> patternPanel, hitsPanel, ratePanel, seqPanel;

    static constexpr int pageButtonRadioGroup = 31;
    static constexpr int envelopeMinRoom = 120;

private:
    void setUpSwing();
    void setUpRateKnobs();
    void setUpActionButtons();
    void setUpEnvelopeKnobs();
    void setUpRateTools();
    void setUpLocksAndPages();
    void refreshRateKnobTexts();
    void layOutPatternPanel();
    void layOutEnvelope (juce::Rectangle<int> area);
    void layOutHitsPanel();
    void layOutRatePanel();
    void refreshOpenBigWindow();
    void retakePlayheads();

    void setUpSeqRollAndDrag();
    void setUpSeqSection();
    void setUpSeqStepsAndOn();
    void setUpMidiButtons();
    void seqPresetChanged();
    void melodyBarsChanged();
    void hideSeqSection();
    void layOutSeqSection();
    void captureClicked();
    void importClicked();
    void importChosen (const juce::File& file);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternPage)
};

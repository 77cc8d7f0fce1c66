#pragma once

#include "editor/BomberRow.h"
#include "editor/DragOutButton.h"
#include "editor/EditorLayout.h"
#include "editor/KnobKit.h"
#include "editor/Look.h"
#include "editor/MidiLearnMenu.h"
#include "editor/PresetBar.h"
#include "editor/RefreshTick.h"
#include "editor/build/CurveEditor.h"
#include "editor/build/LaneBar.h"
#include "editor/build/SampleSlots.h"
#include "editor/pages/energy/DjAnimation.h"
#include "editor/pages/fx/FxSetupPage.h"
#include "editor/pages/lfo/LfoPage.h"
#include "editor/pages/mod/ModPage.h"
#include "editor/pages/pattern/DragMidiButton.h"
#include "editor/pages/pattern/PatternPage.h"
#include "editor/pages/setup/SetupPage.h"
#include "editor/pages/sidechain/SidechainPage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class LofterisAudioProcessor;

// A lane's switch is on: the build line's `masterOn`, the "on_" switch of lanes 1..10 and 14,
// the rate pattern for the hit-rate lane; lanes without a switch count as on.
bool isLaneOn (const LofterisAudioProcessor& p, int lane);
bool isMasterOn (const LofterisAudioProcessor& p);

// The plug-in's window. It owns every page and widget, reads and edits the model only through
// the processor's public operations, and learns of changes by polling the processor's change
// counters every 33 ms (it takes no lock; the processor never calls it).
class LofterisAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::DragAndDropContainer,
                                     public juce::FileDragAndDropTarget,
                                     private juce::Timer
{
public:
    explicit LofterisAudioProcessorEditor (LofterisAudioProcessor& processor);
    ~LofterisAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The window's keys (undo, presets, draw mode, lanes, the curve editor's points); false for
    // every other key, which the host or a parent may then use.
    bool keyPressed (const juce::KeyPress& key) override;
    // The panel of keys and gestures, opened at target (the preset bar's "?" button).
    void showShortcuts (juce::Component& target);

    // Audio files are dropped on the sample slots, never on the window.
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}

    // Shows one page; the hidden page 5 shows page 0.
    void showPage (int index);
    int getCurrentPage() const noexcept { return currentPage; }

    // Makes a lane the current one and refreshes what shows it.
    void selectLane (int lane);

    void refreshAll();
    void refreshAfterUndo();
    // Every control that shows a lock group: the preset bar's LOCK, the Pattern and Length
    // "Lock" toggles and the sounds lock with its padlock.
    void refreshLockControls();
    void updateLiveKnobValues();
    static void clearLiveValue (juce::Component& knob);

    // One refresh tick, as the timer runs it.
    void timerCallback() override;
    int ticksSinceUndoCommit() const noexcept { return refresh.ticksSinceCommit(); }

    static constexpr int tickMs = 33;
    static constexpr int tooltipDelayMs = 600;
    static constexpr int numPages = 7;
    static constexpr int numBomberTargets = 8;

    // Right presses on bound controls anywhere in the window open the MIDI learn menu.
    ui::MidiLearnMouse midiLearnMouse;
    LofterisAudioProcessor& processor;
    // Declared before the children so that it outlives everything that draws with it.
    ui::Look look;
    juce::TooltipWindow tooltipWindow { this, tooltipDelayMs };

    // Views that other parts of the editor provide; each stands in under its final member name.
    PresetBar presetBar { processor };
    std::array<juce::TextButton, numPages> tabs;
    SampleSlots sampleSlots { processor };
    LaneBar laneBar { processor };
    CurveEditor curveEditor { processor };
    DragOutButton dragOutButton { processor };
    DjAnimation djAnimation;
    LfoPage lfoPage { processor };
    ModPage modPage { processor };
    PatternPage patternPage { processor };
    FxSetupPage fxPage { processor };
    SidechainPage sidechainPage { processor };
    SetupPage setupPage { processor };

    // The BUILD page's own controls, in the order of EditorLayout::Combo.
    std::array<ui::LabelledCombo, ui::EditorLayout::numCombos> combos;
    ui::LabelledCombo& patternCombo = combos[ui::EditorLayout::pattern];
    ui::LabelledCombo& lengthCombo = combos[ui::EditorLayout::length];
    ui::LabelledCombo& lineShapeCombo = combos[ui::EditorLayout::lineShape];
    ui::LabelledCombo& tapeStopCombo = combos[ui::EditorLayout::tapeStop];
    ui::LabelledCombo& dropGapCombo = combos[ui::EditorLayout::dropGap];
    ui::LabelledCombo& endFillCombo = combos[ui::EditorLayout::endFill];
    ui::LabelledCombo& startCombo = combos[ui::EditorLayout::start];
    juce::ToggleButton previewToggle, glideToggle, patternLockToggle, lengthLockToggle, tailToggle, midiOnlyToggle;
    std::unique_ptr<ui::Apvts::ButtonAttachment> tailAttachment, midiOnlyAttachment;
    DragMidiButton midiDragButton { processor, true, "DRAG PATTERN TO YOUR MIDI" };
    // Parallel to laneKnobs; an entry is empty for a knob without a lane switch.
    std::vector<std::unique_ptr<juce::ToggleButton>> laneSwitches;
    std::unique_ptr<ui::Apvts::ButtonAttachment> previewAttachment, glideAttachment;
    std::vector<std::unique_ptr<ui::LabelledKnob>> laneKnobs;
    ui::KnobSlider compKnob, ceilingKnob;
    std::unique_ptr<ui::Apvts::SliderAttachment> compAttachment, ceilingAttachment;
    juce::Rectangle<int> metersArea;
    ui::LabelledKnob bomberKnob;
    std::array<juce::ToggleButton, numBomberTargets> bomberToggles;
    ui::BomberBars bomberBars;
    std::array<std::unique_ptr<ui::Apvts::ButtonAttachment>, numBomberTargets> bomberToggleAttachments;
    std::array<std::unique_ptr<ui::Apvts::SliderAttachment>, numBomberTargets> bomberBarAttachments;
    juce::Rectangle<int> bomberArea;

private:
    void setUpCombo (ui::LabelledCombo& c, const juce::String& label, const juce::StringArray& items, const char* paramId);
    void setUpBuildControls();
    void setUpTopStrip();
    void applyLineShape();
    void applyThemeChange();
    // Where paintMeter draws the meter beside a knob: its text, bar and reading.
    juce::Rectangle<int> meterBounds (juce::Rectangle<int> knob) const;
    void paintMeter (juce::Graphics& g, juce::Rectangle<int> knob, const juce::String& text, float heldDb, float warnDb) const;
    void paintBomberPanel (juce::Graphics& g) const;
    void paintCurrentKnobBox (juce::Graphics& g) const;

    // Steps of a tick that act on the views.
    ui::TickReadings readModel();
    void reloadPatternLayout (bool patternOrLengthChanged);
    void showLineShape();
    void refreshAfterStateChange();
    void refreshAfterLaneSettings();
    void feedEnergyAnimation (const ui::TickActions& a);
    void feedMeters();
    void repaintMovingParts (const ui::TickActions& a);
    ui::TitleStripShown titleStripNow() const;
    int currentLineShape() const;
    static bool mouseButtonHeld();

    int currentPage = 0;
    ui::RefreshTracker refresh;
    ui::LaneParameterWatch laneParams;
    ui::MeterHold limitHold, compHold;
    std::optional<ui::TitleStripShown> titleStripShown;
    int appliedTheme = -1;
    const juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LofterisAudioProcessorEditor)
};

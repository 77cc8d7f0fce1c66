#pragma once

#include "editor/GestureScope.h"
#include "editor/KnobKit.h"
#include "editor/pages/lfo/LfoScope.h"
#include "editor/pages/lfo/LfoTiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class LofterisAudioProcessor;

// The LFO tab: "LANE LFO" edits the current lane's LFO (read with getLaneLfo, its changed
// fields written back with setLaneLfo on every change; its controls are bound to no parameter),
// "MOD LFO" the main LFO through controls bound to its parameters, with its preset tiles, the
// scope and two buttons that make the LFO-depth or LFO-rate lane current. The page keeps no copy
// of an LFO: `refresh` reloads the controls from the processor. Message thread.
class LfoPage : public juce::Component
{
public:
    explicit LfoPage (LofterisAudioProcessor& processor);
    ~LfoPage() override;

    // Reloads the LANE LFO controls from the current lane. A knob being dragged keeps its
    // place, and so does a synced rate knob whose position already picks the stored division.
    void refresh();
    // Stores the LANE LFO controls as the current lane's LFO; a synced rate goes in as its
    // division's step / 9, the knob keeping its position.
    void storeLaneLfo();
    // The MOD knobs show their lanes' colours and whether those lanes are drawn.
    void refreshLaneKnobs (int currentLane);
    // The timer's call: repaints the scope when its picture would change.
    void repaintScope() { scope.repaintIfChanged(); }

    // The caption over the first rate knob, and the MOD LFO panel's subtitle.
    juce::String rateCaption() const;
    juce::String modSubtitle() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (int)> onSelectLane;
    LfoScope scope;
    LofterisAudioProcessor& processor;
    LfoTiles laneTiles, modTiles;
    juce::ToggleButton onButton { "On" }, syncButton { "Sync" }, rampButton { "From > To" };
    juce::ComboBox shapeBox, laneBox;
    juce::Slider rateKnob, rateToKnob, depthKnob, curveKnob;
    juce::TextButton copyButton { "COPY" }, pasteButton { "PASTE" }, bakeButton { "BAKE" };
    ui::LabelledKnob modDepthKnob, modRateFromKnob, modRateToKnob;
    ui::LabelledCombo modShapeBox, modTargetBox;
    juce::ToggleButton modSyncButton { "Sync" };
    juce::TextButton depthLaneButton { "DEPTH LANE" }, rateLaneButton { "RATE LANE" };
    std::unique_ptr<ui::Apvts::ButtonAttachment> modSyncAttachment;
    juce::Rectangle<int> lanePanel, modPanel;
    bool refreshing = false;

    // The MOD LFO panel's title and subtitle row, which a refresh repaints.
    juce::Rectangle<int> modTitleRow() const;

    static constexpr int panelTitleRowHeight = 28;
    static constexpr int tileStripHeight = 44;
    static constexpr int rowHeight = 24;

private:
    void buildLaneControls();
    void setUpLaneKnob (juce::Slider& knob);
    void buildModControls();
    void setUpModCombo (ui::LabelledCombo& c, const juce::String& label, const juce::StringArray& items,
                        const char* paramId);
    void selectLane (int lane) const;
    // One user action through the processor's setters: each parameter it writes is one host
    // gesture.
    template <typename Action>
    void asGesture (Action&& action)
    {
        const ui::GestureScope gestures (processor);
        action();
    }
    void storeFromKnob();
    void placeRateKnob (juce::Slider& knob, float stored, bool synced);
    void placeKnob (juce::Slider& knob, float stored);
    void refreshRateTexts();
    void layOutLanePanel (juce::Rectangle<int> content);
    void layOutModPanel (juce::Rectangle<int> content);
    void paintCaption (juce::Graphics& g, const juce::Slider& knob, const juce::String& text) const;

    // Open from a LANE LFO knob's press to its release: the drag is one gesture per parameter.
    std::optional<ui::GestureScope> knobGestures;
    const juce::Slider* draggedKnob = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoPage)
};

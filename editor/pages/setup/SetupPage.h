#pragma once

#include "editor/KnobKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class LofterisAudioProcessor;

// One BOMBER target: its tick box and the two bars of what it reaches with the knob at 0 % and
// at 100 %. The attachments go before the controls they watch.
struct SetupRow
{
    juce::ToggleButton on;
    ui::KnobSlider low, high;
    std::unique_ptr<ui::Apvts::ButtonAttachment> onAttachment;
    std::unique_ptr<ui::Apvts::SliderAttachment> lowAttachment, highAttachment;
};

// The SETUP tab: the BOMBER targets with their ranges on the left, the host-related settings
// (host build, tempo without a host, audio-trigger threshold, trigger mode, Dry/Wet line source,
// grid offset) and a help text on the right. Every control is bound to its parameter; the page
// keeps no state and no reference to the processor. Message thread only.
class SetupPage : public juce::Component
{
public:
    static constexpr int numRows = 8;

    explicit SetupPage (LofterisAudioProcessor& processor);
    ~SetupPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Whether a target's row is ever shown: the Gate and Chop targets are bound but never shown.
    static bool rowShown (int row) noexcept;

    std::array<SetupRow, numRows> rows;
    ui::LabelledKnob buildKnob, tempoKnob;
    ui::LabelledCombo macroBox, offsetBox, triggerBox;
    ui::LabelledKnob thresholdKnob;
    juce::Label help;

private:
    void buildRows (ui::Apvts& state);
    void buildCombos (ui::Apvts& state);
    void buildKnobs (ui::Apvts& state);
    void layOutRight (int rx, int rw, int bottom);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupPage)
};

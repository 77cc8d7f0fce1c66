#pragma once

#include "editor/KnobKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class LofterisAudioProcessor;

// The FX tab: the effect settings that have no lane of their own (reverb, echo, band split and
// width, tape stop and bend range, dynamics with two gain-reduction meters) and the editor's
// colour theme. Every control is bound to its parameter, except Colour, which writes the
// processor's theme. The editor's timer hands it the two meter readings, and a meter repaints
// only when what it shows changes. Message thread only.
class FxSetupPage : public juce::Component
{
public:
    // The seventeen knobs, in their order.
    enum Knob
    {
        reverbAmount, reverbDecay, reverbTone, preDelay,
        echoAmount, feedback, echoTone, lowCut, highCut,
        lowMid, midHigh, widthKnob,
        threshold, ratio, ceiling,
        input, startBar,
        numKnobs
    };
    enum Combo { reverbType, echoType, echoTime, tapeStop, colour, buildMode, widthType, numCombos };
    enum Panel { reverbPanel, echoPanel, bandsPanel, tapeStopPanel, dynamicsPanel, lookPanel, numPanels };
    static constexpr int numBands = 3;

    explicit FxSetupPage (LofterisAudioProcessor& processor);
    ~FxSetupPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The held gain reductions of the compressor and the limiter, dB; a meter whose shown value
    // (ui::shownReductionDb) changes is repainted, so a meter that comes to rest draws no bar.
    void showReductions (float compDb, float limitDb);

    // Called after the Colour combo changed the theme; the editor re-applies it and repaints.
    std::function<void()> onThemeChanged;

    LofterisAudioProcessor& processor;
    std::array<ui::LabelledKnob, numKnobs> knobs;
    std::array<ui::LabelledCombo, numCombos> combos;
    ui::LabelledKnob bendRange;
    std::array<juce::ToggleButton, numBands> reverbBands, echoBands, widthBands;
    juce::ToggleButton compressorToggle { "Compressor" }, limiterToggle { "Limiter" }, buildOnToggle { "Build On" };
    std::vector<std::unique_ptr<ui::Apvts::ButtonAttachment>> buttonAttachments;

    std::array<juce::Rectangle<int>, numPanels> panels;
    juce::Rectangle<int> meterStrip, compMeter, limitMeter;
    float compDisplayDb = 0.0f, limitDisplayDb = 0.0f;

private:
    void buildKnobs();
    void buildCombos();
    void buildToggles();
    void bindToggle (juce::ToggleButton& b, const juce::String& paramId);
    void hideForGood();
    void applyColourChoice();

    void layOutReverb (juce::Rectangle<int> panel);
    void layOutEcho (juce::Rectangle<int> panel);
    void layOutBands (juce::Rectangle<int> panel);
    void layOutTapeStop (juce::Rectangle<int> panel);
    void layOutDynamics (juce::Rectangle<int> panel);
    void layOutLook (juce::Rectangle<int> panel);

    void paintBandCaption (juce::Graphics& g, const juce::ToggleButton& first, const juce::String& caption) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxSetupPage)
};

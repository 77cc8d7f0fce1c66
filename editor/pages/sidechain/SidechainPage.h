#pragma once

#include "editor/KnobKit.h"
#include "editor/pages/sidechain/ShaperEditor.h"
#include "editor/pages/sidechain/ShaperList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class LofterisAudioProcessor;

// The SIDECHAIN page: the three duck shapes (one per band) with their shape editor and list,
// and the sidechain parameters. The window builds, binds and lays it out but keeps its tab
// hidden, so it is never shown. Message thread only.
class SidechainPage : public juce::Component
{
public:
    explicit SidechainPage (LofterisAudioProcessor& p);
    ~SidechainPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Shows the controls that only mean something with multiband on (band tabs, MID and HIGH
    // depths, the splits, COPY TO BANDS), relabels the first depth and lays the page out again.
    void refreshMultiband();

    // The band the buttons act on: the shape editor's (the selected tab's while multiband is
    // on, else 0).
    int activeBand() const;
    void invertActiveBand();
    void copyActiveBandToOthers();
    // Asks for a name and saves all three bands with their settings; the list re-reads the
    // saved shapes after a save.
    void askToSave();

    static constexpr int numBands = 3;
    static constexpr int numTools = 4;
    static constexpr int bandTabGroup = 41;
    static constexpr int toolGroup = 42;

    ShaperEditor shaperEditor;
    LofterisAudioProcessor& processor;
    ShaperList shaperList;
    juce::ToggleButton onToggle { "Sidechain On" };
    juce::ToggleButton multibandToggle { "Multiband (Low / Mid / High)" };
    juce::ToggleButton followToggle { "Follows the master line" };
    std::array<juce::TextButton, numBands> bandTabs;
    std::array<juce::TextButton, numTools> toolButtons;
    juce::TextButton shapesButton { "SHAPES" }, invertButton { "INVERT" }, copyButton { "COPY TO BANDS" },
        saveButton { "SAVE" };
    ui::LabelledCombo rateCombo, gridCombo;
    std::array<ui::LabelledKnob, numBands> depthKnobs;
    ui::LabelledKnob lowSplitKnob, highSplitKnob;
    std::unique_ptr<ui::Apvts::ButtonAttachment> onAttachment, multibandAttachment, followAttachment;
    juce::Rectangle<int> sidechainPanel, shapePanel, amountPanel;

private:
    void setUpToggles();
    void setUpBandTabs();
    void setUpToolbar();
    void setUpCombos();
    void setUpKnobs();
    void layOutSidechainPanel();
    void layOutShapePanel();
    void layOutAmountPanel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidechainPage)
};

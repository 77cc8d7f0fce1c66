#pragma once

#include "editor/KnobKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class LofterisAudioProcessor;

// One modulator's column: switches, choosers, knobs and the rectangles resized gives it.
// The attachments go first, then the knobs, the combos and the toggles.
struct ModRow
{
    juce::ToggleButton on { "On" };
    juce::ToggleButton sync { "Sync" };
    ui::LabelledCombo target;
    ui::LabelledCombo shape;
    ui::LabelledKnob rate;
    ui::LabelledKnob depth;
    std::unique_ptr<ui::Apvts::ButtonAttachment> onAttachment, syncAttachment;
    juce::Rectangle<int> column;
    juce::Rectangle<int> preview;
};

// The MOD tab: three modulation LFOs ("MOD 1" .. "MOD 3"), each bound to its mod<n> parameters,
// with a preview of one bar of its wave. Everything it shows lives in the parameters and the
// host's tempo; the page repaints when a row's control changes, and its free-running previews
// when the editor's tick finds another tempo. Message thread only.
class ModPage : public juce::Component
{
public:
    static constexpr int numRows = 3;
    // The target "Gate" is listed but cannot be chosen.
    static constexpr int gateTargetId = 9;

    explicit ModPage (LofterisAudioProcessor& processor);
    ~ModPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Repaints the previews of the free-running rows when the host's tempo differs from the one
    // the last call saw: their waves are drawn at it (a synced row draws one bar at any tempo).
    // True when it asked for a repaint.
    bool repaintFreePreviewsIfTempoChanged();

    LofterisAudioProcessor& processor;
    std::array<ModRow, numRows> rows;

private:
    void buildRow (ModRow& row, int column);
    void paintColumn (juce::Graphics& g, const ModRow& row, int column) const;
    void paintWave (juce::Graphics& g, const ModRow& row) const;

    double checkedBpm = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModPage)
};

#pragma once

#include "editor/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;

// The list of sidechain shapes on the SIDECHAIN page: the classic shapes of the factory table,
// each with a small preview of its curves, then the shapes the user saved in the Sidechain
// folder. A release over a row applies that shape at once; the row of the shape in use is
// highlighted. Message thread only.
class ShaperList : public juce::Component
{
public:
    explicit ShaperList (LofterisAudioProcessor& p);
    ~ShaperList() override;

    // Called after every release that hit a row.
    std::function<void()> onChange;

    // Reads the saved shapes again.
    void refresh();

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    int numClassicRows() const;
    int numRows() const;
    // Row r in this component's pixels, scrolled.
    juce::Rectangle<float> rowBounds (int row) const noexcept;
    // The row a release at pos hits, or -1 (the heading strip and the gaps hit nothing).
    int rowAt (juce::Point<float> pos) const;

    float getScroll() const noexcept { return scroll; }
    const juce::Array<juce::File>& getUserShapes() const noexcept { return userShapes; }
    const juce::File& getLastLoaded() const noexcept { return lastLoaded; }

    static constexpr float rowHeight = 32.0f;
    static constexpr float rowPitch = 34.0f;
    static constexpr float firstRowTop = 30.0f;
    static constexpr float headingHeight = 26.0f;
    static constexpr float rowInset = 6.0f;

private:
    void paintClassicRow (juce::Graphics& g, int row, juce::Rectangle<float> r) const;
    void paintSavedRow (juce::Graphics& g, int file, juce::Rectangle<float> r) const;

    LofterisAudioProcessor& processor;
    juce::Array<juce::File> userShapes;
    juce::File lastLoaded;
    float scroll = 0.0f;
    // Keeps the embedded faces alive between paints.
    ui::TypefaceHold typefaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShaperList)
};

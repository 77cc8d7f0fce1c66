#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;

// The small yellow tile from which the pattern is dragged out as a MIDI clip: a drag past 5 px
// writes the clip into the user's MIDI folder (once per gesture, synchronously on the message
// thread) and hands that file to the system's drag and drop. The hit-pattern kind exports every
// hit on the root pitch; the sequence kind what the sequencer shows (the melody, or the hits
// with the step pitches).
class DragMidiButton : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    DragMidiButton (LofterisAudioProcessor& processor, bool hitPattern, juce::String text);
    ~DragMidiButton() override;

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    const juce::String& getText() const noexcept { return text; }
    bool isHitPattern() const noexcept { return hitPattern; }
    // The label's box, and how many lines the label may take in it.
    juce::Rectangle<int> textArea() const;
    int maximumTextLines() const;

    // The drag start. The default starts an external drag of the files with this button as its
    // source; tests put their own in place.
    std::function<void (const juce::StringArray& files)> startDrag;

    static constexpr int dragThreshold = 5;  // px: a press moved this far or less is a click

private:
    LofterisAudioProcessor& processor;
    const juce::String text;
    const bool hitPattern;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragMidiButton)
};

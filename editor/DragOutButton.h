#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;

// The BUILD page's tile that renders the build to a WAV file: a drag hands the file to the
// system's drag and drop, a click saves it and shows it in the file browser. The render runs
// inside the mouse handler and blocks the message thread until the file is written.
class DragOutButton : public juce::Component
{
public:
    explicit DragOutButton (LofterisAudioProcessor& processor);
    ~DragOutButton() override;

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    const juce::String& statusText() const noexcept { return status; }
    juce::Rectangle<int> titleArea() const;
    juce::Rectangle<int> statusArea() const;

    // The render and the drag start. The defaults render through the processor and start an
    // external drag of copies with this tile as its source; tests put their own in place.
    std::function<juce::String()> render;
    std::function<void (const juce::StringArray& dragged)> startDrag;

private:
    // The rendered WAV, or no file when the render wrote nothing usable.
    juce::File renderFile() const;

    LofterisAudioProcessor& processor;
    bool dragging = false;
    juce::String status;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragOutButton)
};

namespace ui
{
// What an external file drag carries for a file. X11 drops take URIs, and JUCE 7 would prefix
// the raw path with "file://", which breaks names with spaces or "#": so a percent-encoded URL
// there, the plain path elsewhere.
juce::String externalDragItem (const juce::File& file);
} // namespace ui

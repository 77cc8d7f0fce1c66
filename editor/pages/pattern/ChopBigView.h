#pragma once

#include "editor/ParameterBinding.h"
#include "editor/pages/pattern/GateRoll.h"
#include "editor/pages/pattern/SeqEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <memory>

class LofterisAudioProcessor;

// The content of the big hit-pattern editor window: a row of pattern actions (the rate pattern,
// reset, clear, fill), the snap grid and a horizontal zoom over the gate roll in a viewport. The
// sequencer strip (its editor, mode buttons and on toggle) is built and laid out but stays
// hidden. Every edit goes straight to the processor. Message thread only.
class ChopBigView : public juce::Component,
                    public juce::Timer
{
public:
    explicit ChopBigView (LofterisAudioProcessor& p);
    ~ChopBigView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    // Every 33 ms: repaints the play head while the build moves, and re-reads the controls when
    // the hits, the state, the pattern or the length changed behind the window's back.
    void timerCallback() override;

    // Re-reads the controls from the processor and repaints the roll.
    void refresh();

    static constexpr int tickMs = 33;
    static constexpr int numGridChoices = 6;
    static constexpr double gridBeats[numGridChoices] = { 1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };
    static constexpr float maxZoom = 8.0f;

    // The controls' area in a view `width` x `height` px: inside the panel (10 px in from the
    // view's edges), 12 px in at its sides, under its 32 px header and 8 px off its foot; never of
    // negative size. The row of pattern actions runs along its top; the roll's viewport takes the
    // rest after a gap. Pure geometry, so that a tool that looks at the roll on the screen can
    // share it.
    static constexpr int controlsLeft = 22, controlsTop = 42, controlsBottomInset = 18;
    static constexpr int rowHeight = 28, rowGap = 6;
    static juce::Rectangle<int> controlsAreaFor (int width, int height)
    {
        return { controlsLeft, controlsTop, std::max (width - 2 * controlsLeft, 0),
                 std::max (height - controlsTop - controlsBottomInset, 0) };
    }
    static juce::Rectangle<int> rollViewportFor (int width, int height)
    {
        const auto area = controlsAreaFor (width, height);
        const int row = std::min (rowHeight, area.getHeight());
        return area.withTrimmedTop (row + std::min (rowGap, area.getHeight() - row));
    }

    std::function<void()> onChange;
    LofterisAudioProcessor& processor;
    GateRoll roll { processor };
    juce::Viewport viewport;
    // The sequencer strip's roll: built and laid out, always hidden.
    SeqEditor seqEditor { processor };
    juce::TextButton useRateButton { "USE RATE PATTERN" }, resetButton { "RESET TO PATTERN" }, clearButton { "CLEAR" },
        fillButton { "FILL" }, zoomInButton { "+" }, zoomOutButton { "-" }, stepsButton { "STEPS" }, midiButton { "MIDI" };
    juce::ToggleButton seqOnToggle { "Rhythm On" };
    std::unique_ptr<ui::Apvts::ButtonAttachment> seqOnAttachment;
    juce::ComboBox gridBox;
    float zoom = 1.0f;
    juce::Rectangle<int> panelArea, seqArea;
    double lastBeat = -1.0;

private:
    void setUpControls();
    void setUpCallbacks();
    void refreshThenNotify();
    void fillGrid();
    void setZoom (float z);
    // The counters, the pattern and the build length that were in force at the last refresh.
    struct Seen
    {
        int hits = -1, state = -1, pattern = -1, bars = -1;
        bool operator== (const Seen&) const = default;
    };
    Seen seenNow() const;
    Seen seen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChopBigView)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace ui
{
// A named, empty panel that holds the place of a view the window lays out before that view
// exists. It offers the calls the window makes on its views, does nothing for them but count
// them (tests read the counts), and draws nothing, so a real view can take its member's place
// without the window's code changing shape.
class StandInPanel : public juce::Component
{
public:
    enum Hook
    {
        refreshHook,
        patternLayoutHook,
        playheadHook,
        energyHook,
        hitGridHook,
        scopeHook,
        meterStripHook,
        laneKnobsHook,
        numHooks
    };

    explicit StandInPanel (const juce::String& name) { setName (name); setInterceptsMouseClicks (false, false); }

    void refresh() noexcept { ++calls[refreshHook]; }
    void setPatternLayout (int pattern, int bars, double gapBeats) noexcept
    {
        layoutPattern = pattern;
        layoutBars = bars;
        layoutGapBeats = gapBeats;
        ++calls[patternLayoutHook];
    }
    void repaintPlayhead() noexcept { ++calls[playheadHook]; }
    void setState (float target, double beat, bool playing, double dt) noexcept
    {
        juce::ignoreUnused (beat, playing, dt);
        energyTarget = target;
        ++calls[energyHook];
    }
    void repaintHitGrid() noexcept { ++calls[hitGridHook]; }
    void repaintScope() noexcept { ++calls[scopeHook]; }
    void repaintMeterStrip() noexcept { ++calls[meterStripHook]; }
    void refreshLaneKnobs (int currentLane) noexcept
    {
        juce::ignoreUnused (currentLane);
        ++calls[laneKnobsHook];
    }

    int count (Hook h) const noexcept { return calls[(size_t) h]; }

    // Callbacks the real views raise.
    std::function<void()> onChange, onUndo, onRedo, onThemeChanged;
    std::function<void (int)> onSelectLane;

    // The meter readings the FX page shows, and the slot the curve editor keeps for its
    // hidden MIDI drag button.
    float compDisplayDb = 0.0f, limitDisplayDb = 0.0f;
    juce::Component* midiDragSlot = nullptr;

    int layoutPattern = -1, layoutBars = 0;
    double layoutGapBeats = 0.0;
    float energyTarget = 0.0f;

private:
    std::array<int, numHooks> calls {};
};
} // namespace ui

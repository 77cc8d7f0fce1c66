#pragma once

#include "engine/EngineParams.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

class LofterisAudioProcessor;

// The main LFO's output over one bar of the build, as the engine computes it (lanes, lane LFOs
// and the main LFO's parameters included), on a grid of sixteenths, with a header naming the
// bar and a readout of the rate, depth, shape and target at the bar's start. The bar follows
// the play position, or is chosen with the header's arrows. Message thread.
class LfoScope : public juce::Component
{
public:
    explicit LfoScope (LofterisAudioProcessor& processor);

    // What the scope shows: its bar with the header and readout lines.
    struct Texts
    {
        int bar = 0;
        juce::String header, readout;
    };
    Texts texts() const;

    // The editor's tick: takes the bar to show (the play position's while following play) and
    // repaints only when the picture would differ from the last one this asked for: the bar,
    // the values it reads, the lanes or the tempo changed. Allocates nothing. True when it
    // asked for a repaint. The paint shows the bar taken here, never the play position at the
    // paint's moment, so a paint of a part of the scope matches the rest.
    bool repaintIfChanged();

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    LofterisAudioProcessor& processor;
    int bar = 0;  // the bar shown: chosen with the arrows, or taken from play by the tick
    bool follow = false;

    static constexpr int arrowZone = 24;

private:
    // Everything the picture depends on, compared field by field.
    struct Shown
    {
        int bar = 0, bars = 0;
        bool follow = false;
        double bpm = 0.0;
        float lfoDepth = 0.0f, lfoFrom = 0.0f, lfoTo = 0.0f, buildValue = 0.0f, dryWet = 0.0f;
        bool lfoSync = false, hostMacro = false, masterOn = false, depthLaneOn = false;
        int lfoShape = 0, lfoTarget = 0;
        LaneLfo buildLfo, depthLfo, rateLfo;
        std::uint32_t buildEdits = 0, depthEdits = 0, rateEdits = 0;
        bool buildDrawn = false, depthDrawn = false, rateDrawn = false;

        bool operator== (const Shown& o) const noexcept;
    };
    Shown shownNow() const;
    Texts textsFor (const EngineParams& p, const LaneCurves& lanes) const;
    // The bar to show now: the play position's while following play, else the one chosen.
    int barNow (const EngineParams& p) const;
    void paintGrid (juce::Graphics& g, int pw, int bottom) const;
    void paintCurve (juce::Graphics& g, const EngineParams& p, const LaneCurves& lanes, int pw, int ph) const;

    std::optional<Shown> lastShown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoScope)
};

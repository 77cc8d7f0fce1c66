#pragma once

#include "editor/pages/energy/DjLayers.h"
#include "editor/pages/energy/DjScene.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The club scene on the BUILD page: a figure at a deck, light beams and a crowd that rise with
// the energy (the BOMBER knob, and the build's Dry/Wet amount while the host plays) and move
// with the beat. Decoration only: no controls, no effect on the sound. The editor's timer steps
// it every tick. Opaque: it paints its corners in the window's colour. Message thread only.
class DjAnimation : public juce::Component
{
public:
    DjAnimation();

    // One animation step of dt seconds toward `target`, then a repaint; at rest with the
    // transport stopped, where only slow, small motions remain, a repaint every third step, and
    // while the host plays (when the live rings and the play head take their share of a core)
    // every second step, the first at once. Each frame draws the state of its own step.
    void setState (float target, double beat, bool isPlaying, double dt);

    void paint (juce::Graphics& g) override;

    // "ENERGY " and the energy as a whole percent.
    static juce::String energyText (float energy);

    // The energy smoother never reaches 0 in float: below this the crowd is drawn at rest.
    static constexpr float restingEnergy = 1.0e-4f;
    static constexpr int restingFrameEvery = 3;
    static constexpr int playingFrameEvery = 2;

    // Whether the scene is at rest: transport stopped and no energy.
    bool resting() const noexcept { return ! playing && energy < restingEnergy; }

    float energy = 0.0f;  // smoothed, normally 0..1
    double time = 0.0;    // seconds of animation time
    double phase = 0.0;   // position inside the current beat, 0..1
    bool playing = false;

    const dj::Layers& layers() const noexcept { return stillLayers; }

private:
    // Everything a frame draws over its beams: figure, deck, crowd, corners and the energy text.
    void paintOverBeams (juce::Graphics& g, const dj::FigureFrame& frame);

    dj::Layers stillLayers;
    dj::ScenePaths paths;
    int restingSteps = 0, playingSteps = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DjAnimation)
};

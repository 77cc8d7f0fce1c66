#pragma once

#include <juce_graphics/juce_graphics.h>

// Geometry of the energy animation's figure: where its shoulders, head and hands are for a
// component of w × h at an energy, beat phase and animation time. Pure functions of floats.
namespace dj
{
struct FigureFrame
{
    float w, h, energy;
    float pulse;      // 1 on the beat, 0 half-way
    float bounce;     // |sin (π × phase)|
    float beatAngle;  // π × phase
    double time;      // seconds of animation time; grows for the life of the editor
    bool playing;

    float cx() const noexcept { return w * 0.5f; }
    float deckY() const noexcept { return h - 0.34f * h; }
    float shoulderY() const noexcept;
    float headRadius() const noexcept { return 0.075f * h; }
    float headY() const noexcept;
};

// One arm: shoulder, elbow and hand, every point finite. The elbow points away from the middle.
struct ArmPose
{
    juce::Point<float> shoulder, elbow, hand;
};

// side -1 is the left arm, +1 the right.
ArmPose armPose (const FigureFrame& f, float side) noexcept;

// How far the arms are raised, 0 at energies up to 0.3, 1 from 0.85 (a smooth step between).
float armRaise (float energy) noexcept;
} // namespace dj

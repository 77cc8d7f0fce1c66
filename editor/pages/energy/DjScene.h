#pragma once

#include "editor/pages/energy/DjFigure.h"

#include <juce_graphics/juce_graphics.h>

// The energy animation's picture, step by step in drawing order. Each painter draws one part
// of one frame into a component of f.w × f.h; none clips or keeps anything.
namespace dj
{
inline constexpr float cornerSize = 8.0f;

// Reused paths, so that a frame builds its shapes without growing new storage.
struct ScenePaths
{
    juce::Path shape, arms, body;
};

FigureFrame makeFrame (float w, float h, float energy, double phase, double time, bool playing) noexcept;

// The backdrop gradient over the whole component (theme colour 1 brightened at the top, colour 0
// at the bottom).
void paintBackground (juce::Graphics& g, float w, float h);
// The window's colour outside the rounded outline: what the rounded clip leaves of the window.
void paintCornerMask (juce::Graphics& g, float w, float h, juce::Path& scratch);

// One of the light beams: a triangle from `base` on the top edge down to a bottom edge of
// 2 × `halfFoot` centred on `tip` (component units), in a translucent colour.
struct Beam
{
    float base, tip, halfFoot;
    juce::Colour colour;
};
inline constexpr int numBeams = 5;
Beam beamAt (const FigureFrame& f, int index) noexcept;

void paintBeams (juce::Graphics& g, const FigureFrame& f, ScenePaths& paths);
void paintFigure (juce::Graphics& g, const FigureFrame& f, ScenePaths& paths);
void paintHeadphones (juce::Graphics& g, const FigureFrame& f, ScenePaths& paths);
void paintDeck (juce::Graphics& g, const FigureFrame& f);
void paintCrowd (juce::Graphics& g, const FigureFrame& f);

// The top of the crowd at rest, where its heads start.
float restingCrowdTop (float h) noexcept;
} // namespace dj

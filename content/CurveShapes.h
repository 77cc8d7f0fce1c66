#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The named curve shapes that fill a lane or a sidechain shape, and the transforms that reshape
// one. Pure functions; the name tables feed the editor's menus.

inline constexpr int numCurveShapes = 29;
inline constexpr int numCurveTransforms = 8;

// The value 0..1 of `shape` at position x (0 = start of the build, 1 = its end) for a build
// of `bars` bars (below 1 counts as 1). An id outside 0..28 gives the linear shape; a NaN
// position reads as 0.
float curveShapeValue (int shape, float x, int bars) noexcept;

// Reshapes `values` in place; `shift` is how many points the two shift transforms move.
// A curve of fewer than 2 values and an unknown transform id leave the curve as it is.
// The result is not clamped.
void transformCurve (std::vector<float>& values, int transform, int shift);

juce::StringArray shapeNames();       // 29 entries, index = shape id
juce::StringArray transformNames();   // 8 entries, index = transform id

// The shape ids the shape menus offer, in menu order: every shape but 25, which only
// factory presets use.
const std::vector<int>& shapeMenuOrder();

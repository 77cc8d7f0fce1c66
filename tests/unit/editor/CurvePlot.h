#pragma once

// Where the plot of a curve editor sized 1248 × 320 lies, in the editor's own pixels.
namespace editortest
{
constexpr float plotLeft = 88.0f, plotWidth = 1146.0f, plotHeight = 194.0f, plotBottom = 222.0f;

// The "length" choice of an 8-bar build.
constexpr int lengthIndexOf8Bars = 3;
} // namespace editortest

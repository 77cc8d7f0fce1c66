/*
 * Gives the SIDECHAIN page tests direct access to the processor's sidechain shape tables, which
 * hold one atomic float per point and are read with load and written with store. Tests use these
 * helpers to snapshot every band before an action and then compare values point by point
 * afterwards. They also seed each band with a curve that is easy to tell apart, so an edit that
 * reaches the wrong band shows up.
 */
#pragma once

#include "processor/LofterisAudioProcessor.h"

#include "../PageTestKit.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

// Reads and fills the processor's sidechain shapes for the SIDECHAIN page tests (parameters
// are set and read through pagekit).
namespace shapertest
{
constexpr int shapeSize = LaneCurves::sidechainShapeSize;
constexpr int numBands = LaneCurves::numSidechainShapes;

inline std::vector<float> band (const LofterisAudioProcessor& p, int b)
{
    std::vector<float> v;
    for (int i = 0; i < shapeSize; ++i)
        v.push_back (p.sidechainShapes[b][i].load());
    return v;
}

inline std::array<std::vector<float>, numBands> allBands (const LofterisAudioProcessor& p)
{
    // Names bands 0, 1 and 2 one by one, while the array's size comes from numBands.
    return { band (p, 0), band (p, 1), band (p, 2) };
}

inline void fill (LofterisAudioProcessor& p, int b, const std::function<float (int)>& f)
{
    for (int i = 0; i < shapeSize; ++i)
        p.sidechainShapes[b][i].store (f (i));
}

// Distinct, recognisable curves in every band.
inline void fillDistinct (LofterisAudioProcessor& p)
{
    // A ramp from 0 at index 0 to 1 at index shapeSize - 1.
    fill (p, 0, [] (int i) { return (float) i / (float) (shapeSize - 1); });
    // A square wave that switches every 16 points: indices 0 to 15 give 0.2, 16 to 31 give 0.9,
    // and so on.
    fill (p, 1, [] (int i) { return (i / 16) % 2 == 0 ? 0.2f : 0.9f; });
    // A sine around 0.5 with amplitude 0.4, so every value stays between 0.1 and 0.9 and inverting
    // it gives different numbers.
    fill (p, 2, [] (int i) { return 0.5f + 0.4f * std::sin ((float) i * 0.05f); });
}

// Returns true at the first NaN or infinity in any band, and false only after every point of every
// band has been checked.
inline bool anyNotFinite (const LofterisAudioProcessor& p)
{
    for (int b = 0; b < numBands; ++b)
        for (int i = 0; i < shapeSize; ++i)
            if (! std::isfinite (p.sidechainShapes[b][i].load()))
                return true;
    return false;
}
} // namespace shapertest

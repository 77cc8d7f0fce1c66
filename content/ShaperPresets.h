#pragma once

#include "engine/LaneCurves.h"

#include <vector>

// A factory sidechain shape: its cycle, its band split and how deep each band ducks.
struct ShaperPreset
{
    const char* category;
    const char* name;
    int cycleLength;   // index into the "scLen" choices
    bool multiband;
    float bandLow;     // Hz
    float bandHigh;    // Hz
    float depths[3];   // low, mid, high
};

// The 22 factory sidechain shapes in list order; built on first use, never changed.
const std::vector<ShaperPreset>& shaperPresets();

// One cycle of a gain shape per band: 1 is full level, 0 fully ducked.
using ShaperCurve = float[LaneCurves::sidechainShapeSize];
using ShaperCurves = float[LaneCurves::numSidechainShapes][LaneCurves::sidechainShapeSize];

// The three curves of shape preset n; any n outside the table gives three flat curves of 1.
void makeShaperCurves (int n, ShaperCurves& curves);

// One control point of a shape: the exponent bends the segment that ends at the point.
struct ShaperPoint
{
    float x, y, exponent;
};

// Draws the line through `points` (sorted by x); an empty list leaves the curve as it is.
void rasterisePoints (ShaperCurve& curve, const std::vector<ShaperPoint>& points);

// Draws a cyclic gate from steps of 'x' (open) and '.' (closed); each run of open steps fades
// in and out briefly. An empty text leaves the curve as it is.
void rasteriseStepPattern (ShaperCurve& curve, const char* steps);

// A cosine from full level down to 0 and back, `cycles` times over the curve.
void rasteriseCosine (ShaperCurve& curve, float cycles);

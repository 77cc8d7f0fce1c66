#pragma once

#include "content/FactoryPresets.h"
#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"

#include <cstdint>

// Turning a compact factory preset into full engine settings and fifteen drawn lanes.
// The chain for one preset, in this order: presetToSettings, renderPresetLanes,
// finaliseLaneCurves, bakeBuildIntoLanes. The values the chain leaves in the EngineParams are
// the ones a preset load sets its parameters from. Message thread; no allocation.

using LaneValueBlock = float[LaneCurves::numLanes][LaneCurves::laneSize];

EngineParams presetToSettings (const FactoryPreset& preset);

// Draws the build lane, the preset's lane curves, the flat LFO-depth and chop lanes and the
// sidechain shapes; every switch off.
void renderPresetLanes (const FactoryPreset& preset, LaneCurves& lanes);

// Folds the build line and the effect amounts into the lanes (expects the lanes after
// renderPresetLanes and finaliseLaneCurves). Leaves hp, lp, reverb, delay and width at 1.
void bakeBuildIntoLanes (EngineParams& params, LaneCurves& lanes);

// Keeps the filters from closing fully: lanes, BOMBER filter ranges and filter-bound
// modulation depths at 0.85 of their reach.
void softenFilterLanes (EngineParams& params, LaneValueBlock& values);

// The whole chain for the preset's lanes; no parameter is set.
void presetLaneCurves (const FactoryPreset& preset, LaneCurves& lanes);

// The built-in sound a preset loads into the first slot: its own, else the category's
// one-shot for its table position; -1 when neither exists.
int categoryHitIndex (const FactoryPreset& preset, int index);

// The chop pattern seed of the factory entry at `index`: 12345 + index x 2654435761 in wrapping
// 32-bit arithmetic, read as a signed value (12345 - index x 1640531535), the same everywhere.
int32_t factoryChopSeed (int index);

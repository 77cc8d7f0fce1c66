#pragma once

#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"

// Lane-block operations shared by the lane store, the factory preset conversion and the
// state reader. Pure functions over caller-owned blocks; message thread.

// The parameter id of the knob that scales a lane ("hp", "volStart", ...), or null for the
// lanes without one (0, 9, 11, 12, 13, 14 and anything outside 0..14).
const char* laneKnobId (int lane) noexcept;

// Derives lane switches, default lanes and the bipolar pitch mapping from effect amounts,
// after a factory preset or an old state has produced amounts and unipolar curves.
// Raises `bendRange` to a whole number of at least 12 semitones and rescales the volume lane.
void finaliseLaneCurves (EngineParams& params, LaneCurves& lanes);

// Older layouts kept the width lane around 0 for "no change"; it is now centred at 0.5.
void migrateWidthLane (LaneCurves& lanes);

#pragma once

#include <cstdint>

// The nine LFO wave shapes shared by every LFO of the plug-in, and the rate curves of the
// free-running (unsynced) LFOs. Pure functions, safe on the audio thread.

inline constexpr int numLfoShapes = 9;

// Value 0..1 of shape 0..8 ("Sine" .. "Pump") at phase 0..1. The cycle index only matters to
// "Random (S&H)", which holds one value per cycle. Shapes outside 0..8 play as "Sine".
float lfoShape (int shape, double phase, int64_t cycle) noexcept;

// Free rate of the main and modulation LFOs: 0.02 Hz .. 2 kHz over a rate value 0..1.
double lfoHz (float rateValue) noexcept;

// Free rate of a lane LFO: 0.05 Hz .. 40 Hz over a rate value 0..1.
double laneLfoHz (float rateValue) noexcept;

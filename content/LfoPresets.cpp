/*
 * Holds the factory LFO presets as a table built once, on the first call. Each row gives a shape
 * index, a synced rate step, the sync flag, depth, a free rate and the stretch flag. Only rows
 * with `synced` false use their free rate.
 */
#include "content/LfoPresets.h"

// rateValue maps a synced step onto 0..1 as step / 9, so "Gate 1/16" (step 5) gives 5/9 ≈ 0.556. A
// free row ignores its step: "Vibrato 6 Hz" gives 0.72.
const std::vector<LfoPreset>& lfoPresets()
{
    // Shapes: 0 Sine, 1 Triangle, 2 Square, 3 Saw Down, 4 Saw Up, 5 Scratch, 6 Stairs, 7 Random, 8 Pump.
    static const std::vector<LfoPreset> presets {
        //  name               shape rate synced depth  free  stretch
        { "Sine 1/4",          0,    2,   true,  0.6f,  0.0f, false },
        { "Sine 1 Bar",        0,    0,   true,  0.5f,  0.0f, false },
        { "Tri 1/8",           1,    3,   true,  0.5f,  0.0f, false },
        { "Gate 1/16",         2,    5,   true,  0.9f,  0.0f, false },
        { "Gate 1/8",          2,    3,   true,  0.9f,  0.0f, false },
        { "Pump 1/4",          8,    2,   true,  0.8f,  0.0f, false },
        { "Pump 1/8",          8,    3,   true,  0.7f,  0.0f, false },
        { "Saw Up 1/4",        4,    2,   true,  0.6f,  0.0f, false },
        { "Saw Down 1/8",      3,    3,   true,  0.6f,  0.0f, false },
        { "Scratch 1/8",       5,    3,   true,  0.7f,  0.0f, false },
        { "Stairs 1 Bar",      6,    0,   true,  0.7f,  0.0f, false },
        { "Random 1/16",       7,    5,   true,  0.6f,  0.0f, false },
        { "Random 1/8",        7,    3,   true,  0.5f,  0.0f, false },
        { "Wobble 1/8T",       0,    4,   true,  0.7f,  0.0f, false },
        { "Flutter 1/32",      1,    7,   true,  0.4f,  0.0f, false },
        { "Drift 0.3 Hz",      0,    0,   false, 0.35f, 0.35f, false },
        { "Vibrato 6 Hz",      0,    0,   false, 0.2f,  0.72f, false },
        { "Stretch 2 kHz",     0,    0,   false, 0.9f,  0.3f, true },
    };
    return presets;
}

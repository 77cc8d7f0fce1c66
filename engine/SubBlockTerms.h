#pragma once

#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"
#include "engine/SubBlockControls.h"

#include <cmath>

// The render engine works in sub-blocks of this many samples; every lane, parameter, BOMBER
// pair and LFO value is evaluated once per sub-block, at its first sample.
inline constexpr int subBlockSize = 32;

// What the pipeline hands every effect stage for one sub-block.
struct SubBlockTerms
{
    bool playing = false;
    double tempo = 120.0;
    double beatsPerSample = 120.0 / 60.0 / 44100.0;
    double buildLength = 32.0;  // beats
    double fillEnd = 32.0;      // beats: build length - gap
    double position = 0.0;      // build position of the first sample, beats, 0 <= p < build length
    double fraction = 0.0;      // position / build length: where lanes are read
    float buildValue = 0.0f;
    float bomberLevel = 0.0f;
    Modulation modulation;
    float densityTarget = 2.0f; // gain of the voice sum from the hit spacing

    // Build position of sample i of the sub-block, wrapped into the build.
    double positionAt (int i) const noexcept
    {
        const double p = position + i * beatsPerSample;
        return p >= buildLength ? std::fmod (p, buildLength) : p;
    }

    float lane (const EngineParams& params, const LaneCurves& lanes, int laneNumber) const
    {
        return params.laneValue (lanes, laneNumber, fraction, buildValue, tempo);
    }

    // BOMBER pair value plus modulation sum: how far a target is pushed beyond its lane.
    float push (const EngineParams& params, int pair, int target) const noexcept
    {
        return bomberPairValue (params, pair, bomberLevel) + modulation.sums[(size_t) target];
    }

    float mod (int target) const noexcept { return modulation.sums[(size_t) target]; }
};

#pragma once

#include "engine/PatternRecords.h"

#include <span>

// An envelope that restarts at every hit: it rises for the attack, falls to the sustain,
// and releases once the hit's gate length has passed. Mixed into the voice sum. A wrap of
// the build (or a jump back) plays its hits anew, so it restarts the envelope too, even
// when the list holds a single hit.
struct HitSyncedGate
{
    struct Settings
    {
        double attackSeconds = 0.0045, decaySeconds = 0.3, releaseSeconds = 0.018;
        float sustain = 1.0f;
        float mix = 0.0f;
    };

    // Where the sub-block lies in the build.
    struct Position
    {
        double beat = 0.0;           // build position of the first sample
        double beatsPerSample = 0.0;
        double buildLength = 32.0;   // beats
        double fillEnd = 31.5;       // the end gap starts here
    };

    float envelope = 1.0f;
    double hitBeat = -1.0;       // beat of the hit the envelope follows; -1 none
    long long count = 0;         // samples since that hit started

    void prepare (double newSampleRate) noexcept { sampleRate = newSampleRate; reset(); }
    void reset() noexcept { envelope = 1.0f; hitBeat = noHit; count = 0; lastPosition = -1.0; }

    // Audio thread. `right` may be null for a mono output.
    void process (float* left, float* right, int numSamples, const Position& where,
                  std::span<const lft::Hit> hits, const Settings& settings) noexcept;

private:
    static constexpr double noHit = -1.0;
    double sampleRate = 44100.0;
    double lastPosition = -1.0;  // build position of the previous gated sample, beats
};

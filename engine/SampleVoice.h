#pragma once

#include "engine/SampleData.h"

#include <cstdint>

// One voice of the engine's pool. `sample` is a plain pointer into a slot's record: the
// engine silences every voice of a sample before the slot lets that record go.
struct SampleVoice
{
    static constexpr int numFormantGrains = 12;
    static constexpr double noStop = 1.0e12;

    bool active = false;                    // plays, or waits for its delay
    const lft::SampleData* sample = nullptr;
    double position = 0.0;                  // read position in sample frames
    double baseRate = 1.0;                  // sample rate / engine rate
    double rate = 1.0;                      // playback ratio fixed at the start
    double direction = 1.0;                 // +1 forward, -1 reverse
    double slotPitchRatio = 1.0;
    double startFrame = 0.0, endFrame = 0.0;
    bool fadeIn = false, fadeOut = false, loop = false;
    int32_t delay = 0;                      // output samples to wait before playing
    float gain = 0.0f;
    float releaseGain = 1.0f;               // 1 until the release begins
    double age = 0.0;                       // output samples played since the start
    double stopAge = noStop;                // age at which the release begins
    int32_t mode = 0;                       // 0 Repitch, 1 Warp, 2 Formant
    double attackSamples = 0.0;
    double releaseStep = 0.0;               // release decrement per output sample
    double grainPhase[2] {};
    double grainStart[2] {};
    double formantStart[numFormantGrains] {};
    double formantAge[numFormantGrains] {};
    bool formantActive[numFormantGrains] {};
    // sin and cos of pi x a Formant grain's window phase, rotated on from call to call so that a
    // call starts without a sine per grain; the rotation's step is kept with the phase step it is for.
    double formantSine[numFormantGrains] {};
    double formantCosine[numFormantGrains] {};
    double formantWindowStep = -1.0;        // none yet
    double formantStepSine = 0.0, formantStepCosine = 1.0;
    double formantEndAge = 0.0;             // whole age at which a grain of that step ends
    double formantCountdown = 0.0;
    double tailSamples = 0.0;               // fade before the region end from the slot release
    float decayGain = 1.0f, decayCoef = 1.0f;

    // The sample's value at fractional frame x, linearly interpolated; 0 outside the region.
    // A mono sample answers for every channel.
    float sampleAt (double x, int channel) const noexcept;
};

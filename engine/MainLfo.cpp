/*
 * Builds the main LFO's settings for a sub-block from the lanes and parameters, then produces its
 * values. A synced LFO reads its phase straight from the build position and keeps no state; a free
 * one keeps phase and cycle in MainLfo, which valueAt reads and advance moves on, so each value
 * must be followed by one advance.
 */
#include "engine/MainLfo.h"

#include "engine/EngineParams.h"
#include "engine/LaneEvaluation.h"
#include "engine/LfoShapes.h"
#include "engine/ChoiceLists.h"

#include <algorithm>
#include <cmath>

MainLfoSettings mainLfoSettings (const EngineParams& params, const LaneCurves& lanes, double x, float buildValue,
                                 double tempo, double position, double beatsPerSample) noexcept
{
    const float rateValue = lfoRateValue (params, lanes, x, buildValue, tempo);

    MainLfoSettings s;
    s.synced = params.lfoSync;
    s.cyclesPerBeat = choices::syncedRateCycles[choices::syncedRateIndex (rateValue)];
    if (! s.synced)
        s.freeHz = lfoHz (rateValue);   // a synced LFO never reads its free rate
    s.shape = params.lfoShape;
    s.position = position;
    s.beatsPerSample = beatsPerSample;
    // std::clamp passes NaN through unchanged, hence the check that follows.
    s.depth = std::clamp (params.laneValue (lanes, laneIndex::lfoDepth, x, buildValue, tempo) * params.lfoDepth, 0.0f, 1.0f);
    if (! std::isfinite (s.depth))
        s.depth = 0.0f;
    return s;
}

float MainLfo::valueAt (const MainLfoSettings& settings, int i) const noexcept
{
    if (! settings.synced)
        return lfoShape (settings.shape, phase, cycle);

    const double cycles = (settings.position + i * settings.beatsPerSample) * settings.cyclesPerBeat;
    const double whole = std::floor (cycles);
    return lfoShape (settings.shape, cycles - whole, (int64_t) whole);
}

void MainLfo::fill (const MainLfoSettings& settings, double sampleRate, int first, int n, float* values) noexcept
{
    constexpr int sineShape = 0;
    // The rotation starts from the stored phase as it is, so only a sine with a phase inside 0..1
    // takes it; anything else goes through valueAt.
    if (settings.shape != sineShape || n < 2 || ! (phase >= 0.0 && phase < 1.0))
    {
        for (int i = 0; i < n; ++i)
        {
            values[i] = valueAt (settings, first + i);
            advance (settings, sampleRate);
        }
        return;
    }

    constexpr double twoPi = 6.283185307179586;
    double cycles = phase;
    double step = 0.0;
    if (settings.synced)
    {
        cycles = (settings.position + first * settings.beatsPerSample) * settings.cyclesPerBeat;
        cycles -= std::floor (cycles);
        step = twoPi * settings.beatsPerSample * settings.cyclesPerBeat;
    }
    else
    {
        step = twoPi * (settings.freeHz / sampleRate);
    }

    double cosine = std::cos (twoPi * cycles), sine = std::sin (twoPi * cycles);
    const double stepCosine = std::cos (step), stepSine = std::sin (step);
    for (int i = 0; i < n; ++i)
    {
        values[i] = (float) (0.5 * cosine + 0.5);
        // Angle-addition step; c holds the new cosine because the sine update needs the old one.
        const double c = cosine * stepCosine - sine * stepSine;
        sine = sine * stepCosine + cosine * stepSine;
        cosine = c;
        // Keeps the free phase in step with the rotated values.
        advance (settings, sampleRate);
    }
}

void MainLfo::wrapPhase() noexcept
{
    const double whole = std::floor (phase);
    // The cycle count feeds the sample-and-hold shape.
    cycle += (int64_t) whole;
    phase -= whole;
}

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

void MainLfo::wrapPhase() noexcept
{
    const double whole = std::floor (phase);
    cycle += (int64_t) whole;
    phase -= whole;
}

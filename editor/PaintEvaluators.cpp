/*
 * Recomputes, for drawing, two values the engine derives from the parameters and lane curves: the
 * main LFO's output at a beat and the effective chop amount at a build position.
 */
#include "editor/PaintEvaluators.h"

#include "engine/ChoiceLists.h"
#include "engine/EngineParams.h"
#include "engine/LaneEvaluation.h"
#include "engine/LfoShapes.h"
#include "engine/MainLfo.h"

#include <algorithm>
#include <cmath>

namespace ui
{
namespace
{
// Scans the bomber targets for the one keyed "glitch"; -1 when none matches, which leaves the
// extra share at zero.
int glitchBomberTarget()
{
    for (int t = 0; t < choices::numBomberTargets; ++t)
        if (choices::bomberKey (t) == "glitch")
            return t;
    return -1;
}
} // namespace

float mainLfoValue (const EngineParams& p, const LaneCurves& lanes, double beat, double bpm)
{
    // Build position from the beat; for example, beat 8 of a 16-beat build gives 0.5, and beats
    // past the end hold at 1.
    const double x = std::clamp (beat / p.buildBeats(), 0.0, 1.0);
    const float b = p.buildValueAt (lanes, x, bpm);
    const auto s = mainLfoSettings (p, lanes, x, b, bpm, beat, 0.0);
    // Free-running cycles are Hz times elapsed seconds (beat * 60 / bpm); at 2 Hz, beat 4 and 120
    // bpm that is 2 * 4 * 60 / 120 = 4 cycles. Tempos below 1 count as 1.
    const double cycles = s.synced ? beat * s.cyclesPerBeat : s.freeHz * beat * 60.0 / std::max (bpm, 1.0);
    const double whole = std::floor (cycles);
    // The fractional part is the phase within the cycle, and the whole count is passed as the
    // cycle's index.
    return lfoShape (s.shape, cycles - whole, (int64_t) whole) * s.depth;
}

float glitchAmountAt (const EngineParams& p, const LaneCurves& lanes, double x)
{
    const float b = p.buildValueAt (lanes, x, glitchViewTempo);
    const float g = p.laneValue (lanes, laneIndex::glitch, x, b, glitchViewTempo);
    float extra = 0.0f;
    // Static, so the target is looked up on the first call only and reused afterwards.
    if (static const int target = glitchBomberTarget(); target >= 0 && p.bomber[target].on)
        extra = p.bomber[target].lo + (p.bomber[target].hi - p.bomber[target].lo) * p.transition;
    const float amount = g * p.glitch + extra;
    // NaN or infinity gives 0; any finite sum is clamped to 0..1.
    return std::isfinite (amount) ? std::clamp (amount, 0.0f, 1.0f) : 0.0f;
}
} // namespace ui

#pragma once

struct EngineParams;
struct LaneCurves;

namespace ui
{
// The main LFO's output (0..1 times its depth) at a beat of the build, as the engine computes
// it. A tempo of 0 counts free-running cycles as at 1 beat per minute.
float mainLfoValue (const EngineParams& p, const LaneCurves& lanes, double beat, double bpm);

// The effective chop amount 0..1 at build position x (0..1): the glitch lane times the chop
// knob, plus the BOMBER pair's share while that pair is on. Evaluated at a fixed tempo.
float glitchAmountAt (const EngineParams& p, const LaneCurves& lanes, double x);

inline constexpr double glitchViewTempo = 126.0;
} // namespace ui

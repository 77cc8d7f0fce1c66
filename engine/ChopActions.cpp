/*
 * Decides which chop action a sixteenth plays in a row, and where the ending tape stop begins.
 * chopActionFor drops steps at or past the fill end and rows that are switched off. Next, it lets
 * the chosen ending fill claim its row near the end, and only then reads the pattern, repeated
 * cyclically and gated by each step's threshold. tapeStopStart counts tapeStopLength back from the
 * fill end, never below 0.
 */
#include "engine/ChopActions.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double sixteenthsPerBeat = 4.0;

// The endFill choices that act through a chop row.
enum EndFill : int
{
    fillOff,
    fillTapeStop,
    fillPitchUpDown,
    fillRoll,
    fillStutter,
    fillReverse,
    fillBreak
};

struct FillRule
{
    int endFill;
    int row;
    int64_t window;  // acts while this many sixteenths or fewer are left before the fill end
};

// Stutter, for one, takes the repeat row for the final 8 sixteenths; the tape stop has no rule
// here and acts through tapeStopLength.
constexpr FillRule fillRules[] = {
    { fillPitchUpDown, chopRowIndex::pitch, 16 }, { fillRoll, chopRowIndex::repeat, 16 },
    { fillStutter, chopRowIndex::repeat, 8 },     { fillReverse, chopRowIndex::reverse, 4 },
    { fillBreak, chopRowIndex::envelope, 4 },
};

int fillAction (int endFill, int64_t stepsLeft) noexcept
{
    switch (endFill)
    {
        // Over its window of 16: pitch up while 16..9 sixteenths are left, pitch down over the
        // last 8.
        case fillPitchUpDown: return stepsLeft > 8 ? chopCode::pitchUp : chopCode::pitchDown;
        case fillRoll: return chopCode::repeat32;
        case fillStutter: return chopCode::repeat16;
        case fillReverse: return chopCode::reverse;
        case fillBreak: return chopCode::mute;
        default: return chopCode::none;
    }
}
} // namespace

int chopActionFor (const lft::ChopPattern* pattern, int64_t step, float chopAmount, double fillEnd, int row,
                   const EngineParams& params) noexcept
{
    if (step < 0 || (double) step / sixteenthsPerBeat >= fillEnd - 1e-9)
        return chopCode::none;
    if (row < 0 || row >= EngineParams::numChopRows || ! params.chopRowOn[row])
        return chopCode::none;

    // A fillEnd of 16 beats is 64 sixteenths, so step 60 has 4 left; the 1e-6 keeps a rounded
    // fillEnd from flooring one low.
    const int64_t stepsLeft = (int64_t) std::floor (fillEnd * sixteenthsPerBeat + 1e-6) - step;
    for (const auto& rule : fillRules)
        if (rule.endFill == params.endFill && rule.row == row && stepsLeft <= rule.window)
            return fillAction (rule.endFill, stepsLeft);

    if (pattern == nullptr || pattern->steps.empty())
        return chopCode::none;

    const auto& s = pattern->steps[(size_t) (step % (int64_t) pattern->steps.size())];
    const int code = s.action[row];
    if (code <= chopCode::none || code > chopCode::swell)
        return chopCode::none;
    // A threshold of 0 always acts; above 0 the step needs a chop amount over 0.001 and at least
    // the threshold.
    if (s.threshold > 0.0f && (chopAmount <= 0.001f || s.threshold > chopAmount + 1e-6f))
        return chopCode::none;
    return code;
}

double tapeStopLength (const EngineParams& params) noexcept
{
    constexpr double lastBar = 4.0;
    const double beats = std::isfinite (params.tapeStopBeats) ? std::max (params.tapeStopBeats, 0.0) : 0.0;
    // A tape-stop fill lasts at least one bar: 2 beats give 4, while 8 stay 8.
    if (params.endFill == fillTapeStop && beats <= lastBar)
        return lastBar;
    return beats;
}

double tapeStopStart (const EngineParams& params, double fillEnd) noexcept
{
    const double length = tapeStopLength (params);
    return length > 0.0 ? std::max (fillEnd - length, 0.0) : -1.0;
}

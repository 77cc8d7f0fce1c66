#include "engine/EndingFills.h"

#include "engine/EngineParams.h"

#include <algorithm>
#include <iterator>

namespace
{
namespace action
{
constexpr int repeat16 = 2, repeat32 = 3, pitchDown = 5, pitchUp = 6, reverse = 7, mute = 9;
}

constexpr double barBeats = 4.0;
constexpr int64_t lastBar = 16, lastTwoBeats = 8, lastBeat = 4;

struct Fill
{
    int row;
    int64_t window;   // acts while stepsLeft <= window
    int action;
};

// The fills that act through a chop row, by `endFill`; the pitch jump switches half-way.
constexpr Fill fills[] = {
    { -1, 0, 0 },                                    // off
    { -1, 0, 0 },                                    // tape stop: played by the capture stage
    { chopRow::pitch, lastBar, action::pitchUp },    // +12, then -12 for the last 8
    { chopRow::repeat, lastBar, action::repeat32 },
    { chopRow::repeat, lastTwoBeats, action::repeat16 },
    { chopRow::reverse, lastBeat, action::reverse },
    { chopRow::envelope, lastBeat, action::mute },
};
} // namespace

TapeStopSpan tapeStopSpan (const EngineParams& params, double fillEnd) noexcept
{
    double length = params.tapeStopBeats;
    if (params.endFill == endingFill::tapeStop && length <= barBeats)
        length = barBeats;

    TapeStopSpan span;
    if (length > 0.0)
    {
        span.length = length;
        span.start = std::max (fillEnd - length, 0.0);
    }
    return span;
}

int endingFillAction (int endFill, int row, int64_t stepsLeft) noexcept
{
    if (endFill < 0 || endFill >= (int) std::size (fills))
        return 0;

    const Fill& fill = fills[endFill];
    if (fill.row != row || stepsLeft > fill.window)
        return 0;
    if (endFill == endingFill::pitchJump && stepsLeft <= lastBar / 2)
        return action::pitchDown;
    return fill.action;
}

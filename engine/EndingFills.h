#pragma once

#include <cstdint>

struct EngineParams;

// The chop rows, in the order of a chop step's actions.
namespace chopRow
{
enum : int
{
    repeat,
    pitch,
    reverse,
    envelope,   // "DECAY / MUTE / RELEASE"
    tape
};
} // namespace chopRow

// The ending fill choices (`endFill`).
namespace endingFill
{
enum : int
{
    off,
    tapeStop,         // "Tape stop (last bar)"
    pitchJump,        // "+12 then -12 (last bar)"
    roll,             // "Roll 1/32 (last bar)"
    stutter,          // "Stutter 1/16 (last 2 beats)"
    reverseLastBeat,  // "Reverse (last beat)"
    breakLastBeat     // "Break (mute last beat)"
};
} // namespace endingFill

// Where the tape stop runs: it ends at the fill end. No tape stop when the length is 0.
struct TapeStopSpan
{
    double length = 0.0;   // beats
    double start = 0.0;    // build position, beats

    bool exists() const noexcept { return length > 0.0; }
};

// `tapeStopBeats`, raised to a bar when the "Tape stop (last bar)" fill is chosen and the
// stop is shorter; it starts that many beats before the fill end, but not before the build.
TapeStopSpan tapeStopSpan (const EngineParams& params, double fillEnd) noexcept;

// The action an ending fill puts on a chop row, `stepsLeft` sixteenths before the fill end
// (1 = the last sixteenth). 0 where the fill does not act; then the chop pattern decides.
int endingFillAction (int endFill, int row, int64_t stepsLeft) noexcept;

// The capture stage's rows in order of priority: a tape action wins over a repeat, a repeat
// over a reverse.
inline constexpr int captureRowOrder[] = { chopRow::tape, chopRow::repeat, chopRow::reverse };

// The first action that is not 0 among `actionInRow (row)` for the capture rows, or 0.
template <typename ActionInRow>
int firstCaptureAction (ActionInRow&& actionInRow) noexcept
{
    for (const int row : captureRowOrder)
        if (const int action = actionInRow (row); action != 0)
            return action;
    return 0;
}

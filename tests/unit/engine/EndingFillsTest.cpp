#include "engine/EndingFills.h"
#include "engine/EngineParams.h"

#include <gtest/gtest.h>

TEST (EndingFills, EachFillActsInItsRowAndWindow)
{
    struct Case
    {
        int endFill, row;
        int64_t stepsLeft;
        int action;
    };
    constexpr Case cases[] = {
        // "+12 then -12 (last bar)": up for the first half of the last bar, then down.
        { endingFill::pitchJump, chopRow::pitch, 17, 0 },
        { endingFill::pitchJump, chopRow::pitch, 16, 6 },
        { endingFill::pitchJump, chopRow::pitch, 9, 6 },
        { endingFill::pitchJump, chopRow::pitch, 8, 5 },
        { endingFill::pitchJump, chopRow::pitch, 1, 5 },
        { endingFill::pitchJump, chopRow::repeat, 4, 0 },
        // "Roll 1/32 (last bar)" and "Stutter 1/16 (last 2 beats)" on the REPEAT row.
        { endingFill::roll, chopRow::repeat, 17, 0 },
        { endingFill::roll, chopRow::repeat, 16, 3 },
        { endingFill::roll, chopRow::repeat, 1, 3 },
        { endingFill::roll, chopRow::tape, 1, 0 },
        { endingFill::stutter, chopRow::repeat, 9, 0 },
        { endingFill::stutter, chopRow::repeat, 8, 2 },
        { endingFill::stutter, chopRow::repeat, 1, 2 },
        // "Reverse (last beat)" and "Break (mute last beat)".
        { endingFill::reverseLastBeat, chopRow::reverse, 5, 0 },
        { endingFill::reverseLastBeat, chopRow::reverse, 4, 7 },
        { endingFill::reverseLastBeat, chopRow::repeat, 4, 0 },
        { endingFill::breakLastBeat, chopRow::envelope, 5, 0 },
        { endingFill::breakLastBeat, chopRow::envelope, 4, 9 },
        { endingFill::breakLastBeat, chopRow::envelope, 1, 9 },
        // "Off" and the tape stop act through no row; unknown choices do nothing.
        { endingFill::off, chopRow::repeat, 1, 0 },
        { endingFill::tapeStop, chopRow::tape, 1, 0 },
        { endingFill::tapeStop, chopRow::repeat, 1, 0 },
        { 7, chopRow::repeat, 1, 0 },
        { -1, chopRow::repeat, 1, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (endingFillAction (c.endFill, c.row, c.stepsLeft), c.action)
            << "fill " << c.endFill << " row " << c.row << " steps left " << c.stepsLeft;
}

TEST (EndingFills, TapeStopLengthAndStart)
{
    struct Case
    {
        double tapeStopBeats;
        int endFill;
        double fillEnd;
        double length, start;
    };
    constexpr Case cases[] = {
        { 0, endingFill::off, 31, 0, 0 },                  // no tape stop
        { 0, endingFill::tapeStop, 31, 4, 27 },            // "Off" with the fill: a bar
        { 2, endingFill::tapeStop, 31, 4, 27 },            // shorter than a bar: raised to one
        { 8, endingFill::tapeStop, 31, 8, 23 },            // "2 Bars" with the fill stays 8 beats
        { 1, endingFill::off, 31, 1, 30 },
        { 1, endingFill::roll, 31, 1, 30 },
        { 8, endingFill::off, 3.5, 8, 0 },                 // never before the build starts
    };
    for (const auto& c : cases)
    {
        EngineParams params;
        params.tapeStopBeats = c.tapeStopBeats;
        params.endFill = c.endFill;
        const auto span = tapeStopSpan (params, c.fillEnd);
        EXPECT_EQ (span.exists(), c.length > 0) << c.tapeStopBeats << " beats, fill " << c.endFill;
        EXPECT_DOUBLE_EQ (span.length, c.length);
        EXPECT_DOUBLE_EQ (span.start, c.start);
    }
}

TEST (EndingFills, CaptureRowsGiveTapeOverRepeatOverReverse)
{
    struct Case
    {
        int tape, repeat, reverse;
        int expected;
    };
    constexpr Case cases[] = {
        { 0, 0, 0, 0 }, { 0, 0, 7, 7 }, { 0, 2, 7, 2 }, { 10, 2, 7, 10 }, { 10, 0, 0, 10 }, { 0, 3, 0, 3 },
    };
    for (const auto& c : cases)
    {
        const auto inRow = [&c] (int row)
        { return row == chopRow::tape ? c.tape : row == chopRow::repeat ? c.repeat : row == chopRow::reverse ? c.reverse : 99; };
        EXPECT_EQ (firstCaptureAction (inRow), c.expected) << c.tape << " " << c.repeat << " " << c.reverse;
    }
}

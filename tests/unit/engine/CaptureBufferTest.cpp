#include "StageSignals.h"

#include "engine/CaptureBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

using namespace fxtest;
using namespace stagetest;

namespace
{
constexpr double fadeSamples = 0.003 * rate;

namespace action
{
constexpr int repeat8 = 1, repeat16 = 2, repeat32 = 3, repeat64 = 4, reverse = 7, tapeSlow = 10;
}

// Every input sample carries the time it was made, in seconds: whatever the stage plays
// back tells which moment of the recording it came from.
Stereo timeStamps (size_t n)
{
    Stereo s (n);
    for (size_t i = 0; i < n; ++i)
    {
        s.left[i] = (float) ((double) i / rate);
        s.right[i] = -s.left[i];
    }
    return s;
}

double seconds (size_t sample)
{
    return (double) sample / rate;
}

struct CaptureRender
{
    double buildBeats = 8.0;
    double fillEnd = 7.5;
    double tapeStopStart = -1.0;
    std::function<int (int64_t)> rows = [] (int64_t) { return 0; };
    std::function<bool (size_t)> playingAt = [] (size_t) { return true; };
    std::function<double (size_t)> positionAt = [this] (size_t sample) { return sample * beatsPerSample; };
    bool mono = false;
    CaptureBuffer capture;

    Stereo render (Stereo io)
    {
        capture.prepare (rate);
        inSubBlocks (
            io,
            [&] (float* l, float* r, int offset, int n)
            {
                CaptureSettings s;
                s.playing = playingAt ((size_t) offset);
                s.position = std::fmod (positionAt ((size_t) offset), buildBeats);
                s.beatsPerSample = beatsPerSample;
                s.buildLength = buildBeats;
                s.fillEnd = fillEnd;
                s.tapeStopStart = tapeStopStart;
                const auto lookup = [this] (int64_t step) { return rows (step); };
                capture.process (l, r, n, s, lookup);
            },
            mono);
        return io;
    }
};

// One action on sixteenths 4..7 (the second beat) and nothing elsewhere.
std::function<int (int64_t)> secondBeat (int code)
{
    return [code] (int64_t step) { return step >= 4 && step < 8 ? code : 0; };
}
} // namespace

TEST (CaptureBuffer, TapeStopSlowsToSilenceAndKeepsTheGapSilent)
{
    // 2 bars at 120 BPM, fill end at beat 7.5, a 4-beat stop from beat 3.5: it lasts 2 s.
    CaptureRender r;
    r.tapeStopStart = 3.5;
    const size_t start = beat * 7 / 2, end = beat * 15 / 2, stopLength = end - start;
    const auto out = r.render (timeStamps (beat * 10));

    // Before the stop the sound is live.
    EXPECT_FLOAT_EQ (out.left[start - 1], (float) seconds (start - 1));

    // The read position moves at a speed falling from 1 to 0, so it has covered the sum of
    // (1 - j / length) over the samples so far: about one second of recording over the two
    // seconds of the stop (0.98 s by the time the fade begins).
    for (const double f : { 0.0, 0.25, 0.5, 0.8, 0.85 })
    {
        const auto j = (size_t) (f * stopLength);
        const double read = (double) j - (double) j * (j - 1) / (2.0 * stopLength);
        EXPECT_NEAR (out.left[start + j], seconds (start) + read / rate, 2.0e-4) << f;
        EXPECT_NEAR (out.right[start + j], -out.left[start + j], 1.0e-6);
    }

    // The gap after the fill end is silent; the next loop of the build is live again.
    EXPECT_EQ (peak (out.left, end, beat * 8), 0.0f);
    EXPECT_EQ (peak (out.right, end, beat * 8), 0.0f);
    EXPECT_FLOAT_EQ (out.left[beat * 9], (float) seconds (beat * 9));
}

TEST (CaptureBuffer, TapeStopFadesOverItsLastFifteenPercent)
{
    CaptureRender r;
    r.tapeStopStart = 3.5;
    const size_t start = beat * 7 / 2, stopLength = beat * 4;
    const auto out = r.render (both (std::vector<float> (beat * 8, 1.0f)));

    struct Case
    {
        double through;   // part of the stop gone by
        float level;
    };
    constexpr Case cases[] = { { 0.0, 1.0f }, { 0.5, 1.0f }, { 0.85, 1.0f }, { 0.9, 0.1f / 0.15f }, { 0.97, 0.2f } };
    for (const auto& c : cases)
        EXPECT_NEAR (out.left[start + (size_t) (c.through * stopLength)], c.level, 1.0e-3) << c.through;
}

TEST (CaptureBuffer, NoTapeStopWhileTheTransportIsStopped)
{
    CaptureRender r;
    r.tapeStopStart = 3.5;
    r.rows = secondBeat (action::reverse);
    r.playingAt = [] (size_t) { return false; };
    const auto in = timeStamps (beat * 8);
    EXPECT_EQ (r.render (in).left, in.left);
}

TEST (CaptureBuffer, RepeatLoopsTheFirstSliceOfItsRun)
{
    struct Case
    {
        int code;
        size_t slice;   // samples at 120 BPM, 48 kHz
    };
    constexpr Case cases[] = {
        { action::repeat8, beat / 2 }, { action::repeat16, beat / 4 }, { action::repeat32, beat / 8 }, { action::repeat64, beat / 16 }
    };

    for (const auto& c : cases)
    {
        CaptureRender r;
        r.rows = secondBeat (c.code);
        const auto out = r.render (timeStamps (beat * 3));
        const size_t start = beat, half = c.slice / 2;

        // The first slice is the live sound; from then on it loops, faded at each edge.
        EXPECT_FLOAT_EQ (out.left[start + half], (float) seconds (start + half)) << c.code;
        for (size_t k = 1; start + k * c.slice + half < 2 * beat - (size_t) fadeSamples; ++k)
        {
            EXPECT_FLOAT_EQ (out.left[start + k * c.slice + half], (float) seconds (start + half)) << c.code << " slice " << k;
            EXPECT_EQ (out.left[start + k * c.slice], 0.0f) << "faded at the slice's start";
        }
        // One action for the whole run, then the live sound again.
        EXPECT_FLOAT_EQ (out.left[2 * beat + 10], (float) seconds (2 * beat + 10));
    }
}

TEST (CaptureBuffer, ReverseAndTapeSlowPlayTheRecordingBack)
{
    const size_t start = beat, runLength = beat;

    CaptureRender reverse;
    reverse.rows = secondBeat (action::reverse);
    auto out = reverse.render (timeStamps (beat * 3));
    for (const size_t n : { (size_t) 200, (size_t) 3000, (size_t) 15000 })
        EXPECT_FLOAT_EQ (out.left[start + n], (float) seconds (start - n)) << n;

    CaptureRender slow;
    slow.rows = secondBeat (action::tapeSlow);
    out = slow.render (timeStamps (beat * 3));
    for (const size_t n : { (size_t) 200, (size_t) 6000, (size_t) 12000 })
    {
        // Read speed 1 - n / length: the read position is the sum of the speeds so far.
        const double read = (double) n - (double) n * (n - 1) / (2.0 * runLength);
        EXPECT_NEAR (out.left[start + n], seconds (start) + read / rate, 1.0e-4) << n;
    }
    // It fades out over the last fifth.
    const size_t at = start + runLength * 9 / 10;
    const double read = 0.9 * runLength - 0.81 * runLength / 2.0;
    EXPECT_NEAR (out.left[at], 0.5 * (seconds (start) + read / rate), 1.0e-3);
}

TEST (CaptureBuffer, ActionsFadeInAndOutOverThreeMilliseconds)
{
    CaptureRender r;
    r.rows = secondBeat (action::reverse);
    const auto in = timeStamps (beat * 3);
    const auto out = r.render (in);
    const size_t start = beat, end = 2 * beat;

    const auto wet = [&] (size_t i) { return (float) seconds (start - (i - start)); };
    EXPECT_FLOAT_EQ (out.left[start], in.left[start]);
    const size_t mid = start + (size_t) fadeSamples / 2;
    EXPECT_NEAR (out.left[mid], 0.5f * (in.left[mid] + wet (mid)), 1.0e-5);
    EXPECT_FLOAT_EQ (out.left[start + (size_t) fadeSamples], wet (start + (size_t) fadeSamples));
    const size_t late = end - (size_t) fadeSamples / 2;
    EXPECT_NEAR (out.left[late], 0.5f * (in.left[late] + wet (late)), 1.0e-5);
}

TEST (CaptureBuffer, StoppingEndsTheRunningActionAtTheNextSixteenth)
{
    // A repeat over the second beat; the transport stops a third of the way into its second
    // sixteenth and the position stands still from there on.
    CaptureRender r;
    r.rows = secondBeat (action::repeat16);
    const size_t stopAt = beat + sixteenth + sixteenth / 3;
    r.playingAt = [=] (size_t sample) { return sample < stopAt; };

    const auto in = timeStamps (beat * 3);
    const auto out = r.render (in);
    const size_t loopHalf = beat + sixteenth + sixteenth / 2;
    EXPECT_FLOAT_EQ (out.left[loopHalf], (float) seconds (beat + sixteenth / 2)) << "goes on while the step lasts";
    for (size_t i = beat + 2 * sixteenth; i < out.size(); ++i)
        ASSERT_EQ (out.left[i], in.left[i]) << "live from the next sixteenth on, without a fade: " << i;
}

TEST (CaptureBuffer, AFrozenPositionNeverRunsTheCountOutOfRange)
{
    // The transport stands still inside one sixteenth for half a day: the action's count goes
    // past what 32 bits hold without turning negative and reading outside the buffer.
    CaptureRender r;
    r.rows = secondBeat (action::reverse);
    r.positionAt = [] (size_t) { return 1.1; };
    r.playingAt = [] (size_t) { return false; };
    r.capture.prepare (rate);

    Stereo io = timeStamps (beat);
    r.render (io);   // the step lookup happens with the transport stopped: no action
    r.capture.captureAction = action::reverse;
    r.capture.captureStepLength = (int64_t) beat;
    r.capture.captureCount = (int64_t) std::numeric_limits<int32_t>::max() - 100;
    r.capture.captureStep = 4;

    Stereo more = timeStamps (beat);
    Stereo out = more;
    inSubBlocks (out,
                 [&] (float* l, float* rr, int, int n)
                 {
                     CaptureSettings s;
                     s.position = 1.1;
                     s.beatsPerSample = beatsPerSample;
                     s.buildLength = 8.0;
                     s.fillEnd = 7.5;
                     r.capture.process (l, rr, n, s, [] (int64_t) { return action::reverse; });
                 });
    EXPECT_EQ (out.left, more.left);
    EXPECT_GE (r.capture.captureCount, 0);
}

TEST (CaptureBuffer, MonoOutputRecordsItsOneChannel)
{
    CaptureRender r;
    r.mono = true;
    r.rows = secondBeat (action::reverse);
    Stereo in = timeStamps (beat * 3);
    std::fill (in.right.begin(), in.right.end(), 5.0f);
    const auto out = r.render (in);
    EXPECT_FLOAT_EQ (out.left[beat + 3000], (float) seconds (beat - 3000));
    EXPECT_EQ (peak (out.right), 5.0f);
    EXPECT_FLOAT_EQ (r.capture.captureRight[beat], r.capture.captureLeft[beat]);
}

TEST (CaptureBuffer, CaptureRowsGiveTapeOverRepeatOverReverse)
{
    struct Case
    {
        int tape, repeat, reverse;
        int expected;
    };
    constexpr Case cases[] = {
        { 0, 0, 0, 0 }, { 0, 0, 7, 7 }, { 0, 2, 7, 2 }, { 10, 2, 7, 10 }, { 10, 0, 0, 10 }, { 0, 3, 0, 3 },
    };
    constexpr int tapeRow = 4, repeatRow = 0, reverseRow = 2;
    for (const auto& c : cases)
    {
        const auto inRow = [&c] (int row)
        { return row == tapeRow ? c.tape : row == repeatRow ? c.repeat : row == reverseRow ? c.reverse : 99; };
        EXPECT_EQ (firstCaptureAction (inRow), c.expected) << c.tape << " " << c.repeat << " " << c.reverse;
    }
}

TEST (CaptureBuffer, AnActionStartsAnewAfterAWrapAJumpOrASkippedSixteenth)
{
    // A one-bar build; jumps happen on a sub-block boundary in the middle of the second sixteenth.
    constexpr size_t bar = 4 * beat, jumpAt = 9024, half = sixteenth / 2;
    const auto from = [] (double target) {
        return [target] (size_t sample) {
            return sample < jumpAt ? sample * beatsPerSample : target + (double) (sample - jumpAt) * beatsPerSample;
        };
    };
    const auto onSteps = [] (std::vector<int64_t> steps) {
        return [steps] (int64_t step) { return std::find (steps.begin(), steps.end(), step) != steps.end() ? action::repeat16 : 0; };
    };

    struct Case
    {
        const char* what;
        std::function<int (int64_t)> rows;
        std::function<double (size_t)> positionAt;
        size_t actionStart;   // where the repeat should (re)start recording
        bool loops;           // the run goes on for a second slice from there
    };
    const auto wrapping = onSteps ({ 15, 0, 1, 2, 3 });  // the downbeat's repeat follows the last sixteenth's
    const Case cases[] = {
        { "pass 1", wrapping, nullptr, 0, true },
        { "pass 2", wrapping, nullptr, bar, true },
        { "pass 3", wrapping, nullptr, 2 * bar, true },
        { "jump back into the run", onSteps ({ 0, 1, 2, 3 }), from (0.0), jumpAt, true },
        { "skip to the run's last sixteenth", onSteps ({ 0, 1, 2, 3, 4, 5, 6, 7 }), from (1.75), jumpAt, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CaptureRender r;
        r.buildBeats = 4.0;
        r.fillEnd = 4.0;
        r.rows = c.rows;
        if (c.positionAt)
            r.positionAt = c.positionAt;
        const auto out = r.render (timeStamps (3 * bar));

        // The first slice is the live sound; the repeat of its middle follows one slice later.
        EXPECT_FLOAT_EQ (out.left[c.actionStart + half], (float) seconds (c.actionStart + half));
        if (c.loops)
        {
            EXPECT_FLOAT_EQ (out.left[c.actionStart + sixteenth + half], (float) seconds (c.actionStart + half));
        }
    }
}

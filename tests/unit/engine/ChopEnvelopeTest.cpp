#include "EffectMeasures.h"

#include "engine/ChopEnvelope.h"
#include "engine/EndGap.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
constexpr size_t declick = 192;    // 4 ms

// A pattern of `steps` sixteenths with `code` in row `row` at the given steps.
lft::ChopPattern patternWith (int row, int code, std::initializer_list<int> at, int steps = 128,
                              float threshold = 0.0f)
{
    lft::ChopPattern p;
    p.steps.resize ((size_t) steps);
    for (const int s : at)
    {
        p.steps[(size_t) s].action[row] = (uint8_t) code;
        p.steps[(size_t) s].threshold = threshold;
    }
    return p;
}

struct EnvelopeRun
{
    EngineParams params;
    lft::ChopPattern pattern;
    double gapBeats = 0.0;
    float chopAmount = 0.0f;
    std::function<bool (size_t)> playingAt = [] (size_t) { return true; };
    // Build position of the sub-block at a sample, for a host that wraps or jumps; unset: straight on.
    std::function<double (size_t)> positionAt;

    // The gain the envelope row puts on a constant 1 over `seconds`.
    Signal gains (double seconds) const
    {
        ChopEnvelope envelope;
        envelope.prepare (rate);
        Stereo io (constant (samples (seconds), 1.0f), constant (samples (seconds), 1.0f));
        forEachSubBlock (io, true, [&] (size_t offset, StereoBlock block) {
            auto terms = termsAt (offset, bpm, params.bars, gapBeats, playingAt (offset));
            if (positionAt)
                terms.position = positionAt (offset);
            const ChopEnvelopeSettings s { &terms, &params, &pattern, chopAmount,
                                           tapeStopStart (params, terms.fillEnd) };
            envelope.process (block, s);
        });
        EXPECT_EQ (io.left, io.right);
        return io.left;
    }
};
} // namespace

TEST (ChopActions, EndingFillsDecideInTheirRowAndWindow)
{
    // 8 bars with a one-beat gap: the fill end is beat 31, sixteenth 124.
    EngineParams params;
    constexpr double fillEnd = 31.0;
    struct FillCase { int endFill; int row; int64_t step; int expected; };
    constexpr FillCase cases[] = {
        { 2, 1, 107, 0 }, { 2, 1, 108, 6 }, { 2, 1, 115, 6 }, { 2, 1, 116, 5 }, { 2, 1, 123, 5 }, { 2, 0, 120, 0 },
        { 3, 0, 107, 0 }, { 3, 0, 108, 3 }, { 3, 0, 123, 3 },
        { 4, 0, 115, 0 }, { 4, 0, 116, 2 },
        { 5, 2, 119, 0 }, { 5, 2, 120, 7 }, { 5, 3, 120, 0 },
        { 6, 3, 119, 0 }, { 6, 3, 120, 9 }, { 6, 3, 123, 9 },
        { 1, 4, 120, 0 }, { 0, 0, 120, 0 },
        { 3, 0, 124, 0 }, { 6, 3, 130, 0 }, { 3, 0, -1, 0 },
    };
    for (const auto& c : cases)
    {
        params.endFill = c.endFill;
        EXPECT_EQ (chopActionFor (nullptr, c.step, 0.0f, fillEnd, c.row, params), c.expected)
            << "fill " << c.endFill << " row " << c.row << " step " << c.step;
    }

    // A switched-off row takes no fill.
    params.endFill = 2;
    params.chopRowOn[chopRowIndex::pitch] = false;
    EXPECT_EQ (chopActionFor (nullptr, 110, 0.0f, fillEnd, chopRowIndex::pitch, params), 0);
}

TEST (ChopActions, PatternStepsActFromTheirThresholdAndRepeatOverTheBuild)
{
    EngineParams params;
    const auto pattern = patternWith (chopRowIndex::envelope, chopCode::mute, { 3 }, 16, 0.5f);
    struct StepCase { int64_t step; float amount; int expected; };
    constexpr StepCase cases[] = {
        { 3, 0.5f, 9 }, { 3, 1.0f, 9 }, { 3, 0.49f, 0 }, { 3, 0.0f, 0 }, { 19, 0.6f, 9 }, { 4, 1.0f, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chopActionFor (&pattern, c.step, c.amount, 32.0, chopRowIndex::envelope, params), c.expected)
            << "step " << c.step << " amount " << c.amount;

    // Without a threshold the step acts at any chop amount; the other rows stay empty.
    const auto always = patternWith (chopRowIndex::envelope, chopCode::mute, { 3 }, 16);
    EXPECT_EQ (chopActionFor (&always, 3, 0.0f, 32.0, chopRowIndex::envelope, params), 9);
    EXPECT_EQ (chopActionFor (&always, 3, 0.0f, 32.0, chopRowIndex::repeat, params), 0);

    // A fill wins within its row; a corrupt code reads as none.
    params.endFill = 6;
    const auto release = patternWith (chopRowIndex::envelope, chopCode::release, { 126 });
    EXPECT_EQ (chopActionFor (&release, 126, 0.0f, 32.0, chopRowIndex::envelope, params), 9);
    auto corrupt = patternWith (chopRowIndex::envelope, 200, { 2 }, 16);
    EXPECT_EQ (chopActionFor (&corrupt, 2, 1.0f, 32.0, chopRowIndex::envelope, params), 0);
    const lft::ChopPattern empty;
    EXPECT_EQ (chopActionFor (&empty, 2, 1.0f, 32.0, chopRowIndex::envelope, params), 0);
}

TEST (ChopActions, TapeStopStartsItsLengthBeforeTheFillEnd)
{
    struct TapeCase { double beats; int endFill; double fillEnd; double start; };
    constexpr TapeCase cases[] = {
        { 0.0, 0, 31.0, -1.0 }, { 2.0, 0, 31.0, 29.0 }, { 0.0, 1, 31.0, 27.0 }, { 2.0, 1, 31.0, 27.0 },
        { 8.0, 1, 31.0, 23.0 }, { 8.0, 0, 6.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        EngineParams params;
        params.tapeStopBeats = c.beats;
        params.endFill = c.endFill;
        EXPECT_DOUBLE_EQ (tapeStopStart (params, c.fillEnd), c.start) << c.beats << " beats, fill " << c.endFill;
    }
}

TEST (ChopEnvelope, MuteSilencesItsSixteenthWithFourMillisecondEdges)
{
    EnvelopeRun run;
    run.pattern = patternWith (chopRowIndex::envelope, chopCode::mute, { 2 });
    const auto g = run.gains (1.0);
    const size_t start = 2 * sixteenth;

    EXPECT_EQ (g[start - 1], 1.0f);
    EXPECT_NEAR (g[start + declick / 2], 0.5f, 0.01f);
    EXPECT_EQ (peak (g, start + declick, start + sixteenth - declick + 1), 0.0);
    EXPECT_NEAR (g[start + sixteenth - declick / 2], 0.5f, 0.01f);
    EXPECT_EQ (g[start + sixteenth], 1.0f);
}

TEST (ChopEnvelope, EnvelopeShapesFollowTheirActions)
{
    // Each action over its run: {code, steps of the run, fraction through the run, expected gain}.
    struct ShapeCase { int code; std::initializer_list<int> steps; double at; float expected; };
    const ShapeCase cases[] = {
        { chopCode::release, { 4, 5, 6, 7 }, 0.5, 0.25f },       // one fade over all four sixteenths
        { chopCode::release, { 4, 5, 6, 7 }, 0.25, 0.5625f },
        { chopCode::swell, { 4, 5 }, 0.5, 0.25f },
        { chopCode::swell, { 4, 5 }, 0.75, 0.5625f },
        { chopCode::shortDecay, { 4 }, 0.5, std::exp (-3000.0f / (0.035f * 48000.0f)) },
        { chopCode::repeat16, { 4 }, 0.5, 1.0f },                // not an envelope action
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "code " << c.code << " at " << c.at);
        EnvelopeRun run;
        run.pattern = patternWith (chopRowIndex::envelope, c.code, c.steps);
        const auto g = run.gains (1.0);
        const auto length = (double) (c.steps.size() * sixteenth);
        EXPECT_NEAR (g[4 * sixteenth + (size_t) (c.at * length)], c.expected, 2e-3);
    }
}

TEST (ChopEnvelope, ShortDecayRestartsOnEverySixteenth)
{
    EnvelopeRun run;
    run.pattern = patternWith (chopRowIndex::envelope, chopCode::shortDecay, { 4, 5 });
    const auto g = run.gains (1.0);
    const auto mid = sixteenth / 2;
    EXPECT_NEAR (g[4 * sixteenth + mid], g[5 * sixteenth + mid], 1e-3);
    EXPECT_LT (g[4 * sixteenth + mid], 0.2f);
}

TEST (ChopEnvelope, RunsLongerThanSixtyFourSixteenthsActForTheFirstSixtyFour)
{
    EnvelopeRun run;
    run.params.bars = 32;
    run.pattern.steps.resize (512);
    for (int s = 0; s < 100; ++s)
        run.pattern.steps[(size_t) s].action[chopRowIndex::envelope] = chopCode::mute;

    const auto g = run.gains (14.0);
    EXPECT_EQ (peak (g, sixteenth, 63 * sixteenth), 0.0);
    EXPECT_EQ (g[64 * sixteenth + 10], 1.0f);
    EXPECT_EQ (*std::min_element (g.begin() + 65 * (long) sixteenth, g.end()), 1.0f);
}

TEST (ChopEnvelope, StoppedTransportRestoresTheLevelAtOnce)
{
    EnvelopeRun run;
    run.pattern = patternWith (chopRowIndex::envelope, chopCode::mute, { 2 });
    const size_t stopAt = 2 * sixteenth + 3008; // a sub-block boundary inside the mute
    run.playingAt = [&] (size_t offset) { return offset < stopAt; };
    const auto g = run.gains (0.5);
    EXPECT_EQ (g[stopAt - 1], 0.0f);
    EXPECT_EQ (g[stopAt], 1.0f);
}

TEST (ChopEnvelope, TapeStopAndBreakFillShapeTheLastBeats)
{
    // One bar, a half-beat gap: the fill end is beat 3.5, sample 84000.
    EnvelopeRun breakFill;
    breakFill.params.bars = 1;
    breakFill.params.endFill = 6;
    breakFill.gapBeats = 0.5;
    const auto g = breakFill.gains (2.0);
    const size_t fillEnd = 84000;
    EXPECT_EQ (g[fillEnd - 24000 - 1], 1.0f);
    EXPECT_EQ (peak (g, fillEnd - 24000 + declick, fillEnd - declick), 0.0);
    EXPECT_EQ (g[fillEnd + 10], 1.0f);

    // A tape stop of half a beat takes over from beat 3: the mute ends where it starts.
    auto tape = breakFill;
    tape.params.tapeStopBeats = 0.5;
    const auto t = tape.gains (2.0);
    EXPECT_EQ (t[fillEnd - 24000 + 1000], 0.0f);
    EXPECT_EQ (t[fillEnd - 12000 - 1], 0.0f);
    EXPECT_EQ (t[fillEnd - 12000], 1.0f);
    EXPECT_EQ (t[fillEnd - 1], 1.0f);
}

TEST (ChopEnvelope, AnActionStartsAnewAfterAWrapAJumpOrASkippedSixteenth)
{
    // One bar (16 sixteenths of 6000 samples); jumps happen on a sub-block boundary in the
    // middle of the second sixteenth.
    constexpr size_t bar = 16 * sixteenth, jumpAt = 9024;
    const auto straightOn = [] (size_t sample) { return std::fmod (sample * bpm / 60.0 / rate, 4.0); };
    const auto from = [] (double beat) {
        return [beat] (size_t sample) { return sample < jumpAt ? sample * bpm / 60.0 / rate : beat + (sample - jumpAt) * bpm / 60.0 / rate; };
    };
    const auto fade = [] (double n, double length) { return (float) ((1.0 - n / length) * (1.0 - n / length)); };

    struct Case
    {
        const char* what;
        int code;
        std::initializer_list<int> steps;
        std::function<double (size_t)> positionAt;
        size_t at;
        float expected;
    };
    const Case cases[] = {
        // The same action on the last sixteenth and the first: every pass has its own.
        { "mute, pass 1", chopCode::mute, { 15, 0 }, straightOn, sixteenth / 2, 0.0f },
        { "mute, pass 2", chopCode::mute, { 15, 0 }, straightOn, bar + sixteenth / 2, 0.0f },
        { "mute, pass 3", chopCode::mute, { 15, 0 }, straightOn, 2 * bar + sixteenth / 2, 0.0f },
        { "release, pass 2", chopCode::release, { 14, 15, 0, 1 }, straightOn, bar + sixteenth / 2, fade (3000, 12000) },
        { "release, pass 3", chopCode::release, { 14, 15, 0, 1 }, straightOn, 2 * bar + sixteenth / 2, fade (3000, 12000) },
        // The host jumps back to the start of a run it is inside of.
        { "jump back", chopCode::release, { 0, 1, 2, 3 }, from (0.0), jumpAt + sixteenth / 2, fade (3000, 24000) },
        // The host skips ahead to the last sixteenth of the run: a run of one from there.
        { "skip ahead", chopCode::release, { 0, 1, 2, 3, 4, 5, 6, 7 }, from (1.75), jumpAt + sixteenth / 2, fade (3000, 6000) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EnvelopeRun run;
        run.params.bars = 1;
        run.pattern = patternWith (chopRowIndex::envelope, c.code, c.steps, 16);
        run.positionAt = c.positionAt;
        const auto g = run.gains (6.0);
        EXPECT_NEAR (g[c.at], c.expected, 1.0e-3);
    }
}

TEST (EndGap, TailOptionFadesTheDryPathInTheGapAndBack)
{
    EndGap gap;
    gap.prepare (rate);
    const auto n = samples (0.2);
    Stereo io (constant (n, 1.0f), constant (n, 1.0f));
    const auto gapFrom = samples (0.05), gapTo = samples (0.1);
    forEachSubBlock (io, true, [&] (size_t offset, StereoBlock block) {
        gap.process (block, true, offset >= gapFrom && offset < gapTo);
    });
    EXPECT_EQ (io.left[gapFrom - 1], 1.0f);
    EXPECT_NEAR (io.left[gapFrom + declick - 1], std::exp (-1.0f), 0.01f); // 4 ms time constant
    EXPECT_LT (peak (io.left, gapFrom + samples (0.04), gapTo), 1e-4);
    EXPECT_EQ (io.left[gapTo + samples (0.04)], 1.0f);                      // snapped back to exactly 1
    EXPECT_EQ (io.left, io.right);

    // Without the tail option the stage leaves the signal to the output stage.
    EndGap off;
    off.prepare (rate);
    Stereo plain (constant (n, 1.0f), constant (n, 1.0f));
    forEachSubBlock (plain, true, [&] (size_t, StereoBlock block) { off.process (block, false, true); });
    EXPECT_EQ (peak (plain.left, 0, n), 1.0);
    EXPECT_EQ (*std::min_element (plain.left.begin(), plain.left.end()), 1.0f);
}

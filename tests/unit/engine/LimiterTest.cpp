#include "StageSignals.h"

#include "engine/Limiter.h"
#include "engine/RenderEngine.h"

#include <gtest/gtest.h>

using namespace fxtest;
using namespace stagetest;

namespace
{
float dbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

Limiter preparedLimiter (double rate)
{
    Limiter limiter;
    limiter.prepare (rate);
    return limiter;
}

void run (Limiter& limiter, Stereo& io, LimiterSettings settings, bool mono = false)
{
    inSubBlocks (io, [&] (float* l, float* r, int, int n) { limiter.process (l, r, n, settings); }, mono);
}

// Gain the limiter applied to each output sample of a signal that never falls to 0.
std::vector<float> appliedGain (const std::vector<float>& in, const std::vector<float>& out, int lookAhead)
{
    std::vector<float> g (out.size(), 1.0f);
    for (size_t t = (size_t) lookAhead; t < out.size(); ++t)
        g[t] = out[t] / in[t - (size_t) lookAhead];
    return g;
}
} // namespace

TEST (Limiter, LookAheadIsTheLatencyAtEveryRate)
{
    struct Case
    {
        double rate;
        int samples;
    };
    constexpr Case cases[] = { { 44100, 66 }, { 48000, 72 }, { 88200, 132 }, { 96000, 144 }, { 192000, 288 } };

    for (const auto c : cases)
    {
        EXPECT_EQ (Limiter::lookAheadSamples (c.rate), c.samples) << c.rate;
        EXPECT_EQ (RenderEngine::lookAheadSamples (c.rate), c.samples) << c.rate;

        // A click below the ceiling comes out unchanged, exactly one look-ahead later.
        auto limiter = preparedLimiter (c.rate);
        Stereo io (1000);
        io.left[100] = 0.5f;
        io.right[100] = -0.25f;
        run (limiter, io, { true, dbToGain (-1.0f) });

        const auto heard = (size_t) (std::max_element (io.left.begin(), io.left.end()) - io.left.begin());
        EXPECT_EQ (heard, 100u + (size_t) c.samples) << c.rate;
        EXPECT_FLOAT_EQ (io.left[heard], 0.5f);
        EXPECT_FLOAT_EQ (io.right[heard], -0.25f);
    }
}

TEST (Limiter, NoSampleExceedsTheCeilingAtAnyInputLevel)
{
    const double rates[] = { 44100, 48000, 96000 };
    const float inputDb[] = { 0, 6, 12, 18, 24 };
    const float ceilingsDb[] = { -1, -6, 0 };

    for (const double rate : rates)
        for (const float levelDb : inputDb)
            for (const float ceilingDb : ceilingsDb)
            {
                const auto n = (size_t) (rate * 0.3);
                const float a = dbToGain (levelDb);
                // A low sine, a high sine, noise, and sparse clicks over a quiet bed.
                std::vector<Stereo> signals = { both (sine (n, 55.0, rate, a)),
                                                both (sine (n, 7000.0, rate, a)),
                                                Stereo {} };
                signals[2].left = lcgNoise (n, a, 1);
                signals[2].right = lcgNoise (n, a, 2);
                Stereo clicks = both (sine (n, 200.0, rate, 0.05f));
                for (size_t i = 500; i < n; i += 4000)
                    clicks.left[i] = clicks.right[i + 1] = -a;
                signals.push_back (clicks);

                const float ceiling = dbToGain (ceilingDb);
                for (auto& s : signals)
                {
                    auto limiter = preparedLimiter (rate);
                    run (limiter, s, { true, ceiling });
                    EXPECT_LE (std::max (peak (s.left), peak (s.right)), ceiling)
                        << rate << " Hz, input " << levelDb << " dB, ceiling " << ceilingDb << " dB";
                }
            }
}

TEST (Limiter, ReductionStartsOneLookAheadBeforeAPeakAndReleasesSmoothly)
{
    constexpr double rate = 48000;
    const float ceiling = dbToGain (-1.0f);
    auto limiter = preparedLimiter (rate);
    const int lookAhead = limiter.lookAheadLength;

    // A steady bed at 0.25 with one peak of +18 dB at sample 10000.
    constexpr size_t peakIn = 10000;
    constexpr float peakLevel = 8.0f;
    const auto n = (size_t) rate;
    std::vector<float> in (n, 0.25f);
    in[peakIn] = peakLevel;
    Stereo io = both (in);
    run (limiter, io, { true, ceiling });

    const auto g = appliedGain (in, io.left, lookAhead);
    const size_t peakOut = peakIn + (size_t) lookAhead;

    // Untouched until the peak enters the delay, then already well down before it is heard.
    for (size_t t = (size_t) lookAhead; t < peakIn; ++t)
        ASSERT_FLOAT_EQ (g[t], 1.0f) << t;
    size_t onset = peakIn;
    while (onset < n && g[onset] >= 0.99f)
        ++onset;
    EXPECT_LE (onset, peakIn + 2) << "reduction begins a look-ahead before the peak";
    EXPECT_LT (g[peakOut - (size_t) lookAhead / 2], 0.5f);
    EXPECT_LE (g[peakOut - 1], 1.1f * ceiling / peakLevel) << "the gain has settled when the peak arrives";
    EXPECT_LE (std::abs (io.left[peakOut]), ceiling);
    EXPECT_GT (std::abs (io.left[peakOut]), 0.9f * ceiling);

    // The release: no step, steadily up, still low after 10 ms, nearly back after 400 ms.
    const size_t releaseFrom = peakOut + (size_t) lookAhead;
    for (size_t t = releaseFrom + 1; t < n; ++t)
    {
        ASSERT_GE (g[t], g[t - 1] - 1.0e-6f) << t;
        ASSERT_LT (g[t] - g[t - 1], 0.002f) << t;
    }
    EXPECT_LT (g[peakOut + (size_t) (0.01 * rate)], 0.3f);
    EXPECT_GT (g[peakOut + (size_t) (0.4 * rate)], 0.98f);

    EXPECT_NEAR (limiter.takeReductionDb(), toDb (peakLevel / ceiling), 0.6);
}

TEST (Limiter, LoudSineStaysASineInsteadOfBeingSquared)
{
    constexpr double rate = 44100;
    const float ceiling = dbToGain (-1.0f);
    auto limiter = preparedLimiter (rate);
    Stereo io = both (sine ((size_t) rate, 1000.0, rate, dbToGain (24.0f)));
    run (limiter, io, { true, ceiling });

    const size_t from = (size_t) (0.5 * rate);
    const float top = peak (io.left, from);
    const double crest = top / rms (io.left, from, io.size());
    EXPECT_GT (top, 0.85f * ceiling);
    EXPECT_NEAR (crest, std::sqrt (2.0), 0.08) << "a clipped sine would approach a crest factor of 1";
}

TEST (Limiter, OffItOnlyHoldsTheOutputWithinFour)
{
    auto limiter = preparedLimiter (48000);
    const int lookAhead = limiter.lookAheadLength;
    const std::vector<float> in = { 0.5f, 10.0f, -10.0f, 3.9f, -4.5f, 1.5f, 0.0f, -2.0f };
    Stereo io (2000);
    for (size_t i = 0; i < in.size(); ++i)
        io.left[i * 100] = io.right[i * 100 + 1] = in[i];
    run (limiter, io, { false, dbToGain (-1.0f) });

    for (size_t i = 0; i < in.size(); ++i)
    {
        const float expected = std::clamp (in[i], -4.0f, 4.0f);
        EXPECT_FLOAT_EQ (io.left[i * 100 + (size_t) lookAhead], expected);
        EXPECT_FLOAT_EQ (io.right[i * 100 + 1 + (size_t) lookAhead], expected);
    }
    EXPECT_EQ (limiter.takeReductionDb(), 0.0f);
}

TEST (Limiter, MeterReportsTheDeepestReductionOnce)
{
    auto limiter = preparedLimiter (44100);
    // A steady level at twice the ceiling settles at a gain of one half: about 6.02 dB.
    Stereo io = both (std::vector<float> (22050, 2.0f * dbToGain (-3.0f)));
    run (limiter, io, { true, dbToGain (-3.0f) });
    EXPECT_NEAR (limiter.takeReductionDb(), 6.02f, 0.02f);
    EXPECT_EQ (limiter.takeReductionDb(), 0.0f);

    // A ceiling of -100 dB or lower silences, and reads as the meter's floor.
    Stereo loud = both (std::vector<float> (4410, 0.5f));
    run (limiter, loud, { true, 0.0f });
    EXPECT_EQ (peak (loud.left, 200), 0.0f);
    EXPECT_EQ (limiter.takeReductionDb(), 60.0f);
}

TEST (Limiter, MonoOutputAndNonFiniteInput)
{
    auto limiter = preparedLimiter (48000);
    Stereo io = both (sine (4800, 440.0, 48000, 4.0f));
    io.left[1000] = std::numeric_limits<float>::quiet_NaN();
    io.left[2000] = std::numeric_limits<float>::infinity();
    io.right.assign (io.size(), 7.0f);   // untouched: no right channel is given
    run (limiter, io, { true, 0.5f }, true);

    for (size_t i = 0; i < io.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (io.left[i])) << i;
        ASSERT_LE (std::abs (io.left[i]), 0.5f) << i;
    }
    EXPECT_EQ (peak (io.right), 7.0f);
    EXPECT_GT (peak (io.left, 4000), 0.4f) << "a bad sample does not mute what follows";
}

// Between peaks the release levels off short of 1 where its steps fall below a rounding step; a
// chunk with nothing to limit keeps that gain without stepping it. The output matches a model
// that holds and smooths every sample, bit for bit, through peaks, releases and long quiet
// stretches, in stereo and in mono.
TEST (Limiter, QuietStretchesKeepTheGainOfTheSampleBySampleForm)
{
    constexpr double rate = 48000;
    const float ceiling = dbToGain (-1.0f);
    const auto n = (size_t) (6 * rate);
    std::vector<float> in = sine (n, 220.0, rate, 0.3f);
    for (const size_t at : { (size_t) 1000, (size_t) 1031, (size_t) 90000, (size_t) 170000 })
        in[at] = 2.5f;

    for (const bool mono : { false, true })
    {
        SCOPED_TRACE (mono ? "mono" : "stereo");
        auto limiter = preparedLimiter (rate);
        const int lookAhead = limiter.lookAheadLength;
        Stereo io = both (in);
        run (limiter, io, { true, ceiling }, mono);

        // The model: the lowest gain needed within the look-ahead, held, then attack or release.
        float held = 1.0f, g = 1.0f;
        int holding = 0;
        for (size_t t = 0; t < n; ++t)
        {
            const float level = std::abs (in[t]);
            float wanted = level > ceiling ? ceiling / level : 1.0f;
            if (wanted <= held)
            {
                held = wanted;
                holding = lookAhead;
            }
            else if (holding > 1)
            {
                --holding;
                wanted = held;
            }
            else
            {
                holding = 0;
                held = wanted;
            }
            g += (wanted - g) * (wanted < g ? limiter.attackCoef : limiter.releaseCoef);
            // The gain of each step goes to the sample leaving the delay.
            const float leaving = t >= (size_t) lookAhead ? in[t - (size_t) lookAhead] : 0.0f;
            ASSERT_EQ (io.left[t], std::clamp (leaving * g, -ceiling, ceiling)) << t;
        }
        EXPECT_LT (g, 1.0f) << "the release levelled off below 1";
        EXPECT_GT (g, 0.999f);
    }
}

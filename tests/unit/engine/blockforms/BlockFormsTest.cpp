// Faster forms of per-sample arithmetic against the forms they replace: the straight-line tanh
// against the library's, the main LFO's block of values against its sample-by-sample values, and
// the band split's side-by-side channels against the framework's filters. They may round
// differently, never more.

#include "engine/BandSplit.h"
#include "engine/BlockMath.h"
#include "engine/MainLfo.h"

#include "../StageSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

TEST (BlockForms, TanhStaysWithinAFewUlpOfTheLibrary)
{
    float largestRelative = 0.0f;
    // The step of 0.000731 gives about 32,800 points across [−12, 12].
    for (float x = -12.0f; x <= 12.0f; x += 0.000731f)
    {
        const float expected = std::tanh (x);
        const float got = blockmath::tanh (x);
        // Points where the library's tanh is exactly 0 are skipped, since a relative error there
        // would divide by zero.
        if (expected != 0.0f)
            largestRelative = std::max (largestRelative, std::abs (got - expected) / std::abs (expected));
    }
    EXPECT_LT (largestRelative, 8.0f * std::numeric_limits<float>::epsilon());

    // Zero, both infinities and NaN must come out exactly, outside the relative bound.
    EXPECT_EQ (blockmath::tanh (0.0f), 0.0f);
    EXPECT_EQ (blockmath::tanh (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ (blockmath::tanh (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_TRUE (std::isnan (blockmath::tanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST (BlockForms, MainLfoBlockMatchesItsSampleBySampleValues)
{
    constexpr double rate = 48000.0;
    struct LfoCase { const char* name; bool synced; double freeHz; int shape; double startPhase; };
    const LfoCase cases[] = {
        { "free sine", false, 3.7, 0, 0.0 },
        { "fast free sine across wraps", false, 1900.0, 0, 0.93 },
        { "synced sine", true, 0.0, 0, 0.0 },
        { "free triangle", false, 5.0, 1, 0.2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MainLfoSettings s;
        s.synced = c.synced;
        s.freeHz = c.freeHz;
        s.shape = c.shape;
        s.cyclesPerBeat = 4.0;
        s.position = 13.37;
        // 128 BPM at 48 kHz, about 4.44e-5 beats per sample.
        s.beatsPerSample = 128.0 / 60.0 / rate;

        MainLfo block, bySample;
        // In the 1900 Hz case the phase moves about 0.04 per sample, so from 0.93 it wraps within
        // two samples, and then about every 25, inside each block of 32.
        block.phase = bySample.phase = c.startPhase;
        // first % 64 alternates between 0 and 32, so fill and valueAt are both given a start index
        // of 0 and of 32 across the 40 blocks.
        for (int first = 0; first < 32 * 40; first += 32)
        {
            float values[32];
            block.fill (s, rate, first % 64, 32, values);
            for (int i = 0; i < 32; ++i)
            {
                // The value is read before advance, so value i belongs to the phase before step i.
                const float expected = bySample.valueAt (s, first % 64 + i);
                bySample.advance (s, rate);
                ASSERT_NEAR (values[i], expected, 1.0e-6f) << first + i;
            }
            // Phase and cycle must match exactly after each block; only the values get a
            // tolerance.
            ASSERT_EQ (block.phase, bySample.phase);
            ASSERT_EQ (block.cycle, bySample.cycle);
        }
    }
}

// Frame by frame and in pieces of a block, the split gives the framework's samples.
TEST (BlockForms, BandSplitGivesTheFrameworkFiltersSamples)
{
    constexpr double rate = 48000.0;
    constexpr float lowHz = 180.0f, highHz = 3100.0f;
    const auto left = stagetest::lcgNoise (6000, 0.8f, 3u);
    const auto right = stagetest::lcgNoise (6000, 0.8f, 17u);

    for (const bool stereo : { true, false })
        for (const int pieceSize : { 1, 2, 5, 32 })
        {
            SCOPED_TRACE (testing::Message() << (stereo ? "stereo" : "mono") << ", pieces of " << pieceSize);
            BandSplit split;
            split.prepare (rate);
            split.setCrossovers (lowHz, highHz);
            split.setActive (true);

            std::vector<Bands> bands (left.size());
            for (size_t i = 0; i < left.size();)
            {
                const int n = std::min (pieceSize, (int) (left.size() - i));
                // A null right pointer asks for a mono split.
                split.splitBlock (left.data() + i, stereo ? right.data() + i : nullptr, n, bands.data() + i);
                i += (size_t) n;
            }

            // Reference chain: low splits the input at lowHz into low and upper, high splits upper
            // at highHz into mid and high, and the low band passes an allpass at highHz so its
            // phase follows the second crossover.
            juce::dsp::LinkwitzRileyFilter<float> low, high, allpass;
            allpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
            for (auto* f : { &low, &high, &allpass })
                f->prepare ({ rate, 1, 2 });
            low.setCutoffFrequency (lowHz);
            high.setCutoffFrequency (highHz);
            allpass.setCutoffFrequency (highHz);

            for (size_t i = 0; i < left.size(); ++i)
            {
                const auto& b = bands[i];
                for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
                {
                    float lowBand = 0.0f, upper = 0.0f, mid = 0.0f, highBand = 0.0f;
                    low.processSample (ch, ch == 0 ? left[i] : right[i], lowBand, upper);
                    high.processSample (ch, upper, mid, highBand);
                    lowBand = allpass.processSample (ch, lowBand);
                    const Frame& l = b.low;
                    // Equality is exact: the split must give the framework's bits.
                    ASSERT_EQ (ch == 0 ? l.left : l.right, lowBand) << i;
                    ASSERT_EQ (ch == 0 ? b.mid.left : b.mid.right, mid) << i;
                    ASSERT_EQ (ch == 0 ? b.high.left : b.high.right, highBand) << i;
                    // The full band is summed low, mid, high in that order, since float addition
                    // in another order could round differently.
                    const Frame sum { l.left + b.mid.left + b.high.left, l.right + b.mid.right + b.high.right };
                    ASSERT_EQ (ch == 0 ? b.full.left : b.full.right, ch == 0 ? sum.left : sum.right) << i;
                }
                if (! stereo)
                {
                    // In mono the right channel of the full band must stay exactly zero.
                    ASSERT_EQ (b.full.right, 0.0f);
                }
            }
        }
}

/*
 * Feeds synthetic step signals through TransientDetector block by block and checks the absolute
 * sample indices it reports. An onset is found at its first sample whatever the block size. A
 * second onset is ignored inside the hold-off and found once the envelope has also fallen back.
 * Quiet or non-finite input gives nothing.
 */
#include "ProcessorFixtures.h"
#include "processor/TransientDetector.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

using namespace processor_fixtures;

namespace
{
constexpr int holdoffSamples = 2880; // 60 ms

// Runs `signal` through the detector in blocks of `blockSize`, returning every point found
// as an absolute sample index.
std::vector<int> detect (const std::vector<float>& signal, int blockSize, float thresholdDb = -24.0f)
{
    TransientDetector detector;
    detector.prepare (rate, blockSize);
    // The right channel carries -0.5 times the left, so the detector sees two channels at
    // different levels.
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<int> found;

    for (int offset = 0; offset < (int) signal.size(); offset += blockSize)
    {
        // The last block may be short, and only its n samples are passed to process.
        const int n = std::min (blockSize, (int) signal.size() - offset);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, signal[(size_t) (offset + i)]);
            buffer.setSample (1, i, -0.5f * signal[(size_t) (offset + i)]);
        }
        // Points are relative to the block, so they are cleared and then offset by the block's
        // start.
        detector.points.clear();
        {
            // The guard covers only the process call, not the buffer filling around it.
            AllocationGuard guard ("TransientDetector::process");
            detector.process (buffer, 2, n, thresholdDb);
        }
        for (int p : detector.points)
            found.push_back (offset + p);
    }
    return found;
}

// Sets 1.0 from each on up to, but not including, off, over an otherwise silent signal.
std::vector<float> bursts (std::initializer_list<std::pair<int, int>> onAndOff, int length)
{
    std::vector<float> signal ((size_t) length, 0.0f);
    for (auto [on, off] : onAndOff)
        std::fill (signal.begin() + on, signal.begin() + off, 1.0f);
    return signal;
}
} // namespace

TEST (TransientDetector, FiresAtTheFirstSampleOfAStep)
{
    for (int blockSize : { 1, 64, 4096 })
    {
        SCOPED_TRACE (blockSize);
        EXPECT_EQ (detect (bursts ({ { 1000, 1100 } }, 20000), blockSize), std::vector<int> ({ 1000 }));
    }
}

TEST (TransientDetector, WaitsForHoldoffAndRelease)
{
    struct Case { const char* what; int secondOnset; bool fires; };
    const Case cases[] = {
        // The envelope decays with a 30 ms time constant: about 42 ms to fall below half of -24 dB.
        { "inside the hold-off", 1000 + holdoffSamples - 10, false },
        { "after hold-off and release", 1000 + holdoffSamples + 4800, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The first onset is at 1000. The second lands either at 3870, ten samples before the
        // hold-off ends, or at 8680, which is 7680 samples (160 ms at 48 kHz) after the first.
        const auto found = detect (bursts ({ { 1000, 1001 }, { c.secondOnset, c.secondOnset + 10 } }, 30000), 256);
        ASSERT_FALSE (found.empty());
        EXPECT_EQ (found.front(), 1000);
        EXPECT_EQ (found.size() == 2, c.fires);
    }
}

TEST (TransientDetector, QuietOrBrokenInputNeverFires)
{
    EXPECT_TRUE (detect (std::vector<float> (10000, 0.05f), 128).empty()); // -26 dB stays under -24 dB

    auto broken = bursts ({}, 10000);
    broken[10] = std::numeric_limits<float>::infinity();
    broken[20] = std::numeric_limits<float>::quiet_NaN();
    broken[8000] = 1.0f;
    // The infinity and NaN at samples 10 and 20 raise no point and still leave the detector able
    // to fire at the later burst.
    EXPECT_EQ (detect (broken, 128), std::vector<int> ({ 8000 }));
}

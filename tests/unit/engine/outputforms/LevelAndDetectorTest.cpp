// The automatic level with the compressor's detector stepping in its loop, against the plain
// forms: the level sample by sample (AutoLevel::processSample) and the compressor's own passes
// over the finished frames (Compressor::gainsFor). The same samples, gains and state, exactly.

#include "engine/AutoLevel.h"
#include "engine/Compressor.h"

#include "../StageSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The rate prepares every level and compressor and turns sample indices into seconds for the
// envelope. One second at this rate is 48000 samples, the length of each run below.
constexpr double rate = 48000.0;

// Quiet, then a signal that wakes the level, loud bursts that make it fall fast, near silence
// under its power floors, and a rise again: every branch of the followers.
std::vector<float> wakingSignal (size_t n, float scale, uint32_t seed)
{
    // The seeded noise is the same for the same seed, so both runs of a case see identical input.
    // A different seed and scale give the right channel its own signal.
    auto x = stagetest::lcgNoise (n, 1.0f, seed);
    for (size_t i = 0; i < n; ++i)
    {
        const double t = (double) i / rate;
        // The envelope is stepped by time. For example, i = 15000 is t = 0.3125 s, which falls in
        // the 1.5 burst. i = 24000 is t = 0.5 s, which falls in the near-silent 0.0004 stretch.
        const float envelope = t < 0.05 ? 0.0f : t < 0.1 ? 0.02f : t < 0.3 ? 0.3f : t < 0.35 ? 1.5f
                             : t < 0.6 ? 0.0004f : t < 0.8 ? 0.05f : 0.9f;
        x[i] *= envelope * scale;
    }
    return x;
}
} // namespace

TEST (LevelAndDetector, OneLoopGivesThePlainFormsSamplesAndGains)
{
    struct FormCase { const char* name; float thresholdDb, ratio; bool mono; };
    const FormCase cases[] = {
        { "stereo, usual settings", -18.0f, 3.0f, false },
        { "mono, deep threshold", -40.0f, 8.0f, true },
        { "threshold above every level", 0.0f, 2.0f, false },
    };
    // Chunk sizes cycle so that chunks start at odd offsets and single-sample chunks occur. One
    // cycle covers 32 + 7 + 1 + 32 + 19 + 32 + 3 = 126 samples.
    const int chunkSizes[] = { 32, 7, 1, 32, 19, 32, 3 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const size_t length = (size_t) (1.0 * rate);
        const auto left = wakingSignal (length, 1.0f, 3u);
        // In the mono case the right channel is a copy of the left, so both channels carry
        // identical samples.
        const auto right = c.mono ? left : wakingSignal (length, 0.7f, 29u);
        const CompressorSettings settings { true, c.thresholdDb, c.ratio };

        // Two identical pairs are prepared at the same rate. One pair runs the combined loop and
        // the other runs the plain forms, so any difference comes from the form alone.
        AutoLevel level, plainLevel;
        Compressor compressor, plainCompressor;
        for (auto* l : { &level, &plainLevel })
            l->prepare (rate);
        for (auto* k : { &compressor, &plainCompressor })
            k->prepare (rate);

        // Each form writes its levelled samples back, so each needs its own copy of both channels.
        auto l = left, r = right, plainL = left, plainR = right;
        size_t at = 0;
        for (int chunk = 0; at < length; ++chunk)
        {
            // The chunk size comes from the cycle, cut to the samples left. The last chunk can be
            // shorter than its cycle entry.
            const int n = (int) std::min ((size_t) chunkSizes[(size_t) chunk % std::size (chunkSizes)], length - at);
            // Both compressors begin each chunk with the same settings, so they take them at the
            // same sample.
            compressor.beginBlock (settings);
            plainCompressor.beginBlock (settings);

            float levels[Compressor::maxBlock], gains[Compressor::maxBlock];
            // The detector fills levels as the level's loop hands it each levelled frame by index.
            // gainsAfter then turns what it gathered into gains for the n frames.
            auto detector = compressor.detector (levels);
            level.processChunk (l.data() + at, r.data() + at, n,
                                [&detector] (int i, float a, float b) noexcept { detector.step (i, a, b); });
            compressor.gainsAfter (detector, gains, n);

            float plainGains[Compressor::maxBlock];
            // The plain order levels the whole chunk first. The compressor then reads those
            // finished frames, which are the values the detector saw one by one inside the loop.
            plainLevel.beginBlock();
            for (size_t i = at; i < at + (size_t) n; ++i)
                plainLevel.processSample (plainL[i], plainR[i]);
            plainCompressor.gainsFor (plainL.data() + at, plainR.data() + at, plainGains, n);

            for (int i = 0; i < n; ++i)
            {
                // Exact float equality is required, not nearness. The stream index is printed on
                // failure.
                ASSERT_EQ (l[at + (size_t) i], plainL[at + (size_t) i]) << at + (size_t) i;
                ASSERT_EQ (r[at + (size_t) i], plainR[at + (size_t) i]) << at + (size_t) i;
                ASSERT_EQ (gains[i], plainGains[i]) << at + (size_t) i;
            }
            at += (size_t) n;
        }
        // After the last chunk the internal state must also match, so later blocks would go on
        // identically.
        EXPECT_EQ (level.gain, plainLevel.gain);
        EXPECT_EQ (level.power, plainLevel.power);
        EXPECT_EQ (level.peak, plainLevel.peak);
        EXPECT_EQ (level.countdown, 0);   // the signal woke it
        EXPECT_EQ (compressor.power, plainCompressor.power);
        EXPECT_EQ (compressor.reductionDb, plainCompressor.reductionDb);
        // takeMaxReductionDb is called once on each compressor, so the two results compare the
        // same stretch.
        EXPECT_EQ (compressor.takeMaxReductionDb(), plainCompressor.takeMaxReductionDb());
    }
}

// Whole calls longer than a chunk, stereo and mono, against the level sample by sample.
TEST (LevelAndDetector, LevelOverLongCallsGivesTheSampleBySampleLevel)
{
    for (const bool mono : { false, true })
    {
        SCOPED_TRACE (mono ? "mono" : "stereo");
        const size_t length = (size_t) (1.0 * rate);
        auto l = wakingSignal (length, 1.0f, 5u), r = wakingSignal (length, 0.5f, 7u);
        auto plainL = l, plainR = r;
        AutoLevel level, plainLevel;
        level.prepare (rate);
        plainLevel.prepare (rate);

        for (size_t at = 0; at < length; at += 500)
        {
            const int n = (int) std::min<size_t> (500, length - at);
            level.process (l.data() + at, mono ? nullptr : r.data() + at, n);
            plainLevel.beginBlock();
            for (size_t i = at; i < at + (size_t) n; ++i)
            {
                float right = mono ? plainL[i] : plainR[i];
                plainLevel.processSample (plainL[i], right);
                if (! mono)
                    plainR[i] = right;
            }
        }
        for (size_t i = 0; i < length; ++i)
        {
            ASSERT_EQ (l[i], plainL[i]) << i;
            ASSERT_EQ (r[i], plainR[i]) << i;
        }
        EXPECT_EQ (level.gain, plainLevel.gain);
    }
}

/*
 * Renders a quarter second from freshly prepared instances, with and without a play head and with
 * the transport stopped or running, and expects finite, exactly silent output; also checks that
 * the reported latency scales with the sample rate.
 */
#include "tools/hostkit/Render.h"

#include <gtest/gtest.h>

struct SilenceCase
{
    const char* name;
    bool withPlayHead;
    bool playing;
    double sampleRate;
    int blockSize;
};

TEST (Module, RendersFiniteSilenceWithOrWithoutAPlayHead)
{
    const SilenceCase cases[] = {
        { "no play head", false, false, 44100.0, 512 },
        { "stopped transport", true, false, 48000.0, 256 },
        { "running transport", true, true, 96000.0, 1024 },
        { "single-sample blocks", true, true, 48000.0, 1 },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        auto plugin = hostkit::load (hostkit::builtBundle(), c.sampleRate, c.blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (c.sampleRate, c.blockSize);

        hostkit::TestPlayHead playHead;
        playHead.playing = c.playing;
        const auto audio = hostkit::render (*plugin, c.withPlayHead ? &playHead : nullptr, c.sampleRate, c.blockSize,
                                            (int) (c.sampleRate / 4));
        plugin->releaseResources();

        EXPECT_TRUE (hostkit::allFinite (audio)) << c.name;
        // The magnitude must be exactly zero, not merely small.
        EXPECT_EQ (audio.getMagnitude (0, audio.getNumSamples()), 0.0f) << c.name;
    }
}

TEST (Module, ReportsTheLimiterLookAheadAsLatency)
{
    // The latency grows with the rate: 48000 × 0.0015 = 72, and 44100 × 0.0015 = 66.15, reported
    // as 66.
    const std::pair<double, int> cases[] = { { 44100.0, 66 }, { 48000.0, 72 }, { 96000.0, 144 } };

    for (const auto& [rate, samples] : cases)
    {
        juce::String error;
        auto plugin = hostkit::load (hostkit::builtBundle(), rate, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (rate, 512);
        hostkit::pumpMessages (100); // the wrapper tells the host about a new latency asynchronously
        EXPECT_EQ (plugin->getLatencySamples(), samples) << rate;
        plugin->releaseResources();
    }
}

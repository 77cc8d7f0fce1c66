/*
 * Feeds the module a range of host transport states through a TestPlayHead: each row of a table
 * configures the head with an optional callback before a quarter-second render, then the output
 * must be finite and, for rows marked so, exactly silent. A second test reuses one instance and
 * one head across several renders, moving the position backwards, repeating it and finally making
 * the tempo NaN. The last test waits for the latency report and compares it with the expected
 * sample count for three rates.
 */
#include "tools/hostkit/Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Rows that give only a name, rate, block size and setUp keep the defaults: a play head is passed
// and any finite output passes.
struct TransportCase
{
    const char* name;
    double sampleRate;
    int blockSize;
    std::function<void (hostkit::TestPlayHead&)> setUp;
    bool withPlayHead = true;
    bool expectSilence = false; // nothing may play: no position, or a stopped host without preview
};

// A plain function so that it can be a row's setUp by itself or be called inside the lambdas that
// change one more field.
void startPlaying (hostkit::TestPlayHead& head) { head.playing = true; }
} // namespace

// Whatever the host's transport says, the output stays finite, and nothing plays when the
// build has no reason to.
TEST (Module, RendersFiniteAudioForEveryTransportCase)
{
    const TransportCase cases[] = {
        { "no play head", 44100.0, 512, {}, false, true },
        { "stopped transport", 48000.0, 256, [] (auto& h) { h.playing = false; }, true, true },
        { "no quarter-note position", 48000.0, 256, [] (auto& h) { startPlaying (h); h.hasPpq = false; }, true, true },
        { "no tempo", 48000.0, 512, [] (auto& h) { startPlaying (h); h.hasTempo = false; } },
        { "running at 96 kHz", 96000.0, 1024, startPlaying },
        { "single-sample blocks", 48000.0, 1, startPlaying },
        { "largest blocks", 48000.0, 4096, startPlaying },
        { "odd blocks at 22.05 kHz", 22050.0, 333, startPlaying },
        { "192 kHz", 192000.0, 2048, startPlaying },
        { "tempo zero", 48000.0, 512, [] (auto& h) { startPlaying (h); h.bpm = 0.0; } },
        { "negative tempo", 48000.0, 512, [] (auto& h) { startPlaying (h); h.bpm = -120.0; } },
        { "absurd tempo", 48000.0, 512, [] (auto& h) { startPlaying (h); h.bpm = 100000.0; } },
        { "negative position", 48000.0, 512, [] (auto& h) { startPlaying (h); h.ppq = -37.25; } },
        { "far position", 48000.0, 512, [] (auto& h) { startPlaying (h); h.ppq = 1.0e9; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String error;
        auto plugin = hostkit::load (hostkit::builtBundle(), c.sampleRate, c.blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (c.sampleRate, c.blockSize);

        hostkit::TestPlayHead head;
        // Stopped unless setUp says otherwise, so a row whose callback never calls startPlaying
        // tests a stopped host.
        head.playing = false;
        // The "no play head" row has an empty std::function, which must not be called.
        if (c.setUp)
            c.setUp (head);
        const auto audio = hostkit::render (*plugin, c.withPlayHead ? &head : nullptr, c.sampleRate, c.blockSize,
                                            (int) (c.sampleRate / 4));
        plugin->releaseResources();

        EXPECT_TRUE (hostkit::allFinite (audio));
        if (c.expectSilence)
            EXPECT_EQ (audio.getMagnitude (0, audio.getNumSamples()), 0.0f);
    }
}

// A NaN tempo, a jump backwards and a loop, block by block.
TEST (Module, SurvivesNonFiniteTempoJumpsAndLoops)
{
    constexpr double rate = 48000.0;
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), rate, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (rate, 512);

    hostkit::TestPlayHead head;
    head.playing = true;
    head.ppq = 30.0;

    // The segments share one instance and one head, so whatever a segment leaves in head carries
    // into the next; 24000 samples is half a second at 48 kHz.
    const auto segment = [&] (int samples) { return hostkit::render (*plugin, &head, rate, 512, samples); };

    EXPECT_TRUE (hostkit::allFinite (segment (24000)));
    head.ppq = 2.0; // jump back
    EXPECT_TRUE (hostkit::allFinite (segment (24000)));
    // Setting ppq back to 16 on each pass makes the same stretch play four times in a row.
    for (int loop = 0; loop < 4; ++loop) // a one-beat loop
    {
        head.ppq = 16.0;
        EXPECT_TRUE (hostkit::allFinite (segment (24000)));
    }
    head.bpm = notANumber;
    head.ppq = 8.0;
    const auto underNan = hostkit::render (*plugin, &head, rate, 512, 512); // advance() leaves ppq NaN after this
    EXPECT_TRUE (hostkit::allFinite (underNan));
    EXPECT_TRUE (hostkit::allFinite (segment (4096))); // a NaN position counts as stopped
    plugin->releaseResources();
}

TEST (Module, ReportsTheLimiterLookAheadAsLatency)
{
    const std::pair<double, int> cases[] = { { 44100.0, 66 }, { 48000.0, 72 }, { 96000.0, 144 } };

    for (const auto& [rate, samples] : cases)
    {
        juce::String error;
        auto plugin = hostkit::load (hostkit::builtBundle(), rate, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (rate, 512);
        // The wrapper tells the host about a new latency asynchronously.
        EXPECT_TRUE (hostkit::awaitReportedLatency (*plugin)) << rate;
        EXPECT_EQ (plugin->getLatencySamples(), samples) << rate;
        plugin->releaseResources();
    }
}

#include "engine/HitPatterns.h"
#include "tools/hostkit/Render.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct TimingCase
{
    double sampleRate, bpm;
};

constexpr TimingCase timingCases[] = { { 44100, 120 }, { 44100, 140 }, { 48000, 120 },
                                       { 48000, 140 }, { 96000, 120 }, { 96000, 140 } };

constexpr double defaultBuildBeats = 32.0;  // the default "length" of 8 bars
constexpr double leadBeats = 0.1237;        // the transport starts this far before a hit
constexpr float silence = 1.0e-6f;

// Where the transport starts, and the hit heard first: the first hit of the build with the
// transport starting on it, and two hits well after the one before them, started a little early.
struct Start
{
    double ppq, hitBeat;
};

std::vector<Start> starts()
{
    std::vector<lft::Hit> hits;
    generateHitPattern (0, defaultBuildBeats, hits);
    std::vector<Start> found { { 0.0, 0.0 } };
    for (size_t i = 1; i < hits.size() && found.size() < 3; ++i)
        if (hits[i].beat > 2.0 && hits[i].beat - hits[i - 1].beat >= 0.5)
            found.push_back ({ hits[i].beat - leadBeats, hits[i].beat });
    return found;
}

int firstSound (const juce::AudioBuffer<float>& audio)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if (std::abs (audio.getSample (ch, i)) > silence)
                return i;
    return -1;
}
} // namespace

// A fresh instance with its loaded snare (sharp attack) and a running transport: every hit
// sounds on its own sample, delayed by exactly the latency the plug-in reports.
TEST (Module, HitsOfTheDefaultBuildLandOnTheirSamples)
{
    const auto cases = starts();
    ASSERT_EQ (cases.size(), 3u);

    for (const auto& c : timingCases)
        for (const auto& start : cases)
        {
            SCOPED_TRACE (testing::Message()
                          << c.sampleRate << " Hz, " << c.bpm << " BPM, hit at beat " << start.hitBeat);
            juce::String error;
            auto plugin = hostkit::load (hostkit::builtBundle(), c.sampleRate, 512, error);
            ASSERT_NE (plugin, nullptr) << error;
            plugin->prepareToPlay (c.sampleRate, 512);
            // The module reports its look-ahead through a message to the host.
            ASSERT_TRUE (hostkit::awaitReportedLatency (*plugin)) << "no latency reached the host";
            const int latency = plugin->getLatencySamples();

            hostkit::TestPlayHead head;
            head.bpm = c.bpm;
            head.ppq = start.ppq;
            const double samplesPerBeat = 60.0 / c.bpm * c.sampleRate;
            const double expected = (start.hitBeat - start.ppq) * samplesPerBeat + latency;
            const auto audio = hostkit::render (*plugin, &head, c.sampleRate, 512, (int) expected + 2048);
            plugin->releaseResources();

            EXPECT_NEAR (firstSound (audio), expected, 1.0);
        }
}

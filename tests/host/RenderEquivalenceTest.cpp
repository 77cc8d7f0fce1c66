// A saved default state and the heaviest realistic build, rendered through the module, against
// renders of the same builds made before the effect chain was reworked for speed (see
// tools/capture-reference.sh). Faster forms of the same arithmetic may round differently, never
// more: the largest difference stays below -90 dBFS.

#include "tools/hostkit/Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double referenceRate = 48000.0;
constexpr int referenceBlockSize = 512;
constexpr double referenceBpm = 128.0;
constexpr float limitDb = -90.0f;

struct ReferenceCase
{
    const char* reference;
    const char* state;   // a chunk the plug-in wrote, or null for a new instance
};

juce::File dataFile (const char* name)
{
    return juce::File (HOVREL_HOST_TEST_DATA).getChildFile (name);
}

float largestDifferenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest > 0.0f ? 20.0f * std::log10 (largest) : -200.0f;
}
} // namespace

TEST (Module, RendersAsTheReferenceWithinRounding)
{
    const ReferenceCase cases[] = {
        // A new instance's state from before it started with the first factory preset's lanes.
        { "default-build-reference.flac", "default-build.state" },
        { "heaviest-build-reference.flac", "heaviest-build.state" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reference);
        const auto reference = hostkit::readAudio (dataFile (c.reference));
        ASSERT_GT (reference.getNumSamples(), 0);

        juce::String error;
        auto plugin = hostkit::load (hostkit::builtBundle(), referenceRate, referenceBlockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        if (c.state != nullptr)
        {
            juce::MemoryBlock chunk;
            ASSERT_TRUE (dataFile (c.state).loadFileAsData (chunk));
            hostkit::loadPluginChunk (*plugin, chunk);
        }
        plugin->prepareToPlay (referenceRate, referenceBlockSize);

        hostkit::TestPlayHead head;
        head.bpm = referenceBpm;
        const auto audio = hostkit::render (*plugin, &head, referenceRate, referenceBlockSize, reference.getNumSamples());
        plugin->releaseResources();

        ASSERT_EQ (audio.getNumChannels(), reference.getNumChannels());
        EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.1f);   // the build plays
        const float differenceDb = largestDifferenceDb (audio, reference);
        std::cout << c.reference << ": largest difference " << differenceDb << " dBFS\n";
        EXPECT_LT (differenceDb, limitDb);
    }
}

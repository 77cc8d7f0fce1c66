#include "engine/ChopActions.h"
#include "engine/ChopPatterns.h"
#include "tools/hostkit/Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr double loopRate = 48000.0, loopBpm = 120.0;
constexpr int loopBlockSize = 512;
constexpr int bars = 4, chopPreset = 14, chopSeed = 10;
constexpr int passSamples = (int) (bars * 4 * 60.0 / loopBpm * loopRate);
constexpr int sixteenthSamples = (int) (0.25 * 60.0 / loopBpm * loopRate);
constexpr int sliceEdge = 200;  // samples left out at each end of a slice: its fades

lft::ChopPattern loopedChops()
{
    lft::ChopPattern pattern;
    generateChopPattern (chopPreset, bars, chopSeed, pattern);
    return pattern;
}

// The chop pattern in the state's text form: bars;preset;seed;step:action:threshold,...
juce::String chopText (const lft::ChopPattern& pattern)
{
    juce::StringArray cells;
    for (size_t step = 0; step < pattern.steps.size(); ++step)
        for (const auto action : pattern.steps[step].action)
            if (action != 0)
                cells.add (juce::String ((int) step) + ":" + juce::String ((int) action) + ":"
                           + juce::String (pattern.steps[step].threshold, 3));
    return juce::String (pattern.bars) + ";" + juce::String (pattern.preset) + ";" + juce::String (pattern.seed) + ";"
           + cells.joinIntoString (",");
}

void setParamValue (juce::XmlElement& state, const juce::String& id, double value)
{
    for (auto* param : state.getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == id)
            param->setAttribute ("value", value);
}

// Gives the instance the chop pattern and the build's length through the host's state chunk,
// as a project reload would: the chunk's component state is the plug-in's own state.
bool loadLoopedChopBuild (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock chunk;
    plugin.getStateInformation (chunk);
    const auto host = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock componentState;
    if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()))
        return false;
    auto state = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
    if (state == nullptr)
        return false;

    state->setAttribute ("chops", chopText (loopedChops()));
    setParamValue (*state, "length", 2);   // "4 Bars"
    setParamValue (*state, "dropGap", 0);  // "Off"

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*state, edited);
    component->deleteAllTextElements();
    component->addTextElement (edited.toBase64Encoding());
    juce::MemoryBlock editedChunk;
    juce::AudioProcessor::copyXmlToBinary (*host, editedChunk);
    plugin.setStateInformation (editedChunk.getData(), (int) editedChunk.getSize());
    return true;
}

// How alike two stretches of both channels are: 1 for the same wave at any level.
double likeness (const juce::AudioBuffer<float>& audio, int a, int b, int length)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double x = audio.getSample (ch, a + i), y = audio.getSample (ch, b + i);
            ab += x * y;
            aa += x * x;
            bb += y * y;
        }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;
}
} // namespace

// A chop pattern whose last sixteenth and downbeat both hold "Repeat 1/16": the downbeat's
// repeat must sound on every pass of the looping build, not only on the first.
TEST (Module, TheDownbeatRepeatSoundsOnEveryPassOfALoopingBuild)
{
    const auto pattern = loopedChops();
    ASSERT_EQ (pattern.steps.size(), (size_t) bars * 16);
    ASSERT_EQ (pattern.steps.front().action[chopRowIndex::repeat], chopCode::repeat16);
    ASSERT_EQ (pattern.steps.back().action[chopRowIndex::repeat], chopCode::repeat16);

    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), loopRate, loopBlockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (loadLoopedChopBuild (*plugin));
    plugin->prepareToPlay (loopRate, loopBlockSize);
    ASSERT_TRUE (hostkit::awaitReportedLatency (*plugin)) << "no latency reached the host";
    const int latency = plugin->getLatencySamples();

    hostkit::TestPlayHead head;
    head.bpm = loopBpm;
    const auto audio = hostkit::render (*plugin, &head, loopRate, loopBlockSize, 3 * passSamples + latency + 4 * sixteenthSamples);
    plugin->releaseResources();
    ASSERT_TRUE (hostkit::allFinite (audio));

    for (int pass = 0; pass < 3; ++pass)
    {
        // The first sixteenth of the pass is live; the next one repeats it.
        const int downbeat = pass * passSamples + latency;
        const int length = sixteenthSamples - 2 * sliceEdge;
        const double repeated = likeness (audio, downbeat + sliceEdge, downbeat + sixteenthSamples + sliceEdge, length);
        EXPECT_GT (repeated, 0.9) << "pass " << pass + 1;
        std::printf ("pass %d: likeness of the downbeat's first two sixteenths %.3f\n", pass + 1, repeated);
    }
}

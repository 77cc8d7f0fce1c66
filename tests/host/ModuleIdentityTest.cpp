/*
 * Checks what a host sees of the built VST3 bundle: the single plug-in description with its
 * identity fields and hashed unique id, then the buses, MIDI flags and tail of a loaded instance,
 * and which output and sidechain layouts it accepts.
 */
#include "tools/hostkit/Render.h"

#include <gtest/gtest.h>

namespace
{
// The class identifier the VST3 wrapper forms from the manufacturer and plug-in codes when
// it does not replace a VST2 plug-in, hashed as JUCE's VST3 host hashes it.
int expectedUniqueId()
{
    // The last two words pack four characters each, the first character in the top byte, so the
    // text reads left to right from the most significant byte.
    const juce::uint32 words[] = { 0xABCDEF01u, 0x9182FAEBu, (juce::uint32) 'W' << 24 | 'q' << 16 | 'n' << 8 | 't',
                                   (juce::uint32) 'H' << 24 | 'v' << 16 | 'x' << 8 | 'r' };
    // Multiply by 31 and add, once per word in order; unsigned arithmetic wraps modulo 2^32, and
    // the cast to int may give a negative id. For words {1, 2} the hash goes 1, then 1 × 31 + 2 =
    // 33.
    juce::uint32 hash = 0;
    for (auto word : words)
        hash = hash * 31 + word;
    return (int) hash;
}
} // namespace

TEST (Module, DescribesItselfAsTheHovrelInstrument)
{
    const auto bundle = hostkit::builtBundle();
    // A missing binary stops the test here instead of showing up later as an empty or failed
    // description.
    ASSERT_TRUE (bundle.getChildFile ("Contents/x86_64-linux/Hovrel.so").existsAsFile());

    const auto descriptions = hostkit::describe (bundle);
    ASSERT_EQ (descriptions.size(), 1);
    const auto& d = *descriptions[0];

    EXPECT_EQ (d.name, "Hovrel");
    EXPECT_EQ (d.manufacturerName, "Corvelta Audio");
    EXPECT_EQ (d.version, "1.0.5");
    EXPECT_EQ (d.category, "Instrument|Sampler");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.uniqueId, expectedUniqueId());
}

TEST (Module, LoadsWithItsBusesMidiAndTail)
{
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    ASSERT_EQ (plugin->getBusCount (false), 1);
    ASSERT_EQ (plugin->getBusCount (true), 1);
    const auto* output = plugin->getBus (false, 0);
    const auto* sidechain = plugin->getBus (true, 0);
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (output->isEnabled());
    EXPECT_EQ (sidechain->getName(), "Sidechain");
    EXPECT_FALSE (sidechain->isEnabled());

    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 4.0);
}

struct LayoutCase
{
    juce::AudioChannelSet output, sidechain;
    bool accepted;
};

TEST (Module, AcceptsMonoOrStereoOutputWithAnOptionalSidechain)
{
    const LayoutCase cases[] = {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::disabled(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::disabled(), false },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), false },
    };

    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    for (const auto& c : cases)
    {
        // Each case builds a fresh layout with one input bus for the sidechain and one output bus,
        // matching the bus counts checked above; a disabled set switches the sidechain off.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted)
            << c.output.getDescription() << " out, " << c.sidechain.getDescription() << " sidechain";
    }
}

/*
 * Checks that the built module still loads its own state when the VST3 wrapper's trailer is
 * damaged. One instance saves a chunk with hp at 0.75, and its own state is cut out and wrapped in
 * bad trailers: declared sizes past the chunk, a very deep tree, and trees claiming huge counts.
 * Before each case, the other instance is put back to its own 0.25 chunk. Each damaged chunk must
 * still set hp to 0.75, render finite audio and save back the same own state. A trailer with
 * nothing before it must leave 0.25 in place.
 */
#include "HostedParameter.h"
#include "tools/hostkit/PluginLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// The VST3 wrapper appends its private data (the bypass state) to the plug-in's own state:
//   own state | int64 0 | private tree | int64 size of the tree | "JUCEPrivateData"
// A damaged project hands back any bytes in those places. The host sets values and restores
// chunks on its message thread, where the module takes them at once.
namespace
{
constexpr const char* trailerMagic = "JUCEPrivateData";
// The magic's length without its terminating NUL: the trailer holds just these bytes, and they are
// both written and compared here.
constexpr size_t magicSize = 15;
constexpr size_t sizeField = 8;

// The component's chunk inside the state that JUCE's VST3 host saves.
juce::MemoryBlock componentChunk (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    juce::MemoryBlock chunk;
    // Yields an empty block when the host state has no XML or no IComponent child.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}

void restoreComponentChunk (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& chunk)
{
    // The same shape that componentChunk reads back, so a chunk passes through the host's restore
    // as the project's component state.
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

// The plug-in's own state: everything before the wrapper's zero marker.
juce::MemoryBlock ownState (const juce::MemoryBlock& chunk)
{
    // Walks back from the end of a chunk the module saved: magic, size field, tree, zero marker.
    // For a 2000-byte chunk with a 30-byte tree, the own state is 2000 - 15 - 8 - 30 - 8 = 1939
    // bytes.
    const auto* bytes = static_cast<const char*> (chunk.getData());
    const auto size = chunk.getSize();
    EXPECT_EQ (std::memcmp (bytes + size - magicSize, trailerMagic, magicSize), 0);
    uint64_t treeSize = 0;
    std::memcpy (&treeSize, bytes + size - magicSize - sizeField, sizeField);
    return { bytes, size - magicSize - sizeField - (size_t) treeSize - sizeField };
}

// declaredSize is written as given, so a case can make the size field disagree with the tree that
// is really there.
juce::MemoryBlock wrapperChunk (const juce::MemoryBlock& own, const juce::MemoryBlock& tree, uint64_t declaredSize)
{
    juce::MemoryOutputStream out;
    out.write (own.getData(), own.getSize());
    out.writeInt64 (0);
    out.write (tree.getData(), tree.getSize());
    out.writeInt64 ((juce::int64) declaredSize);
    out.write (trailerMagic, magicSize);
    return out.getMemoryBlock();
}

// A chain of depth nodes of type "a", each with no properties and one child, ending in a leaf.
// Depth 300000 tests whether reading it recurses without limit.
juce::MemoryBlock nestedTree (int depth)
{
    juce::MemoryOutputStream out;
    for (int level = 0; level < depth; ++level)
    {
        out.writeString ("a");
        out.writeCompressedInt (0);  // no properties
        out.writeCompressedInt (1);  // one child
    }
    out.writeString ("a");
    out.writeCompressedInt (0);
    out.writeCompressedInt (0);
    return out.getMemoryBlock();
}

// A single node header whose counts promise properties or children that never follow.
juce::MemoryBlock treeClaiming (int properties, int children)
{
    juce::MemoryOutputStream out;
    out.writeString (trailerMagic);
    out.writeCompressedInt (properties);
    out.writeCompressedInt (children);
    return out.getMemoryBlock();
}

// Peak of one silent 512-sample block after a restore, so a restore that left bad values shows up
// as NaN or infinity.
float renderPeak (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
    return buffer.getMagnitude (0, buffer.getNumSamples());
}
} // namespace

TEST (Module, DamagedWrapperTrailersAreIgnoredAndTheOwnStateStillLoads)
{
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), 48000.0, 512, error);
    auto other = hostkit::load (hostkit::builtBundle(), 48000.0, 512, error);
    ASSERT_TRUE (plugin != nullptr && other != nullptr) << error;

    // The project's state (hp at 0.75) comes from another instance; this one starts at 0.25.
    parameterWithId (*other, "hp")->setValueNotifyingHost (0.75f);
    const auto projectChunk = componentChunk (*other);
    const auto own = ownState (projectChunk);
    ASSERT_GT (own.getSize(), 1000u);

    parameterWithId (*plugin, "hp")->setValueNotifyingHost (0.25f);
    const auto previousChunk = componentChunk (*plugin);

    const auto flatTree = treeClaiming (0, 0);
    // The length of a well-formed chunk around the flat tree; the "+ 9" and "4x" cases declare
    // tree sizes past it.
    const auto chunkSize = (uint64_t) wrapperChunk (own, flatTree, 0).getSize();
    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
    };
    const Case cases[] = {
        { "size of the chunk + 9", wrapperChunk (own, flatTree, chunkSize + 9) },
        { "size 4x the chunk", wrapperChunk (own, flatTree, chunkSize * 4) },
        { "size 0x7FFFFFFF", wrapperChunk (own, flatTree, 0x7fffffffu) },
        { "size 0xFFFFFFFF", wrapperChunk (own, flatTree, 0xffffffffu) },
        { "size 2^64 - 1", wrapperChunk (own, flatTree, ~(uint64_t) 0) },
        { "size one past the tree", wrapperChunk (own, flatTree, flatTree.getSize() + 1) },
        { "tree nested 300000 deep", [&] { const auto t = nestedTree (300000); return wrapperChunk (own, t, t.getSize()); }() },
        { "tree claiming 2^31 - 1 children", [&] { const auto t = treeClaiming (0, 0x7fffffff); return wrapperChunk (own, t, t.getSize()); }() },
        { "tree claiming 2^31 - 1 properties", [&] { const auto t = treeClaiming (0x7fffffff, 0); return wrapperChunk (own, t, t.getSize()); }() },
    };

    for (const auto& c : cases)
    {
        // Each case starts again from 0.25, so a case that fails to load cannot pass on the 0.75
        // left by the one before it.
        restoreComponentChunk (*plugin, previousChunk);
        ASSERT_NEAR (parameterWithId (*plugin, "hp")->getValue(), 0.25f, 1e-6f);

        restoreComponentChunk (*plugin, c.chunk);
        EXPECT_NEAR (parameterWithId (*plugin, "hp")->getValue(), 0.75f, 1e-6f) << c.what;
        EXPECT_TRUE (std::isfinite (renderPeak (*plugin))) << c.what;
        // Saving again must drop the damaged trailer and write back exactly the own state that was
        // handed in.
        EXPECT_EQ (ownState (componentChunk (*plugin)), own) << c.what;
    }

    // A trailer with nothing in front of it carries no state: the previous one stays.
    restoreComponentChunk (*plugin, previousChunk);
    // Each chunk here is only 23 bytes: the size field and the magic. The declared sizes are none,
    // one field's worth, and all ones.
    for (const auto declared : { (uint64_t) 0, (uint64_t) 8, ~(uint64_t) 0 })
    {
        juce::MemoryOutputStream trailerOnly;
        trailerOnly.writeInt64 ((juce::int64) declared);
        trailerOnly.write (trailerMagic, magicSize);
        restoreComponentChunk (*plugin, trailerOnly.getMemoryBlock());
        EXPECT_NEAR (parameterWithId (*plugin, "hp")->getValue(), 0.25f, 1e-6f) << declared;
    }
}

#pragma once

#include "tools/hostkit/PluginLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The host's chunk holds the plug-in's component state (our state followed by the wrapper's
// own data) in base 64; these reach into it as a host-side preset tool would.
struct HostChunk
{
    std::unique_ptr<juce::XmlElement> head;
    juce::MemoryBlock component;

    explicit HostChunk (const juce::MemoryBlock& chunk)
        : head (juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
    {
        if (head != nullptr)
            if (auto* element = head->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());
    }

    std::unique_ptr<juce::XmlElement> state() const
    {
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }

    // The chunk with the plug-in's state replaced; the wrapper's data after it is kept.
    juce::MemoryBlock with (const juce::XmlElement& newState) const
    {
        const auto ownBytes = 9 + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4);
        juce::MemoryBlock rebuilt;
        juce::AudioProcessor::copyXmlToBinary (newState, rebuilt);
        rebuilt.append (static_cast<const char*> (component.getData()) + ownBytes, component.getSize() - ownBytes);

        juce::XmlElement copy (*head);
        copy.getChildByName ("IComponent")->deleteAllTextElements();
        copy.getChildByName ("IComponent")->addTextElement (rebuilt.toBase64Encoding());
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (copy, chunk);
        return chunk;
    }
};

inline juce::MemoryBlock chunkOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock chunk;
    plugin.getStateInformation (chunk);
    return chunk;
}

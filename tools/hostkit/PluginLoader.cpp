/*
 * Finds and instantiates the VST3 bundle through JUCE's VST3 format, feeds the instance saved
 * state, pumps the message loop, and supplies a play head. describe and load each scan the bundle
 * anew, and load instantiates only the first description found. loadPluginChunk wraps a chunk the
 * plug-in wrote in the XML that JUCE's VST3 hosting reads back. TestPlayHead's position moves only
 * when advance is called after each block.
 */
#include "tools/hostkit/PluginLoader.h"

namespace hostkit
{
juce::File builtBundle()
{
    return juce::File (HOVREL_VST3_BUNDLE);
}

juce::OwnedArray<juce::PluginDescription> describe (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    juce::VST3PluginFormat format;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                 juce::String& error)
{
    const auto descriptions = describe (bundle);
    if (descriptions.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    return format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
}

void loadPluginChunk (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    // JUCE's VST3 hosting keeps the component's state base64-encoded under this element.
    juce::XmlElement state ("VST3PluginState");
    // The chunk is stored as base64 text under IComponent, and copyXmlToBinary wraps that XML in
    // the binary form setStateInformation reads.
    state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool awaitReportedLatency (juce::AudioPluginInstance& instance, int timeoutMs)
{
    // A latency of zero counts as not yet reported, so an instance that truly has none waits the
    // full timeout.
    return pumpUntil ([&] { return instance.getLatencySamples() > 0; }, timeoutMs);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    PositionInfo info;
    if (hasTempo.load())
        info.setBpm (bpm.load());
    if (hasPpq.load())
        info.setPpqPosition (ppq.load());
    info.setIsPlaying (playing.load());
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    return info;
}

void TestPlayHead::advance (int samples, double sampleRate)
{
    // At 120 BPM and 48000 Hz, a 512-sample block moves ppq by 512 / 48000 × 2 ≈ 0.0213 quarter
    // notes.
    if (playing.load())
        ppq.fetch_add (samples / sampleRate * bpm.load() / 60.0);
}
} // namespace hostkit

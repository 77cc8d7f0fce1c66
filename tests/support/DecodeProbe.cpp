// Child process for the hostile audio file tests: one processor, one operation on one file.
// A hang or a crash here stays in this process; the test that started it sees a timeout or a
// signal instead of stopping.
//
//   hovrel_decode_probe load|step|restore <file>
//
// Exit codes: 0 the file was refused and slot 1 is as the operation leaves it for an unreadable
// file; 3 the file was taken as a sample; 4 the processor's state is otherwise wrong; 2 usage.

#include "processor/LofterisAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
constexpr int slot = 1;

int load (LofterisAudioProcessor& p, const juce::File& file)
{
    const auto before = p.slotSamples[(size_t) slot];
    if (p.loadSampleFile (slot, file))
        return 3;
    return p.slotSamples[(size_t) slot] == before && p.slotRefs[slot].isEmpty() ? 0 : 4;
}

int step (LofterisAudioProcessor& p, const juce::File& file)
{
    const auto kept = "file:" + file.getSiblingFile ("gone.wav").getFullPathName();
    p.setSlotSample (slot, nullptr, kept);
    p.stepSample (slot, +1);
    if (p.slotSamples[(size_t) slot] != nullptr)
        return 3;
    return p.slotRefs[slot] == kept ? 0 : 4;
}

int restore (LofterisAudioProcessor& p, const juce::File& file)
{
    auto state = p.stateXml (false);
    const auto reference = "file:" + file.getFullPathName();
    state->setAttribute ("slot1", reference);
    state->setAttribute ("slots", 2);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*state, chunk);

    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    if (p.slotSamples[(size_t) slot] != nullptr)
        return 3;
    return p.slotRefs[slot] == reference && p.slotSamples[0] != nullptr ? 0 : 4;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    const juce::String operation (argv[1]);
    const juce::File file (juce::String::fromUTF8 (argv[2]));

    const juce::ScopedJuceInitialiser_GUI juce;
    int result = 2;
    {
        LofterisAudioProcessor p;
        if (operation == "load")
            result = load (p, file);
        else if (operation == "step")
            result = step (p, file);
        else if (operation == "restore")
            result = restore (p, file);
    }
    std::fflush (stdout);
    return result;
}

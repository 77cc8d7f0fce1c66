/*
 * Assigns sounds to slots: selectBuiltinSample renders a library sound at a fixed 48 kHz and
 * passes it on. setSlotSample accepts only slot indices in range, then swaps the slot's record,
 * hands it to the engine and stores its reference string under the engine lock, then bumps
 * slotsVersion.
 */
#include "content/SoundLibrary.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
constexpr double builtinSampleRate = 48000.0;
}

void LofterisAudioProcessor::selectBuiltinSample (int slot, int sound)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    // A null render leaves the slot as it was.
    if (auto sample = SoundLibrary::render (sound, builtinSampleRate))
        setSlotSample (slot, std::move (sample), "builtin:" + juce::String (sound));
}

void LofterisAudioProcessor::setSlotSample (int slot, std::shared_ptr<const lft::SampleData> sample,
                                            const juce::String& reference)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    std::shared_ptr<const lft::SampleData> previous;
    {
        const juce::SpinLock::ScopedLockType lock (engineLock);
        previous = std::exchange (slotSamples[(size_t) slot], sample);
        engine.setSlotSample (slot, std::move (sample));
        slotRefs[slot] = reference;
    }
    // `previous` is released here, on the message thread, after the lock is given back.
    ++slotsVersion;
}

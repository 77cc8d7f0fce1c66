#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// Counts the writes to the values that the engine's parameter snapshot reads, so that the audio
// callback takes a new snapshot only after one. The tree calls `parameterChanged` on the writing
// thread (the audio thread under host automation) after it has stored the plain value that the
// snapshot reads; writers that store a value past the tree (learnt controllers, handles without
// a parameter) call `noteWrite` after their store. A reader that loads the count before reading
// the values and finds it moved next time reads them again, so no write is missed.
class ParameterWriteCounter : private juce::AudioProcessorValueTreeState::Listener
{
public:
    ParameterWriteCounter() = default;
    ~ParameterWriteCounter() override;

    // Message thread, once the tree is complete: listens to every parameter of `processor`.
    void attach (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree);

    // Any thread, after the store. No lock, no allocation.
    void noteWrite() noexcept { writes.fetch_add (1, std::memory_order_release); }
    uint32_t count() const noexcept { return writes.load (std::memory_order_acquire); }

private:
    void parameterChanged (const juce::String&, float) override { noteWrite(); }

    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::StringArray ids;
    std::atomic<uint32_t> writes { 0 };

    JUCE_DECLARE_NON_COPYABLE (ParameterWriteCounter)
};

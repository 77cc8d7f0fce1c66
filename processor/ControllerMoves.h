#pragma once

#include "processor/ParameterWriteCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

// Parameter moves made by learnt MIDI controllers. The audio thread stores the new value where
// the parameter and the render read it, without a lock; the message thread then tells the host
// (which records the change) and the parameter's listeners (the editor's controls follow) at
// its next tick, since the framework sends those notifications under its listener locks.
class ControllerMoves : private juce::Timer
{
public:
    static constexpr int announceIntervalMs = 15;

    ControllerMoves() = default;
    ~ControllerMoves() override;

    // Message thread, once the parameter tree is complete: one target per parameter of the
    // processor's list, in its order; starts the announcing tick when a message loop exists.
    // Each move is counted in `writes`, as the tree's own notification would have been.
    void bind (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree,
               ParameterWriteCounter& writes);

    // Audio thread: sets the parameter at `index` of the list to a normalised value (0..1).
    // An index outside the list does nothing. No allocation, no lock.
    void move (int index, float normalised) noexcept;

    // Message thread: notifies the host and listeners of every parameter moved since the last
    // call, with its value now. Called by the tick; a caller may run it sooner.
    void announce();

    // Any thread but the audio thread: the parameter tree as XML (bound or not yet), holding
    // every value a move has set. On the message thread (or in a process without a message loop) the moves are
    // announced first. Elsewhere nothing is announced, since the host's and the editor's
    // listeners and the tree belong to the message thread: the moved values are written into
    // the copy, and the tick announces them later.
    std::unique_ptr<juce::XmlElement> copyStateXml (juce::AudioProcessorValueTreeState& parameterTree);

private:
    struct Target
    {
        juce::RangedAudioParameter* param = nullptr;
        std::atomic<float>* raw = nullptr;  // the tree's plain value, which the render reads
        juce::String id;
    };

    void timerCallback() override { announce(); }
    // Adds the list positions of the parameters moved and not yet announced that `positions`
    // lacks.
    void addUnannounced (std::vector<size_t>& positions) const;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    ParameterWriteCounter* writeCounter = nullptr;
    std::vector<Target> targets;
    std::unique_ptr<std::atomic<bool>[]> moved;
    std::atomic<bool> anyMoved { false };
    // Held while announce writes a value into the tree and while a copy of the tree is taken,
    // so that a copy made on another thread never reads the tree as it changes.
    juce::CriticalSection treeLock;
};

#pragma once

#include "tools/hostkit/Deadline.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace hostkit
{
// The Hovrel.vst3 bundle that this build made.
juce::File builtBundle();

// What the VST3 factory describes for the bundle; empty when it cannot be scanned.
juce::OwnedArray<juce::PluginDescription> describe (const juce::File& bundle);

// Loads the bundle's instrument as a host would; null (with the reason in `error`) on failure.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                 juce::String& error);

// Gives the loaded instance a state chunk that the plug-in itself wrote (its getStateInformation),
// as a host restores a saved project: the chunk goes to the plug-in's component.
void loadPluginChunk (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk);

// Lets the message thread deliver what the plug-in posted to the host (latency, parameter info).
void pumpMessages (int milliseconds);

// Pumps the message loop until `done` holds or `timeoutMs` passes; true when it held.
template <typename Condition>
bool pumpUntil (Condition done, int timeoutMs = patientMs)
{
    return pollUntil (done, [] { pumpMessages (5); }, timeoutMs);
}

// Pumps the message loop until the instance reports a latency above zero (the module tells the
// host from its own message thread, which the host then delivers on its loop); true when it did
// within `timeoutMs`. Hovrel always reports its limiter's look-ahead once prepared.
bool awaitReportedLatency (juce::AudioPluginInstance& instance, int timeoutMs = patientMs);

// A play head of the host's own: tempo, position and transport state set by the caller. Each is
// atomic, so that a host's message thread may change the tempo or stop the transport while its
// audio thread plays, and read where the build stands.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    std::atomic<double> bpm { 120.0 };
    std::atomic<double> ppq { 0.0 };
    std::atomic<bool> playing { true };
    std::atomic<bool> hasPpq { true };
    std::atomic<bool> hasTempo { true };

    // Audio thread (the plug-in asks during its process call).
    juce::Optional<PositionInfo> getPosition() const override;

    // Audio thread, after each block: moves the position on by a block of `samples` at
    // `sampleRate`; a stopped transport stays where it stopped.
    void advance (int samples, double sampleRate);
};
} // namespace hostkit

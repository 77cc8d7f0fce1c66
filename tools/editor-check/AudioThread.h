#pragma once

#include "tools/hostkit/PluginLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace editorcheck
{
// An audio thread of the host's: renders blocks paced to the wall clock (a block is due every
// block's length of real time), moving the transport on after each, until destroyed.
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& p, hostkit::TestPlayHead& t, double rate, int samplesPerBlock)
        : plugin (p), transport (t), sampleRate (rate), blockSize (samplesPerBlock)
    {
        plugin.setPlayHead (&transport);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
        plugin.setPlayHead (nullptr);
    }

    AudioThread (const AudioThread&) = delete;
    AudioThread& operator= (const AudioThread&) = delete;

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                         blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
            std::chrono::duration<double> (blockSize / sampleRate));
        auto due = std::chrono::steady_clock::now();
        while (running)
        {
            buffer.clear();
            midi.clear();
            plugin.processBlock (buffer, midi);
            transport.advance (blockSize, sampleRate);
            due += period;
            // A thread that fell far behind (a stalled machine) starts again from now rather than
            // racing through the blocks it missed.
            if (const auto now = std::chrono::steady_clock::now(); now - due > 20 * period)
                due = now;
            std::this_thread::sleep_until (due);
        }
    }

    juce::AudioPluginInstance& plugin;
    hostkit::TestPlayHead& transport;
    const double sampleRate;
    const int blockSize;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace editorcheck

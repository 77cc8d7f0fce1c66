#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace editorcheck
{
// The host's transport as the plug-in reads it: a tempo and a run state that the host's message
// thread may change while the audio thread plays, as when the user types a new tempo or presses
// stop. The position moves on only on the audio thread, block by block; the message thread reads
// it to know where the build stands.
class HostTransport : public juce::AudioPlayHead
{
public:
    explicit HostTransport (double startBpm, bool startPlaying) : bpm (startBpm), playing (startPlaying) {}

    std::atomic<double> bpm;
    std::atomic<bool> playing;

    // Audio thread (the plug-in asks during its process call).
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm.load());
        info.setPpqPosition (ppq.load());
        info.setIsPlaying (playing.load());
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        return info;
    }

    // Audio thread, after each block: a stopped transport stays where it stopped.
    void advance (int samples, double sampleRate)
    {
        if (playing.load())
            ppq.store (ppq.load() + samples / sampleRate * bpm.load() / 60.0);
    }

    // The position in quarter notes where the next block starts (any thread).
    double position() const { return ppq.load(); }

private:
    std::atomic<double> ppq { 0.0 };
};

// An audio thread of the host's: renders blocks paced to the wall clock (a block is due every
// block's length of real time) until destroyed.
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& p, HostTransport& t, double rate, int samplesPerBlock)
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
    HostTransport& transport;
    const double sampleRate;
    const int blockSize;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace editorcheck

// Cost of whole host blocks through the processor: the default state of a new instance, and the
// heaviest realistic build (five looping stereo slots in Formant mode, the rate pattern at its
// fastest, swing, every effect at its most expensive setting, every LFO running, chop preset 22
// at full glitch and an ending fill). Counters: "realtime" is seconds of audio per second of CPU
// (the mean), "worstBlockUs" the slowest single block.

#include "bench/HeaviestBuild.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/PlayingHead.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr double bpm = 128.0;

void processBlocks (benchmark::State& state, bool heaviest)
{
    const auto rate = (double) state.range (0);
    const auto block = (int) state.range (1);

    auto processor = std::make_unique<LofterisAudioProcessor>();
    if (heaviest)
        makeHeaviestBuild (*processor);

    PlayingHead host;
    host.bpm = bpm;
    processor->setPlayHead (&host);
    processor->prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    // A build's first seconds are cheap: start the timing once every voice is busy.
    for (int i = 0; i < (int) (4.0 * rate / block); ++i)
    {
        processor->processBlock (buffer, midi);
        host.advance (block, rate);
    }

    double worst = 0.0;
    for (auto _ : state)
    {
        const auto started = std::chrono::steady_clock::now();
        processor->processBlock (buffer, midi);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - started;
        worst = std::max (worst, took.count());
        host.advance (block, rate);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime"] = benchmark::Counter ((double) block / rate * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    state.counters["worstBlockUs"] = worst;
    processor->setPlayHead (nullptr);
}

void defaultState (benchmark::State& state) { processBlocks (state, false); }
void heaviestBuild (benchmark::State& state) { processBlocks (state, true); }
} // namespace

// Rate and block size: the common host settings, then the other rates at 512 and short blocks.
BENCHMARK (defaultState)->Args ({ 48000, 512 })->Args ({ 44100, 512 })->Args ({ 96000, 512 })->Args ({ 192000, 512 })
    ->Args ({ 48000, 32 })->Args ({ 96000, 32 })->Unit (benchmark::kMicrosecond);
BENCHMARK (heaviestBuild)->Args ({ 48000, 512 })->Args ({ 44100, 512 })->Args ({ 96000, 512 })->Args ({ 192000, 512 })
    ->Args ({ 48000, 32 })->Args ({ 96000, 32 })->Unit (benchmark::kMicrosecond);

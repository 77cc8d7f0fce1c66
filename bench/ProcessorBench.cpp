// Cost of whole host blocks through the processor: the default state of a new instance, and the
// heaviest realistic build (five looping stereo slots in Formant mode, the rate pattern at its
// fastest, swing, every effect at its most expensive setting, every LFO running, chop preset 22
// at full glitch and an ending fill). Counters: "realtime" is seconds of audio per second of CPU
// (the mean), "worstBlockUs" the slowest single block.

#include "engine/ChopPatterns.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "tests/support/PlayingHead.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr double bpm = 128.0;
constexpr int bars = 8;

void makeHeaviest (LofterisAudioProcessor& p)
{
    const auto set = [&p] (const juce::String& id, float value) { p.setParam (id, value); };

    constexpr int stereoSounds[] = { 4, 89, 73, 81, 86 }; // wide claps and roomy snares
    for (int slot = 0; slot < LofterisAudioProcessor::numSlots; ++slot)
    {
        p.selectBuiltinSample (slot, stereoSounds[slot]);
        set (slotParamId (slot, "Level"), 0.8f);
        set (slotParamId (slot, "Mode"), 2.0f); // Formant
        set (slotParamId (slot, "Loop"), 1.0f);
        set (slotParamId (slot, "Pitch"), 0.0f);
    }

    set ("length", 3.0f);  // 8 bars
    set ("pattern", 24.0f); // the rate pattern
    set ("hitSync", 0.0f);
    set ("hitFrom", 1.0f);
    set ("hitTo", 1.0f);
    set ("swing", 0.6f);

    for (int lane = 1; lane <= 14; ++lane)
        if (lane != 11 && lane != 12 && lane != 13)
            set ("on_" + choices::laneKey (lane), 1.0f);
    for (int lane = 0; lane < LofterisAudioProcessor::numLanes; ++lane)
        if (lane != 12)
        {
            const auto key = choices::laneKey (lane);
            set ("lfo_" + key + "_on", 1.0f);
            set ("lfo_" + key + "_sync", 0.0f);
            set ("lfo_" + key + "_rate", 0.8f);
        }
    for (int n = 1; n <= 3; ++n)
    {
        set ("mod" + juce::String (n) + "On", 1.0f);
        set ("mod" + juce::String (n) + "Sync", 0.0f);
        set ("mod" + juce::String (n) + "Rate", 0.7f);
        set ("mod" + juce::String (n) + "Target", (float) (n * 3));
    }
    set ("lfoDepth", 1.0f);
    set ("lfoSync", 0.0f);

    set ("hp", 0.8f);
    set ("lp", 0.8f);
    set ("reverb", 1.0f);
    set ("delay", 1.0f);
    set ("gate", 1.0f);
    set ("gateMix", 1.0f);
    set ("width", 1.0f);
    set ("widthType", 3.0f); // Dimension
    set ("echoType", 3.0f);  // Tape
    set ("echoFb", 0.9f);
    set ("revType", 5.0f);   // Huge Space
    set ("revSize", 1.0f);
    set ("revPre", 200.0f);
    set ("revBand0", 0.0f);  // one band off: the split runs
    set ("compOn", 1.0f);
    set ("limOn", 1.0f);
    set ("glitch", 1.0f);
    set ("endFill", 3.0f);
    set ("tapeStop", 2.0f);

    auto chops = std::make_shared<lft::ChopPattern>();
    generateChopPattern (22, bars, 7, *chops);
    p.setChops (chops);
}

void processBlocks (benchmark::State& state, bool heaviest)
{
    const auto rate = (double) state.range (0);
    const auto block = (int) state.range (1);

    auto processor = std::make_unique<LofterisAudioProcessor>();
    if (heaviest)
        makeHeaviest (*processor);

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

BENCHMARK (defaultState)->Args ({ 48000, 512 })->Args ({ 96000, 32 })->Unit (benchmark::kMicrosecond);
BENCHMARK (heaviestBuild)->Args ({ 48000, 512 })->Args ({ 96000, 32 })->Unit (benchmark::kMicrosecond);

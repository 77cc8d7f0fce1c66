// Loading factory presets from the list (stepping by key must keep up) and bouncing a factory
// preset's build offline. Run with a throw-away HOME: the processor and the bounce write into
// the user's Music folder.

#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int sixteenBars = 4;   // index of 16 bars in the length choices
constexpr double bounceRate = 48000.0;
constexpr double bounceBpm = 128.0;

// The factory preset whose 16-bar bounce took longest when every one was timed once
// (bounceEveryFactoryPresetOnce).
constexpr const char* heaviestBounce = "Tape Wobble Chops";

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// Every factory entry in list order; counters give the mean and the slowest single load.
void loadEveryFactoryPreset (benchmark::State& state)
{
    LofterisAudioProcessor processor;
    const int n = (int) processor.presets.size();
    double total = 0.0, slowest = 0.0;
    int loads = 0, slowestIndex = 1;
    for (auto _ : state)
        for (int index = 1; index < n; ++index)
        {
            if (processor.presets[(size_t) index].source < 0)
                continue;
            const auto start = Clock::now();
            processor.loadPreset (index);
            const double ms = millisecondsSince (start);
            total += ms;
            ++loads;
            if (ms > slowest)
            {
                slowest = ms;
                slowestIndex = index;
            }
        }
    state.counters["mean ms"] = total / std::max (1, loads);
    state.counters["max ms"] = slowest;
    state.SetLabel (("slowest: " + processor.presets[(size_t) slowestIndex].name).toStdString());
}
BENCHMARK (loadEveryFactoryPreset)->Unit (benchmark::kMillisecond)->MinTime (2.0);

void prepareBounce (LofterisAudioProcessor& processor, int index)
{
    processor.loadPreset (index);
    processor.setParam ("length", (float) sixteenBars);
    processor.prepareToPlay (bounceRate, 512);
    processor.hostBpm.store (bounceBpm);
}

double timedBounce (const LofterisAudioProcessor& processor)
{
    const auto start = Clock::now();
    const juce::File file (processor.renderBounce());
    const double ms = millisecondsSince (start);
    file.deleteFile();
    return ms;
}

// Every factory preset bounced once over 16 bars at 128 BPM and 48 kHz: finds the heaviest.
void bounceEveryFactoryPresetOnce (benchmark::State& state)
{
    LofterisAudioProcessor processor;
    double slowest = 0.0;
    juce::String heaviest;
    for (auto _ : state)
        for (int index = 1; index < (int) processor.presets.size(); ++index)
        {
            prepareBounce (processor, index);
            if (const double ms = timedBounce (processor); ms > slowest)
            {
                slowest = ms;
                heaviest = processor.presets[(size_t) index].name;
            }
        }
    state.counters["max ms"] = slowest;
    state.SetLabel (("heaviest: " + heaviest).toStdString());
}
BENCHMARK (bounceEveryFactoryPresetOnce)->Unit (benchmark::kMillisecond)->Iterations (1);

void bounceHeaviestFactoryPreset (benchmark::State& state)
{
    LofterisAudioProcessor processor;
    int index = -1;
    for (int i = 0; i < (int) processor.presets.size(); ++i)
        if (processor.presets[(size_t) i].source >= 0 && processor.presets[(size_t) i].name == heaviestBounce)
            index = i;
    if (index < 0)
    {
        state.SkipWithError ("the heaviest preset is not in the list");
        return;
    }
    prepareBounce (processor, index);
    for (auto _ : state)
    {
        const double ms = timedBounce (processor);
        state.SetIterationTime (ms / 1000.0);
    }
    state.SetLabel (heaviestBounce);
}
BENCHMARK (bounceHeaviestFactoryPreset)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);
} // namespace

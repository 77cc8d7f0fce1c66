// Synthesis cost of the built-in drum and percussion sounds at 48 kHz.

#include "content/SoundLibrary.h"

#include <benchmark/benchmark.h>

namespace
{
// Every sound of the drum and percussion recipes.
constexpr int drumSounds[] = { 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 45, 46, 47, 48, 49, 50,
                               51, 52, 53, 54, 55, 56, 57, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75,
                               76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92 };

void allDrumSounds (benchmark::State& state)
{
    for (auto _ : state)
        for (const int sound : drumSounds)
            benchmark::DoNotOptimize (SoundLibrary::render (sound, 48000.0));
}
BENCHMARK (allDrumSounds)->Unit (benchmark::kMillisecond);

// The recipes alone, without trimming, levelling and period detection.
void allDrumSoundsUnprepared (benchmark::State& state)
{
    for (auto _ : state)
        for (const int sound : drumSounds)
            benchmark::DoNotOptimize (SoundLibrary::synthesise (sound, 48000.0));
}
BENCHMARK (allDrumSoundsUnprepared)->Unit (benchmark::kMillisecond);

void oneSound (benchmark::State& state)
{
    const auto sound = (int) state.range (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (SoundLibrary::render (sound, 48000.0));
    state.SetLabel (SoundLibrary::displayName (sound).toStdString());
}
BENCHMARK (oneSound)->Arg (0)->Arg (73)->Arg (89)->Arg (91)->Arg (54)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

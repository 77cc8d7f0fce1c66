// Synthesis cost of the built-in sounds at 48 kHz, and of constructing a plug-in instance (which
// synthesises sound 0 into its first slot). A click on the library's arrows, a preset load and
// each restored slot wait for one sound on the message thread.

#include "bench/BenchSettings.h"
#include "content/SoundLibrary.h"
#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{

void wholeLibrary (benchmark::State& state)
{
    for (auto _ : state)
        for (int sound = 0; sound < SoundLibrary::numSounds; ++sound)
            benchmark::DoNotOptimize (SoundLibrary::render (sound, benchSampleRate));
}
BENCHMARK (wholeLibrary)->Unit (benchmark::kMillisecond);

// The recipes alone, without trimming, levelling and period detection.
void wholeLibraryUnprepared (benchmark::State& state)
{
    for (auto _ : state)
        for (int sound = 0; sound < SoundLibrary::numSounds; ++sound)
            benchmark::DoNotOptimize (SoundLibrary::synthesise (sound, benchSampleRate));
}
BENCHMARK (wholeLibraryUnprepared)->Unit (benchmark::kMillisecond);

void oneSound (benchmark::State& state)
{
    const auto sound = (int) state.range (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (SoundLibrary::render (sound, benchSampleRate));
    state.SetLabel (SoundLibrary::displayName (sound).toStdString());
}
BENCHMARK (oneSound)->DenseRange (0, SoundLibrary::numSounds - 1)->Unit (benchmark::kMillisecond);

void oneSoundUnprepared (benchmark::State& state)
{
    const auto sound = (int) state.range (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (SoundLibrary::synthesise (sound, benchSampleRate));
    state.SetLabel (SoundLibrary::displayName (sound).toStdString());
}
BENCHMARK (oneSoundUnprepared)->DenseRange (0, SoundLibrary::numSounds - 1)->Unit (benchmark::kMillisecond);

void newInstance (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (std::make_unique<LofterisAudioProcessor>());
}
BENCHMARK (newInstance)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

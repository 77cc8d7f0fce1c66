// How long the drag-out tile holds the message thread: one offline render of the whole build
// with its tail, written as a WAV file, from a new instance's state (its first built-in sound in
// slot 1) or from the heaviest realistic build. Arguments: the length choice index (3 = 8 bars,
// 5 = 32 bars), the tempo in BPM, and 1 for the heaviest build.

#include "bench/HeaviestBuild.h"
#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void renderBounce (benchmark::State& state)
{
    auto processor = std::make_unique<LofterisAudioProcessor>();
    if (state.range (2) != 0)
        makeHeaviestBuild (*processor);
    processor->setParam ("length", (float) state.range (0));
    processor->hostBpm.store ((double) state.range (1));
    processor->prepareToPlay (48000.0, 512);

    for (auto _ : state)
    {
        const auto path = processor->renderBounce();
        state.PauseTiming();
        if (path.isEmpty())
            state.SkipWithError ("nothing rendered");
        else
            juce::File (path).deleteFile();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (renderBounce)->ArgNames ({ "lengthIndex", "bpm", "heaviest" })
    ->Args ({ 3, 126, 0 })->Args ({ 5, 20, 0 })->Args ({ 3, 126, 1 })->Args ({ 5, 20, 1 })
    ->Unit (benchmark::kMillisecond)->UseRealTime();

// Reading XML from outside: the largest factory preset (the one loaded from its embedded
// preset file) and a user line file of 4 MB, the largest a user file may be. Each load checks
// and parses the whole text once.

#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr const char* embeddedPresetName = "3-3-2 Octave Hook Rise";
constexpr juce::int64 lineFileBytes = 4 * 1024 * 1024 - 64;

int presetIndexNamed (const LofterisAudioProcessor& processor, const juce::String& name)
{
    for (int i = 0; i < (int) processor.presets.size(); ++i)
        if (processor.presets[(size_t) i].name == name)
            return i;
    return -1;
}

void loadLargestFactoryPreset (benchmark::State& state)
{
    LofterisAudioProcessor processor;
    const int index = presetIndexNamed (processor, embeddedPresetName);
    if (index < 0)
    {
        state.SkipWithError ("no such preset");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (processor.loadPreset (index));
}
BENCHMARK (loadLargestFactoryPreset)->Unit (benchmark::kMillisecond)->MinTime (2.0);

// A line of about 670,000 values: the reader thins it to the lane's 1024.
void loadFourMegabyteLineFile (benchmark::State& state)
{
    const auto file = juce::File::createTempFile (".xml");
    {
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TrevantiLine values=\"0.500";
        while (text.getDataSize() < (size_t) lineFileBytes - 16)
            text << ",0.250";
        text << "\"/>\r\n";
        file.replaceWithData (text.getData(), text.getDataSize());
    }

    LofterisAudioProcessor processor;
    for (auto _ : state)
        benchmark::DoNotOptimize (processor.loadLine (3, file));
    state.counters["bytes"] = (double) file.getSize();
    file.deleteFile();
}
BENCHMARK (loadFourMegabyteLineFile)->Unit (benchmark::kMillisecond)->MinTime (2.0);
} // namespace

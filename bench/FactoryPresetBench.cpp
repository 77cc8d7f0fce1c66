// Converting a factory preset as a preset load does (the chain for its parameters, the lane
// block for its lanes): stepping through presets by key must stay fluid.

#include "content/FactoryPresetConversion.h"
#include "processor/LaneStore.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void convert (const FactoryPreset& preset, LaneCurves& scratch, LaneCurves& lanes)
{
    auto params = presetToSettings (preset);
    renderPresetLanes (preset, scratch);
    finaliseLaneCurves (params, scratch);
    bakeBuildIntoLanes (params, scratch);
    presetLaneCurves (preset, lanes);
    benchmark::DoNotOptimize (params);
    benchmark::DoNotOptimize (lanes.values[0][0]);
}

// Every preset in turn; the "per preset" counter is the mean.
void convertEveryPreset (benchmark::State& state)
{
    auto scratch = std::make_unique<LaneCurves>();
    auto lanes = std::make_unique<LaneCurves>();
    const auto& table = factoryPresets();
    for (auto _ : state)
        for (const auto& preset : table)
            convert (preset, *scratch, *lanes);
    state.counters["per preset"] = benchmark::Counter ((double) state.iterations() * (double) table.size(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (convertEveryPreset)->Unit (benchmark::kMillisecond);

// One preset by table index: the slowest of these is the worst case.
void convertOnePreset (benchmark::State& state)
{
    auto scratch = std::make_unique<LaneCurves>();
    auto lanes = std::make_unique<LaneCurves>();
    const auto& preset = factoryPresets()[(size_t) state.range (0)];
    for (auto _ : state)
        convert (preset, *scratch, *lanes);
    state.SetLabel (preset.name);
}
BENCHMARK (convertOnePreset)->DenseRange (0, 137)->Unit (benchmark::kMicrosecond)->MinTime (0.02);
} // namespace

// Message-thread costs of lane editing and the undo history: fitting control points to a stale
// lane (the editor asks whenever it shows one) and the periodic undo commit on a large state.

#include "content/CurveShapes.h"
#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{
using Processor = LofterisAudioProcessor;
constexpr int laneSize = Processor::laneSize;

std::vector<float> noiseLane (unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<float> v (laneSize);
    for (auto& x : v)
        x = unit (random);
    return v;
}

std::vector<float> shapeLane (int shape, int bars)
{
    std::vector<float> v (laneSize);
    for (int i = 0; i < laneSize; ++i)
        v[(size_t) i] = curveShapeValue (shape, (float) i / (float) (laneSize - 1), bars);
    return v;
}

//==============================================================================
void fitNoise (benchmark::State& state)
{
    const auto values = noiseLane (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (Processor::fitPoints (values));
}
BENCHMARK (fitNoise)->Unit (benchmark::kMillisecond);

// The grid shapes over 32 bars: many sharp steps.
void fitGridShape (benchmark::State& state)
{
    const auto shape = (int) state.range (0);
    const auto values = shapeLane (shape, 32);
    std::size_t points = 0;
    for (auto _ : state)
    {
        auto fitted = Processor::fitPoints (values);
        points = fitted.size();
        benchmark::DoNotOptimize (fitted);
    }
    state.SetLabel (shapeNames()[shape].toStdString());
    state.counters["points"] = (double) points;
}
BENCHMARK (fitGridShape)->DenseRange (17, 25)->Unit (benchmark::kMillisecond);

// 0, 1, 0, 1, ...: every split peels off one value, so the fit goes as deep as the lane is long.
void fitAlternating (benchmark::State& state)
{
    std::vector<float> values (laneSize);
    for (int i = 0; i < laneSize; ++i)
        values[(size_t) i] = (float) (i % 2);
    for (auto _ : state)
        benchmark::DoNotOptimize (Processor::fitPoints (values));
}
BENCHMARK (fitAlternating)->Unit (benchmark::kMillisecond);

// A rising saw of 16-value teeth.
void fitFineSaw (benchmark::State& state)
{
    std::vector<float> values (laneSize);
    for (int i = 0; i < laneSize; ++i)
        values[(size_t) i] = (float) (i % 16) / 15.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize (Processor::fitPoints (values));
}
BENCHMARK (fitFineSaw)->Unit (benchmark::kMillisecond);

//==============================================================================
// The largest state the model holds: 8192 custom hits, every lane drawn, five loaded slots.
std::unique_ptr<Processor> largeState()
{
    auto p = std::make_unique<Processor>();
    p->setParam ("length", 5.0f);  // 32 bars
    p->setParam ("pattern", 3.0f);

    auto hits = std::make_shared<lft::CustomPattern>();
    hits->pattern = 3;
    hits->bars = 32;
    hits->hits.resize (8192);
    for (std::size_t i = 0; i < hits->hits.size(); ++i)
        hits->hits[i] = { (double) i * 128.0 / 8192.0, 128.0 / 8192.0, 0.5f + 0.5f * (float) (i % 7) / 7.0f, 0.0 };
    p->setHits (hits);

    for (int lane = 0; lane < Processor::numLanes; ++lane)
        p->setLanePoints (lane, Processor::fitPoints (noiseLane ((unsigned) lane + 10)));

    constexpr int sounds[] = { 4, 89, 73, 81, 86 };
    for (int slot = 0; slot < Processor::numSlots; ++slot)
    {
        if (slot > 0)
            p->addSlot();
        p->selectBuiltinSample (slot, sounds[slot]);
    }
    return p;
}

// The editor's periodic commit when nothing changed since the last one.
void pushUndoUnchanged (benchmark::State& state)
{
    auto p = largeState();
    p->pushUndo();
    for (auto _ : state)
        p->pushUndo();
    state.counters["stateKiB"] = (double) p->lastSnapshot.getNumBytesAsUTF8() / 1024.0;
}
BENCHMARK (pushUndoUnchanged)->Unit (benchmark::kMillisecond);

// A commit after an edit: the snapshot goes onto the (full) undo history.
void pushUndoChanged (benchmark::State& state)
{
    auto p = largeState();
    p->pushUndo();
    int step = 0;
    for (auto _ : state)
    {
        p->setLaneValue (3, 100, (float) (++step % 2));
        p->pushUndo();
    }
}
BENCHMARK (pushUndoChanged)->Unit (benchmark::kMillisecond);
} // namespace

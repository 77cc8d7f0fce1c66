// Cost of a full voice pool (96 voices) in each voice mode at 48 kHz in blocks of 512 samples.
// Each benchmark reports the real-time factor (audio time / render time, on one core) and the
// worst block time.

#include "bench/BenchSettings.h"
#include "engine/RenderEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace
{
constexpr double tempo = 126.0;

// Four seconds of a stereo tone at 110 Hz with a few harmonics, its period known.
std::shared_ptr<const lft::SampleData> toneSample()
{
    constexpr double hz = 110.0;
    const int frames = (int) (4.0 * benchSampleRate);
    auto sample = std::make_shared<lft::SampleData>();
    sample->audio.setSize (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const double t = 2.0 * 3.14159265358979323846 * hz * i / benchSampleRate;
        const auto v = (float) (0.3 * std::sin (t) + 0.15 * std::sin (3.0 * t) + 0.08 * std::sin (7.0 * t));
        sample->audio.setSample (0, i, v);
        sample->audio.setSample (1, i, 0.9f * v);
    }
    sample->sampleRate = benchSampleRate;
    sample->period = benchSampleRate / hz;
    return sample;
}

struct ModeCase
{
    int mode;
    float semitones;
};

constexpr ModeCase modeCases[] = { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.0f }, { 2, 12.0f } };

EngineParams paramsFor (const ModeCase& c)
{
    EngineParams params;
    params.bars = 8;
    params.swing = 0.0f;
    params.slots[0].level = 0.8f;
    params.slots[0].mode = c.mode;
    params.slots[0].pitch = c.semitones;
    params.slots[0].loop = true;
    return params;
}

void label (benchmark::State& state, const ModeCase& c)
{
    static const char* const names[] = { "Repitch", "Warp", "Formant" };
    state.SetLabel (std::string (names[c.mode]) + (c.semitones != 0.0f ? " +12 st" : " 0 st"));
}

void countVoices (benchmark::State& state, const RenderEngine& engine)
{
    int active = 0;
    for (const auto& v : engine.voices)
        active += v.active ? 1 : 0;
    state.counters["active_voices"] = active;
}

// Times one block per iteration and reports the mean as a real-time factor and the worst block.
template <typename RenderBlock>
void timeBlocks (benchmark::State& state, RenderBlock&& renderBlock)
{
    double total = 0.0, worst = 0.0;
    int64_t blocks = 0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        renderBlock();
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count();
        total += seconds;
        worst = std::max (worst, seconds);
        ++blocks;
    }
    const double audioSeconds = blocks * benchBlockSize / benchSampleRate;
    state.counters["realtime_factor"] = total > 0.0 ? audioSeconds / total : 0.0;
    state.counters["worst_block_ms"] = worst * 1000.0;
}

// The voices alone: 96 looping voices held for the whole run, rendered in 32-sample steps.
void voicePool (benchmark::State& state)
{
    const auto& c = modeCases[state.range (0)];
    const auto sample = toneSample();
    auto engine = std::make_unique<RenderEngine>();
    engine->prepare (benchSampleRate, benchBlockSize);
    const auto params = paramsFor (c);

    const lft::Hit held { 0.0, 1.0, 1.0f, 1.0e6 };
    for (int v = 0; v < RenderEngine::numVoices; ++v)
        engine->startVoice (*sample, held, v * 37, 0.0f, 0.0f, 0.01f, tempo / 60.0 / benchSampleRate, params.slots[0]);

    juce::AudioBuffer<float> out (2, benchBlockSize);
    const juce::ScopedNoDenormals noDenormals;
    timeBlocks (state, [&] {
        out.clear();
        for (int offset = 0; offset < benchBlockSize; offset += SubBlock::maxSamples)
            engine->renderVoices (out.getWritePointer (0, offset), out.getWritePointer (1, offset),
                                  SubBlock::maxSamples, 0.0, 1.0);
        benchmark::DoNotOptimize (out.getReadPointer (0));
    });

    countVoices (state, *engine);
    label (state, c);
}
BENCHMARK (voicePool)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

// A whole build through the engine: a hit every 1/32 beat keeps the pool full by stealing.
void buildWithFullPool (benchmark::State& state)
{
    const auto& c = modeCases[state.range (0)];
    auto engine = std::make_unique<RenderEngine>();
    engine->prepare (benchSampleRate, benchBlockSize);
    engine->setSlotSample (0, toneSample());
    const auto params = paramsFor (c);

    auto pattern = std::make_shared<lft::CustomPattern>();
    pattern->pattern = params.pattern;
    pattern->bars = params.bars;
    for (int i = 0; i < params.bars * 4 * 32; ++i)
        pattern->hits.push_back ({ i / 32.0, 1.0 / 32.0, 1.0f, 4.0 });
    engine->setHits (pattern);

    const auto lanes = std::make_unique<LaneCurves>();
    juce::AudioBuffer<float> out (2, benchBlockSize);
    double beat = 0.0;
    const juce::ScopedNoDenormals noDenormals;  // as the processor's audio callback runs it
    timeBlocks (state, [&] {
        engine->process (out, 0, benchBlockSize, beat, tempo, true, params, *lanes);
        beat += benchBlockSize * tempo / 60.0 / benchSampleRate;
        benchmark::DoNotOptimize (out.getReadPointer (0));
    });
    countVoices (state, *engine);
    label (state, c);
}
BENCHMARK (buildWithFullPool)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
} // namespace

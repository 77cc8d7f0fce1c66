// Cost of the capture buffer and the output stage on one 512-sample block at 48 kHz, in
// 32-sample sub-blocks as the engine runs them.

#include "bench/BenchSettings.h"
#include "engine/CaptureBuffer.h"
#include "engine/OutputStage.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int subBlock = 32;
constexpr double beatsPerSample = 128.0 / 60.0 / benchSampleRate;

// One block of input, restored before every pass so that the stages never feed on their own output.
struct Block
{
    std::vector<float> left, right, sourceLeft, sourceRight;

    Block() : left (benchBlockSize), right (benchBlockSize), sourceLeft (benchBlockSize), sourceRight (benchBlockSize)
    {
        for (int i = 0; i < benchBlockSize; ++i)
        {
            sourceLeft[(size_t) i] = 0.5f * (float) std::sin (0.05 * i);
            sourceRight[(size_t) i] = 0.5f * (float) std::sin (0.07 * i);
        }
    }

    void refill()
    {
        left = sourceLeft;
        right = sourceRight;
    }
};

// A settings mix that keeps every unit busy: LFO on the pan, compressor and limiter working.
OutputSettings busyOutput (double position)
{
    OutputSettings s;
    s.volumeTarget = 4.0f;
    s.lfoMode = MainLfoMode::pan;
    s.lfo.synced = true;
    s.lfo.cyclesPerBeat = 4.0;
    s.lfo.depth = 0.7f;
    s.lfo.position = position;
    s.lfo.beatsPerSample = beatsPerSample;
    s.pan = 0.2f;
    s.compressor = { true, -24.0f, 4.0f };
    s.limiter = { true, 0.89f };
    return s;
}

void outputStage (benchmark::State& state)
{
    OutputStage stage;
    stage.prepare (benchSampleRate);
    Block block;
    double position = 0.0;
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        block.refill();
        for (int o = 0; o < benchBlockSize; o += subBlock)
        {
            stage.process (block.left.data() + o, block.right.data() + o, subBlock, busyOutput (position), false);
            position = std::fmod (position + subBlock * beatsPerSample, 32.0);
        }
        benchmark::DoNotOptimize (block.left.data());
    }
}
BENCHMARK (outputStage);

// A repeat running on every sixteenth, so that the buffer is read as well as written.
void captureBuffer (benchmark::State& state)
{
    CaptureBuffer capture;
    capture.prepare (benchSampleRate);
    Block block;
    double position = 0.0;
    const auto rows = [] (int64_t step) { return step % 3 == 0 ? 3 : 7; };
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        block.refill();
        for (int o = 0; o < benchBlockSize; o += subBlock)
        {
            CaptureSettings s;
            s.playing = true;
            s.position = position;
            s.beatsPerSample = beatsPerSample;
            capture.process (block.left.data() + o, block.right.data() + o, subBlock, s, rows);
            position = std::fmod (position + subBlock * beatsPerSample, 31.0);
        }
        benchmark::DoNotOptimize (block.left.data());
    }
}
BENCHMARK (captureBuffer);
} // namespace

namespace
{
// The default state's settings: no LFO, centred, compressor and limiter on.
void outputStageDefault (benchmark::State& state)
{
    OutputStage stage;
    stage.prepare (benchSampleRate);
    Block block;
    OutputSettings s;
    s.compressor.on = state.range (0) != 0;
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        block.refill();
        for (int o = 0; o < benchBlockSize; o += subBlock)
            stage.process (block.left.data() + o, block.right.data() + o, subBlock, s, false);
        benchmark::DoNotOptimize (block.left.data());
    }
}
BENCHMARK (outputStageDefault)->Arg (1)->Arg (0);
} // namespace

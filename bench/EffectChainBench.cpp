// Cost of the filter and stereo stages with everything on: band split, Dimension width, Tape
// echo at full feedback, "Huge Space" reverb at full size with the full pre-delay, both sweeps
// and a running chop envelope. The "realtime" counter is seconds of audio per second of CPU.

#include "engine/LaneEvaluation.h"
#include "engine/RenderEngine.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace
{
constexpr double bpm = 128.0;

void drawFlat (LaneCurves& lanes, int lane, float value)
{
    lanes.enabled[lane] = lanes.custom[lane] = true;
    std::fill (std::begin (lanes.values[lane]), std::end (lanes.values[lane]), value);
}

struct HeavySettings
{
    EngineParams params;
    std::unique_ptr<LaneCurves> lanes = std::make_unique<LaneCurves>();
    std::shared_ptr<lft::ChopPattern> chops = std::make_shared<lft::ChopPattern>();

    HeavySettings()
    {
        params.bars = 8;
        params.gapBeats = 1.0;
        params.gapTail = true;
        params.revBand[0] = false; // one switch off: the split runs for every effect
        params.widthType = 3;      // "Dimension": two modulated reads per sample
        params.width = 1.0f;
        params.echoType = 3;       // "Tape": wobble, tone and saturation
        params.echoTime = 5;
        params.delay = 1.0f;
        params.echoFb = 0.85f;
        params.echoTone = 0.5f;
        params.revType = 5;        // "Huge Space"
        params.revSize = 1.0f;
        params.revPre = 150.0f;
        params.reverb = 1.0f;
        params.hp = 0.5f;
        params.lp = 0.5f;
        drawFlat (*lanes, laneIndex::width, 1.0f);
        drawFlat (*lanes, laneIndex::delay, 1.0f);
        drawFlat (*lanes, laneIndex::reverb, 1.0f);
        drawFlat (*lanes, laneIndex::hp, 0.5f);
        drawFlat (*lanes, laneIndex::lp, 0.5f);

        chops->steps.resize (128);
        for (size_t i = 0; i < chops->steps.size(); i += 2)
            chops->steps[i].action[3] = 11; // "Release (fade out)" on every other sixteenth
    }
};

juce::AudioBuffer<float> noiseBlock (int numSamples)
{
    juce::AudioBuffer<float> noise (2, numSamples);
    juce::Random random (5);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (ch, i, random.nextFloat() - 0.5f);
    return noise;
}

// The stages on noise, driven sub-block by sub-block as the engine's loop drives them.
void effectChain (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto block = (int) state.range (1);
    const HeavySettings heavy;
    auto engine = std::make_unique<RenderEngine>();
    engine->prepare (rate, block);
    engine->setChops (heavy.chops);
    const auto noise = noiseBlock (block);
    juce::AudioBuffer<float> buffer (2, block);

    SubBlock terms;
    terms.playing = true;
    terms.tempo = bpm;
    terms.beatsPerSample = bpm / 60.0 / rate;
    terms.buildLength = heavy.params.bars * 4.0;
    terms.fillEnd = terms.buildLength - heavy.params.gapBeats;
    double beat = 0.0;

    const juce::ScopedNoDenormals noDenormals; // as the audio callback runs
    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        for (int offset = 0; offset < block; offset += SubBlock::maxSamples)
        {
            const int n = std::min (SubBlock::maxSamples, block - offset);
            terms.position = std::fmod (beat, terms.fillEnd - 1.0); // stay out of the end gap
            terms.fraction = terms.position / terms.buildLength;
            terms.buildValue = heavy.params.buildValueAt (*heavy.lanes, terms.fraction, bpm);
            terms.left = buffer.getWritePointer (0, offset);
            terms.right = buffer.getWritePointer (1, offset);
            terms.numSamples = n;
            engine->renderFilterStage (terms, heavy.params, *heavy.lanes);
            engine->renderStereoStage (terms, heavy.params, *heavy.lanes);
            engine->smoothersFresh = false;
            beat += n * terms.beatsPerSample;
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["realtime"] = benchmark::Counter ((double) block / rate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (effectChain)->Args ({ 48000, 512 })->Args ({ 96000, 32 })->Args ({ 44100, 128 })->Unit (benchmark::kMicrosecond);

// The whole engine call with the same settings (its sub-block loop, lanes and modulation).
void renderEngineProcess (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto block = (int) state.range (1);
    const HeavySettings heavy;
    auto engine = std::make_unique<RenderEngine>();
    engine->prepare (rate, block);
    engine->setChops (heavy.chops);
    juce::AudioBuffer<float> buffer (2, block);
    double beat = 0.0;
    const double beatsPerBlock = block * bpm / 60.0 / rate;

    const juce::ScopedNoDenormals noDenormals; // as the audio callback runs
    for (auto _ : state)
    {
        engine->process (buffer, 0, block, beat, bpm, true, heavy.params, *heavy.lanes);
        beat = std::fmod (beat + beatsPerBlock, 28.0);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["realtime"] = benchmark::Counter ((double) block / rate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (renderEngineProcess)->Args ({ 48000, 512 })->Args ({ 96000, 32 })->Unit (benchmark::kMicrosecond);
} // namespace

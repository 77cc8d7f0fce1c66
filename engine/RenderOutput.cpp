// The capture stage and the output stage of the render, one sub-block at a time.

#include "engine/RenderEngine.h"
#include "engine/SweepMaps.h"

namespace
{
constexpr int mainLfoFilterTarget = 1;
constexpr float mainLfoDepthFloor = 0.001f;

OutputStageInputs outputInputs (const SubBlock& block) noexcept
{
    OutputStageInputs in;
    in.playing = block.playing;
    in.position = block.position;
    in.fraction = block.fraction;
    in.buildValue = block.buildValue;
    in.tempo = block.tempo;
    in.beatsPerSample = block.beatsPerSample;
    in.fillEnd = block.fillEnd;
    in.volumeModulation = block.modulation.volume;
    in.panModulation = block.modulation.sums[(size_t) modTarget::pan];
    return in;
}
} // namespace

float RenderEngine::mainLfoLowPass (const SweepPositions& positions, const SubBlock& block, const EngineParams& params,
                                    const LaneCurves& lanes) const noexcept
{
    if (params.lfoTarget != mainLfoFilterTarget)
        return positions.lp;

    const auto lfo = mainLfoSettings (params, lanes, block.fraction, block.buildValue, block.tempo, block.position,
                                      block.beatsPerSample);
    if (lfo.depth <= mainLfoDepthFloor)
        return positions.lp;
    return lpPositionWithMainLfo (positions.lpBase, positions.lp, output.mainLfo.valueAt (lfo, 0), lfo.depth);
}

int RenderEngine::captureRowAction (int64_t step, float chopAmount, double fillEnd, const EngineParams& params) const noexcept
{
    return firstCaptureAction ([&] (int row) { return chopActionAt (step, chopAmount, fillEnd, row, params); });
}

// Audio thread: records the sub-block, then the tape stop or the capture-row chops.
void RenderEngine::renderCaptureStage (const SubBlock& block, const EngineParams& params) noexcept
{
    CaptureSettings settings;
    settings.playing = block.playing;
    settings.position = block.position;
    settings.beatsPerSample = block.beatsPerSample;
    settings.buildLength = block.buildLength;
    settings.fillEnd = block.fillEnd;
    settings.tapeStopStart = tapeStopStart (params, block.fillEnd);

    const auto rows = [&] (int64_t step) { return captureRowAction (step, block.chopAmount, block.fillEnd, params); };
    capture.process (block.left, block.right, block.numSamples, settings, rows);
}

// Audio thread: volume, main LFO, pan, automatic level, compressor and limiter.
void RenderEngine::renderOutputStage (const SubBlock& block, const EngineParams& params,
                                      const LaneCurves& lanes) noexcept
{
    output.process (block.left, block.right, block.numSamples, makeOutputSettings (params, lanes, outputInputs (block), output.levels),
                    smoothersFresh);
    smoothersFresh = false;
}

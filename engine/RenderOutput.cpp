#include "engine/RenderEngine.h"

// Audio thread, inside `process`.
void RenderEngine::renderOutputStage (const SubBlock& block, const EngineParams& params,
                                      const LaneCurves& lanes) noexcept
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

    output.process (block.left, block.right, block.numSamples, makeOutputSettings (params, lanes, in), smoothersFresh);
    smoothersFresh = false;
}

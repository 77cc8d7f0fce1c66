// The filter stage and the stereo stage of the render, one sub-block at a time.

#include "engine/RenderEngine.h"

int RenderEngine::chopActionAt (int64_t step, float chopAmount, double fillEnd, int row,
                                const EngineParams& params) const noexcept
{
    return chopActionFor (chopPattern.get(), step, chopAmount, fillEnd, row, params);
}

// Audio thread: density gain, low-pass then high-pass sweep, envelope chop row, end gap.
void RenderEngine::renderFilterStage (const SubBlock& block, const EngineParams& params, const LaneCurves& lanes) noexcept
{
    const StereoBlock io { block.left, block.right, block.numSamples };
    const auto positions = sweepPositions (params, lanes, block);
    filterStage.process (io, FilterSettings::make (positions, sampleRate), smoothersFresh);

    const ChopEnvelopeSettings chop { &block, &params, chopPattern.get(), positions.chopAmount,
                                      tapeStopStart (params, block.fillEnd) };
    chopEnvelope.process (io, chop);

    const bool inGap = block.playing && params.gapBeats > 0.0 && block.position >= block.fillEnd;
    endGap.process (io, params.gapTail, inGap);
}

// Audio thread: band split, width, echo, pre-delay and reverb.
void RenderEngine::renderStereoStage (const SubBlock& block, const EngineParams& params, const LaneCurves& lanes) noexcept
{
    const auto amounts = stereoAmounts (params, lanes, block);
    stereoStage.process ({ block.left, block.right, block.numSamples },
                         StereoSettings::make (params, amounts, block.beatsPerSample, sampleRate));
}

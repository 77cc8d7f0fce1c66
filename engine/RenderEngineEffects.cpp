// The filter stage and the stereo stage of the render, one sub-block at a time.

#include "engine/RenderEngine.h"

int RenderEngine::chopActionAt (int64_t step, float chopAmount, double fillEnd, int row,
                                const EngineParams& params) const noexcept
{
    return chopActionFor (chopPattern.get(), step, chopAmount, fillEnd, row, params);
}

// Audio thread: density gain, low-pass then high-pass sweep, envelope chop row, end gap.
void RenderEngine::renderFilterStage (StereoBlock block, const SubBlockTerms& terms, const EngineParams& params,
                                      const LaneCurves& lanes) noexcept
{
    const auto positions = sweepPositions (params, lanes, terms);
    filterStage.process (block, FilterSettings::make (positions, terms.densityTarget, sampleRate), smoothersFresh);

    const ChopEnvelopeSettings chop { &terms, &params, chopPattern.get(), positions.chopAmount,
                                      tapeStopStart (params, terms.fillEnd) };
    chopEnvelope.process (block, chop);

    const bool inGap = terms.playing && params.gapBeats > 0.0 && terms.position >= terms.fillEnd;
    endGap.process (block, params.gapTail, inGap);
}

// Audio thread: band split, width, echo, pre-delay and reverb.
void RenderEngine::renderStereoStage (StereoBlock block, const SubBlockTerms& terms, const EngineParams& params,
                                      const LaneCurves& lanes) noexcept
{
    const auto amounts = stereoAmounts (params, lanes, terms);
    stereoStage.process (block, StereoSettings::make (params, amounts, terms.beatsPerSample, sampleRate));
}

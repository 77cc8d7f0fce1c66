// The filter stage and the stereo stage of the render, one sub-block at a time.

#include "engine/RenderEngine.h"

#include <cmath>

int RenderEngine::chopActionAt (int64_t step, float chopAmount, double fillEnd, int row,
                                const EngineParams& params) const noexcept
{
    return chopActionFor (chopPattern.get(), step, chopAmount, fillEnd, row, params);
}

float RenderEngine::chopPitchFactor (const SubBlock& block, const EngineParams& params) const noexcept
{
    if (! block.playing)
        return 1.0f;
    // The sixteenth-note index of the block's start: position 2.3 beats gives step 9.
    const auto step = (int64_t) std::floor (block.position * 4.0);
    switch (chopActionAt (step, block.chopAmount, block.fillEnd, chopRowIndex::pitch, params))
    {
        case chopCode::pitchDown: return 0.5f;
        case chopCode::pitchUp: return 2.0f;
        default: return 1.0f;
    }
}

// Audio thread: density gain, low-pass then high-pass sweep, envelope chop row, end gap.
void RenderEngine::renderFilterStage (const SubBlock& block, const EngineParams& params, const LaneCurves& lanes) noexcept
{
    const StereoBlock io { block.left, block.right, block.numSamples };
    auto positions = sweepPositions (params, lanes, block);
    // The main LFO's "Filter" mode replaces the low-pass position before the filter settings are
    // built from it.
    positions.lp = mainLfoLowPass (positions, block, params, lanes);
    // `smoothersFresh` makes the filter smoothers snap on the first sub-block after a reset.
    filterStage.process (io, FilterSettings::make (positions, sampleRate), smoothersFresh);

    const ChopEnvelopeSettings chop { &block, &params, chopPattern.get(), positions.chopAmount,
                                      tapeStopStart (params, block.fillEnd) };
    // Runs after the sweeps and before the end gap, so the gap mute acts on the chopped signal.
    chopEnvelope.process (io, chop);

    // Only while playing and with a gap set: with fillEnd 60 beats, a block starting at 60.5 is in
    // the gap and one at 59.9 is not.
    const bool inGap = block.playing && params.gapBeats > 0.0 && block.position >= block.fillEnd;
    endGap.process (io, params.gapTail, inGap);
}

// Audio thread: band split, width, echo, pre-delay and reverb.
void RenderEngine::renderStereoStage (const SubBlock& block, const EngineParams& params, const LaneCurves& lanes) noexcept
{
    // Band split, width, echo and reverb amounts come from the lanes at this block's position.
    const auto amounts = stereoAmounts (params, lanes, block);
    // The echo's coefficients are read from the stage itself and passed back in, along with the
    // block's beats-per-sample rate, to time the echo and pre-delay.
    stereoStage.process ({ block.left, block.right, block.numSamples },
                         StereoSettings::make (params, amounts, block.beatsPerSample, sampleRate,
                                               stereoStage.echo.coefficients));
}

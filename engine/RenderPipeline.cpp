/*
 * Renders one span of the output buffer by clamping it to the buffer, clearing it, choosing the
 * hits, and then cutting it into sub-blocks of at most SubBlock::maxSamples. beginSubBlock fills
 * each sub-block with its timing, build value, modulation and pitch. The sub-block then goes
 * through the voices, the optional hit gate, and the filter, stereo, capture and output stages, in
 * that order and in place on the buffer. The engine's lastPosition, buildValue, hitsInForce and
 * samplePosition carry over from one sub-block and one call to the next.
 */
#include "engine/RenderEngine.h"

#include <algorithm>
#include <cmath>

// Audio thread (or the offline render), while the owner holds the engine lock.
void RenderEngine::process (juce::AudioBuffer<float>& out, int start, int count, double beat, double tempo,
                            bool playing, const EngineParams& params, const LaneCurves& lanes) noexcept
{
    // Both clamps keep the span inside the buffer. For example, with a 512-sample buffer, start
    // 500 and count 64, count becomes 12, and a start past the end leaves count 0.
    start = juce::jlimit (0, out.getNumSamples(), start);
    count = juce::jlimit (0, out.getNumSamples() - start, count);
    if (count <= 0)
        return;

    // The offline render calls this from the message thread, so the engine flushes denormals
    // itself rather than relying on the audio callback.
    const juce::ScopedNoDenormals noDenormals;
    out.clear (start, count);
    chooseHits (params, lanes, tempo);

    float* left = out.getWritePointer (0, start);
    // A mono buffer gives a null right channel, and every stage below receives that null through
    // block.right.
    float* right = out.getNumChannels() > 1 ? out.getWritePointer (1, start) : nullptr;

    // The crossovers come from the parameters once per call, so every sub-block of the call shares
    // them.
    setCrossovers (params.bandLow, params.bandHigh);

    // Each sub-block starts `offset` samples into the span, and the last one takes whatever
    // remains, so it may be shorter.
    for (int offset = 0; offset < count; offset += SubBlock::maxSamples)
    {
        auto block = beginSubBlock (beat, offset, std::min (SubBlock::maxSamples, count - offset), tempo, playing, params, lanes);
        block.left = left + offset;
        block.right = right != nullptr ? right + offset : nullptr;

        // Hits are scheduled only while playing. The voices render either way, so anything already
        // sounding carries on after a stop.
        if (playing)
            scheduleHits (block, params);
        renderVoices (block.left, block.right, block.numSamples, block.glideRatio, block.chopPitchFactor);

        // The gate is skipped when its mix is at most 1e-4, when stopped, or when no hits are in
        // force.
        if (params.gateMix > 1.0e-4f && playing && ! hitsInForce.empty())
        {
            const HitSyncedGate::Settings gate { params.gateAttack, params.gateDecay, params.gateRelease,
                                                params.gateSustain, params.gateMix };
            const HitSyncedGate::Position where { block.position, block.beatsPerSample, block.buildLength, block.fillEnd };
            hitGate.process (block.left, block.right, block.numSamples, where, hitsInForce, gate);
        }

        renderFilterStage (block, params, lanes);
        renderStereoStage (block, params, lanes);
        renderCaptureStage (block, params);
        renderOutputStage (block, params, lanes);
    }

    // This advances by the clamped count, not the requested one.
    samplePosition += count;
}

SubBlock RenderEngine::beginSubBlock (double beat, int offset, int numSamples, double tempo, bool playing,
                                      const EngineParams& params, const LaneCurves& lanes) noexcept
{
    SubBlock block;
    block.offset = offset;
    block.numSamples = numSamples;
    block.playing = playing;
    // A tempo that is not finite, or is below 1, becomes 1, so beatsPerSample stays positive and
    // finite.
    block.tempo = std::isfinite (tempo) ? std::max (tempo, 1.0) : 1.0;
    // For example, 120 BPM at 48000 Hz gives 120 / 60 / 48000, about 4.17e-5 beats per sample.
    block.beatsPerSample = block.tempo / 60.0 / sampleRate;
    block.buildLength = params.buildBeats();
    // fillEnd is the beat where the gap at the end of the build begins.
    block.fillEnd = block.buildLength - params.gapBeats;

    // This is the beat of the sub-block's first sample. At the rate above, an offset of 128
    // samples adds about 0.0053 beats before the wrap.
    block.position = wrapIntoBuild (beat + offset * block.beatsPerSample, block.buildLength);
    if (steppedBack (block.position, lastPosition))
        output.mainLfo.restart(); // the build wrapped or jumped back: the free main LFO starts over
    // This is compared with the next sub-block's position, including the first sub-block of the
    // next call.
    lastPosition = block.position;

    block.fraction = block.position / block.buildLength;
    block.buildValue = params.buildValueAt (lanes, block.fraction, block.tempo);
    // The build value is also kept on the engine, outside the sub-block.
    buildValue = block.buildValue;

    // modLfoPhases is engine state passed in, so the modulation LFOs continue from one sub-block
    // to the next.
    block.modulation = evaluateModulation (params, block.position, numSamples, sampleRate, modLfoPhases);
    block.bomber = bomberLevel (params, lanes, block.fraction, block.buildValue, block.tempo, block.modulation);
    block.pitch = voicePitch (params, lanes, block.fraction, block.buildValue, block.tempo, block.modulation, block.bomber);
    block.gateAmount = gateAmount (params, lanes, block.fraction, block.buildValue, block.tempo, block.modulation, block.bomber);
    // The ratio is 2^(pitch/12): +12 gives 2 and -12 gives 0.5. It is 0 when glide is off.
    block.glideRatio = params.glide ? std::exp2 (block.pitch / 12.0f) : 0.0f;
    block.chopAmount = chopAmount (params, lanes, block);
    block.chopPitchFactor = chopPitchFactor (block, params);

    // The density gain only gets a new target here, taken from the hits in force at this position,
    // and it moves towards that target through its smoother.
    filterStage.densityGain.setTargetValue (densityGainMemo.targetFor (hitsInForce, block.position));
    return block;
}

/*
 * makeOutputSettings turns the parameters, lanes and block inputs into one OutputSettings per
 * block: a volume target, the main LFO's settings and mode, a pan position, and compressor and
 * limiter settings. OutputStage::process applies them in chunks of maxChunk samples in a fixed
 * order: steady or LFO-driven pan, auto level with compressor detection, the product of LFO,
 * output and compressor gains, and the limiter last. Output and LFO gains ramp through smoothers
 * unless a block snaps them; prepare must run first, or process leaves the samples alone.
 */
#include "engine/OutputStage.h"

#include "engine/BlockMath.h"
#include "engine/EightWide.h"
#include "engine/EngineParams.h"
#include "engine/LaneEvaluation.h"
#include "engine/OnePole.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double outputRampSeconds = 0.005;
constexpr double lfoRampSeconds = 0.0015;
constexpr float volumeFadeStart = 0.04f;   // below this lane value the level fades linearly to 0
constexpr float silenceDb = -100.0f;
constexpr float panDeadZone = 0.001f;
constexpr float lfoDepthFloor = 0.001f;
constexpr float sqrt2 = 1.41421356f;
constexpr float quarterPi = 0.785398163f;

float finiteOr (float v, float fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}

// Equal-power pan law at position p: the centre leaves a sample alone; at either end the side
// is gone and the mid sits on one channel at sqrt 2 x mid.
struct PanLaw
{
    float leftMid = 1.0f, rightMid = 1.0f, side = 1.0f;
    bool active = false;

    explicit PanLaw (float p) noexcept
    {
        active = std::abs (p) > panDeadZone;
        if (! active)
            return;
        // theta runs 0..π/2 over p = -1..1: at p = 0 both mid gains are √2 × cos(π/4) = 1 and side
        // is 1, so the pair comes back unchanged; at p = -1 the left takes √2 × mid and the right
        // none.
        const float theta = (p + 1.0f) * quarterPi;
        leftMid = sqrt2 * std::cos (theta);
        rightMid = sqrt2 * std::sin (theta);
        side = 1.0f - std::abs (p);
    }

    void apply (float& l, float& r) const noexcept
    {
        if (! active)
            return;
        const float mid = (l + r) * 0.5f;
        const float s = (l - r) * 0.5f * side;
        l = leftMid * mid + s;
        r = rightMid * mid - s;
    }
};

// The LFO's, the output level's and the compressor's gains of each sample, multiplied in that
// order, applied to both channels in place.
HOVREL_EIGHT_WIDE void applyStageGains (float* __restrict left, float* __restrict right, const float* __restrict lfoGains,
                                        const float* __restrict outputGains, const float* __restrict compressorGains,
                                        int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float gain = lfoGains[i] * outputGains[i] * compressorGains[i];
        left[i] *= gain;
        right[i] *= gain;
    }
}
} // namespace

float decibelsToGainOrZero (float db) noexcept
{
    // At or below -100 dB the gain is exactly 0 rather than a tiny value.
    return db <= silenceDb ? 0.0f : std::pow (10.0f, db / 20.0f);
}

float volumeLaneGain (float rangeDb, float v) noexcept
{
    if (! (v >= 0.0f))
        return 0.0f;   // below 0, or not a number

    const float c = std::min (v, 1.0f);
    const auto gainAt = [rangeDb] (float lane)
    { return decibelsToGainOrZero ((1.0f - lane) * rangeDb / (1.0f - volumeFadeStart)); };

    if (c >= volumeFadeStart)
        return gainAt (c);
    // Below 0.04 the gain falls in a straight line to 0: lane 0.02 gives half the gain at 0.04.
    return gainAt (volumeFadeStart) * c / volumeFadeStart;
}

OutputSettings makeOutputSettings (const EngineParams& params, const LaneCurves& lanes,
                                   const OutputStageInputs& in) noexcept
{
    OutputLevelGains levels;
    // Converts through a local, default-made OutputLevelGains.
    return makeOutputSettings (params, lanes, in, levels);
}

OutputSettings makeOutputSettings (const EngineParams& params, const LaneCurves& lanes, const OutputStageInputs& in,
                                   OutputLevelGains& levels) noexcept
{
    OutputSettings s;

    // Past the fill end of a playing build with a gap, and with no gap tail, the output is muted.
    const bool gapMuted = in.playing && params.gapBeats > 0.0 && in.position >= in.fillEnd && ! params.gapTail;
    if (! gapMuted)
    {
        const float lane = params.laneValue (lanes, laneIndex::vol, in.fraction, in.buildValue, in.tempo);
        // A product that is not a finite number gives silence instead of reaching the smoother.
        s.volumeTarget = finiteOr (volumeLaneGain (params.volStart, lane) * in.volumeModulation
                                       * levels.output (params.outDb),
                                   0.0f);
    }
    else
    {
        s.volumeTarget = 0.0f;
    }

    s.lfo = mainLfoSettings (params, lanes, in.fraction, in.buildValue, in.tempo, in.position, in.beatsPerSample);
    // At or below this depth the LFO acts on nothing; only targets 0 and 2 set a mode, and any
    // other keeps the default of OutputSettings.
    if (s.lfo.depth > lfoDepthFloor)
    {
        if (params.lfoTarget == 0)
            s.lfoMode = MainLfoMode::volume;
        else if (params.lfoTarget == 2)
            s.lfoMode = MainLfoMode::pan;
    }
    // Above 30 Hz the gain follows the LFO sample by sample rather than through the smoother.
    s.fastLfo = ! s.lfo.synced && s.lfo.freeHz > fastMainLfoHz;

    const float lanePan = params.laneValue (lanes, laneIndex::pan, in.fraction, in.buildValue, in.tempo);
    // The lane's 0..1 maps to -1..1 and adds to the pan parameter and modulation: lane 0.75 with
    // pan 0.2 gives 0.7.
    s.pan = std::clamp (finiteOr ((lanePan - 0.5f) * 2.0f + params.pan + in.panModulation, 0.0f), -1.0f, 1.0f);

    s.compressor = { params.compOn, params.compThresh, params.compRatio };
    s.limiter = { params.limOn, levels.ceiling (params.ceiling) };
    return s;
}

void OutputStage::prepare (double newSampleRate)
{
    sampleRate = validSampleRate (newSampleRate);
    outputGain.reset (sampleRate, outputRampSeconds);
    lfoGain.reset (sampleRate, lfoRampSeconds);
    autoLevel.prepare (sampleRate);
    compressor.prepare (sampleRate);
    limiter.prepare (sampleRate);
    reset();
}

void OutputStage::reset() noexcept
{
    mainLfo.reset();
    autoLevel.reset();
    compressor.reset();
    limiter.reset();
}

void OutputStage::process (float* left, float* right, int numSamples, const OutputSettings& settings,
                           bool snapSmoothers) noexcept
{
    if (snapSmoothers)
    {
        // Snapping jumps both gains to their targets with no ramp from the previous block.
        outputGain.setCurrentAndTargetValue (settings.volumeTarget);
        lfoGain.setCurrentAndTargetValue (1.0f);
    }
    else
    {
        outputGain.setTargetValue (settings.volumeTarget);
    }

    if (limiter.isPrepared())
        processSamples (left, right, numSamples, settings);
}

void OutputStage::processSamples (float* left, float* right, int numSamples, const OutputSettings& settingsIn) noexcept
{
    const OutputSettings settings = settingsIn;
    autoLevel.beginBlock();
    compressor.beginBlock (settings.compressor);

    for (int offset = 0; offset < numSamples; offset += maxChunk)
        processChunk (left + offset, right != nullptr ? right + offset : nullptr, offset,
                      std::min (maxChunk, numSamples - offset), settings);
}

// Each unit runs over the whole chunk before the next, in place: every
// unit keeps its own state, so the order of the passes gives the same samples as one unit after
// another on each sample, and each pass keeps its state in registers.
void OutputStage::processChunk (float* left, float* right, int first, int n, const OutputSettings& settings) noexcept
{
    // A mono output runs the same sample on both sides (a copy of the left) and keeps the left.
    float monoRight[maxChunk], lfoValues[maxChunk], gains[maxChunk];
    const bool stereo = right != nullptr;
    float* const l = left;
    float* const r = stereo ? right : monoRight;
    if (! stereo)
        std::copy (left, left + n, monoRight);

    const float depth = settings.lfo.depth;
    const bool lfoActs = settings.lfoMode != MainLfoMode::none;
    if (lfoActs)
    {
        mainLfo.fill (settings.lfo, sampleRate, first, n, lfoValues);
    }
    else if (! settings.lfo.synced)   // a synced LFO that acts on nothing has nothing to step
    {
        // A free-running LFO that acts on nothing still advances, so its phase keeps time for when
        // it acts again.
        for (int i = 0; i < n; ++i)
        {
            lfoValues[i] = 1.0f;
            mainLfo.advance (settings.lfo, sampleRate);
        }
    }
    else
    {
        std::fill (lfoValues, lfoValues + n, 1.0f);
    }

    if (stereo)
    {
        if (settings.lfoMode == MainLfoMode::pan)
        {
            // The LFO swings the pan around the steady position by up to ±depth: LFO value 1 at
            // depth 0.5 moves pan 0 to 0.5.
            for (int i = 0; i < n; ++i)
                PanLaw (std::clamp ((2.0f * lfoValues[i] - 1.0f) * depth + settings.pan, -1.0f, 1.0f)).apply (l[i], r[i]);
        }
        else if (const PanLaw steadyPan (settings.pan); steadyPan.active)
        {
            for (int i = 0; i < n; ++i)
                steadyPan.apply (l[i], r[i]);
        }
    }

    if (compressor.detects())
    {
        float detectedLevels[maxChunk];
        auto detector = compressor.detector (detectedLevels);
        // The detector is stepped from inside auto level's pass, once for each frame it hands
        // over, so detection needs no pass of its own.
        autoLevel.processChunk (l, r, n, [&detector] (int i, float frameLeft, float frameRight) noexcept
                                { detector.step (i, frameLeft, frameRight); });
        compressor.gainsAfter (detector, gains, n);
    }
    else
    {
        autoLevel.processChunk (l, r, n, [] (int, float, float) noexcept {});
        compressor.gainsFor (l, r, gains, n);
    }

    const bool lfoDips = settings.lfoMode == MainLfoMode::volume;
    float lfoGains[maxChunk], outputGains[maxChunk];
    if (! lfoDips && ! settings.fastLfo)
    {
        lfoGain.setTargetValue (1.0f);   // the same target for every sample: set once
        blockmath::fillSmoothed (lfoGain, lfoGains, n);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            // A dip of depth × (1 - LFO value): value 0.2 at depth 0.5 gives gain 0.6.
            const float lfoTarget = lfoDips ? 1.0f - (1.0f - lfoValues[i]) * depth : 1.0f;
            float lfo = lfoTarget;
            if (settings.fastLfo)
            {
                // The smoother is set as well, so leaving the fast mode ramps from where the gain
                // stands.
                lfoGain.setCurrentAndTargetValue (lfoTarget);
            }
            else
            {
                lfoGain.setTargetValue (lfoTarget);
                lfo = lfoGain.getNextValue();
            }
            lfoGains[i] = lfo;
        }
    }
    blockmath::fillSmoothed (outputGain, outputGains, n);
    applyStageGains (l, r, lfoGains, outputGains, gains, n);

    // The limiter runs last on the gained samples; a mono output hands it the copied right side,
    // so both of its lines see the same samples.
    limiter.process (l, r, n, settings.limiter);
}

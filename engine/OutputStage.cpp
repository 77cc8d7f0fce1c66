#include "engine/OutputStage.h"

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
} // namespace

float decibelsToGainOrZero (float db) noexcept
{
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
    return gainAt (volumeFadeStart) * c / volumeFadeStart;
}

OutputSettings makeOutputSettings (const EngineParams& params, const LaneCurves& lanes,
                                   const OutputStageInputs& in) noexcept
{
    OutputSettings s;

    const bool gapMuted = in.playing && params.gapBeats > 0.0 && in.position >= in.fillEnd && ! params.gapTail;
    if (! gapMuted)
    {
        const float lane = params.laneValue (lanes, laneIndex::vol, in.fraction, in.buildValue, in.tempo);
        s.volumeTarget = finiteOr (volumeLaneGain (params.volStart, lane) * in.volumeModulation
                                       * decibelsToGainOrZero (params.outDb),
                                   0.0f);
    }
    else
    {
        s.volumeTarget = 0.0f;
    }

    s.lfo = mainLfoSettings (params, lanes, in.fraction, in.buildValue, in.tempo, in.position, in.beatsPerSample);
    if (s.lfo.depth > lfoDepthFloor)
    {
        if (params.lfoTarget == 0)
            s.lfoMode = MainLfoMode::volume;
        else if (params.lfoTarget == 2)
            s.lfoMode = MainLfoMode::pan;
    }
    s.fastLfo = ! s.lfo.synced && s.lfo.freeHz > fastMainLfoHz;

    const float lanePan = params.laneValue (lanes, laneIndex::pan, in.fraction, in.buildValue, in.tempo);
    s.pan = std::clamp (finiteOr ((lanePan - 0.5f) * 2.0f + params.pan + in.panModulation, 0.0f), -1.0f, 1.0f);

    s.compressor = { params.compOn, params.compThresh, params.compRatio };
    s.limiter = { params.limOn, decibelsToGainOrZero (params.ceiling) };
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

void OutputStage::processSamples (float* leftIn, float* rightIn, int numSamples, const OutputSettings& settingsIn) noexcept
{
    // A local copy of the settings and restricted sample pointers: the sample writes cannot touch
    // the followers' states or the settings, so the compiler keeps them in registers.
    const OutputSettings settings = settingsIn;
    float* __restrict left = leftIn;
    float* __restrict right = rightIn;

    const float depth = settings.lfo.depth;
    const bool lfoActs = settings.lfoMode != MainLfoMode::none;
    const bool lfoPans = settings.lfoMode == MainLfoMode::pan;
    const bool lfoDips = settings.lfoMode == MainLfoMode::volume;
    const PanLaw steadyPan (settings.pan);
    const bool stereo = right != nullptr;

    autoLevel.beginBlock();
    compressor.beginBlock (settings.compressor);

    for (int i = 0; i < numSamples; ++i)
    {
        const float v = lfoActs ? mainLfo.valueAt (settings.lfo, i) : 1.0f;
        mainLfo.advance (settings.lfo, sampleRate);

        // A mono output runs the same sample on both sides and keeps the left.
        float l = left[i];
        float r = stereo ? right[i] : l;

        if (stereo)
        {
            if (lfoPans)
                PanLaw (std::clamp ((2.0f * v - 1.0f) * depth + settings.pan, -1.0f, 1.0f)).apply (l, r);
            else
                steadyPan.apply (l, r);
        }

        autoLevel.processSample (l, r);
        const float reduction = compressor.gainFor (l, r);

        const float lfoTarget = lfoDips ? 1.0f - (1.0f - v) * depth : 1.0f;
        float lfo = lfoTarget;
        if (settings.fastLfo)
        {
            lfoGain.setCurrentAndTargetValue (lfoTarget);
        }
        else
        {
            lfoGain.setTargetValue (lfoTarget);
            lfo = lfoGain.getNextValue();
        }

        const float g = lfo * outputGain.getNextValue() * reduction;
        l *= g;
        r *= g;

        limiter.processSample (l, r, settings.limiter);

        left[i] = l;
        if (stereo)
            right[i] = r;
    }
}

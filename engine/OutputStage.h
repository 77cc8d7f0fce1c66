#pragma once

#include "engine/AutoLevel.h"
#include "engine/Compressor.h"
#include "engine/Limiter.h"
#include "engine/MainLfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

struct EngineParams;
struct LaneCurves;

// Linear gain of volume-lane value v for a range of `rangeDb` (at or below 0 dB): 0 dB at 1,
// `rangeDb` at 0.04, then a straight fade to silence at 0. The editor draws the lane with it.
float volumeLaneGain (float rangeDb, float v) noexcept;

// Linear gain of a level in dB; -100 dB and below is silence.
float decibelsToGainOrZero (float db) noexcept;

// Terms of one sub-block that the render pipeline has already worked out.
struct OutputStageInputs
{
    bool playing = false;
    double position = 0.0;          // build position of the first sample, beats
    double fraction = 0.0;          // build position / build length
    float buildValue = 0.0f;
    double tempo = 120.0;
    double beatsPerSample = 0.0;
    double fillEnd = 0.0;           // where the end gap begins, beats
    float volumeModulation = 1.0f;  // gain from the modulation LFOs aimed at "Volume"
    float panModulation = 0.0f;     // sum of the modulation LFOs aimed at "Pan"
};

enum class MainLfoMode
{
    none,
    volume,
    pan
};

// Everything the output stage reads of one sub-block.
struct OutputSettings
{
    float volumeTarget = 1.0f;      // volume lane x output gain x volume modulation; 0 in a muted end gap
    MainLfoMode lfoMode = MainLfoMode::none;
    bool fastLfo = false;           // free-running above 30 Hz: no gain ramp
    MainLfoSettings lfo;
    float pan = 0.0f;               // -1 left .. 1 right
    CompressorSettings compressor;
    LimiterSettings limiter;
};

// decibelsToGainOrZero of the last level asked for: worked out again only when the level changes.
struct DecibelGain
{
    float operator() (float db) noexcept
    {
        if (! (db == lastDb))
        {
            lastDb = db;
            gain = decibelsToGainOrZero (db);
        }
        return gain;
    }

private:
    float lastDb = std::numeric_limits<float>::quiet_NaN();
    float gain = 0.0f;
};

// The gains of the output level and the limiter's ceiling, which move only with their parameters.
struct OutputLevelGains
{
    DecibelGain output, ceiling;
};

OutputSettings makeOutputSettings (const EngineParams& params, const LaneCurves& lanes,
                                   const OutputStageInputs& in) noexcept;
// The same, with the level gains taken from `levels`.
OutputSettings makeOutputSettings (const EngineParams& params, const LaneCurves& lanes, const OutputStageInputs& in,
                                   OutputLevelGains& levels) noexcept;

// The last stage of the render: volume and end-gap mute, main LFO (volume and pan modes), pan,
// automatic level, compressor and look-ahead limiter. Owns the meters the processor reads.
struct OutputStage
{
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // Allocates the limiter's delay: message thread, processing stopped. Keeps the smoothers' values.
    void prepare (double sampleRate);
    // Clears followers, delay and the free LFO phase; no allocation. Keeps the smoothers' values.
    void reset() noexcept;

    // Audio thread, in place on one sub-block. `right` is null for a mono output.
    // `snapSmoothers` makes the gains jump to their targets (the first sub-block after a reset).
    void process (float* left, float* right, int numSamples, const OutputSettings& settings,
                  bool snapSmoothers) noexcept;

    float takeLimiterReductionDb() noexcept { return limiter.takeReductionDb(); }
    float takeCompReductionDb() noexcept { return compressor.takeMaxReductionDb(); }
    int latencySamples() const noexcept { return limiter.lookAheadLength; }

    double sampleRate = 44100.0;
    Smoother outputGain;            // 5 ms ramp
    Smoother lfoGain;               // 1.5 ms ramp
    MainLfo mainLfo;
    AutoLevel autoLevel;
    Compressor compressor;
    Limiter limiter;
    OutputLevelGains levels;        // for makeOutputSettings

private:
    static constexpr int maxChunk = Compressor::maxBlock;

    void processSamples (float* left, float* right, int numSamples, const OutputSettings& settings) noexcept;
    void processChunk (float* left, float* right, int first, int n, const OutputSettings& settings) noexcept;
};

#pragma once

#include "engine/EngineParams.h"
#include "engine/StereoBlock.h"

#include <cstdint>
#include <limits>
#include <vector>

// Echo types as the engine reads `echoType`.
namespace echoType
{
enum : int
{
    pingPong,
    stereo,
    mono,
    tape,
    filtered
};
} // namespace echoType

// The tape type's saturation of its repeats, tanh (1.3 x) / 1.3, in place on values[0..n): the
// same samples as blockmath::tanh one value at a time.
void tapeSaturation (float* values, int n) noexcept;

// Echo time in beats of an `echoTime` choice (clamped 0..7).
double echoTimeBeats (int index) noexcept;

// The one-pole coefficient of the last frequency asked for: worked out again only when the
// frequency or the rate changes.
struct OnePoleCoefMemo
{
    float operator() (double hz, double sampleRate) noexcept;

private:
    double lastHz = std::numeric_limits<double>::quiet_NaN();
    double lastRate = std::numeric_limits<double>::quiet_NaN();
    float coef = 0.0f;
};

// The echo's filter coefficients, which move only with their parameters.
struct EchoCoefficients
{
    OnePoleCoefMemo tone, filtered, lowCut, highCut;
};

// Settings of the echo for one sub-block.
struct EchoSettings
{
    int type = echoType::pingPong;
    float sendGain = 0.0f;      // target of the input gain, ramped across the sub-block
    float dryGain = 1.0f;       // gain of the main signal and of the reverb send
    float feedback = 0.0f;      // at most 0.9
    double delaySamples = 1.0;  // before the line's limits
    bool toneOn = false;        // the feedback tone low-pass at toneCoef
    float toneCoef = 1.0f;
    float filteredCoef = 0.0f;  // "Filtered": the 600 Hz low-pass taken away from the repeats
    float lowCutCoef = 0.0f;    // 0 = low cut off
    float highCutCoef = 0.0f;   // 0 = high cut off

    // amount a 0..1 and feedback f 0..0.9 of the sub-block.
    static EchoSettings make (const EngineParams& params, float amount, float feedback, double beatsPerSample,
                              double sampleRate) noexcept;
    // The same, with the coefficients taken from `coefficients`.
    static EchoSettings make (const EngineParams& params, float amount, float feedback, double beatsPerSample,
                              double sampleRate, EchoCoefficients& coefficients) noexcept;
};

// A tempo-synced echo of up to 4 s. Its output feeds the main signal and the reverb send.
// It runs whatever its amount, so repeats die away at the feedback in force. Once the send has
// been silent and nothing above the tail floor has been written for a whole line length, the
// echo rests: its output would be that floor at most, so it only keeps its clocks until the send
// opens again.
struct Echo
{
    static constexpr double lineSeconds = 4.0;

    std::vector<float> echoLeft;
    std::vector<float> echoRight;
    int echoWrite = 0;
    float echoToneState[2] {};
    float echoFilterState[2] {};
    float echoLowCut[2] {};
    float echoHighCut[2] {};
    double tapeWowPhase = 0.0;
    float echoMixPrev = 0.0f;
    EchoCoefficients coefficients;   // for EchoSettings::make

    // Message thread, processing stopped: sizes the line.
    void prepare (double sampleRate);
    void reset() noexcept;

    // Audio thread. `send` is the echo send, both channels filled also with a mono output;
    // `main` and `reverbSend` are turned down by the dry gain and receive the repeats.
    void process (StereoBlock main, const float* sendLeft, const float* sendRight, float* reverbLeft,
                  float* reverbRight, const EchoSettings& settings) noexcept;

    // The general form behind `process`, one sample at a time (the tape wobble included), for
    // blocks of any length and any delay; `process` runs the blocks it can as passes over the
    // block, which give the same samples.
    void processBySample (StereoBlock main, const float* sendLeft, const float* sendRight, float* reverbLeft,
                          float* reverbRight, const EchoSettings& settings) noexcept;

    // The largest read distance in samples: the line length - 4.
    double maxDelay() const noexcept { return (double) echoLeft.size() - 4.0; }

    // Below this a repeat is inaudible (-120 dBFS).
    static constexpr float tailFloor = 1.0e-6f;
    // True while resting: a block with a silent send leaves its inputs as they are.
    bool isResting (const EchoSettings& settings) const noexcept { return resting && settings.sendGain == 0.0f; }

private:
    static constexpr int maxChunk = 32;   // the longest block that runs in passes
    double sampleRate = 44100.0;
    bool resting = true;          // see isResting
    int64_t quietSamples = 0;     // samples since the send was open or a write reached the tail floor

    void rest (int numSamples, const EchoSettings& settings) noexcept;
    // After a processed block: counts towards resting while the send is silent and the writes quiet.
    void followTail (int firstWrite, int numSamples, bool sendSilent) noexcept;
    int readWobbling (float* repeatLeft, float* repeatRight, int n, double delay) noexcept;
    void processInPasses (StereoBlock main, const float* sendLeft, const float* sendRight, float* reverbLeft,
                          float* reverbRight, const EchoSettings& settings, double delay) noexcept;
};

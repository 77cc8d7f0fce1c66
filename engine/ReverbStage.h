#pragma once

#include "engine/EngineParams.h"
#include "engine/ReverbTank.h"
#include "engine/StereoBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// One row of the reverb type table.
struct ReverbType
{
    float room;
    float damping;
    float width;
    float wet;
};

// The reverb type of a `revType` choice (clamped 0..6).
const ReverbType& reverbType (int index) noexcept;

// Settings of the reverb for one sub-block.
struct ReverbSettings
{
    float sendGain = 0.0f;      // target of the send gain, ramped across the sub-block
    float dryGain = 1.0f;       // gain of the main signal
    int preDelaySamples = 0;    // before the line's limit
    ReverbTank::Parameters reverb;

    // amount r 0..1 and size z 0..1 of the sub-block.
    static ReverbSettings make (const EngineParams& params, float amount, float size, double sampleRate) noexcept;
};

// The reverb send: ramped gain, a pre-delay of up to 200 ms, then the reverb tank, mixed into the
// main signal.
struct ReverbStage
{
    static constexpr double preDelaySeconds = 0.2;

    std::vector<float> preDelayLeft;
    std::vector<float> preDelayRight;
    int preDelayWrite = 0;
    float reverbMixPrev = 0.0f;
    ReverbTank reverb;

    // Message thread, processing stopped: sizes the pre-delay and the reverb.
    void prepare (double sampleRate);
    void reset() noexcept;

    // Audio thread. `sendLeft`/`sendRight` (both filled also with a mono output) are used as
    // scratch space.
    void process (StereoBlock main, float* sendLeft, float* sendRight, const ReverbSettings& settings) noexcept;

    int maxPreDelay() const noexcept { return (int) preDelayLeft.size() - 2; }

private:
    ReverbTank::Parameters current;
    bool preDelayLive = false;

    void applyParameters (const ReverbTank::Parameters& p) noexcept;
    void preDelay (float* left, float* right, int numSamples, int delay) noexcept;
};

#pragma once

#include "engine/EngineParams.h"
#include "engine/ReverbTank.h"
#include "engine/StereoBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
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
// main signal. Once the send has been silent long enough for the pre-delay to empty and the
// tank's output has stayed below the tail floor for longer than its longest path, the stage
// rests: its output would be that floor at most, so only the tank's smoothers keep moving until
// the send opens again.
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

    // Below this the tail is inaudible (-100 dBFS). The tank's own rounding of tiny values (as
    // juce::Reverb's) keeps a dying tail circling at about -118 dBFS, so the floor sits above that.
    static constexpr float tailFloor = 1.0e-5f;
    // True while resting: a block with a silent send leaves the main signal as it is.
    bool isResting (const ReverbSettings& settings) const noexcept { return resting && settings.sendGain == 0.0f; }

private:
    ReverbTank::Parameters current;
    bool preDelayLive = false;
    bool resting = true;          // see isResting
    int64_t quietSamples = 0;     // samples of silent send and a tail below the floor
    int64_t quietToRest = 0;      // the pre-delay line and the tank's longest path, in samples

    // After a processed block: counts towards resting while the send is silent and the tail quiet.
    void followTail (const float* wetLeft, const float* wetRight, int numSamples, bool sendSilent) noexcept;

    void applyParameters (const ReverbTank::Parameters& p) noexcept;
    void preDelay (float* left, float* right, int numSamples, int delay) noexcept;
};

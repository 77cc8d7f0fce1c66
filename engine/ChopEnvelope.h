#pragma once

#include "engine/ChopActions.h"
#include "engine/StereoBlock.h"
#include "engine/SubBlock.h"

#include <cstdint>

// What the envelope chop row needs of one sub-block.
struct ChopEnvelopeSettings
{
    const SubBlock* block = nullptr;
    const EngineParams* params = nullptr;
    const lft::ChopPattern* pattern = nullptr;
    float chopAmount = 0.0f;
    double tapeStopStart = -1.0;  // build position where the tape stop takes over; -1 none
};

// The "DECAY / MUTE / RELEASE" chop row: level envelopes per sixteenth, declicked over 4 ms
// at both ends of an action. A run of equal actions on consecutive sixteenths acts as one;
// an action starts anew whenever the position wraps, jumps, or skips a sixteenth.
struct ChopEnvelope
{
    static constexpr int maxRunSixteenths = 64;

    int32_t chopAction = 0;
    int32_t chopCount = 0;
    int32_t chopStepLength = 1;
    int64_t chopStep = -1;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    // Audio thread.
    void process (StereoBlock io, const ChopEnvelopeSettings& settings) noexcept;

private:
    double sampleRate = 44100.0;
    double lastPosition = -1.0;  // build position of the previous playing sample, beats

    void stop() noexcept;
    bool staysIdle (const StereoBlock& io, const ChopEnvelopeSettings& settings) const noexcept;
    void startStep (int64_t step, bool followsLastStep, const ChopEnvelopeSettings& settings) noexcept;
    float nextGain() noexcept;
};

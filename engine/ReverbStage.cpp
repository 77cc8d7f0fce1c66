#include "engine/ReverbStage.h"

#include "engine/UnitRange.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ReverbType reverbTypes[] = {
    { 0.55f, 0.5f, 0.85f, 1.15f },  // Room
    { 0.88f, 0.4f, 1.0f, 1.0f },    // Hall
    { 0.78f, 0.12f, 1.0f, 0.9f },   // Plate
    { 0.9f, 0.85f, 1.0f, 1.15f },   // Dark Hall
    { 0.9f, 0.05f, 1.0f, 0.85f },   // Bright Hall
    { 0.97f, 0.35f, 1.0f, 0.85f },  // Huge Space
    { 0.3f, 0.3f, 0.7f, 1.25f },    // Slap Room
};
constexpr float wetScale = 0.3f;
// Longer than the tank's longest comb and its all-passes in series (about 70 ms).
constexpr double tankPathSeconds = 0.1;

bool sameParameters (const ReverbTank::Parameters& a, const ReverbTank::Parameters& b) noexcept
{
    return a.roomSize == b.roomSize && a.damping == b.damping && a.wetLevel == b.wetLevel
        && a.dryLevel == b.dryLevel && a.width == b.width && a.freezeMode == b.freezeMode;
}
} // namespace

const ReverbType& reverbType (int index) noexcept
{
    return reverbTypes[std::clamp (index, 0, (int) std::size (reverbTypes) - 1)];
}

ReverbSettings ReverbSettings::make (const EngineParams& params, float amount, float size, double sampleRate) noexcept
{
    const float r = clampUnit (amount);
    const float r4 = r * r * r * r;
    const auto& type = reverbType (params.revType);

    ReverbSettings s;
    s.sendGain = r * (1.0f + 0.5f * r4);
    s.dryGain = 1.0f - 0.5f * r - 0.25f * r4;
    const double preDelayMs = std::isfinite (params.revPre) ? std::max ((double) params.revPre, 0.0) : 0.0;
    s.preDelaySamples = (int) std::min (preDelayMs * 0.001 * sampleRate, ReverbStage::preDelaySeconds * sampleRate);
    s.reverb.roomSize = std::clamp ((clampUnit (size) - 0.5f) * 0.8f + type.room, 0.05f, 0.995f);
    s.reverb.damping = clampUnit ((0.5f - clampUnit (params.revTone)) * 0.8f + type.damping);
    s.reverb.wetLevel = wetScale * type.wet;
    s.reverb.dryLevel = 0.0f;
    s.reverb.width = type.width;
    s.reverb.freezeMode = 0.0f;
    return s;
}

void ReverbStage::prepare (double sampleRate)
{
    const auto length = (size_t) (int) (sampleRate * preDelaySeconds) + 1;
    preDelayLeft.assign (length, 0.0f);
    preDelayRight.assign (length, 0.0f);

    ReverbTank::Parameters idle;
    idle.roomSize = 0.5f;
    idle.damping = 0.5f;
    idle.wetLevel = 0.0f;
    idle.dryLevel = 0.0f;
    idle.width = 1.0f;
    idle.freezeMode = 0.0f;
    reverb.setParameters (idle);
    current = idle;
    reverb.setSampleRate (sampleRate);
    quietToRest = (int64_t) length + (int64_t) (tankPathSeconds * sampleRate);
    reset();
}

void ReverbStage::reset() noexcept
{
    reverb.reset();
    std::fill (preDelayLeft.begin(), preDelayLeft.end(), 0.0f);
    std::fill (preDelayRight.begin(), preDelayRight.end(), 0.0f);
    preDelayWrite = 0;
    reverbMixPrev = 0.0f;
    preDelayLive = false;
    resting = true;   // the lines are silent
    quietSamples = 0;
}

void ReverbStage::followTail (const float* wetLeft, const float* wetRight, int numSamples, bool sendSilent) noexcept
{
    if (! sendSilent)
    {
        quietSamples = 0;
        return;
    }
    // Not a number counts as loud: it would never die away.
    bool loud = false;
    for (int i = 0; i < numSamples; ++i)
        loud |= ! (std::abs (wetLeft[i]) < tailFloor) || ! (std::abs (wetRight[i]) < tailFloor);
    quietSamples = loud ? 0 : quietSamples + numSamples;
    resting = quietSamples >= quietToRest;
}

void ReverbStage::applyParameters (const ReverbTank::Parameters& p) noexcept
{
    if (sameParameters (p, current))
        return;
    reverb.setParameters (p);
    current = p;
}

void ReverbStage::preDelay (float* left, float* right, int n, int delay) noexcept
{
    const auto length = (int) preDelayLeft.size();
    if (! preDelayLive)
    {
        // The line went unwritten while the pre-delay was 0: start it from silence.
        std::fill (preDelayLeft.begin(), preDelayLeft.end(), 0.0f);
        std::fill (preDelayRight.begin(), preDelayRight.end(), 0.0f);
        preDelayLive = true;
    }
    if (delay + n <= length)
    {
        // No read of the block meets a write the block makes after it: the whole block is
        // written, then read, a run or two of each line at a time.
        int read = preDelayWrite - delay;
        if (read < 0)
            read += length;
        const int firstWritten = std::min (n, length - preDelayWrite);
        const int firstRead = std::min (n, length - read);
        for (const auto& [line, samples] : { std::pair { preDelayLeft.data(), left }, std::pair { preDelayRight.data(), right } })
        {
            std::copy (samples, samples + firstWritten, line + preDelayWrite);
            std::copy (samples + firstWritten, samples + n, line);
            std::copy (line + read, line + read + firstRead, samples);
            std::copy (line, line + (n - firstRead), samples + firstRead);
        }
        preDelayWrite += n;
        if (preDelayWrite >= length)
            preDelayWrite -= length;
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        preDelayLeft[(size_t) preDelayWrite] = left[i];
        preDelayRight[(size_t) preDelayWrite] = right[i];
        int readIndex = preDelayWrite - delay;
        if (readIndex < 0)
            readIndex += length;
        left[i] = preDelayLeft[(size_t) readIndex];
        right[i] = preDelayRight[(size_t) readIndex];
        if (++preDelayWrite >= length)
            preDelayWrite = 0;
    }
}

// Audio thread: no allocation, no locks.
void ReverbStage::process (StereoBlock main, float* sendLeft, float* sendRight, const ReverbSettings& s) noexcept
{
    const int n = main.numSamples;
    applyParameters (s.reverb);
    if (isResting (s))
    {
        // A silent send has a dry gain of exactly 1 and no tail worth adding: the main signal stays.
        reverb.skip (n);
        return;
    }
    resting = false;
    const bool sendSilent = reverbMixPrev == 0.0f && s.sendGain == 0.0f;
    {
        // Locals and restricted sends: the ramp's ends stay in registers and the loop runs four
        // samples at a time.
        const float from = reverbMixPrev, to = s.sendGain;
        float* __restrict left = sendLeft;
        float* __restrict right = sendRight;
        for (int i = 0; i < n; ++i)
        {
            const float gain = from + (to - from) * (float) (i + 1) / (float) n;
            left[i] *= gain;
            right[i] *= gain;
        }
    }
    reverbMixPrev = s.sendGain;

    const int delay = std::clamp (s.preDelaySamples, 0, maxPreDelay());
    if (delay > 0)
        preDelay (sendLeft, sendRight, n, delay);
    else
        preDelayLive = false;

    reverb.processStereo (sendLeft, sendRight, n);
    followTail (sendLeft, sendRight, n, sendSilent);

    // Restricted: the sends are the stage's own buffers, never the main signal.
    float* __restrict mainLeft = main.left;
    float* __restrict mainRight = main.right;
    const float* __restrict wetLeft = sendLeft;
    const float* __restrict wetRight = sendRight;
    if (main.isStereo())
    {
        for (int i = 0; i < n; ++i)
        {
            mainLeft[i] = s.dryGain * mainLeft[i] + wetLeft[i];
            mainRight[i] = s.dryGain * mainRight[i] + wetRight[i];
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
            mainLeft[i] = s.dryGain * mainLeft[i] + (wetLeft[i] + wetRight[i]) * 0.5f;
    }
}

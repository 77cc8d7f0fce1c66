#include "engine/RenderEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Rates outside this span are not audio rates; they are pulled into it so that no line is
// sized from a nonsense rate.
constexpr double minSampleRate = 8000.0;
constexpr double maxSampleRate = 768000.0;
constexpr double fallbackSampleRate = 44100.0;

constexpr double captureSeconds = 8.0;
constexpr double lookAheadSeconds = 0.0015;
constexpr double stopFadeSeconds = 0.008;

constexpr float maxReductionDb = 60.0f;
constexpr int64_t noHitSample = -(int64_t (1) << 40);

double usableSampleRate (double rate) noexcept
{
    if (! std::isfinite (rate))
        return fallbackSampleRate;
    return std::clamp (rate, minSampleRate, maxSampleRate);
}

// A line of floor(seconds x rate) + extra samples, all zero.
void sizeLine (std::vector<float>& line, double rate, double seconds, int extra)
{
    line.assign ((size_t) (rate * seconds) + (size_t) extra, 0.0f);
}

void clearLine (std::vector<float>& line) noexcept { std::fill (line.begin(), line.end(), 0.0f); }

// One-pole coefficient for a time constant: 1 - e^(-1 / (seconds x rate)).
float followerCoef (double seconds, double rate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * rate)));
}

void setRamp (RenderEngine::Smoother& smoother, double seconds, double rate) noexcept
{
    smoother.reset ((int) std::floor (seconds * rate));
}
} // namespace

RenderEngine::RenderEngine()
{
    patternHits.reserve (reservedHits);
    reserveHitLists (reservedHits);
}

void RenderEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = usableSampleRate (newSampleRate);
    const double s = sampleRate;

    hitGate.prepare (s);
    filterStage.prepare (s, maximumBlockSize);
    chopEnvelope.prepare (s);
    endGap.prepare (s);
    stereoStage.prepare (s);

    sizeLine (captureLeft, s, captureSeconds, 1);
    sizeLine (captureRight, s, captureSeconds, 1);
    lookAheadLength = lookAheadSamples (s);
    lookAheadLeft.assign ((size_t) lookAheadLength, 0.0f);
    lookAheadRight.assign ((size_t) lookAheadLength, 0.0f);

    setRamp (outputGain, 0.005, s);
    setRamp (lfoGain, 0.0015, s);

    autoLevelPowerCoef = followerCoef (0.3, s);
    autoLevelPeakDecay = (float) std::exp (-1.0 / (2.0 * s));
    autoLevelUpCoef = followerCoef (0.5, s);
    autoLevelDownCoef = followerCoef (0.05, s);
    autoLevelFastDownCoef = followerCoef (0.005, s);
    compPowerCoef = followerCoef (0.04, s);
    compAttackCoef = followerCoef (0.02, s);
    compReleaseCoef = followerCoef (0.25, s);
    limiterAttackCoef = (float) (1.0 - std::exp (-5.0 / lookAheadLength));
    limiterReleaseCoef = followerCoef (0.08, s);

    reset();
}

void RenderEngine::reset() noexcept
{
    for (auto& voice : voices)
        voice = SampleVoice {};

    smoothersFresh = true;
    filterStage.reset();
    chopEnvelope.reset();
    endGap.reset();
    stereoStage.reset();

    for (auto* line : { &captureLeft, &captureRight, &lookAheadLeft, &lookAheadRight })
        clearLine (*line);

    hitGate.reset();

    captureWrite = lookAheadWrite = 0;
    modLfoPhases.reset();

    tapeStopActive = false;
    captureStep = -1;
    captureAction = 0;
    mainLfoPhase = 0.0;
    mainLfoCycle = 0;

    lastHitSample = noHitSample;
    lastHitBeat = -1.0;
    lastPosition = -1.0;

    autoLevelPower = autoLevelPeak = 0.0f;
    autoLevelGain = 1.0f;
    autoLevelCountdown = -1;
    compPower = compReduction = 0.0f;
    maxGainReduction = 0.0f;
    limiterHold = 0;
    limiterHeldGain = limiterGain = limiterMinGain = 1.0f;
}

void RenderEngine::stopVoices() noexcept
{
    const double fadeStep = 1.0 / (sampleRate * stopFadeSeconds);

    for (auto& voice : voices)
    {
        if (! voice.active)
            continue;

        if (voice.delay == 0)
        {
            voice.stopAge = std::min (voice.age, voice.stopAge);
            voice.releaseStep = std::max (voice.releaseStep, fadeStep);
        }
        else
        {
            voice.active = false;
        }
    }
    lastHitBeat = -1.0;
}

void RenderEngine::setHits (std::shared_ptr<const lft::CustomPattern> pattern)
{
    if (pattern != nullptr)
        reserveHitLists (pattern->hits.size());
    if (pattern != customPattern)
        ++hitVersion;
    customPattern = std::move (pattern);
}

void RenderEngine::setChops (std::shared_ptr<const lft::ChopPattern> pattern)
{
    chopPattern = std::move (pattern);
}

void RenderEngine::setNotes (std::shared_ptr<const lft::NotePattern> pattern)
{
    if (pattern != notePattern)
        ++hitVersion;
    notePattern = std::move (pattern);
}

void RenderEngine::setSlotSample (int slot, std::shared_ptr<const lft::SampleData> sample)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    auto& held = slots[(size_t) slot];

    // Voices read the record through plain pointers: none may outlive the slot's reference.
    if (held != nullptr)
        for (auto& voice : voices)
            if (voice.sample == held.get())
                voice = SampleVoice {};

    held = std::move (sample);
}

void RenderEngine::setCrossovers (float low, float high) noexcept
{
    stereoStage.setCrossovers (low, high);
}

float RenderEngine::takeCompReduction() noexcept
{
    return std::exchange (maxGainReduction, 0.0f);
}

float RenderEngine::takeLimiterReduction() noexcept
{
    const float lowest = std::exchange (limiterMinGain, 1.0f);
    if (! (lowest > 0.0f))
        return maxReductionDb;
    // Adding 0 turns the -0 of an untouched limiter into 0.
    return std::min (-20.0f * std::log10 (lowest), maxReductionDb) + 0.0f;
}

int RenderEngine::lookAheadSamples (double rate) noexcept
{
    return std::max (1, (int) std::lround (lookAheadSeconds * rate));
}

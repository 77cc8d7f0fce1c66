/*
 * Holds the engine's setup and hand-over steps: sample rate preparation, reset, stopping voices
 * and taking new pattern and sample records. `prepare` clamps the rate, prepares each stage and
 * ends with `reset`. The hit-list setters keep `effectiveHits` from growing on the audio thread:
 * room is reserved beforehand and swapped in under the lock. `hitVersion` rises whenever the
 * custom or note pattern pointer changes, so the audio thread's hit caches know to rebuild.
 */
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

constexpr double stopFadeSeconds = 0.008;

// A sentinel far below any sample index `samplePosition` can reach, marking that no hit has
// started since the last reset.
constexpr int64_t noHitSample = -(int64_t (1) << 40);

double usableSampleRate (double rate) noexcept
{
    if (! std::isfinite (rate))
        return fallbackSampleRate;
    // For example 0 Hz becomes 8000 and 1 MHz becomes 768000.
    return std::clamp (rate, minSampleRate, maxSampleRate);
}

} // namespace

RenderEngine::RenderEngine()
{
    patternHits.reserve (reservedHits);
    effectiveHits.reserve (reservedHits);
    hitListRoom = effectiveHits.capacity();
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

    capture.prepare (s);
    output.prepare (s);

    // Runs last, so that every stage starts from silence at the new rate.
    reset();
}

void RenderEngine::reset() noexcept
{
    for (auto& voice : voices)
        voice = SampleVoice {};

    // Makes the first sub-block after the reset jump its gains to their targets instead of ramping
    // from stale values.
    smoothersFresh = true;
    filterStage.reset();
    chopEnvelope.reset();
    endGap.reset();
    stereoStage.reset();

    hitGate.reset();

    modLfoPhases.reset();
    capture.reset();

    lastHitSample = noHitSample;
    lastHitBeat = -1.0;
    lastPosition = -1.0;

    output.reset();
}

void RenderEngine::stopVoices() noexcept
{
    // At 48 kHz this is 1/384, a fade of 384 samples.
    const double fadeStep = 1.0 / (sampleRate * stopFadeSeconds);

    for (auto& voice : voices)
    {
        if (! voice.active)
            continue;

        if (voice.delay == 0)
        {
            // A voice already stopping earlier keeps its earlier stop point, and a faster release
            // already set is kept by the max below.
            voice.stopAge = std::min (voice.age, voice.stopAge);
            voice.releaseStep = std::max (voice.releaseStep, fadeStep);
        }
        else
        {
            // A voice still waiting out its delay has made no sound yet, so it is dropped rather
            // than faded.
            voice.active = false;
        }
    }
    lastHitBeat = -1.0;
}

std::vector<lft::Hit> RenderEngine::makeHitListRoom (const lft::CustomPattern* pattern) const
{
    std::vector<lft::Hit> room;
    // Empty unless the new list exceeds the room already held, so most hand-overs allocate
    // nothing.
    if (pattern != nullptr && pattern->hits.size() > hitListRoom)
        room.reserve (pattern->hits.size());
    return room;
}

void RenderEngine::setHits (std::shared_ptr<const lft::CustomPattern> pattern, std::vector<lft::Hit>& room) noexcept
{
    if (room.capacity() > hitListRoom)
    {
        // After the swap `room` holds the old storage, which the caller frees once the lock is
        // released.
        effectiveHits.swap (room);
        hitListRoom = effectiveHits.capacity();
        // Clearing the source key also forces the swung copy to be rebuilt when the same pattern
        // comes again.
        effSourceHits = nullptr; // the swung copy is made again in its new room
    }
    if (pattern != customPattern)
        ++hitVersion;
    customPattern = std::move (pattern);
}

void RenderEngine::setHits (std::shared_ptr<const lft::CustomPattern> pattern)
{
    auto room = makeHitListRoom (pattern.get());
    setHits (std::move (pattern), room);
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
    // Out-of-range slots are ignored.
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    auto& held = slots[(size_t) slot];

    // Voices read the record through plain pointers: none may outlive the slot's reference.
    if (held != nullptr)
        for (auto& voice : voices)
            if (voice.sample == held.get())
                voice = SampleVoice {};

    // Assigned only after the voices above are cleared, so no voice is left pointing at a record
    // that may be released here.
    held = std::move (sample);
}

void RenderEngine::setCrossovers (float low, float high) noexcept
{
    stereoStage.setCrossovers (low, high);
}

float RenderEngine::takeCompReduction() noexcept
{
    return output.takeCompReductionDb();
}

float RenderEngine::takeLimiterReduction() noexcept
{
    return output.takeLimiterReductionDb();
}

int RenderEngine::lookAheadSamples (double rate) noexcept
{
    return Limiter::lookAheadSamples (rate);
}

// Which hits are in force, their swung copy, and which of them start voices in a sub-block.

#include "engine/HitPatterns.h"
#include "engine/RenderEngine.h"
#include "engine/ChoiceLists.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int ratePattern = choices::ratePatternIndex;
constexpr double fingerprintTolerance = 1.0e-9;
constexpr float swingOnAbove = 0.001f;
constexpr float swingTolerance = 1.0e-6f;
constexpr double eighthGrid = 0.5, sixteenthGrid = 0.25;  // beats
constexpr double onGridTolerance = 1.0e-4;                 // of a grid step
constexpr double fullSwingShare = 2.0 / 3.0;               // of a grid step: a triplet feel
constexpr double lastSwungBeatMargin = 1.0e-6;
constexpr double shortestSwungLength = 1.0 / 64.0;

constexpr float soundingLevel = 0.001f;
constexpr double gainAtOneSlot = 1.25, slotCountExponent = 0.65;

constexpr double fillEndMargin = 1.0e-9;
// Each sub-block's window reaches this far back before its first sample, so that a hit on the
// border of two sub-blocks is not lost to rounding between their positions; the duplicate guard
// keeps a hit that both windows hold from starting twice. Well under a sample at any rate.
constexpr double windowOverlap = 1.0e-6;  // beats
constexpr double sameBeat = 1.0e-6;
constexpr double restartWindowSeconds = 0.04, restartWindowMaxBeats = 0.1;
constexpr double oneShotPast = 1.0e-9;
constexpr double heldRestartAfter = 0.01;   // beats into a held hit before it is restarted mid-way
constexpr double restartWindowWidth = 1.0e-7;
constexpr double holdOnAbove = 1.0e-6;
constexpr double loopFadeShare = 0.25, loopFadeSeconds = 0.03, shortestLoopFade = 32.0;

auto firstAtOrAfter (std::span<const lft::Hit> hits, double beat) noexcept
{
    return std::lower_bound (hits.begin(), hits.end(), beat,
                             [] (const lft::Hit& hit, double b) { return hit.beat < b; });
}

double voiceGainFactor (int soundingSlots) noexcept
{
    return gainAtOneSlot / std::pow ((double) soundingSlots, slotCountExponent);
}

// Moves a voice just started for a held hit on by `elapsed` output samples, as though it had
// started with its hit; false when its region (or loop) has no such place and the voice is dropped.
bool moveOn (SampleVoice& v, double elapsed) noexcept
{
    double frames = elapsed * (v.mode == 0 ? v.rate : v.baseRate);
    const double region = v.endFrame - 1.0 - v.startFrame;
    if (frames >= region)
    {
        const double fade = std::min (loopFadeShare * region, loopFadeSeconds * v.sample->sampleRate);
        if (! v.loop || fade < shortestLoopFade)
            return false;
        frames = std::fmod (frames - fade, region - fade) + fade;
    }

    v.position = v.direction > 0.0 ? v.startFrame + frames : v.endFrame - 1.0 - frames;
    v.grainStart[0] = v.grainStart[1] = v.position;
    v.stopAge -= elapsed;
    v.fadeIn = true;
    return true;
}
} // namespace

bool RenderEngine::isSounding (int slot, const EngineParams& params) const noexcept
{
    return slots[(size_t) slot] != nullptr && params.slots[slot].level > soundingLevel;
}

int RenderEngine::soundingSlots (const EngineParams& params) const noexcept
{
    int count = 0;
    for (int slot = 0; slot < numSlots; ++slot)
        count += isSounding (slot, params) ? 1 : 0;
    return count;
}

void RenderEngine::updatePatternHits (const EngineParams& params, const LaneCurves& lanes, double tempo) noexcept
{
    if (params.pattern == ratePattern)
    {
        const double fingerprint = rateFingerprint (params, lanes, tempo);
        if (cachedPattern != ratePattern || params.bars != cachedBars
            || ! (std::abs (fingerprint - cachedRateFingerprint) <= fingerprintTolerance))
        {
            generateRateHits (params, lanes, tempo, patternHits);
            ++hitVersion;
            cachedPattern = ratePattern;
            cachedBars = params.bars;
            cachedRateFingerprint = fingerprint;
        }
        return;
    }

    if (params.pattern != cachedPattern || params.bars != cachedBars)
    {
        generateHitPattern (params.pattern, params.buildBeats(), patternHits);
        ++hitVersion;
        cachedPattern = params.pattern;
        cachedBars = params.bars;
    }
}

const std::vector<lft::Hit>& RenderEngine::sourceHits (const EngineParams& params) const noexcept
{
    if (customPattern != nullptr && customPattern->pattern == params.pattern && customPattern->bars == params.bars)
        return customPattern->hits;
    return patternHits;
}

const std::vector<lft::Hit>& RenderEngine::swingHits (const std::vector<lft::Hit>& source,
                                                      const EngineParams& params) noexcept
{
    const float swing = std::clamp (params.swing, 0.0f, 1.0f);
    if (! (swing > swingOnAbove))
        return source;

    const double buildLength = params.buildBeats();
    const bool keysHold = effSourceHits == &source && effSourceCount == source.size() && effHitVersion == hitVersion
                          && effSwingGrid == params.swingGrid && std::abs (swing - effSwing) < swingTolerance
                          && effPatternBeats == buildLength;
    if (keysHold)
        return effectiveHits;

    // The list's room was made by the setters, so this copy does not allocate.
    effectiveHits.assign (source.begin(), source.end());

    const double grid = params.swingGrid == 1 ? eighthGrid : sixteenthGrid;
    const double shift = swing * grid * fullSwingShare;
    for (auto& hit : effectiveHits)
    {
        const double q = hit.beat / grid;
        const double k = std::round (q);
        if (std::abs (q - k) < onGridTolerance && std::fmod (k, 2.0) != 0.0)
            hit.beat = std::min (hit.beat + shift, buildLength - lastSwungBeatMargin);
    }

    std::sort (effectiveHits.begin(), effectiveHits.end(),
               [] (const lft::Hit& a, const lft::Hit& b) { return a.beat < b.beat; });

    for (size_t i = 0; i < effectiveHits.size(); ++i)
    {
        const double next = i + 1 < effectiveHits.size() ? effectiveHits[i + 1].beat : buildLength;
        effectiveHits[i].length = std::max (next - effectiveHits[i].beat, shortestSwungLength);
    }

    effSourceHits = &source;
    effSourceCount = source.size();
    effHitVersion = hitVersion;
    effSwingGrid = params.swingGrid;
    effSwing = swing;
    effPatternBeats = buildLength;
    return effectiveHits;
}

std::span<const lft::Hit> RenderEngine::chooseHits (const EngineParams& params, const LaneCurves& lanes,
                                                    double tempo) noexcept
{
    updatePatternHits (params, lanes, tempo);
    hitsInForce = swingHits (sourceHits (params), params);
    return hitsInForce;
}

void RenderEngine::scheduleHits (const SubBlock& block, const EngineParams& params) noexcept
{
    if (resyncPending)
        restartHitsUnderWay (block, params);

    const double p = block.position;
    const double buildLength = block.buildLength;
    const double end = p + block.numSamples * block.beatsPerSample;
    const int64_t index = samplePosition + block.offset;

    triggerHits (p - windowOverlap, std::min (end, buildLength), p, index, block, params);

    // Hits at the start of the build that fall into this step after the wrap.
    if (end > buildLength)
        triggerHits (0.0, end - buildLength, p - buildLength, index, block, params);
}

void RenderEngine::triggerHits (double from, double to, double origin, int64_t sampleIndex, const SubBlock& block,
                                const EngineParams& params) noexcept
{
    const int sounding = soundingSlots (params);
    if (sounding == 0)
        return;

    const double b = block.beatsPerSample;
    const double fillEnd = block.buildLength - params.gapBeats - fillEndMargin;
    const auto hits = hitsInForce;
    double factor = 0.0; // the slots' gain share, worked out at the first hit (a power)

    for (auto it = firstAtOrAfter (hits, from); it != hits.end() && it->beat < to; ++it)
    {
        const auto& hit = *it;
        if (hit.beat >= fillEnd)
            continue;

        const auto delay = std::max ((int) ((hit.beat - origin) / b), 0);
        const int64_t sample = sampleIndex + delay;

        // A hit covered twice at nearly the same sample starts once; the next pass of the build
        // lies far more than half a beat later.
        if (std::abs (hit.beat - lastHitBeat) < sameBeat && std::abs ((double) (sample - lastHitSample)) < 0.5 / b)
            continue;
        lastHitBeat = hit.beat;
        lastHitSample = sample;

        if (factor == 0.0)
            factor = voiceGainFactor (sounding);
        for (int slot = 0; slot < numSlots; ++slot)
            if (isSounding (slot, params))
                startVoice (*slots[(size_t) slot], hit, delay, block.pitch, block.gateAmount,
                            (float) (params.slots[slot].level * factor), b, params.slots[slot]);
    }
}

void RenderEngine::restartHitsUnderWay (const SubBlock& block, const EngineParams& params) noexcept
{
    resyncPending = false;

    const int sounding = soundingSlots (params);
    if (sounding == 0)
        return;

    const double p = block.position;
    const double b = block.beatsPerSample;
    const double fillEnd = block.buildLength - params.gapBeats;
    const double window = std::min (restartWindowSeconds * sampleRate * b, restartWindowMaxBeats);
    const double factor = voiceGainFactor (sounding);
    const int64_t index = samplePosition + block.offset;

    for (const auto& hit : hitsInForce)
    {
        if (hit.beat > p)
            break;
        if (! (hit.beat < fillEnd))
            continue;

        const double past = p - hit.beat;
        if (hit.hold <= holdOnAbove)
        {
            // A one-shot that began a moment ago still sounds like its own hit.
            if (past > oneShotPast && past < window)
                triggerHits (hit.beat, hit.beat + restartWindowWidth, hit.beat, index, block, params);
            continue;
        }

        if (! (past >= heldRestartAfter && p < hit.beat + hit.hold))
            continue;

        const double elapsed = past / b;  // output samples since the hit
        for (int slot = 0; slot < numSlots; ++slot)
        {
            if (! isSounding (slot, params))
                continue;
            auto& voice = startVoice (*slots[(size_t) slot], hit, 0, block.pitch, block.gateAmount,
                                      (float) (params.slots[slot].level * factor), b, params.slots[slot]);
            if (! moveOn (voice, elapsed))
                voice.active = false;
        }
        lastHitBeat = hit.beat;
        lastHitSample = index;
    }
}

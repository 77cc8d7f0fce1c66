#include "engine/HitSyncedGate.h"

#include "engine/SubBlockControls.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double shortestStageSeconds = 0.0003;
constexpr double holdEpsilon = 1.0e-6;

// Brings the envelope 95 % of the way to its target in the stage's time.
double coefficient (double seconds, double sampleRate) noexcept
{
    return 1.0 - std::exp (-3.0 / (std::max (seconds, shortestStageSeconds) * sampleRate));
}

// From `hit` (the last hit at or before an earlier position, or null before the first), the last
// hit at or before `beat`: the one std::upper_bound would find, for hits sorted by beat.
const lft::Hit* nextHitsUpTo (std::span<const lft::Hit> hits, const lft::Hit* hit, double beat) noexcept
{
    const lft::Hit* const end = hits.data() + hits.size();
    const lft::Hit* next = hit != nullptr ? hit + 1 : hits.data();
    while (next != end && ! (beat < next->beat))
        hit = next++;
    return hit;
}

double gateLength (const lft::Hit& hit) noexcept
{
    return hit.hold > holdEpsilon ? hit.hold : std::max (hit.length * 0.55, 0.03);
}
} // namespace

void HitSyncedGate::process (float* left, float* right, int numSamples, const Position& where,
                             std::span<const lft::Hit> hits, const Settings& settings) noexcept
{
    const auto attackLength = (long long) (std::max (settings.attackSeconds, shortestStageSeconds) * sampleRate);
    const double attack = coefficient (settings.attackSeconds, sampleRate);
    const double decay = coefficient (settings.decaySeconds, sampleRate);
    const double release = coefficient (settings.releaseSeconds, sampleRate);
    const double sustain = std::clamp ((double) settings.sustain, 0.0, 1.0);
    const double mix = std::clamp ((double) settings.mix, 0.0, 1.0);

    // The hit at or before the position, followed forward from sample to sample; searched for
    // afresh at the first sample and whenever the position moves back.
    const lft::Hit* hit = nullptr;
    double searchedAt = -1.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double q = wrapIntoBuild (where.beat + i * where.beatsPerSample, where.buildLength);
        if (steppedBack (q, lastPosition))
            hitBeat = noHit; // the hit it followed plays anew on this pass
        lastPosition = q;

        if (i == 0 || q < searchedAt)
            hit = lastHitAtOrBefore (hits, q);
        else
            hit = nextHitsUpTo (hits, hit, q);
        searchedAt = q;

        double target = 0.0;
        if (hit != nullptr && q < where.fillEnd && q - hit->beat < gateLength (*hit))
        {
            if (hit->beat != hitBeat)
            {
                hitBeat = hit->beat;
                count = 0;
                envelope = 0.0f;
            }
            target = count < attackLength ? 1.0 : sustain;
            ++count;
        }

        const double rate = target > envelope ? attack : (target > 0.0 ? decay : release);
        envelope += (float) ((target - envelope) * rate);

        const auto gain = (float) (envelope * mix + 1.0 - mix);
        left[i] *= gain;
        if (right != nullptr)
            right[i] *= gain;
    }
}

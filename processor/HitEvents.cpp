/*
 * Decides which hit list plays and stores edited ones. A custom list counts only while the pattern
 * and bar count stamped on it match the current parameters. Otherwise the list is generated from
 * the pattern, or for the rate pattern from the lane curves and host tempo. setHitEvents stamps
 * the current pattern and bars on every list it stores, so changing either sets the custom hits
 * aside without deleting them.
 */
#include "engine/HitPatterns.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

bool isInForce (const lft::CustomPattern* pattern, const EngineParams& params)
{
    return pattern != nullptr && pattern->pattern == params.pattern && pattern->bars == params.bars;
}
} // namespace

bool LofterisAudioProcessor::hasCustomHits() const
{
    EngineParams params;
    snapshotParams (params);
    return isInForce (hits.get(), params);
}

std::vector<lft::Hit> LofterisAudioProcessor::currentHitEvents() const
{
    EngineParams params;
    snapshotParams (params);
    // The local copy gives the check and the read the same pattern.
    if (const auto custom = hits; isInForce (custom.get(), params))
        return custom->hits;

    std::vector<lft::Hit> generated;
    if (params.pattern == choices::ratePatternIndex)
    {
        const auto block = std::make_unique<LaneCurves>();
        snapshotLanes (*block);
        generateRateHits (params, *block, hostBpm.load(), generated);
    }
    else
    {
        generateHitPattern (params.pattern, params.bars * beatsPerBar, generated);
    }
    return generated;
}

void LofterisAudioProcessor::setHitEvents (std::vector<lft::Hit> events)
{
    EngineParams params;
    snapshotParams (params);
    const double length = params.bars * beatsPerBar;

    auto pattern = std::make_shared<lft::CustomPattern>();
    pattern->pattern = params.pattern;
    pattern->bars = params.bars;

    for (auto hit : events)
    {
        if (pattern->hits.size() >= maxPatternHits)
            break; // as many as a generator writes, as the state reader keeps
        // The negated test also drops NaN beats, and the 1e-6 drops a hit at the very end.
        if (! (hit.beat >= 0.0 && hit.beat < length - 1.0e-6))
            continue; // outside the build, or not a number
        // A hold is clipped at the end of the build, and a hold that is not finite or not above
        // zero becomes 0. In a 16-beat build, a hit at 15 held 4 keeps a hold of 1.
        hit.hold = std::isfinite (hit.hold) && hit.hold > 0.0 ? std::min (length - hit.beat, hit.hold) : 0.0;
        pattern->hits.push_back (hit);
    }

    finaliseHits (pattern->hits, length, isSteadyPattern (params.pattern));
    setHits (std::move (pattern));
}

void LofterisAudioProcessor::setOneLongHit()
{
    EngineParams params;
    snapshotParams (params);

    lft::Hit hit;
    // The hold spans the build less its gap, and is never below a quarter beat: a 16-beat build
    // with a 2-beat gap gives 14.
    hit.hold = std::max (params.bars * beatsPerBar - params.gapBeats, 0.25);
    setHitEvents ({ hit });
}

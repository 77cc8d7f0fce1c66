/*
 * Returns the hit list the processor would play now: a custom pattern when its pattern and bar
 * count match freshly snapshotted parameters, otherwise one generated on the spot.
 */
#include "engine/HitPatterns.h"
#include "processor/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

#include <memory>

namespace
{
constexpr double beatsPerBar = 4.0;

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
    if (const auto custom = hits; isInForce (custom.get(), params))
        return custom->hits;

    std::vector<lft::Hit> generated;
    if (params.pattern == choices::ratePatternIndex)
    {
        // Only the rate pattern reads lane curves and tempo; the others need just the index and
        // bars x 4 beats.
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

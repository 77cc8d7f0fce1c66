#include "processor/LofterisAudioProcessor.h"

#include "content/LfoPresets.h"
#include "engine/LaneEvaluation.h"
#include "engine/UnitRange.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Positions of the fields in each lane's LFO handles.
enum LaneLfoField { onField, syncField, rampField, shapeField, rateField, depthField, rateToField, curveField };

constexpr int maxLfoShape = 8;
constexpr int mainLfo = -1;
constexpr float presetRateTo = 5.0f / 9.0f;
constexpr int stretchShape = 26;  // "Stretch (speed up, dip, back up)"

// One copied lane LFO for every instance in the process; message thread only.
struct LaneLfoClipboard
{
    LaneLfo lfo;
    bool full = false;
};

LaneLfoClipboard& laneLfoClipboard()
{
    static LaneLfoClipboard clipboard;
    return clipboard;
}

// One field of a lane's LFO to write, with its parameter's range.
struct LaneLfoFieldValue
{
    LaneLfoField field;
    float value, lowest, highest;
};

// Writes one field of a lane's LFO, held to its range; true when it wrote. A value that is not
// finite leaves the field as it was. With changesOnly, a parameter that already holds the value
// is not written (a field with no parameter, the glitch lane's, always is).
bool writeLaneLfoField (ParamRef& ref, const LaneLfoFieldValue& f, bool changesOnly)
{
    if (! std::isfinite (f.value))
        return false;
    const float value = std::clamp (f.value, f.lowest, f.highest);
    if (changesOnly && ref.param != nullptr && ref.param->convertTo0to1 (value) == ref.param->getValue())
        return false;
    ref.set (value);
    return true;
}
} // namespace

void LofterisAudioProcessor::setLaneLfo (int lane, const LaneLfo& lfo, bool changesOnly)
{
    if (! juce::isPositiveAndBelow (lane, numLanes))
        return;

    // The glitch lane's handles have no parameter to clamp for them, so every value is held to
    // its parameter's range here. The switch goes last, so the engine never sees the LFO on
    // with half of its new settings.
    auto& refs = laneLfoRefs[lane];
    const auto flag = [] (bool on) { return on ? 1.0f : 0.0f; };
    const LaneLfoFieldValue fields[] = {
        { syncField, flag (lfo.sync), 0.0f, 1.0f },
        { shapeField, (float) lfo.shape, 0.0f, (float) maxLfoShape },
        { rateField, lfo.rate, 0.0f, 1.0f },
        { depthField, lfo.depth, 0.0f, 1.0f },
        { rampField, flag (lfo.ramp), 0.0f, 1.0f },
        { rateToField, lfo.rateTo, 0.0f, 1.0f },
        { curveField, lfo.curve, -1.0f, 1.0f },
        { onField, flag (lfo.on), 0.0f, 1.0f },
    };
    bool wrote = false;
    for (const auto& f : fields)
        wrote = writeLaneLfoField (refs[f.field], f, changesOnly) || wrote;
    if (wrote)
        ++laneParamsVersion;
}

void LofterisAudioProcessor::copyLaneLfo (int lane)
{
    if (! juce::isPositiveAndBelow (lane, numLanes))
        return;

    auto& clipboard = laneLfoClipboard();
    clipboard.lfo = getLaneLfo (lane);
    clipboard.full = true;
}

void LofterisAudioProcessor::pasteLaneLfo (int lane)
{
    const auto& clipboard = laneLfoClipboard();
    if (! clipboard.full)
        return;

    auto lfo = clipboard.lfo;
    lfo.on = true;
    setLaneLfo (lane, lfo);
}

bool LofterisAudioProcessor::hasLaneLfoClipboard() const
{
    return laneLfoClipboard().full;
}

void LofterisAudioProcessor::applyLfoPreset (int lane, int preset)
{
    const auto& table = lfoPresets();
    if (! juce::isPositiveAndBelow (preset, (int) table.size()))
        return;

    const auto& p = table[(size_t) preset];
    if (lane != mainLfo)
    {
        LaneLfo lfo;
        lfo.on = true;
        lfo.sync = p.synced;
        lfo.shape = p.shape;
        lfo.rate = p.rateValue();
        lfo.depth = p.depth;
        lfo.ramp = false;
        lfo.rateTo = presetRateTo;
        lfo.curve = 0.0f;
        setLaneLfo (lane, lfo);
        return;
    }

    setParam ("lfoShape", (float) p.shape);
    setParam ("lfoSync", p.synced ? 1.0f : 0.0f);
    setParam ("lfoDepth", p.depth);
    setParam ("lfoFrom", p.rateValue());
    setParam ("lfoTo", p.rateValue());

    if (p.stretchRate)
    {
        applyLaneShape (laneIndex::lfoRate, stretchShape, true);
    }
    else
    {
        // The LFO-rate lane follows "lfoFrom" .. "lfoTo" along the build again.
        laneCustom[laneIndex::lfoRate].store (false);
        lanePointsValid[laneIndex::lfoRate] = false;
    }

    enableLane (laneIndex::lfoDepth);
    for (auto& value : lanes[laneIndex::lfoDepth])
        value.store (1.0f);
    laneValuesChanged (laneIndex::lfoDepth);
    lanePointsValid[laneIndex::lfoDepth] = false;
    laneShape[laneIndex::lfoDepth] = -1;

    ++laneParamsVersion;
}

void LofterisAudioProcessor::bakeLfoToLane (int lane)
{
    if (! juce::isPositiveAndBelow (lane, numLanes))
        return;

    EngineParams params;
    snapshotParams (params);
    auto curves = std::make_unique<LaneCurves> (laneCurves());
    curves->enabled[lane] = true;

    // The engine scales a switched lane by dry/wet and by the build line again when it plays it,
    // so the bake leaves both out; baking twice then changes nothing. The lanes without a switch
    // keep `masterOn`, which places the hit-rate lane's default line.
    params.dryWet = 1.0f;
    if (laneHasSwitch (lane))
        curves->masterOn = false;

    const double bpm = hostBpm.load();
    std::vector<float> baked ((size_t) laneSize);
    for (int i = 0; i < laneSize; ++i)
    {
        const double x = (double) i / (double) (laneSize - 1);
        const float w = params.buildValueAt (*curves, x, bpm);
        baked[(size_t) i] = lane == laneIndex::build ? w : params.laneValue (*curves, lane, x, w, bpm);
    }

    enableLane (lane);
    for (int i = 0; i < laneSize; ++i)
        lanes[lane][i].store (clampUnit (baked[(size_t) i]));
    laneValuesChanged (lane);
    lanePointsValid[lane] = false;
    laneShape[lane] = -1;
    if (lane == laneIndex::build)
        buildShape = -1;

    auto lfo = getLaneLfo (lane);
    lfo.on = false;
    setLaneLfo (lane, lfo);
}

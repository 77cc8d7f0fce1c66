/*
 * Converts a compact factory preset into engine settings and drawn lane curves. presetToSettings
 * maps the preset's index fields through small lookup tables. renderPresetLanes resets every lane
 * and draws the build line and the preset's own curves. bakeBuildIntoLanes then folds the build
 * line and the effect amounts into those lanes and leaves the amounts at 1. The LaneCurves block
 * is the state passed from step to step, and its custom flags mark each lane a step has drawn.
 * categoryHitIndex picks a starting sound from per-category lists.
 */
#include "content/FactoryPresetConversion.h"

#include "content/CurveShapes.h"
#include "content/ShaperPresets.h"
#include "engine/LaneEvaluation.h"
#include "engine/SubBlockControls.h"
#include "engine/UnitRange.h"
#include "processor/LaneStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int laneSize = LaneCurves::laneSize;
constexpr int numLanes = LaneCurves::numLanes;

// These tables are read by index through atIndex: a length id picks a bar count, a drop-gap id a
// gap in beats and a tape-stop id a stop length in beats. So length 3 gives 8 bars and tape stop 2
// gives 2 beats.
constexpr std::array<int, 6> barsByLength { 1, 2, 4, 8, 16, 32 };
constexpr std::array<double, 6> dropGapBeats { 0.0, 0.25, 0.5, 1.0, 2.0, 4.0 };
constexpr std::array<double, 5> tapeStopBeats { 0.0, 1.0, 2.0, 4.0, 8.0 };
// BOMBER's value at full level per target (pitch, hp, lp, reverb, delay, gate, width, chop).
constexpr std::array<float, EngineParams::numBomberTargets> bomberUpper { 0.5f, 0.5f, 0.5f, 0.7f, 0.6f, 0.5f, 0.8f, 0.6f };

constexpr float volumeFloor = 0.04f;        // the volume lane's quietest level
constexpr float filterFloor = 0.9f;         // a lone filter lane keeps at least this much of its sweep
constexpr float echoCurve = 1.3333334f;     // the echo lane's amounts sit on a gentle power curve
constexpr float filterSoftening = 0.85f;

// Clamps the index into the table instead of reading past it: length 9 reads 32 bars and -1 reads
// 1 bar.
template <typename T, size_t N>
T atIndex (const std::array<T, N>& table, int index)
{
    return table[(size_t) std::clamp (index, 0, (int) N - 1)];
}

// Spreads the points evenly over 0..1 with both ends included, so the first point is 0 and the
// last is exactly 1.
float position (int j) { return (float) j / (float) (laneSize - 1); }

void fill (float (&values)[laneSize], float value) { std::fill (std::begin (values), std::end (values), value); }

// Maps the shape's 0..1 output onto from..to. A from above to makes a falling line; for example,
// from 0.5 to 0.25 turns a shape value of 1 into 0.25.
void drawShape (float (&values)[laneSize], int shape, int bars, float from, float to)
{
    for (int j = 0; j < laneSize; ++j)
        values[j] = curveShapeValue (shape, position (j), bars) * (to - from) + from;
}

bool validLane (int lane) { return lane >= 0 && lane < numLanes; }

void scaleLane (float (&values)[laneSize], float scale)
{
    for (auto& v : values)
        v *= scale;
}

// Scales the distance from 1 instead of from 0, so the lane stays open at its top: with scale
// 0.85, a value of 0 becomes 0.15 and 1 stays 1.
void openLane (float (&values)[laneSize], float scale)
{
    for (auto& v : values)
        v = 1.0f - (1.0f - v) * scale;
}

// The build line reaches into every switched-on lane 1..10 (volume above its floor, pitch
// and pan around their centre).
void scaleByBuildLine (LaneCurves& lanes)
{
    const auto& build = lanes.values[laneIndex::build];
    for (int lane = laneIndex::pitch; lane <= laneIndex::lfoDepth; ++lane)
    {
        if (! lanes.enabled[lane])
            continue;

        auto& values = lanes.values[lane];
        for (int j = 0; j < laneSize; ++j)
        {
            const float b = build[j];
            auto& v = values[j];
            // Volume under the floor is left as it is; above the floor, only the part over it
            // scales. For example, v 0.5 with b 0.5 gives 0.46 x 0.5 + 0.04 = 0.27. Pitch and pan
            // scale around 0.5, so b 0 pins them to the centre.
            if (lane == laneIndex::vol)
                v = v < volumeFloor ? v : (v - volumeFloor) * b + volumeFloor;
            else if (lane == laneIndex::pitch || lane == laneIndex::pan)
                v = (v - 0.5f) * b + 0.5f;
            else
                v *= b;
        }
        // Clearing masterOn after the fold makes buildLineScalesLanes false on any later pass. It
        // also makes drawHitRateLane follow a straight ramp instead of the build line.
        lanes.custom[lane] = true;
    }
    lanes.masterOn = false;
}

bool buildLineScalesLanes (const EngineParams& params, const LaneCurves& lanes)
{
    const auto ownLfo = [&] (int lane) { return lanes.enabled[lane] && params.laneLfo[lane].on; };
    // The fold happens only when masterOn is set, the build lane has no LFO, and neither an
    // enabled pitch lane nor an enabled pan lane runs its own LFO.
    return lanes.masterOn && ! params.laneLfo[laneIndex::build].on && ! ownLfo (laneIndex::pitch)
           && ! ownLfo (laneIndex::pan);
}

void bakeAmounts (EngineParams& params, LaneCurves& lanes)
{
    // Each enabled lane takes its amount into its values, and the amounts are then reset to 1, so
    // the lane alone carries the level.
    if (lanes.enabled[laneIndex::reverb])
    {
        scaleLane (lanes.values[laneIndex::reverb], params.reverb);
        lanes.custom[laneIndex::reverb] = true;
    }

    if (lanes.enabled[laneIndex::delay])
    {
        scaleLane (lanes.values[laneIndex::delay], params.delay);
        lanes.custom[laneIndex::delay] = true;
        // After scaling, the echo lane is clamped to 0..1 and raised to the 1.333 power: 0.5
        // becomes about 0.397, and 1 stays 1.
        for (auto& v : lanes.values[laneIndex::delay])
            v = std::pow (std::clamp (v, 0.0f, 1.0f), echoCurve);
    }

    if (lanes.enabled[laneIndex::width])
    {
        scaleLane (lanes.values[laneIndex::width], params.width);
        lanes.custom[laneIndex::width] = true;
    }

    const bool bothFilters = lanes.enabled[laneIndex::hp] && lanes.enabled[laneIndex::lp];
    // Both scales are worked out whether or not a lane is on. With a single filter lane, its
    // amount is lifted to at least 0.9, so hp 0.3 alone scales by 0.9; with both lanes on, it
    // scales by 0.3.
    const float hpScale = bothFilters ? params.hp : std::max (params.hp, filterFloor);
    const float lpScale = bothFilters ? params.lp : std::max (params.lp, filterFloor);
    if (lanes.enabled[laneIndex::hp])
    {
        scaleLane (lanes.values[laneIndex::hp], hpScale);
        lanes.custom[laneIndex::hp] = true;
    }
    if (lanes.enabled[laneIndex::lp])
    {
        openLane (lanes.values[laneIndex::lp], lpScale);
        lanes.custom[laneIndex::lp] = true;
    }

    // All five amounts are set to 1 here, including those of lanes that were off.
    params.hp = params.lp = params.reverb = params.delay = params.width = 1.0f;
}

void drawHitRateLane (const EngineParams& params, LaneCurves& lanes)
{
    // A lane the preset already drew keeps its values.
    if (lanes.custom[laneIndex::hitRate])
        return;

    const auto& build = lanes.values[laneIndex::build];
    for (int j = 0; j < laneSize; ++j)
    {
        // While masterOn is still set, the hit rate follows the build line; otherwise it follows a
        // linear ramp. hitFrom 0.2, hitTo 0.8 and e 0.5 give 0.5, and the result is clamped to
        // 0..1.
        const float e = lanes.masterOn ? build[j] : clampUnit (position (j));
        lanes.values[laneIndex::hitRate][j] = std::clamp (params.hitFrom + (params.hitTo - params.hitFrom) * e, 0.0f, 1.0f);
    }
    lanes.custom[laneIndex::hitRate] = true;
}

struct HitList
{
    const char* category;
    std::vector<int> sounds;
};

// The lists are built on the first call. A preset's table position indexes them, and a category
// string must equal the preset's exactly for strcmp to match.
const std::vector<HitList>& hitLists()
{
    static const std::vector<HitList> lists {
        { "Snare Rolls", { 0, 65, 1, 76, 52, 68, 2, 69, 74, 66 } },
        { "Risers", { 14, 39, 37, 36 } },
        { "Bouncing", { 3, 81, 51, 86, 4, 84, 91 } },
        { "Vocal", { 15, 93, 17, 94, 42, 96, 43, 98, 40, 103, 104 } },
        { "Vocal Groove Chops", { 42, 97, 17, 105, 41, 100, 40, 102 } },
        { "Quenlith", { 12, 14, 17, 36, 0 } },
        { "Tech House", { 3, 75, 51, 83, 5, 76, 48, 84, 52, 90 } },
        { "Tech House Chops", { 33, 12, 3 } },
        { "Melodic Techno", { 13, 30, 31, 38, 27 } },
        { "Melodic Techno Chops", { 31, 25, 27 } },
        { "Afro House", { 45, 47, 29, 28, 9 } },
        { "Afro Chops", { 29, 46, 28 } },
        { "Trance / Festival", { 14, 39, 36, 37 } },
        { "Fills", { 0, 65, 1, 72, 52, 67, 10, 77 } },
        { "FX / Experimental", { 58, 63, 19, 62 } },
        { "Classic", { 35, 22, 26, 37, 24 } },
    };
    return lists;
}
} // namespace

EngineParams presetToSettings (const FactoryPreset& preset)
{
    EngineParams ep;
    ep.pattern = preset.pattern;
    ep.bars = atIndex (barsByLength, preset.length);
    ep.bendRange = preset.pitch;
    ep.glide = preset.glide;
    ep.hp = preset.hp;
    ep.lp = preset.lp;
    ep.reverb = preset.reverb;
    ep.delay = preset.delay;
    ep.volStart = preset.volStart;
    ep.gate = preset.gate;
    ep.width = preset.width;
    ep.pan = preset.pan;
    ep.glitch = preset.glitch;
    // The gap table is read only when dropGapOn is set; otherwise the gap is 0 beats whatever
    // dropGap holds.
    ep.gapBeats = preset.dropGapOn ? atIndex (dropGapBeats, preset.dropGap) : 0.0;
    ep.lfoDepth = preset.lfoDepth;
    ep.lfoFrom = preset.lfoFrom;
    ep.lfoTo = preset.lfoTo;
    ep.lfoShape = preset.lfoShape;
    ep.lfoTarget = preset.lfoTarget;
    // lfoSync is the inverse of the preset's lfoFree.
    ep.lfoSync = ! preset.lfoFree;
    ep.tapeStopBeats = atIndex (tapeStopBeats, preset.tapeStop);
    ep.endFill = preset.endFill;

    // Each slot with a lane in range resets that lane's LFO and turns it on, synced, with no ramp.
    // A later slot for the same lane replaces an earlier one, and a lane without a slot keeps the
    // EngineParams default.
    for (const auto& slot : preset.laneLfos)
    {
        if (! validLane (slot.lane))
            continue;
        auto& lfo = ep.laneLfo[slot.lane];
        lfo = {};
        lfo.on = true;
        lfo.sync = true;
        lfo.shape = slot.shape;
        lfo.rate = rateFromStep (slot.rateStep);
        lfo.depth = slot.depth;
        lfo.ramp = false;
        lfo.rateTo = rateFromStep (5);
        lfo.curve = 0.0f;
    }

    ep.hitFrom = preset.hitFrom;
    ep.hitTo = preset.hitTo;
    ep.hitSync = preset.hitSync;
    ep.revType = preset.revType;
    ep.echoType = preset.echoType;
    ep.echoTime = preset.echoTime;

    for (int k = 0; k < EngineParams::numBomberTargets; ++k)
        ep.bomber[k] = { (preset.bomberTargets & (1 << k)) != 0, 0.0f, bomberUpper[(size_t) k] };

    return ep;
}

void renderPresetLanes (const FactoryPreset& preset, LaneCurves& lanes)
{
    const int bars = atIndex (barsByLength, preset.length);
    // Every lane is reset and switched off, so nothing from a previous preset survives. Pan rests
    // at 0.5 and the other lanes at 0.
    lanes.masterOn = false;

    for (int lane = 0; lane < numLanes; ++lane)
    {
        lanes.custom[lane] = false;
        lanes.enabled[lane] = false;
        if (lane == laneIndex::build)
            drawShape (lanes.values[lane], preset.buildShape, bars, 0.0f, 1.0f);
        else
            fill (lanes.values[lane], lane == laneIndex::pan ? 0.5f : 0.0f);
    }

    if (preset.lfoDepthLane)
    {
        fill (lanes.values[laneIndex::lfoDepth], 1.0f);
        lanes.custom[laneIndex::lfoDepth] = true;
    }

    // Any non-zero chop preset sets the chop lane to full.
    if (preset.chopPreset != 0)
    {
        fill (lanes.values[laneIndex::glitch], 1.0f);
        lanes.custom[laneIndex::glitch] = true;
    }

    // Slots for lanes out of range are skipped, and a later slot on the same lane overwrites an
    // earlier one.
    for (const auto& slot : preset.laneCurves)
    {
        if (! validLane (slot.lane))
            continue;
        drawShape (lanes.values[slot.lane], slot.shape, bars, slot.from, slot.to);
        lanes.custom[slot.lane] = true;
    }

    // Without a shape preset of its own a preset carries "Classic Pump".
    makeShaperCurves (std::max (preset.shaper, 0), lanes.sidechainShapes);
}

// The order matters. The build line multiplies the raw lane shapes first, then the amounts fold
// in, then the filters soften. The hit-rate lane is drawn last, so it sees whether masterOn is
// still set.
void bakeBuildIntoLanes (EngineParams& params, LaneCurves& lanes)
{
    if (buildLineScalesLanes (params, lanes))
        scaleByBuildLine (lanes);

    bakeAmounts (params, lanes);
    softenFilterLanes (params, lanes.values);
    migrateWidthLane (lanes);
    drawHitRateLane (params, lanes);
}

void softenFilterLanes (EngineParams& params, LaneValueBlock& values)
{
    scaleLane (values[laneIndex::hp], filterSoftening);
    openLane (values[laneIndex::lp], filterSoftening);

    for (const int target : { 1, 2 }) // BOMBER hp and lp
    {
        params.bomber[target].lo *= filterSoftening;
        params.bomber[target].hi *= filterSoftening;
    }

    for (auto& mod : params.mod)
        if (mod.target == modTarget::hp || mod.target == modTarget::lp)
            mod.depth *= filterSoftening;
}

// The settings are computed only so that finaliseLaneCurves and the bake can read them, and are
// then dropped.
void presetLaneCurves (const FactoryPreset& preset, LaneCurves& lanes)
{
    auto scratch = presetToSettings (preset);
    renderPresetLanes (preset, lanes);
    finaliseLaneCurves (scratch, lanes);
    bakeBuildIntoLanes (scratch, lanes);
}

// An explicit sound wins. Otherwise the table position indexes the category's list with wrapping,
// so index 7 in the five-sound "Quenlith" list lands on position 2, sound 17. A null or unlisted
// category gives -1.
int categoryHitIndex (const FactoryPreset& preset, int index)
{
    if (preset.sound >= 0)
        return preset.sound;

    if (preset.category == nullptr)
        return -1;

    for (const auto& list : hitLists())
    {
        if (std::strcmp (list.category, preset.category) != 0)
            continue;
        // A negative position wraps to the end of the list rather than reading before it.
        const int n = (int) list.sounds.size();
        return list.sounds[(size_t) (((index % n) + n) % n)];
    }
    return -1;
}

/*
 * Turns the effect amounts and curves of a factory preset or old state into the current lane
 * layout, and edits the processor's lane store on the message thread. finaliseLaneCurves first
 * decides from the record's amounts whether the build line drives every lane, then switches lanes
 * on, fills each undrawn lane with full level or a copy of the build lane, remaps pitch to a
 * bipolar range, and finally hands the volume lane to EngineParams::migrateVolumeLane. enableLane
 * switches a lane on, primes its knob when that knob stands at zero, and for three switchless
 * lanes seeds the drawn values from the line they were playing before marking the lane custom.
 */
#include "processor/LaneStore.h"

#include "engine/LaneEvaluation.h"
#include "engine/UnitRange.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <cmath>

namespace
{
// A knob whose plain value has a magnitude below this counts as standing at zero in primeLaneKnob.
constexpr float knobAtZero = 0.001f;
constexpr float primedVolume = -9.0f;   // dB, when the volume knob's own default is 0 dB
constexpr float primedKnob = 0.5f;
// finaliseLaneCurves never sets a pitch range below this, and uses it as r when bendRange is not
// finite.
constexpr float minimumBendRange = 12.0f;
constexpr float volumeFloor = 0.04f;    // the old volume lane's 0 became this level
// With a floor of 0.04 this is 0.96, so a volume value 0 maps to 0.04 and 1 stays 1.
constexpr float volumeScale = 1.0f - volumeFloor;
constexpr float minimumVolumeDb = -30.0f;

void fill (float (&values)[laneSize], float value)
{
    std::fill (std::begin (values), std::end (values), value);
}

// Lanes 1..10: does the record give the lane an amount of its own?
bool hasAmount (const EngineParams& params, const LaneCurves& lanes, int lane)
{
    // Each effect counts once it passes a small threshold; volume counts only when its start level
    // is below -0.05 dB, pan only when it is drawn, and any other lane never.
    switch (lane)
    {
        case laneIndex::pitch:    return params.bendRange > 0.01f;
        case laneIndex::hp:       return params.hp > 0.001f;
        case laneIndex::lp:       return params.lp > 0.001f;
        case laneIndex::reverb:   return params.reverb > 0.001f;
        case laneIndex::delay:    return params.delay > 0.001f;
        case laneIndex::vol:      return params.volStart < -0.05f;
        case laneIndex::gate:     return params.gate > 0.001f;
        case laneIndex::width:    return params.width > 0.001f;
        case laneIndex::pan:      return lanes.custom[laneIndex::pan];
        case laneIndex::lfoDepth: return params.lfoDepth > 0.001f;
        default:                  return false;
    }
}

float plainValue (const juce::RangedAudioParameter& param)
{
    // The parameter holds a normalised 0..1 value; this converts it to the knob's own range.
    return param.convertFrom0to1 (param.getValue());
}

float rawValue (const juce::AudioProcessorValueTreeState& tree, const char* id)
{
    const auto* raw = tree.getRawParameterValue (id);
    // An id the tree does not hold reads as 0.
    return raw != nullptr ? raw->load() : 0.0f;
}
} // namespace

const char* laneKnobId (int lane) noexcept
{
    // Pan and lanes outside this list have no knob and get null, which primeLaneKnob treats as
    // nothing to do.
    switch (lane)
    {
        case laneIndex::pitch:    return "pitchAmt";
        case laneIndex::hp:       return "hp";
        case laneIndex::lp:       return "lp";
        case laneIndex::reverb:   return "reverb";
        case laneIndex::delay:    return "delay";
        case laneIndex::vol:      return "volStart";
        case laneIndex::gate:     return "gate";
        case laneIndex::width:    return "width";
        case laneIndex::lfoDepth: return "lfoDepth";
        default:                  return nullptr;
    }
}

void finaliseLaneCurves (EngineParams& params, LaneCurves& lanes)
{
    // Amounts are gathered in a first pass because masterOn must be settled before the second pass
    // fills any lane from it.
    bool amount[LaneCurves::numLanes] {};
    lanes.masterOn = true;
    for (int lane = laneIndex::pitch; lane <= laneIndex::lfoDepth; ++lane)
    {
        amount[lane] = hasAmount (params, lanes, lane);
        // A block with drawn, active lanes plays them as drawn; otherwise the build line
        // shapes every lane.
        if (amount[lane] && lanes.custom[lane])
            lanes.masterOn = false;
    }

    // Example: r 7.3 gives ceil 8, raised to 12; r 24 stays 24.
    const float r = std::isfinite (params.bendRange) ? params.bendRange : minimumBendRange;
    const float range = std::max (std::ceil (r), minimumBendRange);

    for (int lane = laneIndex::pitch; lane <= laneIndex::lfoDepth; ++lane)
    {
        // Drawn lanes are always enabled and keep their values untouched; only undrawn lanes are
        // filled below.
        lanes.enabled[lane] = amount[lane] || lanes.custom[lane];
        if (lanes.custom[lane])
            continue;

        auto& values = lanes.values[lane];
        if (lanes.enabled[lane] && lane != laneIndex::pan)
        {
            if (lanes.masterOn)
                fill (values, 1.0f);
            else
                std::copy (std::begin (lanes.values[laneIndex::build]), std::end (lanes.values[laneIndex::build]),
                           std::begin (values));
        }
        else
        {
            // The old layout's resting values: centred pitch and pan, everything else full.
            fill (values, lane == laneIndex::pitch || lane == laneIndex::pan ? 0.5f : 1.0f);
        }
    }

    // The old pitch lane meant v x r semitones; the new one is bipolar over the range R.
    if (lanes.enabled[laneIndex::pitch])
        for (auto& v : lanes.values[laneIndex::pitch])
            v = clampUnit (r * v / (2.0f * range) + 0.5f);

    // The bomber lane always leaves this function off, undrawn and at full level, whatever the
    // record held.
    lanes.enabled[laneIndex::bomber] = false;
    lanes.custom[laneIndex::bomber] = false;
    fill (lanes.values[laneIndex::bomber], 1.0f);

    // bendRange is written only after the pitch values and LFO depth were scaled with the old r;
    // example r 7, range 12: value 1 becomes 7/24 + 0.5 ≈ 0.79, value 0 becomes 0.5, and the pitch
    // LFO depth is multiplied by 7/24.
    params.bendRange = range;
    params.laneLfo[laneIndex::pitch].depth *= r / (2.0f * range);
    // Runs last, so the volume lane is rescaled whether it was drawn, filled with 1 (which stays
    // 1) or copied from the build lane.
    params.migrateVolumeLane (lanes);
}

void migrateWidthLane (LaneCurves& lanes)
{
    // Example: an old 0 becomes 0.5 and an old 1 stays 1; out-of-range values are clamped first.
    for (auto& v : lanes.values[laneIndex::width])
        v = clampUnit (v) * 0.5f + 0.5f;
}

void EngineParams::migrateVolumeLane (LaneCurves& lanes)
{
    for (auto& v : lanes.values[laneIndex::vol])
        v = clampUnit (v) * volumeScale + volumeFloor;
    // Example: -9 dB becomes -9.375 dB; -29 dB would reach about -30.2 and is held at -30.
    volStart = std::max (volStart / volumeScale, minimumVolumeDb);
}

//==============================================================================
// The processor's lane store (message thread)

void LofterisAudioProcessor::primeLaneKnob (int lane)
{
    const auto* id = laneKnobId (lane);
    auto* knob = id != nullptr ? parameters.getParameter (id) : nullptr;
    // Nothing happens for a lane without a knob, an id the tree lacks, or a knob already away from
    // zero.
    if (knob == nullptr || std::abs (plainValue (*knob)) >= knobAtZero)
        return;

    const float fallback = juce::String (id) == "volStart" ? primedVolume : primedKnob;
    const float byDefault = knob->convertFrom0to1 (knob->getDefaultValue());
    // The knob's own default wins unless it is itself at zero; then volume gets -9 dB and the
    // other knobs 0.5.
    setParameterPlain (*knob, std::abs (byDefault) < knobAtZero ? fallback : byDefault);
}

void LofterisAudioProcessor::forgetAppliedShapes()
{
    // -1 marks a lane with no shape applied; the build lane keeps the shape the state names.
    std::fill (std::begin (laneShape), std::end (laneShape), -1);
    laneShape[laneIndex::build] = buildShape;
}

void LofterisAudioProcessor::enableLane (int lane)
{
    // The build lane cannot be made a drawn lane this way, and lane numbers outside 0..numLanes-1
    // are refused.
    if (! juce::isPositiveAndBelow (lane, numLanes) || lane == laneIndex::build)
        return;

    // The knob is primed only when this call turns the switch on, not when the lane was already
    // on.
    if (laneHasSwitch (lane) && ! laneOn[lane].isOn())
    {
        laneOn[lane].set (1.0f);
        primeLaneKnob (lane);
    }

    // A lane that is already drawn keeps its values; only its switch was handled above.
    if (laneCustom[lane].load())
        return;

    // The lanes without a switch start drawing from the default line they were playing.
    if (lane == laneIndex::lfoRate || lane == laneIndex::glitch || lane == laneIndex::hitRate)
    {
        const float lfoFrom = rawValue (parameters, "lfoFrom"), lfoTo = rawValue (parameters, "lfoTo");
        const float hitFrom = rawValue (parameters, "hitFrom"), hitTo = rawValue (parameters, "hitTo");
        // With the build line in charge, hitRate follows the build values; otherwise it ramps
        // linearly, hitFrom at index 0 to hitTo at the last index.
        const bool followsBuild = masterOn.isOn();

        for (int i = 0; i < laneSize; ++i)
        {
            const float b = lanes[laneIndex::build][i].load();
            // The glitch lane takes the build value unchanged; the other two map it between their
            // From and To knobs, clamped to 0..1.
            float v = b;
            if (lane == laneIndex::lfoRate)
                v = lfoFrom + (lfoTo - lfoFrom) * b;
            else if (lane == laneIndex::hitRate)
                v = hitFrom + (hitTo - hitFrom) * (followsBuild ? b : (float) i / (float) (laneSize - 1));
            lanes[lane][i].store (clampUnit (v));
        }
        laneValuesChanged (lane);
        // The stored control points no longer match the values, so the next getLanePoints call
        // fits new ones.
        lanePointsValid[lane] = false;
    }

    // The custom flag is set only after the seeded values are stored and announced.
    laneCustom[lane].store (true);
}

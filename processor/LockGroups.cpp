/*
 * Names the six lock groups, lists the parameter ids each keeps, and puts locked groups back from
 * a full state taken before a preset load. applyLockedSections checks each lock flag in the group
 * order and either writes the group's parameters through applyParamIds or calls a restore helper
 * that also reads the group's data kept outside parameters: notes, hits, sequence steps, the
 * hitRate lane, slot references, sidechain shapes and chops. The same id tables feed both
 * lockGroupParamIds and the restore helpers, so what a group lists and what it puts back agree.
 * laneParamsVersion is bumped at the end even when no lock is set.
 */
#include "processor/LockGroups.h"

#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "processor/StateReader.h"
#include "processor/TextCodecs.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Per-slot names; slotParamId joins each with a slot number, so each slot owns one id per name.
constexpr const char* slotGroupParams[] = { "Level", "Start", "Length", "Rev", "Pitch", "Mode", "Att", "Rel", "Dec" };
constexpr const char* patternParams[] = { "pattern", "hitFrom", "hitTo", "hitSync", "seqOn",
                                          "seqLen", "seqMode", "swing", "swingGrid" };
constexpr const char* chopParams[] = { "glitch", "tapeStop", "endFill", "chopRow0", "chopRow1",
                                       "chopRow2", "chopRow3", "chopRow4" };
constexpr const char* sidechainParams[] = { "scOn", "scMulti", "scFollow", "scLen", "scDepth0",
                                            "scDepth1", "scDepth2", "bandLow", "bandHigh" };
constexpr const char* spaceParams[] = { "revType", "revSize", "revTone", "revPre", "echoType", "echoTime",
                                        "echoFb", "echoTone", "echoHp", "echoLp", "revBand0", "revBand1",
                                        "revBand2", "echoBand0", "echoBand1", "echoBand2", "widthBand0",
                                        "widthBand1", "widthBand2", "compOn", "compThresh", "compRatio",
                                        "limOn", "ceiling" };
// Table indices kept inside their tables, as the state reader keeps them.

template <size_t n>
juce::StringArray idsOf (const char* const (&ids)[n])
{
    return juce::StringArray (ids, (int) n);
}

// A missing attribute reads as -1; any value is held to -1..highest, so 99 with highest 7 gives 7.
int indexAttribute (const juce::XmlElement& state, const char* name, int highest)
{
    return std::clamp (readStateInt (state, name, -1), -1, highest);
}

// Nearest whole number, ties to even, held to the integer range.
int roundedStep (double value)
{
    // NaN and infinities give 0; other values are clamped to the int range before rounding, so the
    // cast stays in range; under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    if (! std::isfinite (value))
        return 0;
    constexpr double limit = std::numeric_limits<int>::max();
    return (int) std::nearbyint (std::clamp (value, -limit, limit));
}

void restorePatternAndSequence (LofterisAudioProcessor& p, const juce::XmlElement& before)
{
    p.applyParamIds (before, idsOf (patternParams));
    readNotes (p, before.getStringAttribute ("notes"));
    p.melodyIndex = indexAttribute (before, "midiMelody", maxMelody);
    readHits (p, before.getStringAttribute ("hits"));

    // Steps past the end of the stored list are set to 0.
    const auto seq = juce::StringArray::fromTokens (before.getStringAttribute ("seq"), ",", "");
    for (int i = 0; i < numSeqSteps; ++i)
        p.seqSteps[i].store (i < seq.size() ? roundedStep ((float) readStateNumber (seq[i])) : 0);
    p.seqPatternIndex = indexAttribute (before, "seqPattern", maxSeqRow);

    constexpr int lane = laneIndex::hitRate;
    // The hitRate lane is replaced only when the list holds exactly laneSize values; otherwise the
    // current values stay.
    if (const auto values = parseFloatList (before.getStringAttribute ("lane_hitRate"));
        (int) values.size() == LofterisAudioProcessor::laneSize)
    {
        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
            p.lanes[lane][i].store (values[(size_t) i]);
        p.laneValuesChanged (lane);
    }
    // The custom flag is read even when the values were not replaced, and defaults to false when
    // absent.
    p.laneCustom[lane].store (readStateBool (before, "custom_hitRate", false));
}

void restoreSounds (LofterisAudioProcessor& p, const juce::XmlElement& before)
{
    for (int slot = 0; slot < LofterisAudioProcessor::numSlots; ++slot)
    {
        juce::StringArray ids;
        for (const auto* name : slotGroupParams)
            ids.add (slotParamId (slot, name));
        p.applyParamIds (before, ids);

        // Only a regular file at an absolute path is opened; a missing one leaves the slot
        // silent but keeps its reference, so the next save still names it.
        if (const auto reference = before.getStringAttribute ("slot" + juce::String (slot)); reference != p.slotRefs[slot])
            restoreSlotReference (p, slot, reference);
    }

    // A missing count keeps the current one; any count is held to 1..numSlots, and the current
    // slot is pulled inside it.
    p.slotCount = std::clamp (readStateInt (before, "slots", p.slotCount), 1, LofterisAudioProcessor::numSlots);
    p.currentSlot = std::min (p.currentSlot, p.slotCount - 1);
    // Bumped so that pollers of slotsVersion see the restored slots.
    ++p.slotsVersion;
}

void restoreSidechain (LofterisAudioProcessor& p, const juce::XmlElement& before)
{
    p.applyParamIds (before, idsOf (sidechainParams));
    for (int band = 0; band < LaneCurves::numSidechainShapes; ++band)
    {
        const auto values = parseFloatList (before.getStringAttribute ("sc" + juce::String (band)));
        // A band whose list has the wrong length is skipped and keeps its current shape.
        if ((int) values.size() != LaneCurves::sidechainShapeSize)
            continue;
        for (int i = 0; i < LaneCurves::sidechainShapeSize; ++i)
            p.sidechainShapes[band][i].store (values[(size_t) i]);
    }
    p.shaperPresetIndex = indexAttribute (before, "shaper", maxShaperPreset);
}
} // namespace

juce::StringArray lockGroupNames()
{
    // The order matches the lockGroup enum, so index i names group i.
    return { "Length", "Pattern + sequence", "Sounds (one-shots)", "Chops + tape stop", "Sidechain",
             "Reverb / echo / dynamics" };
}

juce::StringArray lockGroupParamIds (int group)
{
    switch (group)
    {
        case lockGroup::length:             return { "length" };
        case lockGroup::patternAndSequence: return idsOf (patternParams);
        case lockGroup::chopsAndTapeStop:   return idsOf (chopParams);
        case lockGroup::sidechain:          return idsOf (sidechainParams);
        case lockGroup::spaceAndDynamics:   return idsOf (spaceParams);
        case lockGroup::sounds:
        {
            // Every slot's ids: numSlots times the nine names, 45 in all.
            juce::StringArray ids;
            for (int slot = 0; slot < LofterisAudioProcessor::numSlots; ++slot)
                for (const auto* name : slotGroupParams)
                    ids.add (slotParamId (slot, name));
            return ids;
        }
        // An unknown group keeps nothing.
        default:                            return {};
    }
}

void LofterisAudioProcessor::applyParamIds (const juce::XmlElement& state, const juce::StringArray& ids)
{
    // Ids the element does not hold are skipped; setParam also ignores ids the tree lacks.
    for (const auto& id : ids)
        if (const auto value = readParamValue (state, id))
            setParam (id, *value);
}

void LofterisAudioProcessor::applyLockedSections (const juce::XmlElement& before)
{
    // Groups are restored in enum order; the sounds group also reloads slot references, which can
    // open files.
    if (locks[lockGroup::length])
        applyParamIds (before, lockGroupParamIds (lockGroup::length));
    if (locks[lockGroup::patternAndSequence])
        restorePatternAndSequence (*this, before);
    if (locks[lockGroup::sounds])
        restoreSounds (*this, before);
    if (locks[lockGroup::chopsAndTapeStop])
    {
        applyParamIds (before, lockGroupParamIds (lockGroup::chopsAndTapeStop));
        readChops (*this, before.getStringAttribute ("chops"));
    }
    if (locks[lockGroup::sidechain])
        restoreSidechain (*this, before);
    if (locks[lockGroup::spaceAndDynamics])
        applyParamIds (before, lockGroupParamIds (lockGroup::spaceAndDynamics));

    // Bumped unconditionally, even when no group was locked.
    ++laneParamsVersion;
}

#include "processor/StateMigrations.h"

#include "engine/LaneEvaluation.h"
#include "processor/LaneStore.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "processor/StateReader.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Each step brings a state of an older layout forward. They run in the order of the table,
// each at the point of the reading whose results it needs, and never on states that do not
// need them.
namespace
{
constexpr int gridOffsetZero = 11;        // the offset item that means no offset
constexpr float filterSoftening = 0.85f;  // the filters no longer close fully
constexpr float defaultBendRange = 12.0f;
constexpr float maxBendRange = 48.0f;
constexpr double holdThreshold = 1e-6;

// The tag is compared ignoring case, as the framework's tag search does, but without its
// assertion on a tag of other case (a damaged state may well hold one).
bool hasParamChild (const juce::XmlElement& state, const juce::String& id)
{
    for (const auto* child : state.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("PARAM") && child->getStringAttribute ("id") == id)
            return true;
    return false;
}

std::unique_ptr<LaneCurves> laneSnapshot (const LofterisAudioProcessor& processor)
{
    auto block = std::make_unique<LaneCurves>();
    processor.snapshotLanes (*block);
    return block;
}

void storeLane (LofterisAudioProcessor& processor, const LaneCurves& block, int lane)
{
    for (int i = 0; i < laneSize; ++i)
        processor.lanes[lane][i].store (block.values[lane][i]);
    processor.laneValuesChanged (lane);
}

// Whether the state gives a parameter its value, as the reader takes them: a child of any tag
// with that id. A step that converts a value from older units converts only those; a parameter
// the state leaves out kept its current value, which is in today's units already, and loading
// the same state again must not convert it again.
bool namesParameter (const juce::XmlElement& state, const juce::String& id)
{
    for (const auto* child : state.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return true;
    return false;
}

void scaleNamedParameter (const MigrationInput& in, const juce::String& id, float factor)
{
    if (! namesParameter (in.state, id))
        return;
    if (const auto value = parameterValue (in.processor.parameters, id))
        in.processor.setParam (id, *value * factor);
}

// The pitch lane LFO comes from its parameters, or from "laneLfos" in layouts without them.
bool namesPitchLfo (const MigrationInput& in)
{
    return namesParameter (in.state, "lfo_" + choices::laneKey (laneIndex::pitch) + "_depth")
        || (! in.layout.hasLfoBuildOnParam
            && laneLfoEntriesName (in.state.getStringAttribute ("laneLfos"), laneIndex::pitch));
}

//==============================================================================
// Layouts without lane_build kept the build lane in "curve".
void readBuildLaneFromCurve (const MigrationInput& in)
{
    readLaneList (in.processor, laneIndex::build, in.state.getStringAttribute ("curve"));
}

// The grid offset once ran from 0 upwards; negative offsets now come first in its list.
void remapGridOffset (const MigrationInput& in)
{
    const int lastItem = choices::gridOffsetNames().size() - 1;
    for (auto* child : in.parameterCopy->getChildIterator())
    {
        if (child->getStringAttribute ("id") != "offset")
            continue;

        // Ties to even, as the default rounding mode rounds.
        const double v = std::nearbyint (readStateNumber (child->getStringAttribute ("value")));
        child->setAttribute ("value", v >= 1.0 ? (int) std::min (v + gridOffsetZero, (double) lastItem) : gridOffsetZero);
    }
}

// Layouts without the masterOn parameter kept the lane switches as attributes.
void readLaneSwitches (const MigrationInput& in)
{
    auto& p = in.processor;
    for (const int lane : switchedLanes)
        p.laneOn[lane].set (readStateBool (in.state, "on_" + choices::laneKey (lane), false) ? 1.0f : 0.0f);
    p.masterOn.set (readStateBool (in.state, "master", true) ? 1.0f : 0.0f);
    p.setParam ("pitchAmt", 1.0f);
}

// Layouts without the lane LFO parameters kept every lane LFO in one attribute.
void readLaneLfos (const MigrationInput& in)
{
    readLaneLfoEntries (in.processor, in.state.getStringAttribute ("laneLfos"), false);
}

// Lane model 1: unipolar pitch lane in semitones of the bend range, lanes switched by their
// amounts.
void finaliseOldLanes (const MigrationInput& in)
{
    auto& p = in.processor;
    EngineParams params;
    p.snapshotParams (params);
    params.bendRange = std::clamp (readParamValue (in.state, "pitch").value_or (defaultBendRange), 0.0f, maxBendRange);

    const auto block = laneSnapshot (p);
    finaliseLaneCurves (params, *block);
    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
    {
        p.laneOn[lane].set (block->enabled[lane] ? 1.0f : 0.0f);
        storeLane (p, *block, lane);
    }
    p.masterOn.set (block->masterOn ? 1.0f : 0.0f);
    p.setParam ("pitch", params.bendRange);
    if (namesParameter (in.state, "volStart"))
        p.setParam ("volStart", params.volStart);
    if (namesPitchLfo (in))
        p.setLaneLfo (laneIndex::pitch, params.laneLfo[laneIndex::pitch]);
}

// Lane model 2: the volume lane reached silence at 0.
void rescaleVolumeLane (const MigrationInput& in)
{
    auto& p = in.processor;
    EngineParams params;
    p.snapshotParams (params);
    const auto block = laneSnapshot (p);
    params.migrateVolumeLane (*block);
    storeLane (p, *block, laneIndex::vol);
    if (namesParameter (in.state, "volStart"))
        p.setParam ("volStart", params.volStart);
}

// Lane models below 4: the width lane rested at 0.
void recentreWidthLane (const MigrationInput& in)
{
    auto& p = in.processor;
    const auto block = laneSnapshot (p);
    migrateWidthLane (*block);
    storeLane (p, *block, laneIndex::width);
    p.lanePointsValid[laneIndex::width] = false;
}

// Layouts without slot references kept the first slot's file in "sample".
void readFirstSlotFromSample (const MigrationInput& in)
{
    const auto sample = in.state.getStringAttribute ("sample");
    if (sample.isNotEmpty())
        restoreSlotReference (in.processor, 0, "file:" + sample);
}

// Lane models below 5 held a hit by looping its slot.
void loopSlotsOfHeldHits (const MigrationInput& in)
{
    auto& p = in.processor;
    const auto hits = p.currentHitEvents();
    if (std::none_of (hits.begin(), hits.end(), [] (const lft::Hit& hit) { return hit.hold > holdThreshold; }))
        return;

    for (int slot = 0; slot < LofterisAudioProcessor::numSlots; ++slot)
        p.setParam (slotParamId (slot, "Loop"), 1.0f);
}

// Lane models below 6: the filters now close less far, so the lanes and the BOMBER and
// modulation amounts on them are softened.
void softenFilterLanes (const MigrationInput& in)
{
    auto& p = in.processor;
    for (int i = 0; i < laneSize; ++i)
    {
        p.lanes[laneIndex::hp][i].store (p.lanes[laneIndex::hp][i].load() * filterSoftening);
        p.lanes[laneIndex::lp][i].store (1.0f - (1.0f - p.lanes[laneIndex::lp][i].load()) * filterSoftening);
    }
    p.laneValuesChanged (laneIndex::hp);
    p.laneValuesChanged (laneIndex::lp);
    p.lanePointsValid[laneIndex::hp] = false;
    p.lanePointsValid[laneIndex::lp] = false;

    for (const auto* id : { "tk_lo_hp", "tk_hi_hp", "tk_lo_lp", "tk_hi_lp" })
        scaleNamedParameter (in, id, filterSoftening);

    constexpr int hpSweepTarget = 0, lpTarget = 1;
    for (int n = 1; n <= 3; ++n)
    {
        const auto prefix = "mod" + juce::String (n);
        const auto target = parameterValue (p.parameters, prefix + "Target");
        const auto rounded = target.has_value() ? std::lround (*target) : -1L;
        if (rounded == hpSweepTarget || rounded == lpTarget)
            scaleNamedParameter (in, prefix + "Depth", filterSoftening);
    }
}

//==============================================================================
struct MigrationStep
{
    MigrationPoint point;
    const char* name;
    bool (*needed) (const StateLayout&);
    void (*apply) (const MigrationInput&);
};

constexpr MigrationStep migrationSteps[] = {
    { MigrationPoint::lanesRead, "build lane read from curve",
      [] (const StateLayout& l) { return ! l.hasLaneBuild; }, readBuildLaneFromCurve },
    { MigrationPoint::parametersCopied, "grid offset remapped",
      [] (const StateLayout& l) { return l.offsetModel < 2; }, remapGridOffset },
    { MigrationPoint::parametersApplied, "lane switches read from attributes",
      [] (const StateLayout& l) { return ! l.hasMasterOnParam; }, readLaneSwitches },
    { MigrationPoint::patternsSet, "lane LFOs read from laneLfos",
      [] (const StateLayout& l) { return ! l.hasLfoBuildOnParam; }, readLaneLfos },
    { MigrationPoint::patternsSet, "A: lanes finalised from amounts",
      [] (const StateLayout& l) { return l.laneModel < 2; }, finaliseOldLanes },
    { MigrationPoint::patternsSet, "B: volume lane rescaled",
      [] (const StateLayout& l) { return l.laneModel == 2; }, rescaleVolumeLane },
    { MigrationPoint::patternsSet, "C: width lane re-centred",
      [] (const StateLayout& l) { return l.laneModel < 4; }, recentreWidthLane },
    { MigrationPoint::slotsRead, "first slot read from sample",
      [] (const StateLayout& l) { return ! l.hasSlot0; }, readFirstSlotFromSample },
    { MigrationPoint::stateRead, "E: slots of held hits loop",
      [] (const StateLayout& l) { return l.laneModel < 5; }, loopSlotsOfHeldHits },
    { MigrationPoint::stateRead, "F: filter lanes softened",
      [] (const StateLayout& l) { return l.laneModel < 6; }, softenFilterLanes },
};
} // namespace

StateLayout stateLayoutOf (const juce::XmlElement& state)
{
    StateLayout layout;
    layout.laneModel = readStateInt (state, "laneModel", 1);
    layout.offsetModel = readStateInt (state, "offsetModel", 0);
    layout.hasLaneBuild = state.hasAttribute ("lane_build");
    layout.hasMasterOnParam = hasParamChild (state, "masterOn");
    layout.hasLfoBuildOnParam = hasParamChild (state, "lfo_build_on");
    layout.hasSlot0 = state.hasAttribute ("slot0");
    return layout;
}

void runMigrations (MigrationPoint point, const MigrationInput& input)
{
    for (const auto& step : migrationSteps)
        if (step.point == point && step.needed (input.layout))
            step.apply (input);
}

juce::StringArray migrationsFor (const StateLayout& layout)
{
    juce::StringArray names;
    for (const auto& step : migrationSteps)
        if (step.needed (layout))
            names.add (step.name);
    return names;
}

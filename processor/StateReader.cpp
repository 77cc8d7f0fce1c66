#include "processor/StateReader.h"

#include "content/SoundLibrary.h"
#include "engine/ChopPatterns.h"
#include "engine/HitPatterns.h"
#include "engine/LaneEvaluation.h"
#include "engine/UnitRange.h"
#include "engine/ChoiceLists.h"
#include "processor/GuardedXml.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/StateMigrations.h"
#include "processor/TextCodecs.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
constexpr juce::uint32 chunkMagic = 0x21324356;  // the bytes "VC2!"
constexpr int chunkHeaderBytes = 8;
constexpr const char* stateType = "Lofteris";
constexpr const char* parameterTag = "PARAM";  // the tree's element for one parameter
constexpr int maxSeqSemitones = 24;
constexpr double hitEndMargin = 1e-6;
constexpr int maxHitBars = 32;              // the longest build
constexpr int firstSteadyPattern = 19;      // patterns 19..24 play flat velocities
constexpr std::size_t maxMelodyNotes = maxPatternHits;
constexpr int maxCurveShape = 28;
constexpr int maxTheme = 5;
constexpr int numSidechainPoints = LaneCurves::sidechainShapeSize;

//==============================================================================
// The chunk: magic, text length, UTF-8 XML text, a zero byte. Null for anything broken.
std::unique_ptr<juce::XmlElement> parseStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < chunkHeaderBytes + 1)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (juce::ByteOrder::littleEndianInt (bytes) != chunkMagic || length < 1)
        return {};

    const auto textBytes = std::min<juce::uint32> ((juce::uint32) (sizeInBytes - chunkHeaderBytes), length);
    return parseGuardedXml (bytes + chunkHeaderBytes, textBytes, xml_limits::state);
}

void storeLaneValue (LofterisAudioProcessor& p, int lane, int index, float value)
{
    p.lanes[lane][index].store (value);
    p.laneValuesChanged (lane);
}

//==============================================================================
// A plain value written as the tree writes the values it takes from its parameters.
juce::String treeText (double plainValue)
{
    return juce::var (plainValue).toString();
}

// The value a parameter takes from its child in a state, as tree text: a value that is not
// finite gives the parameter's default and one outside its range is clamped, so the tree never
// holds a value that its parameter refused. A child without a value gives the default.
juce::String storedValueText (const juce::RangedAudioParameter& param, const juce::XmlElement& child)
{
    const auto defaultText = treeText (param.convertFrom0to1 (param.getDefaultValue()));
    if (! child.hasAttribute ("value"))
        return defaultText;

    const auto text = child.getStringAttribute ("value");
    const double value = text.getDoubleValue();
    const auto& range = param.getNormalisableRange();
    if (! std::isfinite (value))
        return defaultText;
    if (value < range.start || value > range.end)
        return treeText (juce::jlimit ((double) range.start, (double) range.end, value));
    return text;
}

// The parameter tree is rebuilt whole: one child per parameter, with the id and a value only,
// in the order the tree already holds them (it has a child for every parameter). A parameter
// that the state names takes the value of its first child of that id; one that the state
// leaves out keeps its current value (an undo step carries no transport settings, a preset file
// or an older layout may lack a parameter), so every state written afterwards holds every
// value. Anything else of the element (unknown ids, text, a second child for an id, foreign
// attributes) is dropped: it would come back in every later state and weigh on every undo commit.
void replaceParameters (LofterisAudioProcessor& p, const juce::XmlElement& parameterCopy)
{
    std::vector<const juce::XmlElement*> stored ((size_t) p.getParameters().size(), nullptr);
    for (const auto* child : parameterCopy.getChildIterator())
        if (const auto* param = p.parameters.getParameter (child->getStringAttribute ("id")))
            if (auto& first = stored[(size_t) param->getParameterIndex()]; first == nullptr)
                first = child;

    juce::XmlElement tree (stateType);
    for (const auto& current : p.parameters.state)
    {
        const auto* param = p.parameters.getParameter (current.getProperty ("id").toString());
        if (param == nullptr)
            continue;

        auto* kept = tree.createNewChildElement (parameterTag);
        kept->setAttribute ("id", param->paramID);
        if (const auto* child = stored[(size_t) param->getParameterIndex()])
            kept->setAttribute ("value", storedValueText (*param, *child));
        else
            kept->setAttribute ("value", treeText (param->convertFrom0to1 (param->getValue())));
    }

    p.parameters.replaceState (juce::ValueTree::fromXml (tree));
}
} // namespace

//==============================================================================
// "pattern;bars;hits". Hits outside the build are dropped and holds cut to its end, as every
// stored pattern keeps them; at most as many hits as a generator writes.
void readHits (LofterisAudioProcessor& p, const juce::String& text)
{
    const auto fields = juce::StringArray::fromTokens (text, ";", "");
    if (fields.size() != 3)
    {
        if (p.hits != nullptr)
            p.setHits (nullptr);
        return;
    }

    auto pattern = std::make_shared<lft::CustomPattern>();
    pattern->pattern = std::clamp (readStateInt (fields[0]), 0, choices::ratePatternIndex);
    pattern->bars = std::clamp (readStateInt (fields[1]), 1, maxHitBars);

    const double buildBeats = pattern->bars * beatsPerBar;
    for (auto hit : parseHits (fields[2]))
    {
        if (pattern->hits.size() >= maxPatternHits)
            break;
        if (hit.beat < 0.0 || hit.beat >= buildBeats - hitEndMargin)
            continue;
        hit.hold = std::clamp (hit.hold, 0.0, buildBeats - hit.beat);
        pattern->hits.push_back (hit);
    }

    finaliseHits (pattern->hits, buildBeats, pattern->pattern >= firstSteadyPattern);
    p.setHits (std::move (pattern));
}

void readChops (LofterisAudioProcessor& p, const juce::String& text)
{
    auto pattern = parseChopPattern (text);
    if (pattern != nullptr)
        pattern->preset = std::clamp (pattern->preset, 0, numChopPresets - 1);
    p.setChops (std::move (pattern));
}

// Note starts are held inside the melody and the notes kept in start order.
void readNotes (LofterisAudioProcessor& p, const juce::String& text)
{
    auto melody = parseNotes (text);
    if (melody->notes.size() > maxMelodyNotes)
        melody->notes.resize (maxMelodyNotes);

    const double lastStart = melody->bars * beatsPerBar - shortestNote;
    for (auto& note : melody->notes)
        note.start = std::clamp (note.start, 0.0, lastStart);
    std::stable_sort (melody->notes.begin(), melody->notes.end(),
                      [] (const lft::Note& a, const lft::Note& b) { return a.start < b.start; });

    p.setNotes (std::move (melody));
}

namespace
{
struct LaneLfoEntry
{
    int lane = -1;
    LaneLfo lfo;
};

// One "laneLfos" entry; absent unless it has six or eight fields and names a lane.
std::optional<LaneLfoEntry> parseLaneLfoEntry (const juce::String& entry)
{
    const auto fields = juce::StringArray::fromTokens (entry, ":", "");
    if (fields.size() != 6 && fields.size() != 8)
        return {};

    LaneLfoEntry parsed;
    for (int l = 0; l < LaneCurves::numLanes && parsed.lane < 0; ++l)
        if (fields[0] == choices::laneKey (l))
            parsed.lane = l;
    if (parsed.lane < 0)
        return {};

    auto& lfo = parsed.lfo;
    lfo.on = readStateInt (fields[1]) != 0;
    lfo.sync = readStateInt (fields[2]) != 0;
    lfo.shape = readStateInt (fields[3]);
    lfo.rate = (float) readStateNumber (fields[4]);
    lfo.depth = (float) readStateNumber (fields[5]);
    lfo.ramp = fields.size() == 8 && readStateInt (fields[6]) != 0;
    lfo.rateTo = fields.size() == 8 ? (float) readStateNumber (fields[7]) : 5.0f / 9.0f;
    lfo.curve = 0.0f;
    return parsed;
}
} // namespace

bool laneLfoEntriesName (const juce::String& text, int lane)
{
    for (const auto& entry : juce::StringArray::fromTokens (text, ",", ""))
        if (const auto parsed = parseLaneLfoEntry (entry); parsed.has_value() && parsed->lane == lane)
            return true;
    return false;
}

void readLaneLfoEntries (LofterisAudioProcessor& p, const juce::String& text, bool unboundOnly)
{
    const auto takes = [&] (int lane) { return ! unboundOnly || p.laneLfoRefs[lane][0].param == nullptr; };

    bool read[LaneCurves::numLanes] {};
    for (const auto& entry : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto parsed = parseLaneLfoEntry (entry);
        if (! parsed.has_value() || ! takes (parsed->lane))
            continue;

        p.setLaneLfo (parsed->lane, parsed->lfo);
        read[parsed->lane] = true;
    }

    if (! unboundOnly)
        return;

    // A lane LFO without parameters lives only in this attribute: one the state does not name
    // must not keep whatever the instance held before.
    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
        if (takes (lane) && ! read[lane])
            p.setLaneLfo (lane, { false, true, 0, 0.0f, 0.0f, false, 0.0f, 0.0f, {} });
}

namespace
{
// After the lane LFOs: their entries leave every curve straight. Absent reads 0.
void readChopLfoCurve (LofterisAudioProcessor& p, const juce::XmlElement& state)
{
    auto lfo = p.getLaneLfo (laneIndex::glitch);
    lfo.curve = (float) std::clamp (readStateNumber (state.getStringAttribute (chopLfoCurveAttribute)), -1.0, 1.0);
    p.setLaneLfo (laneIndex::glitch, lfo);
}

void readSequence (LofterisAudioProcessor& p, const juce::String& text)
{
    const auto fields = juce::StringArray::fromTokens (text, ",", "");
    for (int i = 0; i < numSeqSteps; ++i)
        p.seqSteps[i].store (i < fields.size() ? std::clamp (readStateInt (fields[i]), -maxSeqSemitones, maxSeqSemitones) : 0);
}

void readSidechainShapes (LofterisAudioProcessor& p, const juce::XmlElement& state)
{
    for (int band = 0; band < LaneCurves::numSidechainShapes; ++band)
    {
        const auto values = parseFloatList (state.getStringAttribute ("sc" + juce::String (band)));
        if ((int) values.size() != numSidechainPoints)
            continue;
        for (int i = 0; i < numSidechainPoints; ++i)
            p.sidechainShapes[band][i].store (clampUnit (values[(size_t) i]));
    }
}

void readSlots (LofterisAudioProcessor& p, const juce::XmlElement& state, const StateLayout& layout)
{
    // Without a slot0 attribute the first slot is left to the "sample" migration.
    for (int slot = layout.hasSlot0 ? 0 : 1; slot < LofterisAudioProcessor::numSlots; ++slot)
        restoreSlotReference (p, slot, state.getStringAttribute ("slot" + juce::String (slot)));
}

void countSlots (LofterisAudioProcessor& p, const juce::XmlElement& state)
{
    int last = 0;
    for (int slot = 1; slot < LofterisAudioProcessor::numSlots; ++slot)
        if (p.slotSamples[(size_t) slot] != nullptr)
            last = slot;

    p.slotCount = std::clamp (std::max (last + 1, readStateInt (state, "slots", 1)), 1, LofterisAudioProcessor::numSlots);
    p.currentSlot = std::min (p.currentSlot, p.slotCount - 1);
}

// "cc:id;cc:id": controllers outside 0..127 and ids that name no parameter are skipped;
// a later entry for the same controller wins.
void readMidiMap (LofterisAudioProcessor& p, const juce::String& text)
{
    for (auto& cc : p.ccMap)
        cc.store (-1);

    for (const auto& entry : juce::StringArray::fromTokens (text, ";", ""))
    {
        const int cc = readStateInt (entry.upToFirstOccurrenceOf (":", false, false));
        if (! juce::isPositiveAndBelow (cc, numCcs))
            continue;
        if (const int index = p.indexOfParameterId (entry.fromFirstOccurrenceOf (":", false, false)); index >= 0)
            p.ccMap[cc].store (index);
    }
}

// Selects the last entry whose name and category, in the given fields, are the stored ones.
bool selectLastMatch (LofterisAudioProcessor& p, const juce::String& name, const juce::String& category,
                      juce::String PresetEntry::*nameField, juce::String PresetEntry::*categoryField)
{
    bool found = false;
    for (int i = 0; i < (int) p.presets.size(); ++i)
        if (const auto& entry = p.presets[(size_t) i]; entry.*nameField == name && entry.*categoryField == category)
        {
            p.currentPreset = i;
            found = true;
        }
    return found;
}

void selectPresetEntry (LofterisAudioProcessor& p, const juce::XmlElement& state)
{
    p.rebuildPresetList();
    p.currentPreset = juce::jlimit (0, (int) p.presets.size() - 1, readStateInt (state, "preset", 0));

    const auto name = state.getStringAttribute ("presetName");
    const auto category = state.getStringAttribute ("presetCategory");
    if (name.isEmpty())
        return;

    // The entry's own names first, as two files may be shown alike; chunks written while the
    // shown names were stored find their entry by those.
    if (! selectLastMatch (p, name, category, &PresetEntry::ownName, &PresetEntry::ownCategory))
        selectLastMatch (p, name, category, &PresetEntry::name, &PresetEntry::category);
}

} // namespace

//==============================================================================
bool isStateElement (const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase (stateType);
}

int readStateInt (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    constexpr int64_t beyond = (int64_t) std::numeric_limits<int32_t>::max() + 1;
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min (magnitude * 10 + (int64_t) (*p - '0'), beyond);

    return (int) std::clamp<int64_t> (negative ? -magnitude : magnitude, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max());
}

int readStateInt (const juce::XmlElement& state, juce::StringRef attribute, int fallback)
{
    return state.hasAttribute (attribute) ? readStateInt (state.getStringAttribute (attribute)) : fallback;
}

bool readStateBool (const juce::String& text)
{
    const auto first = *text.getCharPointer().findEndOfWhitespace();
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

bool readStateBool (const juce::XmlElement& state, juce::StringRef attribute, bool fallback)
{
    return state.hasAttribute (attribute) ? readStateBool (state.getStringAttribute (attribute)) : fallback;
}

double readStateNumber (const juce::String& text)
{
    const double value = text.getDoubleValue();
    return std::isfinite (value) ? value : 0.0;
}

std::optional<float> readParamValue (const juce::XmlElement& state, const juce::String& id)
{
    for (const auto* child : state.getChildIterator())
    {
        if (child->getStringAttribute ("id") != id)
            continue;

        const auto value = (float) child->getStringAttribute ("value").getDoubleValue();
        return std::isfinite (value) ? std::optional<float> (value) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<float> parameterValue (const juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (const auto* param = tree.getParameter (id))
        return param->convertFrom0to1 (param->getValue());
    return std::nullopt;
}

void readLaneList (LofterisAudioProcessor& p, int lane, const juce::String& text)
{
    const auto values = parseFloatList (text);
    const auto count = values.size();

    if (count >= 2)
    {
        for (int i = 0; i < laneSize; ++i)
            storeLaneValue (p, lane, i, clampUnit (values[std::min (count * (std::size_t) i / laneSize, count - 1)]));
        return;
    }

    if (laneHasSwitch (lane))
    {
        const float rest = lane == laneIndex::pitch || lane == laneIndex::pan ? 0.5f : 1.0f;
        for (int i = 0; i < laneSize; ++i)
            storeLaneValue (p, lane, i, rest);
    }
}

void restoreSlotReference (LofterisAudioProcessor& p, int slot, const juce::String& reference)
{
    const auto& current = p.slotRefs[slot];
    const bool holdsSample = p.slotSamples[(size_t) slot] != nullptr;
    if (reference == current && (reference.isEmpty() || holdsSample))
        return;

    const auto target = reference.fromFirstOccurrenceOf (":", false, false);
    if (reference.startsWith (builtinPrefix))
    {
        const int sound = readStateInt (target);
        const auto before = p.slotSamples[(size_t) slot];
        if (juce::isPositiveAndBelow (sound, SoundLibrary::numSounds))
            p.selectBuiltinSample (slot, sound);
        if (p.slotSamples[(size_t) slot] != before && p.slotSamples[(size_t) slot] != nullptr)
            return;
    }
    else if (reference.startsWith (filePrefix))
    {
        // The decoder opens only regular files; a relative path would be taken from wherever
        // the host happens to run.
        if (juce::File::isAbsolutePath (target) && p.loadSampleFile (slot, juce::File (target)))
            return;
    }
    else
    {
        p.setSlotSample (slot, nullptr, {});
        return;
    }

    // Silent, but still naming what the project refers to, so the next save keeps it.
    p.setSlotSample (slot, nullptr, reference);
}

//==============================================================================
void LofterisAudioProcessor::applyStateXml (const juce::XmlElement& state, bool fromPreset)
{
    MigrationInput migration { *this, state, nullptr, stateLayoutOf (state) };

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto key = choices::laneKey (lane);
        readLaneList (*this, lane, state.getStringAttribute ("lane_" + key));
        laneCustom[lane].store (readStateBool (state, "custom_" + key, false));
        lanePointsValid[lane] = false;
    }
    runMigrations (MigrationPoint::lanesRead, migration);

    buildShape = std::clamp (readStateInt (state, "shape", -1), -1, maxCurveShape);
    forgetAppliedShapes();

    if (! fromPreset)
    {
        themeIndex = std::clamp (readStateInt (state, "theme", 0), 0, maxTheme);
        const int lockBits = readStateInt (state, "locks", 0);
        for (int group = 0; group < numLockGroups; ++group)
            locks[group] = ((lockBits >> group) & 1) != 0;
    }

    {
        juce::XmlElement parameterCopy (state);
        migration.parameterCopy = &parameterCopy;
        runMigrations (MigrationPoint::parametersCopied, migration);
        migration.parameterCopy = nullptr;
        replaceParameters (*this, parameterCopy);
    }
    runMigrations (MigrationPoint::parametersApplied, migration);

    readHits (*this, state.getStringAttribute ("hits"));
    readChops (*this, state.getStringAttribute ("chops"));
    runMigrations (MigrationPoint::patternsSet, migration);
    if (migration.layout.hasLfoBuildOnParam)
        readLaneLfoEntries (*this, state.getStringAttribute ("laneLfos"), true);
    readChopLfoCurve (*this, state);

    if (! laneCustom[laneIndex::hitRate].load())
        enableLane (laneIndex::hitRate);

    readSequence (*this, state.getStringAttribute ("seq"));
    seqPatternIndex = std::clamp (readStateInt (state, "seqPattern", 0), -1, maxSeqRow);
    readNotes (*this, state.getStringAttribute ("notes"));
    melodyIndex = std::clamp (readStateInt (state, "midiMelody", 0), -1, maxMelody);
    readSidechainShapes (*this, state);
    shaperPresetIndex = std::clamp (readStateInt (state, "shaper", 0), -1, maxShaperPreset);
    ++laneParamsVersion;

    readSlots (*this, state, migration.layout);
    runMigrations (MigrationPoint::slotsRead, migration);
    countSlots (*this, state);

    runMigrations (MigrationPoint::stateRead, migration);
}

void LofterisAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = parseStateChunk (data, sizeInBytes);
    if (state == nullptr || ! state->getTagName().equalsIgnoreCase (stateType))
        return;

    applyStateXml (*state, false);
    readMidiMap (*this, state->getStringAttribute ("midiMap"));
    selectPresetEntry (*this, *state);
    markClean();
    ++stateVersion;
}

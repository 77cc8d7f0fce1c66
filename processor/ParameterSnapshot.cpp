/*
 * Turns parameter values into the EngineParams record the engine reads. SnapshotSources::bind
 * looks up each id's raw atomic once. snapshotParams then resets the record to its defaults and
 * converts each bound source with a small reader: plain float, on when above 0.5, truncated
 * integer, clamped integer, table entry, or milliseconds to seconds. Lane LFO settings come from
 * the processor's laneLfoRefs rather than from the sources. snapshotLanes copies lane curve values
 * and switches, either a range of points or everything including the sidechain shapes.
 */
#include "processor/ParameterSnapshot.h"

#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
using Raw = SnapshotSources::Raw;

// Positions of the fields in each lane's row of `laneLfoRefs`.
enum LaneLfoField
{
    // Column order of a laneLfoRefs row; getLaneLfo indexes rows by these names, so the rows must
    // be filled in this order.
    lfoOnField, lfoSyncField, lfoRampField, lfoShapeField, lfoRateField, lfoDepthField, lfoToField, lfoCurveField
};

// Matches the threshold in decayText: a slot decay at or above it is shown as "Off" and reaches
// the engine as 0.
constexpr float slotDecayOff = 9.985f;  // this decay and longer reads as "Off"
constexpr double millisecondsToSeconds = 0.001;

// Truncation toward zero that stays defined for any float.
int32_t truncated (float value) noexcept
{
    // NaN has no integer value, so it reads as 0. Infinities and huge values clamp to the int32
    // limits before the cast, which would otherwise be undefined.
    if (std::isnan (value))
        return 0;
    return (int32_t) std::clamp ((double) value, (double) std::numeric_limits<int32_t>::min(),
                                 (double) std::numeric_limits<int32_t>::max());
}

// Nearest integer, ties to the even one.
int32_t roundedHalfEven (float value) noexcept
{
    if (std::isnan (value))
        return 0;
    // Worked cases: 2.5 has whole 2 (even) and stays 2; 3.5 goes to 4; -0.5 has whole -1 (odd) and
    // goes to 0; 2.6 goes to 3.
    const double whole = std::floor ((double) value);
    const double fraction = (double) value - whole;
    double result = whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod (whole, 2.0) != 0.0))
        result = whole + 1.0;
    // Clamped to ±1e9, well inside int32, before the cast.
    return (int32_t) std::clamp (result, -1.0e9, 1.0e9);
}

// Each reader leaves the field untouched when its source is null, so it keeps the default that
// snapshotParams set first.
void read (Raw raw, float& field) noexcept
{
    if (raw != nullptr)
        field = raw->load();
}

void readOn (Raw raw, bool& field) noexcept
{
    if (raw != nullptr)
        field = raw->load() > 0.5f;
}

void readTruncated (Raw raw, int32_t& field) noexcept
{
    if (raw != nullptr)
        field = truncated (raw->load());
}

// Truncates toward zero, then limits the result to [lowest, highest].
void readClamped (Raw raw, int32_t& field, int32_t lowest, int32_t highest) noexcept
{
    if (raw != nullptr)
        field = std::clamp (truncated (raw->load()), lowest, highest);
}

template <typename Field, typename Entry, size_t size>
void readFromTable (Raw raw, Field& field, const Entry (&table)[size]) noexcept
{
    // The index is truncated and clamped to the table, so any value picks an entry: -3 picks the
    // first and 99 the last.
    if (raw != nullptr)
        field = (Field) table[std::clamp (truncated (raw->load()), 0, (int32_t) size - 1)];
}

void readSeconds (Raw raw, float& field) noexcept
{
    // The parameter holds milliseconds; 4.5 becomes 0.0045 seconds.
    if (raw != nullptr)
        field = (float) (raw->load() * millisecondsToSeconds);
}

void readSlot (const SnapshotSources::Slot& source, SlotParams& slot) noexcept
{
    read (source.level, slot.level);
    read (source.start, slot.start);
    read (source.length, slot.length);
    read (source.pitch, slot.pitch);
    readOn (source.reverse, slot.reverse);
    readTruncated (source.mode, slot.mode);
    read (source.attack, slot.attack);
    read (source.release, slot.release);
    read (source.decay, slot.decay);
    // The longest decay setting means no decay, given to the engine as 0. The table default of
    // 9.99 s therefore arrives as 0.
    if (slot.decay >= slotDecayOff)
        slot.decay = 0.0f;
    readOn (source.loop, slot.loop);
}

Raw rawValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return tree.getRawParameterValue (id);
}
} // namespace

void SnapshotSources::bind (juce::AudioProcessorValueTreeState& tree)
{
    // Ids missing from the tree give null pointers, which leave the matching snapshot fields at
    // their defaults.
    const auto get = [&tree] (const juce::String& id) { return rawValue (tree, id); };

    pattern = get ("pattern");
    length = get ("length");
    macroMode = get ("macroMode");
    build = get ("build");
    pitch = get ("pitch");
    pitchAmt = get ("pitchAmt");
    glide = get ("glide");
    hp = get ("hp");
    lp = get ("lp");
    reverb = get ("reverb");
    delay = get ("delay");
    volStart = get ("volStart");
    gate = get ("gate");
    width = get ("width");
    widthType = get ("widthType");
    pan = get ("pan");
    dropGap = get ("dropGap");
    gapTail = get ("gapTail");
    out = get ("out");
    dryWet = get ("dryWet");

    for (int s = 0; s < numSlots; ++s)
    {
        // Slot ids come from slotParamId, the same function the parameter table uses, so names
        // such as "Level" give the ids the table created.
        const auto id = [s] (const char* name) { return slotParamId (s, name); };
        auto& slot = slots[s];
        slot.level = get (id ("Level"));
        slot.start = get (id ("Start"));
        slot.length = get (id ("Length"));
        slot.pitch = get (id ("Pitch"));
        slot.reverse = get (id ("Rev"));
        slot.mode = get (id ("Mode"));
        slot.attack = get (id ("Att"));
        slot.release = get (id ("Rel"));
        slot.decay = get (id ("Dec"));
        slot.loop = get (id ("Loop"));
    }

    lfoDepth = get ("lfoDepth");
    lfoFrom = get ("lfoFrom");
    lfoTo = get ("lfoTo");
    lfoSync = get ("lfoSync");
    lfoShape = get ("lfoShape");
    lfoTarget = get ("lfoTarget");
    hitFrom = get ("hitFrom");
    hitTo = get ("hitTo");
    hitSync = get ("hitSync");
    swing = get ("swing");
    swingGrid = get ("swingGrid");
    glitch = get ("glitch");
    tapeStop = get ("tapeStop");
    // Per-row and per-band ids are the base name plus the index from 0, e.g. "chopRow0" and
    // "revBand2", as the table builds them.
    for (int row = 0; row < numChopRows; ++row)
        chopRow[row] = get ("chopRow" + juce::String (row));
    endFill = get ("endFill");
    revType = get ("revType");
    revSize = get ("revSize");
    revTone = get ("revTone");
    revPre = get ("revPre");
    echoType = get ("echoType");
    echoTime = get ("echoTime");
    echoFb = get ("echoFb");
    echoTone = get ("echoTone");
    echoHp = get ("echoHp");
    echoLp = get ("echoLp");
    bandLow = get ("bandLow");
    bandHigh = get ("bandHigh");
    for (int band = 0; band < numBands; ++band)
    {
        revBand[band] = get ("revBand" + juce::String (band));
        echoBand[band] = get ("echoBand" + juce::String (band));
        widthBand[band] = get ("widthBand" + juce::String (band));
    }
    gateA = get ("gateA");
    gateD = get ("gateD");
    gateS = get ("gateS");
    gateR = get ("gateR");
    gateMix = get ("gateMix");
    compOn = get ("compOn");
    limOn = get ("limOn");
    compThresh = get ("compThresh");
    compRatio = get ("compRatio");
    ceiling = get ("ceiling");
    transition = get ("transition");

    for (int t = 0; t < numBomberTargets; ++t)
    {
        // Each bomber target has three parameters keyed by choices::bomberKey: on switch, low
        // value and high value.
        const auto key = choices::bomberKey (t);
        bomber[t] = { get ("tk_on_" + key), get ("tk_lo_" + key), get ("tk_hi_" + key) };
    }

    for (int k = 0; k < numModLfos; ++k)
    {
        // Modulators are numbered from 1 in their ids, so mod[0] reads "mod1On", "mod1Sync" and so
        // on.
        const auto prefix = "mod" + juce::String (k + 1);
        mod[k] = { get (prefix + "On"), get (prefix + "Sync"), get (prefix + "Shape"),
                   get (prefix + "Target"), get (prefix + "Rate"), get (prefix + "Depth") };
    }

    // Bound like the rest, but snapshotParams does not read it.
    tempo = get ("tempo");
}

void LofterisAudioProcessor::snapshotParams (EngineParams& out) const
{
    const auto& src = snapshotSources;
    // Resetting first is what gives unbound sources their defaults.
    out = EngineParams {};

    // Clamped to the range 0 to choices::ratePatternIndex.
    readClamped (src.pattern, out.pattern, 0, choices::ratePatternIndex);
    // The length choice index selects a bar count from choices::lengthBars.
    readFromTable (src.length, out.bars, choices::lengthBars);
    readOn (src.macroMode, out.hostMacro);
    read (src.build, out.buildValue);
    read (src.pitch, out.bendRange);
    read (src.pitchAmt, out.pitchAmount);
    readOn (src.glide, out.glide);
    read (src.hp, out.hp);
    read (src.lp, out.lp);
    read (src.reverb, out.reverb);
    read (src.delay, out.delay);
    read (src.volStart, out.volStart);
    read (src.gate, out.gate);
    read (src.width, out.width);
    readTruncated (src.widthType, out.widthType);
    read (src.pan, out.pan);
    readFromTable (src.dropGap, out.gapBeats, choices::dropGapBeats);
    readOn (src.gapTail, out.gapTail);
    read (src.out, out.outDb);
    read (src.dryWet, out.dryWet);

    for (int s = 0; s < EngineParams::numSlots; ++s)
        readSlot (src.slots[s], out.slots[s]);

    read (src.lfoDepth, out.lfoDepth);
    read (src.lfoFrom, out.lfoFrom);
    read (src.lfoTo, out.lfoTo);
    readOn (src.lfoSync, out.lfoSync);
    readTruncated (src.lfoShape, out.lfoShape);
    readTruncated (src.lfoTarget, out.lfoTarget);
    for (int lane = 0; lane < EngineParams::numLanes; ++lane)
    {
        // Lane LFOs are read through laneLfoRefs rather than snapshotSources; preparePowers is
        // then run on each copy.
        out.laneLfo[lane] = getLaneLfo (lane);
        out.laneLfo[lane].preparePowers();
    }
    read (src.hitFrom, out.hitFrom);
    read (src.hitTo, out.hitTo);
    readOn (src.hitSync, out.hitSync);
    read (src.swing, out.swing);
    readTruncated (src.swingGrid, out.swingGrid);
    read (src.glitch, out.glitch);
    readFromTable (src.tapeStop, out.tapeStopBeats, choices::tapeStopBeats);
    for (int row = 0; row < EngineParams::numChopRows; ++row)
        readOn (src.chopRow[row], out.chopRowOn[row]);
    readTruncated (src.endFill, out.endFill);
    readTruncated (src.revType, out.revType);
    read (src.revSize, out.revSize);
    read (src.revTone, out.revTone);
    read (src.revPre, out.revPre);
    readTruncated (src.echoType, out.echoType);
    readTruncated (src.echoTime, out.echoTime);
    read (src.echoFb, out.echoFb);
    read (src.echoTone, out.echoTone);
    read (src.echoHp, out.echoHp);
    read (src.echoLp, out.echoLp);
    read (src.bandLow, out.bandLow);
    read (src.bandHigh, out.bandHigh);
    for (int band = 0; band < EngineParams::numBands; ++band)
    {
        readOn (src.revBand[band], out.revBand[band]);
        readOn (src.echoBand[band], out.echoBand[band]);
        readOn (src.widthBand[band], out.widthBand[band]);
    }
    // The envelope times are stored in milliseconds and given to the engine in seconds; sustain is
    // passed through as it is.
    readSeconds (src.gateA, out.gateAttack);
    readSeconds (src.gateD, out.gateDecay);
    read (src.gateS, out.gateSustain);
    readSeconds (src.gateR, out.gateRelease);
    read (src.gateMix, out.gateMix);
    readOn (src.compOn, out.compOn);
    readOn (src.limOn, out.limOn);
    read (src.compThresh, out.compThresh);
    read (src.compRatio, out.compRatio);
    read (src.ceiling, out.ceiling);
    read (src.transition, out.transition);

    for (int t = 0; t < EngineParams::numBomberTargets; ++t)
    {
        readOn (src.bomber[t].on, out.bomber[t].on);
        read (src.bomber[t].lo, out.bomber[t].lo);
        read (src.bomber[t].hi, out.bomber[t].hi);
    }

    for (int k = 0; k < EngineParams::numModLfos; ++k)
    {
        const auto& from = src.mod[k];
        auto& to = out.mod[k];
        readOn (from.on, to.on);
        readOn (from.sync, to.sync);
        readTruncated (from.shape, to.shape);
        readTruncated (from.target, to.target);
        read (from.rate, to.rate);
        read (from.depth, to.depth);
    }
}

void LofterisAudioProcessor::snapshotLanes (LaneCurves& out, int first, int last) const
{
    for (int lane = 0; lane < numLanes; ++lane)
    {
        // Lane 0 always counts as custom, whatever laneCustom holds.
        out.custom[lane] = lane == 0 || laneCustom[lane].load();
        out.enabled[lane] = laneOn[lane].isOn();
        // Copies only points first to last inclusive. Relaxed loads give each point atomically,
        // but points may come from different moments of an edit.
        for (int i = first; i <= last; ++i)
            out.values[lane][i] = lanes[lane][i].load (std::memory_order_relaxed);
    }

    // Switches and the master flag are copied whatever the range, so a partial copy still
    // refreshes them.
    out.masterOn = masterOn.isOn();
}

void LofterisAudioProcessor::snapshotLanes (LaneCurves& out) const
{
    // The full copy covers every lane point and adds the sidechain shapes, which the ranged copy
    // leaves alone.
    snapshotLanes (out, 0, laneSize - 1);

    for (int shape = 0; shape < LaneCurves::numSidechainShapes; ++shape)
        for (int i = 0; i < LaneCurves::sidechainShapeSize; ++i)
            out.sidechainShapes[shape][i] = sidechainShapes[shape][i].load (std::memory_order_relaxed);
}

LaneCurves LofterisAudioProcessor::laneCurves() const
{
    LaneCurves curves;
    snapshotLanes (curves);
    return curves;
}

LaneLfo LofterisAudioProcessor::getLaneLfo (int lane) const
{
    // Out-of-range lane numbers are clamped to the first or last lane.
    const auto& refs = laneLfoRefs[juce::jlimit (0, numLanes - 1, lane)];

    LaneLfo lfo;
    lfo.on = refs[lfoOnField].isOn();
    lfo.sync = refs[lfoSyncField].isOn();
    // The shape choice is stored as a float, so it is rounded half-to-even to an index.
    lfo.shape = roundedHalfEven (refs[lfoShapeField].value());
    lfo.rate = refs[lfoRateField].value();
    lfo.depth = refs[lfoDepthField].value();
    lfo.ramp = refs[lfoRampField].isOn();
    lfo.rateTo = refs[lfoToField].value();
    lfo.curve = refs[lfoCurveField].value();
    return lfo;
}

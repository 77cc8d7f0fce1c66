/*
 * Builds the stored state as XML: a copy of the parameter tree, then attributes for the lanes,
 * patterns, lane LFOs, sequence, melody, sidechain shapes, slots and indices. stateXml writes two
 * forms. The undo form drops the transport parameters and stops before the preset, theme and lock
 * attributes. The full form keeps them. getStateInformation adds the MIDI map to the full form and
 * stores it as binary. The list texts come from the TextCodecs writers.
 */
#include "processor/LofterisAudioProcessor.h"

#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "processor/TextCodecs.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace
{
// The undo form removes these parameter children, so moving them never makes two undo texts
// differ.
constexpr const char* transportParameterIds[] = { "build", "preview", "midiOnly", "tempo" };

// Fixed notation with four decimals, sign kept, whatever the locale.
juce::String fourDecimals (float value)
{
    std::array<char, 64> buffer {};
    // A value that is not finite is written as "0.0000". The largest float has 39 integer digits,
    // so sign, point and four decimals fit in 64 characters; -0.5f gives "-0.5000".
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(),
                                       std::isfinite (value) ? (double) value : 0.0, std::chars_format::fixed, 4);
    return juce::String (buffer.data(), (size_t) (result.ptr - buffer.data()));
}

juce::String flag (bool on)
{
    return on ? "1" : "0";
}

bool isTransportParameter (const juce::XmlElement& child)
{
    const auto id = child.getStringAttribute ("id");
    return std::any_of (std::begin (transportParameterIds), std::end (transportParameterIds),
                        [&] (const char* transport) { return id == transport; });
}

// "key:on:sync:shape:rate:depth", and ":1:rateTo" while the rate glides. The curve is not kept
// here: the parameters hold it, and the Chop lane's goes in an attribute of its own.
juce::String laneLfoEntry (const LofterisAudioProcessor& p, int lane)
{
    const auto lfo = p.getLaneLfo (lane);
    // The shape goes in as an integer and the booleans as "1"/"0", giving six ":" fields such as
    // key:1:0:2:0.2500:1.0000.
    auto entry = choices::laneKey (lane) + ":" + flag (lfo.on) + ":" + flag (lfo.sync) + ":" + juce::String (lfo.shape)
                 + ":" + fourDecimals (lfo.rate) + ":" + fourDecimals (lfo.depth);
    // Without a ramp nothing follows, so the entry keeps exactly six fields, and the reader's
    // optional ":ramp:rateTo" pair only appears while the rate glides.
    if (lfo.ramp)
        entry << ":1:" << fourDecimals (lfo.rateTo);
    return entry;
}

void writeLanes (const LofterisAudioProcessor& p, juce::XmlElement& state)
{
    for (int lane = 0; lane < LofterisAudioProcessor::numLanes; ++lane)
    {
        const auto key = choices::laneKey (lane);
        // Each lane is written as laneSize values with three decimals each, joined by ",".
        state.setAttribute ("lane_" + key, floatListText ([&] (int i) { return p.lanes[lane][i].load(); },
                                                          LofterisAudioProcessor::laneSize));
        // The build lane always plays its drawn values.
        state.setAttribute ("custom_" + key, flag (lane == 0 || p.laneCustom[lane].load()));
        state.setAttribute ("on_" + key, flag (p.laneOn[lane].isOn()));
    }
}

void writePatterns (const LofterisAudioProcessor& p, juce::XmlElement& state)
{
    // With no custom hits record, no "hits" attribute is written at all. Otherwise the text is
    // "pattern;bars;" followed by the hit list.
    if (const auto hits = p.hits)
        state.setAttribute ("hits", juce::String (hits->pattern) + ";" + juce::String (hits->bars) + ";"
                                        + hitsText (hits->hits));
    if (const auto chops = p.chops)
        state.setAttribute ("chops", chopPatternText (*chops));
}

juce::String midiMapText (const LofterisAudioProcessor& p)
{
    const auto& list = p.getParameters();
    juce::StringArray tokens;
    // Each CC whose mapped index falls inside the parameter list becomes "cc:paramID", joined by
    // ";". For example, CC 7 mapped to the parameter with id "tempo" gives "7:tempo". Out-of-range
    // indices are skipped.
    for (int cc = 0; cc < numCcs; ++cc)
    {
        const int index = p.ccMap[cc].load();
        if (! juce::isPositiveAndBelow (index, list.size()))
            continue;
        // Only parameters that carry an id can be named; a mapped parameter without one is left
        // out.
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (list.getUnchecked (index)))
            tokens.add (juce::String (cc) + ":" + withId->paramID);
    }
    return tokens.joinIntoString (";");
}
} // namespace

std::unique_ptr<juce::XmlElement> LofterisAudioProcessor::stateXml (bool undoForm) const
{
    // Copying flushes pending parameter values into the tree: that changes no value, so the
    // writer stays a reader of the model. The copy holds the controller moves not yet announced
    // as well, so the state holds every value the render already uses, whichever thread asks.
    auto state = const_cast<ControllerMoves&> (controllerMoves)
                     .copyStateXml (const_cast<juce::AudioProcessorValueTreeState&> (parameters));

    // The loop walks backwards so that removing a child never shifts the indices still to be
    // visited.
    if (undoForm)
        for (int i = state->getNumChildElements(); --i >= 0;)
            if (const auto* child = state->getChildElement (i); isTransportParameter (*child))
                state->removeChildElement (state->getChildElement (i), true);

    state->setAttribute ("offsetModel", 2);
    state->setAttribute ("laneModel", 6);
    writeLanes (*this, *state);
    state->setAttribute ("master", flag (masterOn.isOn()));
    writePatterns (*this, *state);

    juce::StringArray lfoEntries;
    for (int lane = 0; lane < numLanes; ++lane)
        lfoEntries.add (laneLfoEntry (*this, lane));
    // One entry per lane, in lane order, joined by ",", in the form the reader splits back.
    state->setAttribute ("laneLfos", lfoEntries.joinIntoString (","));
    // The Chop lane's curve is written only when it is nonzero, so a flat curve leaves no
    // attribute.
    if (const float curve = getLaneLfo (laneIndex::glitch).curve; curve != 0.0f)
        state->setAttribute (chopLfoCurveAttribute, fourDecimals (curve));

    // Sequence steps are cast to float and written with three decimals like the other lists.
    state->setAttribute ("seq", floatListText ([this] (int i) { return (float) seqSteps[i].load(); }, numSeqSteps));
    state->setAttribute ("seqPattern", seqPatternIndex);
    // The melody attribute is written only while a melody record exists.
    if (const auto melody = notes)
        state->setAttribute ("notes", notesText (*melody));
    state->setAttribute ("midiMelody", melodyIndex);

    // Each sidechain band gets an attribute of its own: "sc0", "sc1" and so on.
    for (int band = 0; band < LaneCurves::numSidechainShapes; ++band)
        state->setAttribute ("sc" + juce::String (band),
                             floatListText ([this, band] (int i) { return sidechainShapes[band][i].load(); },
                                            LaneCurves::sidechainShapeSize));

    state->setAttribute ("shaper", shaperPresetIndex);
    // References are written as held, including ones whose file or sound did not load.
    for (int slot = 0; slot < numSlots; ++slot)
        state->setAttribute ("slot" + juce::String (slot), slotRefs[slot]);
    state->setAttribute ("slots", slotCount);
    state->setAttribute ("shape", buildShape);

    // The undo form ends here, so preset, names, theme, locks and the MIDI map never count as an
    // edit.
    if (undoForm)
        return state;

    // Bit g is set when lock group g is on; groups 0 and 2 locked give 5.
    int lockBits = 0;
    for (int group = 0; group < numLockGroups; ++group)
        lockBits |= locks[group] ? 1 << group : 0;

    state->setAttribute ("preset", currentPreset);
    state->setAttribute ("presetName", storedPresetName());
    state->setAttribute ("presetCategory", storedPresetCategory());
    state->setAttribute ("theme", themeIndex);
    state->setAttribute ("locks", lockBits);
    return state;
}

void LofterisAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = stateXml (false);
    // The MIDI map is added only when at least one CC maps to a named parameter.
    if (const auto map = midiMapText (*this); map.isNotEmpty())
        state->setAttribute ("midiMap", map);

    copyXmlToBinary (*state, destData);
}

/*
 * Loads a factory preset into the processor. A factory entry's source is its table index.
 * loadFactoryPreset first looks for an embedded preset file named after the entry's category and
 * name, and applies it through the state loader while keeping the transport and output parameters.
 * Without such a file, applyFactoryPreset runs the conversion chain and pushes the settings,
 * lanes, LFOs, sidechain shapes, sound and chop pattern into the processor. factoryChopSeed gives
 * each table position its own chop seed.
 */
#include "content/FactoryPresetConversion.h"
#include "content/FactoryPresets.h"
#include "engine/ChopPatterns.h"
#include "processor/GuardedXml.h"
#include "processor/LaneStore.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/StateReader.h"

#include <BinaryData.h>

#include <cstdint>
#include <memory>

namespace
{
constexpr const char* presetExtension = ".trvpreset";
// This index into locks selects the switch that keeps the first sound slot from being replaced
// when a preset loads.
constexpr int soundsLock = 2;
// This is the highest shaper id for which a load switches the sidechain on.
constexpr int maxShaperPreset = 21;
constexpr int numChopRows = 5;
// These bar counts match the conversion's length table and are read with the same clamp.
constexpr int lengthBars[] = { 1, 2, 4, 8, 16, 32 };
constexpr const char* bomberTargets[] = { "pitch", "hp", "lp", "reverb", "delay", "gate", "width", "glitch" };

// The settings an embedded preset file does not bring: the transport, the host-facing
// controls and the output stage stay as the user set them.
constexpr const char* keptByEmbeddedPreset[] = { "trigMode", "trigThresh", "offset", "macroMode", "preview",
                                                 "midiOnly", "tempo", "input", "fxMode", "startBar",
                                                 "buildOn", "out", "build", "limOn", "ceiling" };

float flag (bool on) { return on ? 1.0f : 0.0f; }

// The embedded preset file that stands in for a factory entry, by its original file name.
std::unique_ptr<juce::XmlElement> embeddedPresetFor (const FactoryPreset& preset)
{
    // For example, category "Risers" and name "Sky Lift" look for "Risers - Sky Lift.trvpreset".
    // Only the first resource whose original file name matches is tried.
    const auto wanted = juce::String (preset.category) + " - " + preset.name + presetExtension;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* resource = BinaryData::namedResourceList[i];
        if (wanted != BinaryData::getNamedResourceOriginalFilename (resource))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (resource, size);
        if (data == nullptr || size <= 0)
            return {};
        auto xml = parseGuardedXml (data, (size_t) size, xml_limits::state);
        // A file that parses but is not a state element counts as none, so the table conversion
        // runs instead.
        return xml != nullptr && isStateElement (*xml) ? std::move (xml) : nullptr;
    }
    return {};
}
} // namespace

// For example, index 1 gives 12345 + 2654435761 = 2654448106, which is past the signed range and
// reads as -1640519190; index 0 gives 12345.
int32_t factoryChopSeed (int index)
{
    // Unsigned arithmetic wraps by definition; the signed reading of the result is the seed.
    return (int32_t) (12345u + (uint32_t) index * 2654435761u);
}

bool LofterisAudioProcessor::canLoadFactoryPreset (const PresetEntry& entry) const
{
    return juce::isPositiveAndBelow (entry.source, (int) factoryPresets().size());
}

void LofterisAudioProcessor::loadFactoryPreset (const PresetEntry& entry)
{
    // A source outside the table is ignored.
    if (! canLoadFactoryPreset (entry))
        return;

    if (auto embedded = embeddedPresetFor (factoryPresets()[(size_t) entry.source]))
        applyEmbeddedPreset (*embedded);
    else
        applyFactoryPreset (entry.source);
}

void LofterisAudioProcessor::applyEmbeddedPreset (juce::XmlElement& state)
{
    // Each kept parameter's current value is written over every child with that id, so applying
    // the file leaves the parameter where the user had it. First, the normalised value is clamped,
    // turned into plain units and snapped to a legal step.
    for (const auto* id : keptByEmbeddedPreset)
    {
        const auto* param = parameters.getParameter (id);
        if (param == nullptr)
            continue;

        const auto plain = param->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, param->getValue()));
        const auto value = juce::String ((double) param->getNormalisableRange().snapToLegalValue (plain));
        for (auto* child : state.getChildIterator())
            if (child->getStringAttribute ("id") == id)
                child->setAttribute ("value", value);
    }
    // The offset just written is already in today's item order.
    state.setAttribute ("offsetModel", "2");
    // With the sounds lock on and a sample in slot 0, the file's slot reference is replaced by the
    // current one.
    if (locks[soundsLock] && slotSamples[0] != nullptr)
        state.setAttribute ("slot0", slotRefs[0]);

    applyStateXml (state, true);
}

void LofterisAudioProcessor::applyFactoryPreset (int index)
{
    const auto& table = factoryPresets();
    if (! juce::isPositiveAndBelow (index, (int) table.size()))
        return;

    const auto& p = table[(size_t) index];
    // One pass of the conversion chain gives both the settings and the lanes.
    auto block = std::make_unique<LaneCurves>();
    auto ep = presetToSettings (p);
    renderPresetLanes (p, *block);
    finaliseLaneCurves (ep, *block);
    bakeBuildIntoLanes (ep, *block);

    // Pattern, length, drop gap, end fill and tape stop are set from the preset's raw ids, not
    // from the converted bars or beats.
    setParam ("pattern", (float) p.pattern);
    setParam ("length", (float) p.length);
    setParam ("pitch", ep.bendRange);
    setParam ("glide", flag (ep.glide));
    setParam ("hp", ep.hp);
    setParam ("lp", ep.lp);
    setParam ("reverb", ep.reverb);
    setParam ("delay", ep.delay);
    setParam ("volStart", ep.volStart);
    setParam ("gate", ep.gate);
    setParam ("width", ep.width);
    setParam ("pan", ep.pan);
    setParam ("dropGap", p.dropGapOn ? (float) p.dropGap : 0.0f);
    setParam ("endFill", (float) p.endFill);
    // Every chop row starts at 1.
    for (int row = 0; row < numChopRows; ++row)
        setParam ("chopRow" + juce::String (row), 1.0f);
    setParam ("lfoDepth", ep.lfoDepth);
    setParam ("lfoFrom", ep.lfoFrom);
    setParam ("lfoTo", ep.lfoTo);
    setParam ("lfoSync", flag (ep.lfoSync));
    setParam ("lfoShape", (float) ep.lfoShape);
    setParam ("lfoTarget", (float) ep.lfoTarget);
    setParam ("glitch", ep.glitch);
    setParam ("tapeStop", (float) p.tapeStop);
    for (int k = 0; k < EngineParams::numBomberTargets; ++k)
    {
        const juce::String target (bomberTargets[k]);
        setParam ("tk_on_" + target, flag (ep.bomber[k].on));
        setParam ("tk_lo_" + target, ep.bomber[k].lo);
        setParam ("tk_hi_" + target, ep.bomber[k].hi);
    }

    for (int lane = 0; lane < numLanes; ++lane)
    {
        // Each lane's flags and all its points are copied from the block. The lane is then marked
        // changed and its point cache invalidated.
        laneCustom[lane].store (block->custom[lane]);
        laneOn[lane].set (flag (block->enabled[lane]));
        for (int i = 0; i < laneSize; ++i)
            lanes[lane][i].store (block->values[lane][i]);
        laneValuesChanged (lane);
        lanePointsValid[lane] = false;
    }
    masterOn.set (flag (block->masterOn));
    buildShape = p.buildShape;

    if (hits != nullptr)
        setHits (nullptr);

    for (int lane = 0; lane < numLanes; ++lane)
        setLaneLfo (lane, ep.laneLfo[lane]);

    setParam ("hitFrom", ep.hitFrom);
    setParam ("hitTo", ep.hitTo);
    setParam ("hitSync", flag (ep.hitSync));

    applySeqPreset (p.seqRow);

    for (const auto* id : { "seqMode", "swing", "widthType", "mod1On", "mod2On", "mod3On" })
        setParam (id, 0.0f);
    setParam ("pitchAmt", 1.0f);

    setParam ("revType", (float) ep.revType);
    setParam ("echoType", (float) ep.echoType);
    setParam ("echoTime", (float) ep.echoTime);
    // The sidechain is on only for shaper ids 0..21. A negative id keeps it off and loads the
    // shapes renderPresetLanes drew, which are those of shaper preset 0.
    setParam ("scOn", flag (p.shaper >= 0 && p.shaper <= maxShaperPreset));

    if (p.shaper < 0)
    {
        for (int band = 0; band < LaneCurves::numSidechainShapes; ++band)
            for (int i = 0; i < LaneCurves::sidechainShapeSize; ++i)
                sidechainShapes[band][i].store (block->sidechainShapes[band][i]);
    }
    else
    {
        applySidechainPreset (p.shaper);
    }

    // With the sounds lock on, the current sample stays in place.
    if (const int sound = categoryHitIndex (p, index); sound >= 0 && ! locks[soundsLock])
        selectBuiltinSample (0, sound);

    // Chop 0 clears the pattern and ends the load here. Otherwise a new pattern is built for the
    // preset's bar count and its table-position seed; for example, length 2 gives 4 bars.
    if (p.chopPreset == 0)
    {
        setChops (nullptr);
        return;
    }
    auto pattern = std::make_shared<lft::ChopPattern>();
    const int bars = lengthBars[juce::jlimit (0, (int) std::size (lengthBars) - 1, (int) p.length)];
    generateChopPattern (p.chopPreset, bars, factoryChopSeed (index), *pattern);
    setChops (std::move (pattern));
}

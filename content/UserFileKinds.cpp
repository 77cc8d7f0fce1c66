/*
 * Saves and loads four kinds of small XML user file on the processor: a lane's line, a pattern, a
 * chop row and the sidechain shapes, each kind in its own sub-folder. A save builds one element
 * from current parameter values and atomic arrays, then hands it to writeUserXml under the typed
 * name. A load reads through readUserXml with the user-file limits and refuses a file lacking
 * every attribute that only its kind writes. It then writes values back through setParam or direct
 * stores, clamping where needed. Pattern and shaper loads finish by resetting an index to -1 and
 * bumping laneParamsVersion.
 */
#include "content/UserFiles.h"

#include "content/SequenceRows.h"
#include "engine/UnitRange.h"
#include "processor/LockGroups.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/StateReader.h"
#include "processor/TextCodecs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

// The four kinds of user file, writer against reader. Readers take any root tag, but a file
// must carry at least one attribute that only its own kind writes: a preset also carries
// "hits", "seq", "chops" and "sc0".."sc2", and must not pass for a pattern, chop rows or a shape.

namespace
{
// One sub-folder name per kind; each save and its matching load use the same one.
constexpr const char* linesFolder = "Lines";
constexpr const char* patternsFolder = "Patterns";
constexpr const char* chopsFolder = "Chops";
constexpr const char* shapesFolder = "Sidechain";

// Loaded sequencer steps are clamped to plus or minus this many semitones.
constexpr int maxSeqSemitones = 24;
// Band count and shape length come from LaneCurves; a loaded shape replaces a band only when it
// has exactly shapeSize values.
constexpr int numBands = LaneCurves::numSidechainShapes;
constexpr int shapeSize = LaneCurves::sidechainShapeSize;

// Fallbacks for a shape file's missing or non-finite depth, cycle length and band edges.
constexpr double defaultDepth = 1.0;
constexpr int defaultCycleLength = 2;
constexpr double defaultBandLow = 150.0;
constexpr double defaultBandHigh = 2500.0;

// Reads the parameter's atomic raw value, or 0 when no parameter has that id, so a missing id
// never stops a save.
float plain (const LofterisAudioProcessor& p, const juce::String& id)
{
    const auto* raw = p.parameters.getRawParameterValue (id);
    return raw != nullptr ? raw->load() : 0.0f;
}

// Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int plainInt (const LofterisAudioProcessor& p, const juce::String& id)
{
    return (int) std::lround (plain (p, id));
}

// True when at least one listed attribute is present; each loader uses it to refuse a file of
// another kind.
bool holdsAny (const juce::XmlElement& xml, std::initializer_list<const char*> attributes)
{
    return std::any_of (attributes.begin(), attributes.end(), [&] (const char* a) { return xml.hasAttribute (a); });
}

// A number that is not finite ("nan", "inf") reads as the attribute's fallback, like a missing one.
double numberAttribute (const juce::XmlElement& xml, const juce::String& name, double fallback)
{
    if (! xml.hasAttribute (name))
        return fallback;
    const double value = xml.getStringAttribute (name).getDoubleValue();
    return std::isfinite (value) ? value : fallback;
}

// The text must read as a finite double before readStateInt parses it, so "inf" or "nan" gives the
// fallback just as a missing attribute does.
int intAttribute (const juce::XmlElement& xml, const juce::String& name, int fallback)
{
    if (! xml.hasAttribute (name))
        return fallback;
    const auto text = xml.getStringAttribute (name);
    return std::isfinite (text.getDoubleValue()) ? readStateInt (text) : fallback;
}

// bandKey ("sc", 1) gives "sc1"; saving and loading build the same per-band names this way.
juce::String bandKey (const char* prefix, int band)
{
    return prefix + juce::String (band);
}
} // namespace

//==============================================================================
bool LofterisAudioProcessor::saveLine (int lane, const juce::String& name)
{
    // A lane outside 0..numLanes-1 is refused before anything is written.
    if (! juce::isPositiveAndBelow (lane, numLanes))
        return false;

    juce::XmlElement xml ("TrevantiLine");
    // Holds laneSize values, each an atomic load taken at save time.
    xml.setAttribute ("values", floatListText ([this, lane] (int i) { return lanes[lane][i].load(); }, laneSize));
    return writeUserXml (linesFolder, name, xml);
}

bool LofterisAudioProcessor::loadLine (int lane, const juce::File& file)
{
    if (! juce::isPositiveAndBelow (lane, numLanes))
        return false;

    const auto xml = readUserXml (file, xml_limits::userFile);
    if (xml == nullptr || ! xml->hasAttribute ("values"))
        return false;

    const auto values = parseFloatList (xml->getStringAttribute ("values"));
    const auto count = values.size();
    // An empty or one-value list is refused here, before enableLane, so a rejected file leaves the
    // lane exactly as it was.
    if (count < 2)
        return false;

    // Example of the index mapping below: with 4 values and a lane of 8, step 5 reads
    // values[4*5/8] = values[2], and the last step reads values[3].
    enableLane (lane);
    // Nearest lower value, so a line of any length fits the lane; each write clamps the value,
    // tells the audio callback and lets go of the lane's points and shape.
    for (int i = 0; i < laneSize; ++i)
        setLaneValue (lane, i, values[std::min (count * (std::size_t) i / laneSize, count - 1)]);
    lanePoints[lane].clear();
    return true;
}

//==============================================================================
bool LofterisAudioProcessor::savePattern (const juce::String& name)
{
    juce::XmlElement xml ("TrevantiPattern");
    // Integer parameters are stored rounded; seqOn is stored as 1 or 0 around a 0.5 threshold.
    xml.setAttribute ("pattern", plainInt (*this, "pattern"));
    xml.setAttribute ("length", plainInt (*this, "length"));
    xml.setAttribute ("hits", hitsText (currentHitEvents()));
    xml.setAttribute ("seqOn", plain (*this, "seqOn") > 0.5f ? 1 : 0);
    xml.setAttribute ("seq", floatListText ([this] (int i) { return (float) seqSteps[i].load(); }, numSeqSteps));
    return writeUserXml (patternsFolder, name, xml);
}

bool LofterisAudioProcessor::loadPattern (const juce::File& file)
{
    const auto xml = readUserXml (file, xml_limits::userFile);
    // Presets also carry "hits" and "seq", so only "pattern", "length" or "seqOn" make a file
    // count as a pattern.
    if (xml == nullptr || ! holdsAny (*xml, { "pattern", "length", "seqOn" }))
        return false;

    // A missing pattern attribute sets pattern 0.
    setParam ("pattern", (float) intAttribute (*xml, "pattern", 0));
    // While the length lock group is locked the file's length is ignored; otherwise a missing
    // length keeps the current value.
    if (! locks[lockGroup::length])
        setParam ("length", (float) intAttribute (*xml, "length", plainInt (*this, "length")));

    setHitEvents (parseHits (xml->getStringAttribute ("hits")));

    const auto steps = parseFloatList (xml->getStringAttribute ("seq"));
    // Only as many steps as the file holds are written: steps past its end keep their values and
    // extra file values are ignored.
    for (int i = 0; i < numSeqSteps && i < (int) steps.size(); ++i)
    {
        // Example: 30.0 becomes 24, and -3.5 then rounds to -4 as the nearer even value.
        const auto step = std::clamp (steps[(size_t) i], (float) -maxSeqSemitones, (float) maxSeqSemitones);
        seqSteps[i].store ((int) std::nearbyint (step));  // ties to even
    }
    seqPatternIndex = -1;

    setParam ("seqOn", readStateBool (*xml, "seqOn", false) ? 1.0f : 0.0f);
    // Bumped last, after every value of the load has been written.
    ++laneParamsVersion;
    return true;
}

//==============================================================================
bool LofterisAudioProcessor::saveChops (const juce::String& name)
{
    // Copied once into a local, so the null check and chopPatternText use the same pattern.
    const auto pattern = chops;
    if (pattern == nullptr)
        return false;

    juce::XmlElement xml ("TrevantiChops");
    xml.setAttribute ("chops", chopPatternText (*pattern));
    xml.setAttribute ("tapeStop", plainInt (*this, "tapeStop"));
    return writeUserXml (chopsFolder, name, xml);
}

bool LofterisAudioProcessor::loadChops (const juce::File& file)
{
    const auto xml = readUserXml (file, xml_limits::userFile);
    // Presets also carry "chops", so "tapeStop" is the only attribute that marks a chop file.
    if (xml == nullptr || ! holdsAny (*xml, { "tapeStop" }))
        return false;

    // Chop text that does not parse refuses the whole file before tapeStop or the cells change.
    const auto pattern = parseChopPattern (xml->getStringAttribute ("chops"));
    if (pattern == nullptr)
        return false;

    setChopCells (pattern->steps);
    setParam ("tapeStop", (float) intAttribute (*xml, "tapeStop", 0));
    return true;
}

//==============================================================================
bool LofterisAudioProcessor::saveShaper (const juce::String& name)
{
    juce::XmlElement xml ("TrevantiShape");
    for (int band = 0; band < numBands; ++band)
    {
        // Each band gets its own "sc<n>" shape list and "depth<n>" value.
        xml.setAttribute (bandKey ("sc", band),
                          floatListText ([this, band] (int i) { return sidechainShapes[band][i].load(); }, shapeSize));
        xml.setAttribute (bandKey ("depth", band), (double) plain (*this, bandKey ("scDepth", band)));
    }
    xml.setAttribute ("multi", plain (*this, "scMulti") > 0.5f ? 1 : 0);
    xml.setAttribute ("len", plainInt (*this, "scLen"));
    xml.setAttribute ("low", (double) plain (*this, "bandLow"));
    xml.setAttribute ("high", (double) plain (*this, "bandHigh"));
    return writeUserXml (shapesFolder, name, xml);
}

bool LofterisAudioProcessor::loadShaper (const juce::File& file)
{
    const auto xml = readUserXml (file, xml_limits::userFile);
    // "sc0".."sc2" also appear in presets, so only the depth, multi, len, low and high attributes
    // mark a shape file.
    if (xml == nullptr || ! holdsAny (*xml, { "depth0", "depth1", "depth2", "multi", "len", "low", "high" }))
        return false;

    for (int band = 0; band < numBands; ++band)
    {
        // Only a whole shape replaces the band's; its depth is taken either way.
        if (const auto values = parseFloatList (xml->getStringAttribute (bandKey ("sc", band))); (int) values.size() == shapeSize)
            for (int i = 0; i < shapeSize; ++i)
                sidechainShapes[band][i].store (clampUnit (values[(size_t) i]));

        // A missing or non-finite depth sets the band's depth to 1.0, even when the band's shape
        // was left unchanged.
        setParam (bandKey ("scDepth", band), (float) numberAttribute (*xml, bandKey ("depth", band), defaultDepth));
    }

    // A loaded shape always switches the sidechain on.
    setParam ("scOn", 1.0f);
    setParam ("scMulti", readStateBool (*xml, "multi", false) ? 1.0f : 0.0f);
    // A missing or non-finite len gives a cycle length of 2.
    setParam ("scLen", (float) intAttribute (*xml, "len", defaultCycleLength));
    setParam ("bandLow", (float) numberAttribute (*xml, "low", defaultBandLow));
    setParam ("bandHigh", (float) numberAttribute (*xml, "high", defaultBandHigh));

    shaperPresetIndex = -1;
    ++laneParamsVersion;
    return true;
}

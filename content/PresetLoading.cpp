/*
 * Resets, loads, steps through, picks at random and saves presets. Before anything changes,
 * loadPreset checks the entry can be loaded: a user file must read as XML with the state root, and
 * a factory entry must pass canLoadFactoryPreset. It then snapshots the state, applies Init, the
 * user state or the factory preset, restores locked sections from the snapshot, marks the state
 * clean and bumps `stateVersion`. resetToInit sets unkept parameters to their defaults, then
 * forces the listed switches off and resets lanes, shapes, hits, the sequencer and chops.
 * saveUserPreset writes the state under cleaned names, rebuilds the list and selects the saved
 * file.
 */
#include "content/UserFileNames.h"
#include "content/UserFiles.h"
#include "content/UserFolders.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace
{
constexpr const char* presetExtension = ".trvpreset";
constexpr const char* stateRootTag = "Lofteris";  // the host chunk's root, which preset files share
constexpr const char* userCategory = "User";
// The one lane that Init leaves unmarked as custom.
constexpr int chopLane = 12;
// Upper bound on random draws per pick.
constexpr int randomDraws = 50;
constexpr int ratePattern = 24;  // the pattern that follows the hit-rate lane

// What a preset load leaves alone: the transport and host-facing settings, the build length
// and the settings of every slot.
juce::StringArray initKeepIds()
{
    juce::StringArray ids { "trigMode", "trigThresh", "offset", "macroMode", "preview", "midiOnly", "tempo", "input",
                            "fxMode", "startBar", "buildOn", "out", "build", "length", "limOn", "ceiling" };
    // Ten ids per slot are added to the 16 global ones, so N slots keep 16 + 10 × N ids.
    for (int slot = 0; slot < LofterisAudioProcessor::numSlots; ++slot)
        for (const auto* name : { "Start", "Length", "Rev", "Level", "Pitch", "Mode", "Att", "Rel", "Dec", "Loop" })
            ids.add (slotParamId (slot, name));
    return ids;
}

// Each lane's value in a fresh Init build.
constexpr std::array<float, LaneCurves::numLanes> initLaneValues {
    1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f / 3.0f, 1.0f, 2.0f / 9.0f, 0.0f
};

// Each gets the "tk_on_" prefix when reset, for example "tk_on_pitch".
constexpr const char* bomberTargets[] = { "pitch", "hp", "lp", "reverb", "delay", "gate", "width", "glitch" };
} // namespace

juce::StringArray LofterisAudioProcessor::presetCategories() const
{
    juce::StringArray categories;
    // Categories are listed in order of first appearance, and Init's category is skipped.
    for (const auto& entry : presets)
        if (entry.source != PresetEntry::initSource && ! categories.contains (entry.category))
            categories.add (entry.category);
    // "User" is listed even when no user preset exists.
    if (! categories.contains (userCategory))
        categories.add (userCategory);
    return categories;
}

void LofterisAudioProcessor::resetToInit()
{
    const auto keep = initKeepIds();
    for (auto* param : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param); ranged != nullptr && ! keep.contains (ranged->paramID))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());

    // Forced to 0 after the defaults, so these end off whatever their default is.
    for (const auto* id : { "transition", "compOn", "scOn", "masterOn", "dropGap", "tapeStop", "endFill", "lfoDepth",
                            "glitch", "seqOn", "mod1On", "mod2On", "mod3On" })
        setParam (id, 0.0f);
    for (const auto* target : bomberTargets)
        setParam (juce::String ("tk_on_") + target, 0.0f);
    setParam ("pattern", (float) ratePattern);

    for (int lane = 0; lane < numLanes; ++lane)
    {
        laneOn[lane].set (0.0f);
        // Every lane except the chop lane is marked custom.
        laneCustom[lane].store (lane != chopLane);
        for (auto& value : lanes[lane])
            value.store (initLaneValues[(size_t) lane]);
        // Values are stored before the change is announced, so listeners see the Init values.
        laneValuesChanged (lane);
        lanePointsValid[lane] = false;
        setLaneLfo (lane, LaneLfo {}); // bumps laneParamsVersion
    }
    masterOn.set (0.0f);
    buildShape = -1;

    for (auto& curve : sidechainShapes)
        for (auto& value : curve)
            value.store (1.0f);

    if (hits != nullptr)
        setHits (nullptr);
    applySeqPreset (0);
    setChops (nullptr);
}

bool LofterisAudioProcessor::loadPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) presets.size()))
        return false;

    const auto& entry = presets[(size_t) index];
    std::unique_ptr<juce::XmlElement> userState;
    if (entry.source == PresetEntry::userSource)
    {
        // A preset file that cannot be read as a state (gone, not a regular file, too large,
        // not XML, another root) is refused before anything changes, so unsaved edits keep
        // their dirty mark.
        userState = readUserXml (entry.file, xml_limits::state);
        // The root tag is matched ignoring case.
        if (userState == nullptr || ! userState->getTagName().equalsIgnoreCase (stateRootTag))
            return false;
    }
    else if (entry.source != PresetEntry::initSource && ! canLoadFactoryPreset (entry))
    {
        return false;
    }

    // Taken before any change, so locked sections can be restored from the earlier state.
    const auto before = stateXml (false);
    if (entry.source == PresetEntry::initSource)
        resetToInit();
    else if (userState != nullptr)
        applyStateXml (*userState, true);
    else
        loadFactoryPreset (entry);

    // Set before restoring locks and marking clean, so both act on the new selection.
    currentPreset = index;
    applyLockedSections (*before);
    markClean();
    ++stateVersion;
    return true;
}

void LofterisAudioProcessor::stepPreset (int delta)
{
    const int n = (int) presets.size();
    // Wraps around the list: with n = 10, stepping +1 from 9 gives (10 + 9 + 1) % 10 = 0, and −1
    // from 0 gives 9. `delta % n` folds large steps, so −23 acts as −3.
    if (n > 0)
        loadPreset ((n + currentPreset + delta % n) % n);
}

void LofterisAudioProcessor::loadRandomPreset()
{
    const int n = (int) presets.size();
    if (n <= 0)
        return;

    juce::Random random;
    random.setSeedRandomly();
    // Starting from the current index fails the test at once, so at least one draw is made.
    // Drawing stops at the first index that is neither current nor Init.
    int candidate = currentPreset;
    const auto unwanted = [&] (int c)
    { return c == currentPreset || ! juce::isPositiveAndBelow (c, n) || presets[(size_t) c].source == PresetEntry::initSource; };
    for (int draw = 0; draw < randomDraws && unwanted (candidate); ++draw)
        candidate = random.nextInt (n);
    loadPreset (candidate);
}

bool LofterisAudioProcessor::saveUserPreset (const juce::String& name, const juce::String& category)
{
    // A name that cleans to nothing refuses the save before any folder is created.
    const auto cleanName = cleanUserFileName (name, presetExtension);
    if (cleanName.isEmpty())
        return false;

    // A category that cleans to nothing (or to "." and "..") or to "User" is the Presets folder
    // itself, so no category text can lead outside it.
    const auto cleanCategory = cleanUserFileName (category);
    const bool inRoot = cleanCategory.isEmpty() || cleanCategory == userCategory;
    auto folder = userFolder ("Presets");
    if (! inRoot)
        folder = folder.getChildFile (cleanCategory);
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    const auto file = userFileIn (folder, cleanName, presetExtension);
    std::error_code error;
    // symlink_status does not follow a link, so a path that is itself a directory is refused. The
    // error_code overload reports failure without throwing.
    if (file == juce::File()
        || std::filesystem::is_directory (std::filesystem::symlink_status (file.getFullPathName().toStdString(), error)))
        return false;

    auto state = stateXml (false);
    // Theme and locks are removed, so loading the preset does not carry them.
    state->removeAttribute ("theme");
    state->removeAttribute ("locks");
    state->setAttribute ("presetName", cleanName);
    // The category the list will show for the file, so a reload re-selects the same entry.
    state->setAttribute ("presetCategory", inRoot ? juce::String (userCategory) : cleanCategory);
    if (! writeXmlReplacing (file, *state))
        return false;

    rebuildPresetList();
    // Matched by file rather than by name, so the exact file just written is selected.
    for (int i = 0; i < (int) presets.size(); ++i)
        if (presets[(size_t) i].source == PresetEntry::userSource && presets[(size_t) i].file == file)
            currentPreset = i;
    markClean();
    ++stateVersion;
    return true;
}

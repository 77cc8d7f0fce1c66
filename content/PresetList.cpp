/*
 * Builds the preset list and reads back the selected entry. The list always starts with Init, then
 * the factory entries, then user preset files. User files come from the Presets folder itself and
 * from each of its direct subfolders, each folder sorted case-insensitively by path.
 * `currentPreset` indexes this list. A rebuild finds a selected user entry again by its stored
 * name and category, then clamps the index. Each accessor returns the shown or stored text of the
 * selected entry, and falls back to "Init" or "User" when the index is out of range.
 */
#include "content/FactoryPresetEntries.h"
#include "content/UserFileNames.h"
#include "content/UserFolders.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
constexpr const char* presetExtensionPattern = "*.trvpreset";
// Also the category reported when no entry is selected.
constexpr const char* rootCategory = "User";  // the category of the files directly in the presets folder

juce::Array<juce::File> sortedByPath (juce::Array<juce::File> files)
{
    // compareIgnoreCase puts "Presets/alpha" before "Presets/Beta"; a case-sensitive order would
    // put "Beta" first.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

// The file name up to its last dot; the whole name when it has none or starts with it.
juce::String presetNameOf (const juce::File& file)
{
    const auto fileName = file.getFileName();
    const int dot = fileName.lastIndexOfChar ('.');
    // "My Beat.v2.trvpreset" gives "My Beat.v2". ".hidden" has its dot at index 0, so the whole
    // name is kept.
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}

const PresetEntry* selectedEntry (const LofterisAudioProcessor& p)
{
    // Negative or too-large indices give null, which each caller turns into a fallback.
    return juce::isPositiveAndBelow (p.currentPreset, (int) p.presets.size()) ? &p.presets[(size_t) p.currentPreset]
                                                                              : nullptr;
}
} // namespace

void LofterisAudioProcessor::rebuildPresetList()
{
    // A user entry is found again by its own names: shown names may be equal for two files.
    const auto* previous = selectedEntry (*this);
    // Read before `presets.clear()`, which would leave `previous` dangling.
    const bool wasUserEntry = previous != nullptr && previous->source == PresetEntry::userSource;
    const auto previousName = storedPresetName();
    const auto previousCategory = storedPresetCategory();

    presets.clear();
    // Init is always index 0, so the list is never empty and the clamp below has a valid range.
    presets.push_back ({ "INIT", "Init", PresetEntry::initSource, {}, "INIT", "Init" });

    for (const auto& factory : factoryPresetEntries())
        presets.push_back (factory);

    const auto presetFolder = userFolder ("Presets");
    // Files at the root get category "User". Subfolders are scanned one level deep only, with
    // their folder name as the category.
    scanUserPresets (presetFolder, rootCategory);

    for (const auto& sub : sortedByPath (presetFolder.findChildFiles (juce::File::findDirectories, false)))
        scanUserPresets (sub, sub.getFileName());

    // The loop does not stop at a match, so if several entries match, the last one is selected.
    if (wasUserEntry)
        for (int i = 0; i < (int) presets.size(); ++i)
            if (presets[(size_t) i].source == PresetEntry::userSource && presets[(size_t) i].ownName == previousName
                && presets[(size_t) i].ownCategory == previousCategory)
                currentPreset = i;

    // Keeps the index valid when the list has shrunk, or when no user entry matched the old
    // selection.
    currentPreset = juce::jlimit (0, (int) presets.size() - 1, currentPreset);
}

void LofterisAudioProcessor::scanUserPresets (const juce::File& folder, const juce::String& category)
{
    for (const auto& file : sortedByPath (folder.findChildFiles (juce::File::findFiles, false, presetExtensionPattern)))
    {
        const auto name = presetNameOf (file);
        // Only the shown pair goes through displayName; the raw name and folder name are kept as
        // the stored pair for matching.
        presets.push_back ({ displayName (name), displayName (category), PresetEntry::userSource, file, name, category });
    }
}

juce::String LofterisAudioProcessor::currentPresetName() const
{
    const auto* entry = selectedEntry (*this);
    return entry != nullptr ? entry->name : juce::String ("Init");
}

juce::String LofterisAudioProcessor::currentPresetCategory() const
{
    const auto* entry = selectedEntry (*this);
    return entry != nullptr ? entry->category : juce::String (rootCategory);
}

juce::String LofterisAudioProcessor::storedPresetName() const
{
    const auto* entry = selectedEntry (*this);
    return entry != nullptr ? entry->ownName : juce::String ("Init");
}

juce::String LofterisAudioProcessor::storedPresetCategory() const
{
    const auto* entry = selectedEntry (*this);
    return entry != nullptr ? entry->ownCategory : juce::String (rootCategory);
}

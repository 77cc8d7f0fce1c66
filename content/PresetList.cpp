#include "content/FactoryPresetEntries.h"
#include "content/UserFileNames.h"
#include "content/UserFolders.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
constexpr const char* presetExtensionPattern = "*.trvpreset";

juce::Array<juce::File> sortedByPath (juce::Array<juce::File> files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

// The file name up to its last dot (the whole name when it has none or starts with it), as
// it is shown.
juce::String presetNameOf (const juce::File& file)
{
    const auto fileName = file.getFileName();
    const int dot = fileName.lastIndexOfChar ('.');
    return displayName (dot > 0 ? fileName.substring (0, dot) : fileName);
}
} // namespace

void LofterisAudioProcessor::rebuildPresetList()
{
    const bool wasUserEntry = juce::isPositiveAndBelow (currentPreset, (int) presets.size())
                              && presets[(size_t) currentPreset].source == PresetEntry::userSource;
    const auto previousName = currentPresetName();
    const auto previousCategory = currentPresetCategory();

    presets.clear();
    presets.push_back ({ "INIT", "Init", PresetEntry::initSource, {} });

    for (const auto& factory : factoryPresetEntries())
        presets.push_back (factory);

    const auto presetFolder = userFolder ("Presets");
    scanUserPresets (presetFolder, "User");

    for (const auto& sub : sortedByPath (presetFolder.findChildFiles (juce::File::findDirectories, false)))
        scanUserPresets (sub, displayName (sub.getFileName()));

    if (wasUserEntry)
        for (int i = 0; i < (int) presets.size(); ++i)
            if (presets[(size_t) i].source == PresetEntry::userSource && presets[(size_t) i].name == previousName
                && presets[(size_t) i].category == previousCategory)
                currentPreset = i;

    currentPreset = juce::jlimit (0, (int) presets.size() - 1, currentPreset);
}

void LofterisAudioProcessor::scanUserPresets (const juce::File& folder, const juce::String& category)
{
    for (const auto& file : sortedByPath (folder.findChildFiles (juce::File::findFiles, false, presetExtensionPattern)))
        presets.push_back ({ presetNameOf (file), category, PresetEntry::userSource, file });
}

juce::String LofterisAudioProcessor::currentPresetName() const
{
    return juce::isPositiveAndBelow (currentPreset, (int) presets.size()) ? presets[(size_t) currentPreset].name
                                                                          : juce::String ("Init");
}

juce::String LofterisAudioProcessor::currentPresetCategory() const
{
    return juce::isPositiveAndBelow (currentPreset, (int) presets.size()) ? presets[(size_t) currentPreset].category
                                                                          : juce::String ("User");
}

/*
 * Lists the factory presets as preset entries whose source is the table position, the index that
 * factory loading checks and reads.
 */
#include "content/FactoryPresetEntries.h"

#include "content/FactoryPresets.h"

std::vector<PresetEntry> factoryPresetEntries()
{
    std::vector<PresetEntry> entries;
    entries.reserve (factoryPresets().size());
    for (const auto& preset : factoryPresets())
        entries.push_back ({ preset.name, preset.category, (int) entries.size(), {}, preset.name, preset.category });
    return entries;
}

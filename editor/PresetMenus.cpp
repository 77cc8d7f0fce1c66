/*
 * Builds and answers the preset bar's two popup menus: the preset list and the lock-group menu.
 * showList rebuilds the processor's preset list, builds the menu from it and hands the chosen id
 * to handlePresetMenu. showLocks does the same with buildLocksMenu and handleLocksMenu. Preset
 * item ids are entry index + 1 and stay clear of the fixed action ids from 100000 up, while lock
 * ids are group index + 1 with unlock-all at 100. Both menus read the processor's presets,
 * currentPreset and locks, and the handlers write back to them.
 */
#include "editor/PresetBar.h"

#include "content/FactoryPresets.h"
#include "content/UserFolders.h"
#include "editor/Reveal.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
// The action ids sit far above any entry index + 1, so they cannot collide with a preset item
// while the list holds fewer than 100000 entries. noneYetItem is a disabled placeholder, and
// handlePresetMenu ignores it because it is not above zero.
enum PresetMenuItem
{
    noneYetItem = -1,
    savePresetItem = 100000,
    openFolderItem = 100001,
    rescanItem = 100002
};

// Unlock-all sits above the toggle ids 1..numLockGroups. buildLocksMenu reads lockNames by group
// index, so the array needs one name for each lock group.
constexpr int unlockAllItem = 100;
constexpr const char* lockNames[] = { "Length", "Pattern + sequence", "Sounds (one-shots)", "Chops + tape stop",
                                      "Sidechain", "Reverb / echo / dynamics" };

// Classic entries show the bare name, and others get their bar count. When source is not a factory
// index, length falls back to 3, which reads as "8 bar". For example, a length of 4 picks
// barCounts[4] and gives "Name   (16 bar)". Lengths outside 0..5 are clamped.
juce::String factoryItemText (const PresetEntry& entry)
{
    if (entry.category == "Classic")
        return entry.name;
    static constexpr int barCounts[] = { 1, 2, 4, 8, 16, 32 };
    const auto& factory = factoryPresets();
    const int length = juce::isPositiveAndBelow (entry.source, (int) factory.size()) ? factory[(size_t) entry.source].length : 3;
    return entry.name + "   (" + juce::String (barCounts[juce::jlimit (0, 5, length)]) + " bar)";
}
} // namespace

juce::PopupMenu PresetBar::buildPresetMenu() const
{
    const auto& presets = processor.presets;
    const int current = processor.currentPreset;
    const int n = (int) presets.size();
    // Both values are guarded by the same range check, so with no current preset no submenu gets
    // the current tick, even one whose category name is empty.
    const auto currentCategory = juce::isPositiveAndBelow (current, n) ? presets[(size_t) current].category : juce::String();
    const bool hasCurrent = juce::isPositiveAndBelow (current, n);

    // A category counts as factory when any entry with source >= 0 has it, kept in first-seen
    // order. User entries in such a category go into that submenu under MINE, so only the others
    // make up user-only categories.
    juce::StringArray factoryCategories, userOnlyCategories;
    for (const auto& entry : presets)
        if (entry.source >= 0)
            factoryCategories.addIfNotAlreadyThere (entry.category);
    for (const auto& entry : presets)
        if (entry.source == PresetEntry::userSource && ! factoryCategories.contains (entry.category))
            userOnlyCategories.addIfNotAlreadyThere (entry.category);

    // The category's entries of one kind; the item id is the entry's index + 1.
    const auto addEntries = [&] (juce::PopupMenu& menu, const juce::String& category, bool factory)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto& entry = presets[(size_t) i];
            // Entries whose source is neither >= 0 nor userSource, such as the init entry, match
            // neither kind and are listed only at the top.
            const bool kindMatches = factory ? entry.source >= 0 : entry.source == PresetEntry::userSource;
            if (kindMatches && entry.category == category)
                menu.addItem (i + 1, factory ? factoryItemText (entry) : entry.name, true, i == current);
        }
    };
    const auto hasUserEntries = [&] (const juce::String& category)
    {
        return std::any_of (presets.begin(), presets.end(), [&] (const PresetEntry& e)
                            { return e.source == PresetEntry::userSource && e.category == category; });
    };

    juce::PopupMenu menu;
    for (int i = 0; i < n; ++i)
        if (presets[(size_t) i].source == PresetEntry::initSource)
            menu.addItem (i + 1, "INIT  (every line flat, no effect)", true, i == current);

    menu.addSectionHeader ("PRESETS");
    for (const auto& category : factoryCategories)
    {
        juce::PopupMenu sub;
        addEntries (sub, category, true);
        if (hasUserEntries (category))
        {
            sub.addSectionHeader ("MINE");
            addEntries (sub, category, false);
        }
        // A submenu is ticked when it holds the current preset's category.
        menu.addSubMenu (category, sub, true, nullptr, hasCurrent && category == currentCategory);
    }

    menu.addSectionHeader ("MY PRESETS");
    for (const auto& category : userOnlyCategories)
    {
        juce::PopupMenu sub;
        addEntries (sub, category, false);
        menu.addSubMenu (category, sub, true, nullptr, hasCurrent && category == currentCategory);
    }
    // The placeholder is disabled and carries id -1, so it cannot be chosen.
    if (userOnlyCategories.isEmpty())
        menu.addItem (noneYetItem, "(none yet - SAVE makes one)", false);

    menu.addSeparator();
    menu.addItem (savePresetItem, "Save preset...");
    menu.addItem (openFolderItem, "Open my presets folder");
    menu.addItem (rescanItem, "Rescan my presets");
    return menu;
}

// A result of 0 (menu dismissed) or -1 matches no branch and does nothing.
void PresetBar::handlePresetMenu (int result)
{
    if (result == savePresetItem)
        savePreset ({});
    else if (result == openFolderItem)
        ui::revealToUser (userFolder ("Presets"));
    else if (result == rescanItem)
    {
        // The list is rebuilt from disk first, so the refresh shows the new entries.
        processor.rebuildPresetList();
        refresh();
    }
    else if (result > 0)
        confirmThen ([this, index = result - 1] { loadEntry (index); });
}

void PresetBar::showList()
{
    // The menu lists the preset files present now.
    processor.rebuildPresetList();
    // The menu opens under the bar itself, and the callback receives the chosen id.
    openMenu (buildPresetMenu(), *this, [this] (int result) { handlePresetMenu (result); });
}

juce::PopupMenu PresetBar::buildLocksMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("KEEP WHEN THE PRESET CHANGES");
    for (int k = 0; k < LofterisAudioProcessor::numLockGroups; ++k)
        menu.addItem (k + 1, lockNames[k], true, processor.locks[k]);
    menu.addSeparator();
    menu.addItem (unlockAllItem, "Unlock all");
    return menu;
}

void PresetBar::handleLocksMenu (int result)
{
    // Ids 1..numLockGroups flip group id - 1, so id 1 flips locks[0].
    const bool toggles = result >= 1 && result <= LofterisAudioProcessor::numLockGroups;
    if (toggles)
        processor.locks[result - 1] = ! processor.locks[result - 1];
    else if (result == unlockAllItem)
        std::fill (std::begin (processor.locks), std::end (processor.locks), false);

    // The refresh runs for every result, dismissal included. The change callback and the reopening
    // happen only when a lock actually changed.
    refresh();
    if ((toggles || result == unlockAllItem) && onLocksChanged != nullptr)
        onLocksChanged();
    // Open again, so several groups can be toggled in a row; a click outside ends it.
    if (toggles || result == unlockAllItem)
        showLocks();
}

void PresetBar::showLocks()
{
    openMenu (buildLocksMenu(), lockButton, [this] (int result) { handleLocksMenu (result); });
}

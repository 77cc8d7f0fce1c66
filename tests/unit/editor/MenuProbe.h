/*
 * Read-only probes over a built juce::PopupMenu, letting tests check its items by id or text
 * without showing it. item and subMenu search every depth; texts and ids look only at the top
 * level of the menu they are given.
 */
#pragma once

#include "GestureRecorder.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace menuprobe
{
// Item `id` anywhere in the menu or its sub-menus.
inline std::optional<juce::PopupMenu::Item> item (const juce::PopupMenu& menu, int id)
{
    // The iterator is recursive, so the first item with this id at any depth wins.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem();
    return std::nullopt;
}

// False both for a missing item and for a disabled one.
inline bool enabled (const juce::PopupMenu& menu, int id) { return item (menu, id).has_value() && item (menu, id)->isEnabled; }
inline bool ticked (const juce::PopupMenu& menu, int id) { return item (menu, id).has_value() && item (menu, id)->isTicked; }
inline juce::String text (const juce::PopupMenu& menu, int id) { return item (menu, id) ? item (menu, id)->text : "<none>"; }

// The ids of the sub-menu called `name` (searched at every depth), in order; empty when absent.
inline std::optional<juce::PopupMenu> subMenu (const juce::PopupMenu& menu, const juce::String& name)
{
    // Only an item that both has this text and carries a sub-menu matches, and a copy of that
    // sub-menu is returned.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == name && it.getItem().subMenu != nullptr)
            return *it.getItem().subMenu;
    return std::nullopt;
}

inline juce::StringArray texts (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    // Not recursive, and separators are skipped; headings and sub-menu entries still count.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (! it.getItem().isSeparator)
            out.add (it.getItem().text);
    return out;
}

inline juce::Array<int> ids (const juce::PopupMenu& menu)
{
    juce::Array<int> out;
    // Entries with id 0, such as separators and sub-menu entries, are left out.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().itemID != 0)
            out.add (it.getItem().itemID);
    return out;
}

using ::GestureRecorder;
} // namespace menuprobe

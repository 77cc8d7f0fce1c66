#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// What a key does in the window. The command modifier is the framework's command key (Ctrl
// here); letters count in either case, digits are the character codes (keypad digits too).
enum class ShortcutAction
{
    none,
    undo, redo, savePreset, selectAllPoints, copyLine, pasteLine, finerGrid, coarserGrid, toggleSnap,
    toggleDrawMode, toggleDryWet, toggleCurrentLane, deletePoints, nextPreset, previousPreset
};

// The first matching row of the window's key table; none for every other key, so that the
// host or a parent component may use it.
ShortcutAction shortcutFor (const juce::KeyPress& key);

// The shortcut panel: three sections of keys and gestures, every row a disabled item with id
// -1 whose key text the menu draws on the right, so nothing in it can be chosen.
juce::PopupMenu buildShortcutsMenu();

inline constexpr int shortcutPanelMinWidth = 420;
inline constexpr int shortcutRowId = -1;
} // namespace ui

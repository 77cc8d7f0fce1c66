/*
 * Maps key presses to ShortcutAction values and builds the shortcut panel menu. shortcutFor
 * upper-cases letters and sends any key held with the command modifier to the commandShortcut
 * table. After that it checks B, M and 0, and only then the unmodified delete and arrow keys.
 * buildShortcutsMenu turns the shortcutLines table into headers and disabled rows. The panel text
 * is kept apart from the key mapping, so changing a key means editing both.
 */
#include "editor/Shortcuts.h"

namespace ui
{
namespace
{
// One line of the panel: a section header when keys is null, else a row.
struct ShortcutLine
{
    // A null keys value marks a section header, and then text is its title.
    const char* keys;
    const char* text;
};

// The texts as shown, double spaces around "/" included; "Cmd" names the command key.
constexpr ShortcutLine shortcutLines[] = {
    { nullptr, "LINES (points mode)" },
    { "B", "Draw mode on / off" },
    { "Click", "Add a point" },
    { "Drag a point", "Move it (the whole line follows)" },
    { "Double-click / right-click", "Delete a point" },
    { "Drag the round handle", "Bend the segment (or Alt + drag the line)" },
    { "Drag on empty space", "Select points" },
    { "Shift + drag", "Fine move" },
    { "Cmd + drag", "Ignore the grid" },
    { "Cmd + A", "Select all points" },
    { "Delete / Backspace", "Delete selected points" },
    { "Cmd + C  /  Cmd + V", "Copy / paste the line" },
    { "0", "Lane on / off" },
    { "M", "Dry/Wet line on / off" },
    { "Cmd + 1  /  Cmd + 2", "Grid finer / wider" },
    { "Cmd + 4", "Snap to grid on / off" },
    { nullptr, "PATTERNS, CHOPS, TAPE" },
    { "Left drag", "Add (never deletes)" },
    { "Right click", "Delete one" },
    { "Right drag", "Delete everything you pass" },
    { "Drag a right edge", "Longer / shorter (long hit = held pad)" },
    { "Right click on empty", "Presets, save, clear" },
    { nullptr, "PLUGIN" },
    { "Cmd + Z", "Undo" },
    { "Cmd + Shift + Z  /  Cmd + Y", "Redo" },
    { "Cmd + S", "Save preset" },
    { "Left / Right", "Previous / next preset" },
};

// Letters in upper case: X reports Ctrl + letter in lower case, Ctrl + Shift + letter in upper.
int shortcutKeyCode (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // For example, 'z' gives 'Z'. Digits and special key codes pass through unchanged.
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

ShortcutAction commandShortcut (int code, bool shift)
{
    switch (code)
    {
        // Shift decides between redo and undo for Z, while Y means redo with or without Shift.
        case 'Z': return shift ? ShortcutAction::redo : ShortcutAction::undo;
        case 'Y': return ShortcutAction::redo;
        case 'S': return ShortcutAction::savePreset;
        case 'A': return ShortcutAction::selectAllPoints;
        case 'C': return ShortcutAction::copyLine;
        case 'V': return ShortcutAction::pasteLine;
        // Digits match by character code.
        case '1': return ShortcutAction::finerGrid;
        case '2': return ShortcutAction::coarserGrid;
        case '4': return ShortcutAction::toggleSnap;
        default:  return ShortcutAction::none;
    }
}
} // namespace

ShortcutAction shortcutFor (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = shortcutKeyCode (key);
    // The command modifier is checked first, so Cmd + B reaches the table and yields none instead
    // of draw mode.
    if (mods.isCommandDown())
        return commandShortcut (code, mods.isShiftDown());

    // B, M and 0 are tested before the modifier check, so they still match with Shift or Alt held.
    if (code == 'B')
        return ShortcutAction::toggleDrawMode;
    if (code == 'M')
        return ShortcutAction::toggleDryWet;
    if (code == '0')
        return ShortcutAction::toggleCurrentLane;

    // Delete and the arrows act only with no modifier, so a combination such as Shift + Left is
    // passed on.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return ShortcutAction::none;
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        return ShortcutAction::deletePoints;
    // Down also steps forward and Up steps back, like Right and Left.
    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey)
        return ShortcutAction::nextPreset;
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey)
        return ShortcutAction::previousPreset;
    return ShortcutAction::none;
}

juce::PopupMenu buildShortcutsMenu()
{
    juce::PopupMenu menu;
    for (const auto& line : shortcutLines)
    {
        if (line.keys == nullptr)
        {
            menu.addSectionHeader (line.text);
            continue;
        }
        juce::PopupMenu::Item item (line.text);
        // Every row shares id -1 and is disabled, so choosing from the panel returns nothing
        // usable. The key text is drawn on the right.
        item.itemID = shortcutRowId;
        item.isEnabled = false;
        item.shortcutKeyDescription = line.keys;
        menu.addItem (std::move (item));
    }
    return menu;
}
} // namespace ui

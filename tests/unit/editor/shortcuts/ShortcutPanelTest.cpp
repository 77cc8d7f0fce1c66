/*
 * Checks the keyboard-and-mouse help panel in two ways. The menu from ui::buildShortcutsMenu is
 * compared line by line with a fixed table of headers and rows. Then the editor's "?" button is
 * clicked in a shown window, and the test checks that exactly one modal panel opens under it, at
 * least ui::shortcutPanelMinWidth wide, and is deleted when the editor goes.
 */
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/Shortcuts.h"
#include "processor/LofterisAudioProcessor.h"

#include "../MessagePump.h"

#include <gtest/gtest.h>

namespace
{
// One line of the panel as the menu holds it: a header has no key text.
struct PanelLine
{
    const char* keys;
    const char* text;
};

// Order matters: the first test matches menu items to this table by index, so a new row must go at
// the same place in both.
const PanelLine expectedPanel[] = {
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
} // namespace

TEST (ShortcutPanel, ThreeSectionsOfDisabledRowsWithTheirKeys)
{
    const auto menu = ui::buildShortcutsMenu();
    std::vector<juce::PopupMenu::Item> items;
    // The iterator's true searches submenus too, so a row nested by mistake is still found and
    // then fails the subMenu check.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        items.push_back (it.getItem());

    // Asserting the count first keeps the indexed loop inside both arrays.
    ASSERT_EQ (items.size(), std::size (expectedPanel));
    int rows = 0;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const auto& expected = expectedPanel[i];
        SCOPED_TRACE (expected.text);
        EXPECT_EQ (item.text, expected.text);
        // Headers carry only text. Every other line must have its key text and no ID of its own
        // (-1), and must be neither enabled nor ticked, so nothing can be chosen.
        EXPECT_EQ (item.isSectionHeader, expected.keys == nullptr);
        EXPECT_EQ (item.subMenu, nullptr);
        if (expected.keys == nullptr)
            continue;
        ++rows;
        EXPECT_EQ (item.shortcutKeyDescription, expected.keys);
        EXPECT_EQ (item.itemID, -1);
        EXPECT_FALSE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
    }
    // 27 lines less 3 headers: 15 under LINES, 5 under PATTERNS and 4 under PLUGIN.
    EXPECT_EQ (rows, 24);
}

TEST (ShortcutPanel, QuestionMarkOpensItAtTheButtonAtLeast420Wide)
{
    LofterisAudioProcessor p;
    auto editor = std::make_unique<LofterisAudioProcessorEditor> (p);
    ASSERT_TRUE (testpump::showFocused (*editor));

    auto& help = editor->presetBar.helpButton;
    ASSERT_EQ (help.getButtonText(), "?");
    help.triggerClick();
    auto* manager = juce::ModalComponentManager::getInstance();
    // The panel may appear only after messages are handled, so the loop is pumped until a modal
    // component exists.
    ASSERT_TRUE (testpump::pumpUntil ([manager] { return manager->getNumModalComponents() > 0; })) << "nothing opened";
    ASSERT_EQ (manager->getNumModalComponents(), 1);
    auto* panel = manager->getModalComponent (0);
    EXPECT_GE (panel->getWidth(), ui::shortcutPanelMinWidth);
    const auto button = help.getScreenBounds();
    const auto shown = panel->getScreenBounds();
    // A gap of up to 4 pixels between the button's bottom and the panel's top is allowed.
    EXPECT_LE (std::abs (shown.getY() - button.getBottom()), 4) << "opens right under the button";

    // Nothing in it can be chosen, and it closes with the window.
    ASSERT_TRUE (testpump::deletedAfter (panel, [&editor] { editor.reset(); })) << "the panel stayed open";
    EXPECT_EQ (manager->getNumModalComponents(), 0);
}

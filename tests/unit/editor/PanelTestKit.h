#pragma once

#include "GestureRecorder.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Synthetic mouse events and a host-side gesture recorder for the panel tests.
namespace panelkit
{
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::Point<float> downPos,
                                 juce::ModifierKeys mods, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPos,
                             now, 1, dragged);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

// Press and release at one point; mouse-up events carry the button that was released.
inline void click (juce::Component& c, juce::Point<float> at, juce::ModifierKeys button = leftButton)
{
    c.mouseDown (mouseAt (c, at, at, button, false));
    c.mouseUp (mouseAt (c, at, at, button, false));
}

// Press at `from`, drag through `steps` even steps to `to`, release there.
inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, int steps = 4,
                  juce::ModifierKeys button = leftButton)
{
    c.mouseDown (mouseAt (c, from, from, button, false));
    for (int i = 1; i <= steps; ++i)
        c.mouseDrag (mouseAt (c, from + (to - from) * ((float) i / (float) steps), from, button, true));
    c.mouseUp (mouseAt (c, to, from, button, true));
}

using ::GestureRecorder;

// Every item of a menu and its sub-menus, in order.
struct MenuEntry
{
    int id;
    juce::String text;
    bool enabled, ticked, isHeader, hasSubMenu;
};

inline std::vector<MenuEntry> flatten (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSectionHeader,
                             item.subMenu != nullptr });
    }
    return entries;
}

inline const MenuEntry* findEntry (const std::vector<MenuEntry>& entries, int id)
{
    for (const auto& e : entries)
        if (e.id == id && ! e.hasSubMenu && ! e.isHeader)
            return &e;
    return nullptr;
}

inline const MenuEntry* findText (const std::vector<MenuEntry>& entries, const juce::String& text)
{
    for (const auto& e : entries)
        if (e.text == text)
            return &e;
    return nullptr;
}
} // namespace panelkit

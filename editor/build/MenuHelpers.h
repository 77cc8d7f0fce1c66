#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
// Shows menu at the mouse position, in target's look, with target as its target component. handler receives the
// result (0 when dismissed), and never once target is gone; a deleted target closes the menu.
void showAtMouse (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> handler);

// A sub-menu of the user's saved files: item 1000 + j for file j, by its name without the
// extension, or the disabled placeholder when there is none.
juce::PopupMenu savedFilesMenu (const juce::Array<juce::File>& files);

// The captured file at index result - 1000, or an empty file past the list.
juce::File savedFileFor (const juce::Array<juce::File>& files, int result);

inline constexpr int firstSavedFileId = 1000;
inline constexpr int nothingSavedId = 999;
} // namespace ui

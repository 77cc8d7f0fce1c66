/*
 * Holds helpers shared by the context menus. showAtMouse shows a menu at the mouse through
 * showGuarded. savedFilesMenu numbers files from firstSavedFileId, and savedFileFor maps a result
 * back against the same array, so both must be given the one captured list.
 */
#include "editor/build/MenuHelpers.h"

#include "content/UserFileNames.h"
#include "editor/Guarded.h"

namespace ui
{
void showAtMouse (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> handler)
{
    showGuarded (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&target).withMousePosition(), target,
                 std::move (handler));
}

juce::PopupMenu savedFilesMenu (const juce::Array<juce::File>& files)
{
    juce::PopupMenu sub;
    for (int j = 0; j < files.size(); ++j)
        sub.addItem (firstSavedFileId + j, displayName (files[j].getFileNameWithoutExtension()));
    // The placeholder's id of 999 sits just below the file range, so savedFileFor turns it into an
    // empty file.
    if (files.isEmpty())
        sub.addItem (nothingSavedId, "(nothing saved yet)", false);
    return sub;
}

juce::File savedFileFor (const juce::Array<juce::File>& files, int result)
{
    const int index = result - firstSavedFileId;
    // With three files, 1002 gives files[2]; 1003, or any id below 1000, gives an empty file.
    return juce::isPositiveAndBelow (index, files.size()) ? files[index] : juce::File();
}
} // namespace ui

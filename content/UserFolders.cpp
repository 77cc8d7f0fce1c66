/*
 * Returns the family folder in the user's Music folder, or one named sub-folder of it. Each call
 * tries to create the folder; the result of that attempt is not returned.
 */
#include "content/UserFolders.h"

#include "processor/UserDirs.h"

namespace
{
constexpr const char* familyFolderName = "Trevanti";
}

juce::File userRoot()
{
    auto root = userMusicFolder().getChildFile (familyFolderName);
    root.createDirectory();
    return root;
}

juce::File userFolder (const juce::String& subFolder)
{
    auto folder = userRoot().getChildFile (subFolder);
    folder.createDirectory();
    return folder;
}

#include "content/UserFolders.h"

namespace
{
constexpr const char* familyFolderName = "Trevanti";
}

juce::File userRoot()
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    auto root = music.getChildFile (familyFolderName);
    root.createDirectory();
    return root;
}

juce::File userFolder (const juce::String& subFolder)
{
    auto folder = userRoot().getChildFile (subFolder);
    folder.createDirectory();
    return folder;
}

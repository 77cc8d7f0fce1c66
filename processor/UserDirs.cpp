#include "processor/UserDirs.h"

#include "processor/GuardedXml.h"

namespace
{
juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

// The path a value stands for: "$HOME" is taken only as its first part, anything else must be
// absolute. Empty when it is neither.
juce::String expandedPath (const juce::String& value, const juce::File& homeFolder)
{
    const juce::String homeVariable = "$HOME";
    if (value.startsWith (homeVariable))
    {
        const auto rest = value.substring (homeVariable.length());
        if (rest.isNotEmpty() && ! rest.startsWithChar ('/'))
            return {};
        return homeFolder.getFullPathName() + rest;
    }
    return value.startsWithChar ('/') ? value : juce::String();
}

// The existing folder that `key` names in the text of a user-dirs file ("$HOME/Music" or an
// absolute path, quoted or not): the first line that names one, as the framework took it.
juce::File userDirsEntry (const juce::String& text, const juce::String& key, const juce::File& homeFolder)
{
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto trimmed = line.trimStart();
        if (! trimmed.startsWith (key))
            continue;

        const auto afterKey = trimmed.substring (key.length()).trimStart();
        if (! afterKey.startsWithChar ('='))
            continue;

        const auto path = expandedPath (afterKey.substring (1).trim().unquoted(), homeFolder);
        if (path.isNotEmpty() && juce::File (path).isDirectory())
            return juce::File (path);
    }
    return {};
}

// The existing folder that `key` names in ~/.config/user-dirs.dirs (the file the framework's
// lookup read), when that file is a small regular file; `fallbackName` in the home folder
// otherwise.
juce::File userDirsFolder (const juce::String& key, const char* fallbackName)
{
    const auto homeFolder = home();
    if (homeFolder == juce::File())
        return {};
    const auto fallback = homeFolder.getChildFile (fallbackName);

    // Read only as a small regular file, opened without waiting: anything else names nothing.
    juce::MemoryBlock bytes;
    if (! readBoundedRegularFile (homeFolder.getChildFile (".config/user-dirs.dirs"), userDirsMaxBytes, bytes))
        return fallback;

    const auto* utf8 = static_cast<const char*> (bytes.getData());
    if (bytes.isEmpty() || ! juce::CharPointer_UTF8::isValidString (utf8, (int) bytes.getSize()))
        return fallback;

    const auto named = userDirsEntry (juce::String::fromUTF8 (utf8, (int) bytes.getSize()), key, homeFolder);
    return named == juce::File() ? fallback : named;
}
} // namespace

juce::File userConfigFolder() { return userDirsFolder ("XDG_CONFIG_HOME", ".config"); }

juce::File userMusicFolder() { return userDirsFolder ("XDG_MUSIC_DIR", "Music"); }

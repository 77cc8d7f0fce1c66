#include "processor/UserDirs.h"

#include "processor/GuardedXml.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

// A line the reader takes: valid UTF-8 without a NUL (no path holds one, and the framework's
// string would end there).
bool isTextLine (const char* line, int numBytes)
{
    return std::memchr (line, 0, (size_t) numBytes) == nullptr
        && juce::CharPointer_UTF8::isValidString (line, numBytes);
}

// The lines of a user-dirs file that are text, each ended by '\n', '\r' or "\r\n". A leading
// byte-order mark is not part of the first line, and a line that is not text is left out on its
// own, so one stray byte (a Latin-1 folder name, say) costs no other line.
juce::StringArray textLines (const juce::MemoryBlock& bytes)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::string_view rest (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (rest.starts_with (byteOrderMark))
        rest.remove_prefix (byteOrderMark.size());

    juce::StringArray lines;
    while (! rest.empty())
    {
        const auto length = std::min (rest.find_first_of ("\r\n"), rest.size());
        if (isTextLine (rest.data(), (int) length))
            lines.add (juce::String::fromUTF8 (rest.data(), (int) length));
        rest.remove_prefix (std::min (length + 1, rest.size()));
    }
    return lines;
}

// The existing folder that `key` names in the lines of a user-dirs file ("$HOME/Music" or an
// absolute path, quoted or not): the first line that names one, as the framework took it.
juce::File userDirsEntry (const juce::StringArray& lines, const juce::String& key, const juce::File& homeFolder)
{
    for (const auto& line : lines)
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

    const auto named = userDirsEntry (textLines (bytes), key, homeFolder);
    return named == juce::File() ? fallback : named;
}
} // namespace

juce::File userConfigFolder() { return userDirsFolder ("XDG_CONFIG_HOME", ".config"); }

juce::File userMusicFolder() { return userDirsFolder ("XDG_MUSIC_DIR", "Music"); }

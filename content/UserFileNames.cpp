#include "content/UserFileNames.h"

namespace
{
constexpr int maxNameCharacters = 128;   // what createLegalFileName keeps of a long name
constexpr int maxNameBytes = 255;        // one path component on Linux file systems
// A numbered sibling "(99999)" and the safe writer's temporary "_temp" plus eight hex digits.
constexpr int reservedBytes = 7 + 13;
constexpr const char* illegalCharacters = "\"#@,;:<>*^|?\\/";

bool isControl (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

// Marks, embeddings, overrides and isolates that change the order in which the rest of a name
// is shown: "evil\u202Egnp.xml" would show as "evilxml.png".
bool isDirectionControl (juce::juce_wchar c)
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool isDroppedControl (juce::juce_wchar c)
{
    return isControl (c) || isDirectionControl (c);
}

// The text without control characters, direction controls and the characters of `dropped`.
juce::String withoutDroppedCharacters (const juce::String& text, const juce::String& dropped)
{
    juce::String kept;
    kept.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (const auto c = *p; ! isDroppedControl (c) && ! dropped.containsChar (c))
            kept += juce::String::charToString (c);
    return kept;
}

int utf8Bytes (const juce::String& text)
{
    return (int) text.getNumBytesAsUTF8();
}

bool isOnlyDots (const juce::String& name)
{
    return name.containsOnly (".");
}

juce::String fitFileNameBytes (juce::String name, const juce::String& extension)
{
    // Cut whole characters: a juce::String indexes code points, never bytes.
    const int budget = maxNameBytes - reservedBytes - utf8Bytes (extension);
    while (name.isNotEmpty() && utf8Bytes (name) > budget)
        name = name.dropLastCharacters (1);
    return name;
}
} // namespace

juce::String cleanUserFileName (const juce::String& typed, const juce::String& extension)
{
    auto name = withoutDroppedCharacters (typed.trim(), illegalCharacters).trim();
    while (name.startsWithChar ('~'))
        name = name.substring (1).trimStart();

    name = fitFileNameBytes (name.substring (0, maxNameCharacters), extension).trimEnd();
    return name.isEmpty() || isOnlyDots (name) ? juce::String() : name;
}

juce::String fileSystemName (const juce::String& name, const juce::String& extension)
{
    return fitFileNameBytes (withoutDroppedCharacters (name, {}), extension);
}

juce::String displayName (const juce::String& name)
{
    bool any = false;
    for (auto p = name.getCharPointer(); ! p.isEmpty() && ! any; ++p)
        any = isDroppedControl (*p);
    if (! any)
        return name;

    juce::String shown;
    shown.preallocateBytes (name.getNumBytesAsUTF8());
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        shown += isDroppedControl (*p) ? juce::String (" ") : juce::String::charToString (*p);
    return shown;
}

juce::File userFileIn (const juce::File& folder, const juce::String& typed, const juce::String& extension)
{
    const auto name = cleanUserFileName (typed, extension);
    if (name.isEmpty() || folder == juce::File())
        return {};

    const auto file = folder.getChildFile (name + extension);
    if (file.getParentDirectory() != folder || file.getFileName() != name + extension)
        return {};
    return file;
}

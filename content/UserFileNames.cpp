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

juce::String withoutDroppedCharacters (const juce::String& text)
{
    juce::String kept;
    kept.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (const auto c = *p; ! isControl (c) && ! isDirectionControl (c) && ! juce::String (illegalCharacters).containsChar (c))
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
} // namespace

juce::String cleanUserFileName (const juce::String& typed, const juce::String& extension)
{
    auto name = withoutDroppedCharacters (typed.trim()).trim();
    while (name.startsWithChar ('~'))
        name = name.substring (1).trimStart();

    name = name.substring (0, maxNameCharacters);

    // Cut whole characters: a juce::String indexes code points, never bytes.
    const int budget = maxNameBytes - reservedBytes - utf8Bytes (extension);
    while (name.isNotEmpty() && utf8Bytes (name) > budget)
        name = name.dropLastCharacters (1);

    name = name.trimEnd();
    return name.isEmpty() || isOnlyDots (name) ? juce::String() : name;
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

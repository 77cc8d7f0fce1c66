#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Crafted XML texts that once crashed, hung or starved a reader, one per hostile class. Each
// is made for a root tag, so the same class can be aimed at every kind of file.
namespace hostile_xml
{
struct Fixture
{
    const char* what;
    juce::String text;
};

// Two entities that name each other: expanding either recurses until the stack overflows.
// About a hundred bytes.
inline juce::String entityRecursion (const juce::String& root)
{
    return "<?xml version=\"1.0\"?><!DOCTYPE " + root + " [<!ENTITY a \"&b;&b;\"><!ENTITY b \"&a;&a;\">]><"
           + root + " v=\"&a;\"/>";
}

// An external document type naming a device: a parser that loads it reads until memory runs out.
inline juce::String externalDeviceDtd (const juce::String& root)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " SYSTEM \"/dev/zero\">\n<" + root + " v=\"&z;\"/>\n";
}

// Elements nested `depth` deep inside the root.
inline juce::String deepNesting (const juce::String& root, int depth)
{
    return "<" + root + ">" + juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth)
           + "</" + root + ">";
}

// The root with `count` children, each a parameter element of no known id.
inline juce::String manyChildren (const juce::String& root, int count)
{
    return "<" + root + ">" + juce::String::repeatedString ("<PARAM id=\"x\" value=\"0\"/>", count) + "</" + root + ">";
}

// A good document with an (otherwise harmless) document type declaration after its header.
inline juce::String withDoctype (const juce::String& goodText, const juce::String& root)
{
    const auto header = goodText.indexOf ("?>");
    const auto cut = header < 0 ? 0 : header + 2;
    return goodText.substring (0, cut) + "<!DOCTYPE " + root + ">" + goodText.substring (cut);
}

// Every class made from text, for a root tag and a good document of that kind.
inline std::vector<Fixture> textFixtures (const juce::String& root, const juce::String& goodText)
{
    return {
        { "entity recursion", entityRecursion (root) },
        { "external DTD of /dev/zero", externalDeviceDtd (root) },
        { "nested 10,000 deep", deepNesting (root, 10000) },
        { "nested 50,000 deep", deepNesting (root, 50000) },
        { "100,000 children", manyChildren (root, 100000) },
        { "DOCTYPE in a good document", withDoctype (goodText, root) },
    };
}
} // namespace hostile_xml

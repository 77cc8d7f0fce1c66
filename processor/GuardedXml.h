#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one way XML from outside the plug-in (host chunks, preset files, user files, the settings
// file) reaches the framework's parser. One linear pass over the text first refuses what the
// parser cannot be trusted with: document type and entity declarations (recursive entities
// overflow the stack, an external one makes it read any file to its end), nesting deeper than
// the kind ever needs (the parser recurses once per level), more elements, attributes and text
// blocks than the kind can hold, references to anything but the five predefined entities and
// valid character numbers, and markup outside the plain well-formed subset that the framework's
// writer produces. Whatever passes is parsed by the framework in time linear in its length.

struct XmlLimits
{
    int maxDepth = 0;            // levels of elements, the root being level 1
    int maxNodes = 0;            // elements, attributes and text blocks together
    juce::int64 maxBytes = 0;    // length of the text in UTF-8 bytes
};

namespace xml_limits
{
// A state element: the root with its attributes and one child per parameter (about 1,000 nodes
// in all, nested 2 deep, a few hundred kB at the most).
inline constexpr XmlLimits state { 16, 16384, 4 * 1024 * 1024 };
// A user line, pattern, chop or shape file: one element with a dozen attributes at most.
inline constexpr XmlLimits userFile { 8, 256, 4 * 1024 * 1024 };
// The settings file: one element, a few attributes (twelve recent paths and a folder).
inline constexpr XmlLimits settings { 8, 256, 1024 * 1024 };
} // namespace xml_limits

// True when the text keeps within the limits and to the subset described above.
bool isGuardedXmlText (const juce::String& text, const XmlLimits& limits);

// The document element of the text, or null when the text is refused or is not XML.
std::unique_ptr<juce::XmlElement> parseGuardedXml (const juce::String& text, const XmlLimits& limits);

// The same for UTF-8 bytes, which must be valid UTF-8 and no more than limits.maxBytes.
std::unique_ptr<juce::XmlElement> parseGuardedXml (const char* utf8, size_t numBytes, const XmlLimits& limits);

// Reads an XML file without blocking and without reading past limits.maxBytes: null for a
// relative path, anything but a regular file (a pipe or a device would block the caller or
// never end; links to regular files are followed), a file above the cap, or refused text.
// Message thread (it reads the file).
std::unique_ptr<juce::XmlElement> readGuardedXmlFile (const juce::File& file, const XmlLimits& limits);

// The bytes of a regular file of at most maxBytes, read under the same checks; false otherwise.
bool readBoundedRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);

#pragma once

#include "processor/GuardedXml.h"

#include <juce_core/juce_core.h>

#include <memory>

// The user's own files (lines, patterns, chop rows, sidechain shapes): small XML files in the
// sub-folders of the family folder. Message thread.

// Writes `xml` in the framework's default text form ("\r\n" line ends on every system) as
// userFolder (subFolder) / cleaned name + ".xml", replacing a file of that name. The file is
// written beside its target and moved into place, so a failed save keeps the old file and a
// link at that name is replaced, never written through. False when the name is refused, the
// folder cannot be made, a folder holds that name, or the write fails.
bool writeUserXml (const juce::String& subFolder, const juce::String& name, const juce::XmlElement& xml);

// Writes `xml` in the framework's default text form to `file` through a temporary file beside
// it that is moved into place only when every byte was written.
bool writeXmlReplacing (const juce::File& file, const juce::XmlElement& xml);

// The "*.xml" files directly inside userFolder (subFolder), sorted by full path ignoring case.
juce::Array<juce::File> listUserFiles (const juce::String& subFolder);

// The element of a user file or preset file, or null for anything but a regular file (a pipe
// or a device would block the caller), a file above the kind's byte limit, text that is not UTF-8,
// or text that is not XML within the kind's limits (GuardedXml.h). Links to regular files are
// followed.
std::unique_ptr<juce::XmlElement> readUserXml (const juce::File& file, const XmlLimits& limits);

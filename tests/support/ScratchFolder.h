#pragma once

#include <juce_core/juce_core.h>

// A new folder in the temporary folder, under a name that no other process picks. Test
// processes run side by side, and other checkouts' runs share the same temporary folder: a
// name taken as "the first one not there yet" can be picked by two processes at once, and the
// first to finish deletes the other's files.
inline juce::File uniqueScratchFolder (const juce::String& prefix)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile (prefix + "-" + juce::Uuid().toString());
    folder.createDirectory();
    return folder;
}

#pragma once

#include <juce_core/juce_core.h>

// One entry of the preset list.
struct PresetEntry
{
    static constexpr int initSource = -2;
    static constexpr int userSource = -1;

    juce::String name;        // as shown: one line
    juce::String category;    // as shown: one line
    int source = initSource;  // initSource, userSource, or an index into the factory table
    juce::File file;          // the preset file of a user entry

    // The entry's own name and category, which a state stores and matches: a user file's name
    // and its folder's exactly as on disk, control characters included, so that two files shown
    // alike stay apart. The shown ones for the Init and factory entries.
    juce::String ownName;
    juce::String ownCategory;
};

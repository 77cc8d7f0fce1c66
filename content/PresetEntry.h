#pragma once

#include <juce_core/juce_core.h>

// One entry of the preset list.
struct PresetEntry
{
    static constexpr int initSource = -2;
    static constexpr int userSource = -1;

    juce::String name;
    juce::String category;
    int source = initSource;  // initSource, userSource, or an index into the factory table
    juce::File file;          // the preset file of a user entry
};

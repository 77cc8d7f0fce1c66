#pragma once

#include <juce_core/juce_core.h>

// The six groups of settings that the user can keep when the preset changes, in the bit order
// of the state's locks attribute.
namespace lockGroup
{
enum : int
{
    length,
    patternAndSequence,
    sounds,
    chopsAndTapeStop,
    sidechain,
    spaceAndDynamics
};
} // namespace lockGroup

// "Length", "Pattern + sequence", "Sounds (one-shots)", "Chops + tape stop", "Sidechain",
// "Reverb / echo / dynamics".
juce::StringArray lockGroupNames();

// The parameter ids that a group keeps (the sound slots' Loop switches are not among them).
juce::StringArray lockGroupParamIds (int group);

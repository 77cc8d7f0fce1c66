#pragma once

#include <juce_core/juce_core.h>

// The product family's folder in the user's Music folder, created on demand.
juce::File userRoot();

// A sub-folder of the family folder ("Presets", "Lines", ...), created on demand.
juce::File userFolder (const juce::String& subFolder);

#pragma once

#include <juce_core/juce_core.h>

namespace editorcheck
{
// `meter ...` (usage at the top of main.cpp), given the arguments after "meter". Returns the exit
// status: 0 measured, 1 a step failed, 2 bad arguments.
int runMeter (const juce::StringArray& args);
} // namespace editorcheck

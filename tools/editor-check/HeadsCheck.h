#pragma once

#include <juce_core/juce_core.h>

namespace editorcheck
{
// `heads VIEW ...` and `heads selftest` (usage at the top of main.cpp), given the arguments after
// "heads". Returns the exit status: 0 measured (or the self-check passed), 1 a step failed, 2 bad
// arguments.
int runHeads (const juce::StringArray& args);
} // namespace editorcheck

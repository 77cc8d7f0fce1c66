#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ui
{
// Shows a file or folder in the system's file browser. Every "Open my folder" and every reveal
// of a rendered file goes through here.
void revealToUser (const juce::File& file);

// Replaces what revealToUser does (tests record the file instead of launching a browser);
// an empty handler puts the system's browser back. Returns the handler it replaced.
using RevealHandler = std::function<void (const juce::File&)>;
RevealHandler setRevealHandler (RevealHandler handler);
} // namespace ui

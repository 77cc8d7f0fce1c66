#pragma once

// The few Xlib queries the host kit makes on a connection of its own, kept apart from JUCE's
// headers (Xlib's macros clash with JUCE's names).
namespace hostkit::x11
{
// Direct children of the default screen's root window; -1 when no display can be opened.
int countRootChildren();

// Makes Xlib's errors non-fatal for the whole process: each is counted and reported on
// standard error. A JUCE application installs such a handler itself, but JUCE leaves it to the
// host when it runs inside a plug-in or (as here) a program without a JUCEApplication; without
// one, Xlib ends the process at the first error.
void installErrorHandler();

// Errors reported since the handler was installed.
int errorCount();

// The default screen's size; false when no display can be opened.
bool defaultScreenSize (int& width, int& height);
} // namespace hostkit::x11

#pragma once

// The few Xlib queries the host kit makes on a connection of its own, kept apart from JUCE's
// headers (Xlib's macros clash with JUCE's names).
#include <string>
#include <vector>

namespace hostkit::x11
{
// Direct children of the default screen's root window that belong to this process; -1 when
// no display can be opened. Other processes (parallel tests) share the display, so a window is
// counted by the client connection that made it: a connection is this process's once one of
// its windows, anywhere in the tree, carried this process's _NET_WM_PID (JUCE sets it on
// every window it puts on the desktop). Windows without it (a connection's own message
// window, an embedding window) count from then on too.
int countOwnTopLevelWindows();

// The titles (WM_NAME) of those windows that have one.
std::vector<std::string> ownTopLevelWindowNames();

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

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace hostkit
{
namespace x11
{
class DamageWatch;
}

// The host's side of a plug-in editor: the instance's editor in a top-level window of the
// host's own, shown on the desktop (which attaches the plug-in's view), at a content scale.
// Destroying it closes the window and deletes the editor, as a host does when the user
// closes the plug-in window. Message thread only.
class EditorWindow
{
public:
    // `contentScale` is what the host tells the plug-in's view (2 on a HiDPI screen).
    EditorWindow (juce::AudioPluginInstance& instance, float contentScale);
    ~EditorWindow();

    // False when the instance offered no editor, or already had one open.
    bool isOpen() const { return editor != nullptr; }

    // The size the host gives the view, in the host's (physical) pixels.
    juce::Rectangle<int> hostSize() const;

    // Where the view's top-left corner is on the screen, in the display's pixels (to aim
    // XTest input at a point of the editor).
    juce::Point<int> viewScreenPosition() const;

    // Whether the plug-in's view is shown on the display (mapped inside the host's window), so
    // that input aimed at it reaches it.
    bool viewShown() const;

    // Asks for a new size in physical pixels, as when the user drags the host's frame; the
    // plug-in's size limits have their say before the host settles on a size.
    void requestHostSize (int width, int height);

private:
    class Frame;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<Frame> frame;
};

// Whether any window is shown at a point of the screen (other than the root window).
bool windowShownAt (juce::Point<int> screenPoint);

// Whether the window shown at a point of the screen holds the keyboard focus (as a click in a
// plug-in's view gives it).
bool keyboardFocusAt (juce::Point<int> screenPoint);

// What the screen shows in an area, as a screenshot sees it: 0xRRGGBB, row by row; empty when it
// cannot be read.
std::vector<std::uint32_t> shownPixels (juce::Rectangle<int> screenArea);

// Notes drawing into the window shown at a point of the screen from construction on: the
// editor's own painting, which the host cannot see otherwise.
class PaintWatch
{
public:
    explicit PaintWatch (juce::Point<int> screenPoint);
    ~PaintWatch();

    // True once the window has painted since construction.
    bool painted();

    // True once what the window painted since construction covers the whole of an area of the
    // screen.
    bool paintedOver (juce::Rectangle<int> screenArea);

    // True once the window has painted exactly this area of the screen in one piece (as it
    // paints a component repainted alone).
    bool paintedExactly (juce::Rectangle<int> screenArea);

private:
    void collect();

    std::unique_ptr<x11::DamageWatch> watch;
    juce::RectangleList<int> covered;
    juce::Array<juce::Rectangle<int>> paintedAreas;
};

// Windows of this process that are direct children of the display's root window (other
// processes may share the display); -1 when no display can be opened.
int countTopLevelWindows();

// The titles of those windows (a dialog's window carries the dialog's title).
juce::StringArray topLevelWindowTitles();

// The display's default screen size, or an empty size when there is no display.
juce::Rectangle<int> screenSize();

// Resident set size of this process in bytes (0 when /proc cannot be read).
std::int64_t residentBytes();

// User and system CPU time this process has used, in seconds.
double processCpuSeconds();

// Collects what the process writes to its standard error from construction until `finish`
// (or destruction), and passes it on to the original stream afterwards. A module built with
// JUCE_LOG_ASSERTIONS reports every failed jassert there, one "JUCE Assertion failure in
// <file>:<line>" line each, since no logger of the host's can reach the module's own
// juce::Logger.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();

    // Restores standard error and gives what was written meanwhile (also echoed to it).
    juce::String finish();

private:
    int savedFd = -1;
    juce::File file;
    juce::String captured;
    bool finished = false;
};

// The assertion lines among captured standard-error text.
juce::StringArray loggedAssertions (const juce::String& text);
} // namespace hostkit

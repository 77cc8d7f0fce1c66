#pragma once

#include "tools/editor-check/AudioThread.h"
#include "tools/editor-check/ScreenPixels.h"
#include "tools/hostkit/EditorHost.h"

#include <memory>
#include <optional>

namespace editorcheck
{
// The built module loaded as a host loads it, its audio thread playing from the host's
// transport, and its editor open in a window of the host's at a size the host gives it; what a
// user does with it (a tab, the big window) is done by real clicks through XTest. Message thread.
class PlayingEditor
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    PlayingEditor (double bpm, bool playing);
    ~PlayingEditor();

    // Loads the module from `bundle`, sets its Length to `bars` (1, 2, 4, 8, 16 or 32), starts
    // the audio thread and opens the editor at `size`; false, with the reason, when a step fails.
    bool open (const juce::File& bundle, int bars, juce::Rectangle<int> size, juce::String& error);

    // Shows another page by a click on its tab; true once the page's area shows another picture.
    bool showPage (int page);

    // Opens the big hit-pattern window by a click on the rate lane's expand box (the PATTERN page
    // shown); its area on the screen once it shows.
    std::optional<screen::Area> openBigWindow();

    // Sets the limiter's ceiling (-6 to 0 dB) as the host's automation would; false when the
    // module has no such parameter.
    bool setCeiling (double db);

    // Takes the pointer off the windows, so that no hover mark shows in a grab.
    static void parkPointer();

    // The host's transport: the message thread changes its tempo and run state while the audio
    // thread plays from it.
    hostkit::TestPlayHead transport;
    hostkit::EditorWindow& window() { return *editor; }
    juce::AudioPluginInstance& instance() { return *plugin; }

private:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<AudioThread> audio;
    std::unique_ptr<hostkit::EditorWindow> editor;
};

// Runs the host's message loop for a while (the editor's timers and paints run on it).
void runMessagesFor (int milliseconds);
} // namespace editorcheck

#include "tools/editor-check/PlayingEditor.h"

#include "editor/EditorLayout.h"
#include "tools/hostkit/PatternPageTargets.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/XTestInput.h"

namespace editorcheck
{
namespace
{
// The Length parameter's choices, in its order, in bars.
constexpr int lengthChoices[] = { 1, 2, 4, 8, 16, 32 };
// Windows show, paint and go within this on a busy machine; only a fault takes longer.
constexpr int windowDeadlineMs = 20000;
// Long enough for a hover's repaint to reach the screen.
constexpr int hoverSettleMs = 300;

bool setLength (juce::AudioPluginInstance& plugin, int bars)
{
    const auto choice = std::find (std::begin (lengthChoices), std::end (lengthChoices), bars);
    if (choice == std::end (lengthChoices))
        return false;
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Length")
        {
            const int steps = (int) std::size (lengthChoices) - 1;
            parameter->setValueNotifyingHost ((float) (choice - std::begin (lengthChoices)) / (float) steps);
            return true;
        }
    return false;
}
} // namespace

void runMessagesFor (int milliseconds)
{
    hostkit::pumpMessages (milliseconds);
}

PlayingEditor::PlayingEditor (double bpm, bool playing) : transport (bpm, playing) {}

PlayingEditor::~PlayingEditor()
{
    editor.reset();
    audio.reset();
    if (plugin != nullptr)
        plugin->releaseResources();
}

bool PlayingEditor::open (const juce::File& bundle, int bars, juce::Rectangle<int> size, juce::String& error)
{
    plugin = hostkit::load (bundle, sampleRate, blockSize, error);
    if (plugin == nullptr)
        return false;
    plugin->prepareToPlay (sampleRate, blockSize);
    if (! setLength (*plugin, bars))
    {
        error = "no Length choice of " + juce::String (bars) + " bars";
        return false;
    }
    audio = std::make_unique<AudioThread> (*plugin, transport, sampleRate, blockSize);

    editor = std::make_unique<hostkit::EditorWindow> (*plugin, 1.0f);
    if (! editor->isOpen() || ! hostkit::pumpUntil ([&] { return editor->viewShown(); }, windowDeadlineMs))
    {
        error = "the editor's view did not show";
        return false;
    }
    editor->requestHostSize (size.getWidth(), size.getHeight());
    // The host's side takes the size at once; the plug-in's own window follows through the X server.
    const auto viewArea = [this] {
        const auto centre = editor->viewScreenPosition() + juce::Point<int> (4, 4);
        const auto area = screen::windowAreaAt (centre.x, centre.y);
        return area ? juce::Rectangle<int> (area->width, area->height) : juce::Rectangle<int>();
    };
    if (! hostkit::pumpUntil ([&] { return editor->hostSize() == size && viewArea() == size; }, windowDeadlineMs))
    {
        error = "the editor took " + viewArea().toString() + ", not " + size.toString();
        return false;
    }
    return true;
}

bool PlayingEditor::showPage (int page)
{
    const auto size = editor->hostSize();
    const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {});
    const auto origin = editor->viewScreenPosition();
    const auto tabArea = layout.tabs[(size_t) page] + origin;
    const screen::Area tabOnScreen { tabArea.getX(), tabArea.getY(), tabArea.getWidth(), tabArea.getHeight() };
    const auto tab = tabArea.getCentre();

    // The tab lights up under the pointer first; once that has been drawn, a look that changes
    // again is the click's (the tab drawn as the page shown).
    hostkit::xtest::movePointer (tab.x, tab.y);
    runMessagesFor (hoverSettleMs);
    const auto hovered = screen::grab (tabOnScreen);
    const bool shown = hostkit::xtest::pressButton (1) && hostkit::xtest::releaseButton (1)
                       && hostkit::pumpUntil ([&] { return screen::grab (tabOnScreen).pixels != hovered.pixels; },
                                              windowDeadlineMs);
    parkPointer();
    runMessagesFor (hoverSettleMs);
    return shown;
}

std::optional<screen::Area> PlayingEditor::openBigWindow()
{
    constexpr const char* bigWindowTitle = "big editor";
    const auto size = editor->hostSize();
    const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {});
    const auto box = editor->viewScreenPosition() + hostkit::patternExpandBoxCentre (layout.fullPage);
    std::optional<screen::Area> area;
    if (hostkit::xtest::click (box.x, box.y))
        hostkit::pumpUntil ([&] { return (area = screen::windowWithTitle (bigWindowTitle)).has_value(); }, windowDeadlineMs);
    parkPointer();
    return area;
}

void PlayingEditor::parkPointer()
{
    const auto screen = hostkit::screenSize();
    hostkit::xtest::movePointer (screen.getRight() - 1, screen.getBottom() - 1);
}
} // namespace editorcheck

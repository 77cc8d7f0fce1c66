#include "tools/editor-check/PlayingEditor.h"

#include "editor/EditorLayout.h"
#include "tools/hostkit/PatternPageTargets.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/XTestInput.h"

#include <algorithm>

namespace editorcheck
{
namespace
{
// The Length parameter's choices, in its order, in bars.
constexpr int lengthChoices[] = { 1, 2, 4, 8, 16, 32 };
// Windows show, paint and go within this on a busy machine; only a fault takes longer.
constexpr int windowDeadlineMs = 20000;

// Sets a parameter as a host's automation does, by the name the host lists; false when there is
// no such parameter.
bool setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
        {
            parameter->setValueNotifyingHost (normalised);
            return true;
        }
    return false;
}

bool setLength (juce::AudioPluginInstance& plugin, int bars)
{
    const auto choice = std::find (std::begin (lengthChoices), std::end (lengthChoices), bars);
    const int steps = (int) std::size (lengthChoices) - 1;
    return choice != std::end (lengthChoices)
           && setParameter (plugin, "Length", (float) (choice - std::begin (lengthChoices)) / (float) steps);
}
} // namespace

void runMessagesFor (int milliseconds)
{
    hostkit::pumpMessages (milliseconds);
}

PlayingEditor::PlayingEditor (double bpm, bool playing)
{
    transport.bpm = bpm;
    transport.playing = playing;
}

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

namespace
{
// Whether a grab holds a drawn picture rather than one colour (a window not drawn yet).
bool drawn (const screen::Grab& g)
{
    return ! g.empty() && std::any_of (g.pixels.begin(), g.pixels.end(), [&] (std::uint32_t p) { return p != g.pixels.front(); });
}

// The share of pixels that differ between two grabs of one area (1 when they cannot be compared).
double differingShare (const screen::Grab& a, const screen::Grab& b)
{
    if (a.empty() || a.pixels.size() != b.pixels.size())
        return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        differing += a.pixels[i] != b.pixels[i];
    return (double) differing / (double) a.pixels.size();
}

// A page drawn whole changes more than this share of its area at once; a moving play head, the
// energy animation or a hover mark change far less.
constexpr double newPictureShare = 0.2;
constexpr int settlePollMs = 100, clickTries = 3, clickDeadlineMs = 3000;
} // namespace

bool PlayingEditor::showPage (int page)
{
    const auto size = editor->hostSize();
    const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {});
    const auto origin = editor->viewScreenPosition();
    const auto pageArea = layout.fullPage + origin;
    const screen::Area pageOnScreen { pageArea.getX(), pageArea.getY(), pageArea.getWidth(), pageArea.getHeight() };

    // A window just resized lays itself out and draws anew on its message loop: the click waits
    // until the page has been drawn and stands (the picture before it is the old page's), and is
    // sent again when it came too early for the tab to be where it is now.
    auto before = screen::grab (pageOnScreen);
    hostkit::pollUntil (
        [&] {
            auto now = screen::grab (pageOnScreen);
            const bool standing = drawn (now) && differingShare (now, before) < newPictureShare / 4.0;
            before = std::move (now);
            return standing;
        },
        [] { runMessagesFor (settlePollMs); }, windowDeadlineMs);

    const auto tab = layout.tabs[(size_t) page].getCentre() + origin;
    bool shown = false;
    for (int attempt = 0; attempt < clickTries && ! shown; ++attempt)
        shown = hostkit::xtest::click (tab.x, tab.y)
                && hostkit::pumpUntil ([&] { return differingShare (screen::grab (pageOnScreen), before) > newPictureShare; },
                                       clickDeadlineMs);
    parkPointer();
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

bool PlayingEditor::setCeiling (double db)
{
    // The ceiling runs linearly from -6 to 0 dB.
    return plugin != nullptr && setParameter (*plugin, "Limiter Ceiling", (float) juce::jlimit (0.0, 1.0, (db + 6.0) / 6.0));
}

void PlayingEditor::parkPointer()
{
    const auto screen = hostkit::screenSize();
    hostkit::xtest::movePointer (screen.getRight() - 1, screen.getBottom() - 1);
}
} // namespace editorcheck

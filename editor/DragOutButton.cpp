/*
 * Turns a press on the build tile into either an external file drag or a save-and-reveal,
 * depending on how far the mouse moved. mouseDrag and mouseUp share the dragging flag: the first
 * move past the threshold sets it and renders once, and mouseUp clears it, so releasing after a
 * drag neither renders again nor saves. Both paths go through renderFile and write status, which
 * paint shows under the title in place of the help text.
 */
#include "editor/DragOutButton.h"

#include "editor/Fonts.h"
#include "editor/Reveal.h"
#include "editor/Theme.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
// Compared with <=, so a 5-pixel wobble still counts as a click and 6 pixels starts a drag.
constexpr int dragThreshold = 5;  // a press that moved this far or less is a click
constexpr const char* nothingRendered = "load a one-shot into a slot";
constexpr const char* helpText = "drag onto an audio track\nclick = save WAV";
const juce::Colour black (0xff000000);
} // namespace

namespace ui
{
juce::String externalDragItem (const juce::File& file)
{
   #if JUCE_LINUX || JUCE_BSD
    return juce::URL (file).toString (false);
   #else
    return file.getFullPathName();
   #endif
}
} // namespace ui

DragOutButton::DragOutButton (LofterisAudioProcessor& p) : processor (p)
{
    render = [this] { return processor.renderBounce(); };
    startDrag = [this] (const juce::StringArray& dragged)
    {
        // The tile is named as the source: without one JUCE looks for a mouse source that is
        // still dragging, which a long render may have outlasted.
        juce::DragAndDropContainer::performExternalDragDropOfFiles (dragged, false, this, nullptr);
    };
}

DragOutButton::~DragOutButton() = default;

juce::File DragOutButton::renderFile() const
{
    // A missing render function is handled like an empty path, so the tile reports nothing
    // rendered instead of calling an empty std::function.
    const auto path = render != nullptr ? render() : juce::String();
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    // The path must name an existing regular file; anything else gives the default File, which
    // both mouse handlers compare against.
    return file.existsAsFile() ? file : juce::File();
}

void DragOutButton::mouseDrag (const juce::MouseEvent& e)
{
    // Once dragging is set, later drag events of the same press return here, so the render and the
    // drag start happen at most once per press.
    if (dragging || e.getDistanceFromDragStart() <= dragThreshold)
        return;

    // Set before rendering, so even a failed render marks the press as a drag and mouseUp then
    // skips the save.
    dragging = true;
    const auto file = renderFile();
    if (file == juce::File())
    {
        status = nothingRendered;
        repaint();
        return;
    }

    status = file.getFileName();
    repaint();
    if (startDrag != nullptr)
        startDrag ({ ui::externalDragItem (file) });
}

void DragOutButton::mouseUp (const juce::MouseEvent&)
{
    // Only a press that never crossed the threshold reaches the save-and-reveal branch.
    if (! dragging)
    {
        const auto file = renderFile();
        if (file == juce::File())
        {
            status = nothingRendered;
        }
        else
        {
            status = "saved: " + file.getFileName();
            ui::revealToUser (file);
        }
        repaint();
    }
    dragging = false;
}

juce::Rectangle<int> DragOutButton::titleArea() const
{
    const int w = std::max (getWidth() - 2, 0), h = std::max (getHeight() - 2, 0);
    // Both areas sit inside a 1-pixel inset and the title takes the upper half: a 202×120 tile
    // gives w = 200, h = 118 and a title of {1, 1, 200, 59}.
    return { 1, 1, w, (int) std::max (h * 0.5, 0.0) };
}

juce::Rectangle<int> DragOutButton::statusArea() const
{
    const int w = std::max (getWidth() - 2, 0), h = std::max (getHeight() - 2, 0);
    // The status starts 7 pixels below the half line with 8-pixel side margins: the same 202×120
    // tile gives {9, 66, 184, 53}.
    return { 9, (int) (h * 0.5 + 7.0), std::max (w - 16, 0), (int) std::max (h * 0.5 - 6.0, 0.0) };
}

void DragOutButton::paint (juce::Graphics& g)
{
    const float w = (float) std::max (getWidth() - 2, 0), h = (float) std::max (getHeight() - 2, 0);
    const auto accent = ui::currentTheme()[3];
    g.setGradientFill (juce::ColourGradient (accent, 1.0f, 1.0f, ui::darkened (accent, 0.5), w + 1.0f, h + 1.0f, false));
    g.fillRoundedRectangle (1.0f, 1.0f, w, h, 8.0f);

    g.setColour (black);
    g.setFont (ui::condensedFont (19.0f));
    g.drawText ("DRAG BUILD TO DAW", titleArea(), juce::Justification::centredBottom, true);

    g.setFont (ui::uiFont (11.0f));
    // Up to two lines are allowed, which the two-line help text needs.
    g.drawFittedText (status.isNotEmpty() ? status : juce::String (helpText), statusArea(), juce::Justification::centredTop, 2);
}

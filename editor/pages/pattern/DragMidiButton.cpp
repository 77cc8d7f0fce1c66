/*
 * Draws the yellow MIDI tile and turns a drag past the threshold into a single pattern export
 * handed to startDrag, and mouseUp re-arms it for the next gesture. The label wraps onto several
 * lines only on tiles taller than 40 px.
 */
#include "editor/pages/pattern/DragMidiButton.h"

#include "editor/DragOutButton.h"
#include "editor/Fonts.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>

namespace
{
const juce::Colour midiTileYellow (0xffffd23f);
constexpr juce::uint8 midiTileFillAlpha = 0x40;
constexpr int singleLineUpTo = 40;  // px of height
constexpr int tallLabelLines = 5;
constexpr float labelSqueeze = 0.8f;
} // namespace

DragMidiButton::DragMidiButton (LofterisAudioProcessor& p, bool isHitPattern, juce::String label)
    : processor (p), text (std::move (label)), hitPattern (isHitPattern)
{
    startDrag = [this] (const juce::StringArray& files)
    {
        // The button is named as the source: without one JUCE looks for a mouse source that is
        // still dragging, which the export may have outlasted.
        juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, this, nullptr);
    };
}

DragMidiButton::~DragMidiButton() = default;

void DragMidiButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging || e.getDistanceFromDragStart() <= dragThreshold)
        return;

    // Set before exporting, so a failed export is not retried on every move until mouseUp.
    dragging = true;  // one export per gesture, whatever becomes of the drag
    const auto file = processor.exportPatternMidi (hitPattern);
    // Nothing is dragged when the export gives no path or no file on disk.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;
    // With startDrag cleared, the file is still exported but never dragged.
    if (startDrag != nullptr)
        startDrag ({ ui::externalDragItem (file) });
}

void DragMidiButton::mouseUp (const juce::MouseEvent&) { dragging = false; }

juce::Rectangle<int> DragMidiButton::textArea() const
{
    return { 5, 3, std::max (getWidth() - 10, 0), std::max (getHeight() - 6, 0) };
}

int DragMidiButton::maximumTextLines() const { return getHeight() <= singleLineUpTo ? 1 : tallLabelLines; }

void DragMidiButton::paint (juce::Graphics& g)
{
    // Inset by 1 px so the 1 px outline stays inside the bounds.
    const juce::Rectangle<float> r (1.0f, 1.0f, (float) std::max (getWidth() - 2, 0), (float) std::max (getHeight() - 2, 0));
    g.setColour (midiTileYellow.withAlpha (midiTileFillAlpha));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (midiTileYellow);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);

    g.setFont (ui::condensedFont (11.0f));
    // The label may be squeezed to 80% width before it is cut short.
    g.drawFittedText (text, textArea(), juce::Justification::centred, maximumTextLines(), labelSqueeze);
}

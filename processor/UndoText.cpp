/*
 * Keeps the undo history as snapshot strings: the preset index, "|", then the single-line
 * undo-form state text. pushUndo commits the current model. It first compares a fingerprint with
 * the last commit and returns early when nothing changed. Otherwise it builds the text, pushes the
 * previous snapshot onto the undo stack and clears the redo stack. undo and redo commit first,
 * then move lastSnapshot between the stacks and restore it. markClean records the text that
 * isDirty compares against.
 */
#include "processor/GuardedXml.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/StateReader.h"

#include <algorithm>

namespace
{
// Past 64 entries, the oldest undo step is dropped from the front.
constexpr size_t maxUndoSteps = 64;
constexpr juce::juce_wchar presetSeparator = '|';
} // namespace

juce::String LofterisAudioProcessor::stateText() const
{
    // The text is single-line and has no header, so an equal model always gives an equal string
    // for the comparisons below.
    return stateXml (true)->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
}

void LofterisAudioProcessor::markClean()
{
    cleanState = stateText();
}

// The preset index is left out on purpose: choosing another entry without changing anything
// is not an edit.
bool LofterisAudioProcessor::isDirty() const
{
    // Before markClean has run, cleanState is empty and nothing counts as dirty.
    return cleanState.isNotEmpty() && stateText() != cleanState;
}

juce::String LofterisAudioProcessor::snapshotText() const
{
    return juce::String (currentPreset) + juce::String::charToString (presetSeparator) + stateText();
}

bool LofterisAudioProcessor::CommittedUndo::stillHolds (const UndoFingerprint& now, const juce::String& lastSnapshot,
                                                        const juce::String& cleanState) const
{
    // Buffer addresses are compared, not contents. This holds only while both strings are still
    // the copies taken at the last commit. A reassigned string with the same text counts as
    // changed and costs one text build.
    const auto sameText = [] (const juce::String& a, const juce::String& b)
    { return a.getCharPointer().getAddress() == b.getCharPointer().getAddress(); };
    return now.sameAs (fingerprint) && sameText (lastSnapshot, snapshot) && sameText (cleanState, clean);
}

bool LofterisAudioProcessor::pushUndo()
{
    undoFingerprintNow.take (*this);
    if (committedUndo.stillHolds (undoFingerprintNow, lastSnapshot, cleanState))
        return committedUndo.dirty;

    const auto state = stateText();
    auto snapshot = juce::String (currentPreset) + juce::String::charToString (presetSeparator) + state;
    // The first commit only sets the baseline, and an unchanged snapshot pushes nothing.
    if (lastSnapshot.isNotEmpty() && lastSnapshot != snapshot)
    {
        undoStack.push_back (lastSnapshot);
        if (undoStack.size() > maxUndoSteps)
            undoStack.erase (undoStack.begin());
        redoStack.clear();
    }
    lastSnapshot = std::move (snapshot);

    // Swapping keeps both vectors' storage; the old fingerprint left in undoFingerprintNow is
    // overwritten by the next take.
    std::swap (committedUndo.fingerprint, undoFingerprintNow);
    committedUndo.snapshot = lastSnapshot;
    committedUndo.clean = cleanState;
    committedUndo.dirty = cleanState.isNotEmpty() && state != cleanState;
    return committedUndo.dirty;
}

bool LofterisAudioProcessor::recordUndoBaseline()
{
    // The first call commits a baseline; later calls only report dirtiness without committing.
    return lastSnapshot.isEmpty() ? pushUndo() : isDirty();
}

// Undo and redo commit first, so an edit not yet committed is the step they go back over.
// The redo side takes no cap: it only ever holds entries that came off the undo side.
bool LofterisAudioProcessor::undo()
{
    pushUndo();
    if (undoStack.empty())
        return false;

    // The current snapshot becomes the redo entry before the previous one is restored.
    redoStack.push_back (lastSnapshot);
    lastSnapshot = undoStack.back();
    undoStack.pop_back();
    restoreSnapshot (lastSnapshot);
    return true;
}

bool LofterisAudioProcessor::redo()
{
    pushUndo();
    if (redoStack.empty())
        return false;

    undoStack.push_back (lastSnapshot);
    lastSnapshot = redoStack.back();
    redoStack.pop_back();
    restoreSnapshot (lastSnapshot);
    return true;
}

void LofterisAudioProcessor::restoreSnapshot (const juce::String& snapshot)
{
    const auto separator = snapshot.indexOfChar (presetSeparator);
    // The preset comes from the text before "|". A snapshot without a separator is read whole as
    // the index and applies no state.
    const int preset = readStateInt (separator < 0 ? snapshot : snapshot.substring (0, separator));

    if (separator >= 0)
        if (const auto state = parseGuardedXml (snapshot.substring (separator + 1), xml_limits::state); state != nullptr && isStateElement (*state))
            applyStateXml (*state, true);

    // The index is held to the preset list; an empty list gives 0.
    currentPreset = std::clamp (preset, 0, std::max ((int) presets.size() - 1, 0));
    ++stateVersion;
}

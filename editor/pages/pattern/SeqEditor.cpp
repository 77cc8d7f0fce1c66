/*
 * Turns mouse gestures and file drops on the pitch editor into processor edits. Every paint or
 * gesture call builds a fresh Shown, so pixel, pitch and beat conversions agree within that call.
 * In the step face, presses and drags write semitone offsets through writeStep into setSeqStep. In
 * the melody face, a press copies the current pattern into snapshot, and each drag publishes an
 * edited copy of that snapshot through setNoteEvents. mouseDown chooses dragMode, mouseDrag
 * dispatches on it, and mouseUp fires onChange once before clearing the gesture.
 */
#include "editor/pages/pattern/SeqEditor.h"

#include "editor/GestureScope.h"
#include "editor/ParameterBinding.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// The smallest pitch range ever shown; shown() only widens it to take in the values of the current
// face.
constexpr int seqLowestShownAtLeast = -12, seqHighestShownAtLeast = 24;
// writeStep clamps every step value into -24..24 before it reaches the processor.
constexpr int seqStepLimit = 24;             // semitones either way
constexpr double seqBeatsPerBar = 4.0;
constexpr double seqSixteenth = 0.25;        // beats
// A resize can never shrink a note below a thirty-second of a beat.
constexpr double shortestSeqNote = 1.0 / 32.0;
// beatAt stays this far below span, so a click at the right edge still maps inside the melody.
// pressMelody also uses it as the tolerance when it finds the new note again after sorting.
constexpr double seqEdgeMargin = 1e-6;       // beats
// Used when grid is non-finite, zero or negative.
constexpr double seqFallbackGrid = 0.25;
// noteAt widens its beat test by the number of beats that 6 px cover at the pointer.
constexpr float seqEraseReachPx = 6.0f;
// The resize zone is the last 40% of a note's width, capped at 8 px. A 10 px note gets 4 px, a 50
// px note gets 8 px.
constexpr float seqResizeZoneShare = 0.4f, seqResizeZoneMaxPx = 8.0f;

// An unknown parameter id reads as 0.
float seqParamValue (const LofterisAudioProcessor& p, const char* id)
{
    const auto* v = p.parameters.getRawParameterValue (id);
    return v != nullptr ? v->load() : 0.0f;
}

} // namespace

// What one paint or gesture step sees: the face, the melody and the geometry derived from them.
struct SeqEditor::Shown
{
    bool melodyMode = false;
    std::shared_ptr<const lft::NotePattern> melody;
    // Width and height of the note area in pixels.
    float aw = 0.0f, ah = 0.0f;
    // Start at the minimum range and are widened by shown().
    int lo = seqLowestShownAtLeast, hi = seqHighestShownAtLeast;
    float rowH = 0.0f;
    double span = seqBeatsPerBar;
    double melodySpan = seqBeatsPerBar;

    // Pitch lo sits in the bottom row and hi in the top one. With ah 111 and the default -12..24
    // there are 37 rows of 3 px, so pitch 24 has its top at areaTop and pitch -12 at areaTop +
    // 108.
    float top (int p) const { return areaTop + ah - rowH * (float) (p - lo + 1); }

    int pitchAt (float y) const
    {
        // Guards against a zero or NaN row height before dividing by it.
        if (! (rowH > 0.0f))
            return lo;  // no rows: nothing to point at
        // Rows are counted up from the area's bottom. The inner clamp keeps a far-off y within int
        // range before the cast, and the outer clamp maps points above or below the rows to hi or
        // lo.
        const float rows = std::floor ((ah + areaTop - y) / rowH);
        return std::clamp (lo + (int) std::clamp (rows, -1000.0f, 1000.0f), lo, hi);
    }

    double beatAt (float x) const
    {
        if (! (aw > 0.0f))
            return 0.0;
        // With aw 400 and span 4, a point 100 px right of the keyboard maps to beat 1.0.
        const double b = (double) (x - keyboardWidth) / aw * span;
        // Negative results and NaN both fall to beat 0.
        if (! (b >= 0.0))
            return 0.0;
        return std::min (b, span - seqEdgeMargin);
    }

    // The inverse of beatAt, with no clamping, so beats outside the span map outside the area.
    float xOf (double beat) const { return (float) (beat / span * aw) + keyboardWidth; }
};

SeqEditor::SeqEditor (LofterisAudioProcessor& p) : processor (p) {}

SeqEditor::~SeqEditor() = default;

//==============================================================================
std::shared_ptr<const lft::NotePattern> SeqEditor::melody() const { return processor.notes; }

// The parameter value is truncated, and only 1 counts as the melody face.
bool SeqEditor::isMelodyMode() const { return (int) seqParamValue (processor, "seqMode") == 1; }

void SeqEditor::chooseMode (int mode)
{
    // Each write is its own host gesture, so the mode and the on switch move as two separate
    // gestures.
    ui::writeAsGesture (processor.parameters, "seqMode", (float) mode);
    ui::writeAsGesture (processor.parameters, "seqOn", 1.0f);
}

int SeqEditor::stepCount() const
{
    const float len = seqParamValue (processor, "seqLen");
    // A non-finite length falls back to all 16 steps. Otherwise the value is clamped to 1..16 and
    // truncated.
    return std::isfinite (len) ? std::clamp ((int) std::clamp (len, 1.0f, (float) numSteps), 1, numSteps) : numSteps;
}

SeqEditor::Shown SeqEditor::shown() const
{
    Shown s;
    s.melodyMode = isMelodyMode();
    s.melody = melody();
    // The width is reduced by 8 px (floored at 0), given back 4 px, then reduced by the keyboard
    // width and floored again. A 200 px component gives 162 px.
    s.aw = (float) std::max (std::max (getWidth() - 8, 0) + 4 - (int) keyboardWidth, 0);
    s.ah = (float) std::max (getHeight() - 8, 0);

    // Only the current face's values widen the range, so switching faces can change the row
    // height.
    if (s.melodyMode)
    {
        if (s.melody != nullptr)
            for (const auto& n : s.melody->notes)
            {
                s.lo = std::min (s.lo, (int) n.pitch);
                s.hi = std::max (s.hi, (int) n.pitch);
            }
    }
    else
    {
        for (const auto& step : processor.seqSteps)
        {
            const int v = step.load();
            s.lo = std::min (s.lo, v);
            s.hi = std::max (s.hi, v);
        }
    }

    // The range holds at least 37 pitches, so the divisor is never zero.
    s.rowH = s.ah / (float) (s.hi - s.lo + 1);
    const bool ownsMelodyLength = s.melodyMode && s.melody != nullptr;
    // With a melody in melody mode, this is its bars in beats, with fewer than one bar treated as
    // one. Otherwise it is the step count in sixteenths, so 12 steps give 3 beats.
    s.melodySpan = ownsMelodyLength ? std::max ((int) s.melody->bars, 1) * seqBeatsPerBar : stepCount() * seqSixteenth;
    // The step face always spans one bar, whatever the step count.
    s.span = s.melodyMode ? s.melodySpan : seqBeatsPerBar;
    return s;
}

juce::Rectangle<float> SeqEditor::noteArea() const
{
    // Each accessor below rebuilds Shown on its own, so two calls can disagree if the state
    // changes between them.
    const auto s = shown();
    return { keyboardWidth, areaTop, s.aw, s.ah };
}

juce::Range<int> SeqEditor::pitchRange() const
{
    const auto s = shown();
    return { s.lo, s.hi };
}

float SeqEditor::rowHeight() const { return shown().rowH; }
float SeqEditor::rowTop (int pitch) const { return shown().top (pitch); }
int SeqEditor::pitchAt (float y) const { return shown().pitchAt (y); }
double SeqEditor::span() const { return shown().span; }
double SeqEditor::melodySpan() const { return shown().melodySpan; }
double SeqEditor::beatAt (float x) const { return shown().beatAt (x); }
float SeqEditor::xOf (double beat) const { return shown().xOf (beat); }

bool SeqEditor::hasNoteArea() const
{
    const auto s = shown();
    return s.aw > 0.0f && s.ah > 0.0f;
}

double SeqEditor::snappedGrid() const { return std::isfinite (grid) && grid > 0.0 ? grid : seqFallbackGrid; }

int SeqEditor::stepAt (float x) const
{
    const auto s = shown();
    // Columns are a sixteenth of aw wide. The clamp to -1..17 comes before floor and the int cast,
    // and callers clamp the result to the steps they accept.
    return (int) std::floor (std::clamp ((x - keyboardWidth) / s.aw * (float) numSteps, -1.0f, (float) numSteps + 1.0f));
}

int SeqEditor::noteHitTest (juce::Point<float> position, bool& onEdge) const
{
    onEdge = false;
    const auto s = shown();
    if (! s.melodyMode || s.melody == nullptr)
        return -1;

    const auto& notes = s.melody->notes;
    // Walks backwards because later notes are painted over earlier ones, so the note on top wins.
    for (int i = (int) notes.size() - 1; i >= 0; --i)
    {
        const auto& n = notes[(size_t) i];
        const float x0 = s.xOf (n.start), x1 = s.xOf (n.start + n.length), w = x1 - x0;
        // The hit box reaches 1 px above and below the note's row.
        const float rowTop = s.top (n.pitch) - 1.0f;
        if (position.x >= x0 && position.y >= rowTop && position.x < x0 + std::max (w, 0.0f)
            && position.y < rowTop + std::max (s.rowH + 2.0f, 0.0f))
        {
            // Only a point inside the note can be on its edge. A 30 px note has its last 8 px as
            // the resize zone, because 40% of 30 px is 12 px and the cap is 8 px.
            onEdge = position.x > x1 - std::min (seqResizeZoneShare * w, seqResizeZoneMaxPx);
            return i;
        }
    }
    return -1;
}

int SeqEditor::noteAt (juce::Point<float> position) const
{
    const auto s = shown();
    if (! s.melodyMode || s.melody == nullptr)
        return -1;

    const double beat = s.beatAt (position.x);
    // This converts 6 px into beats at the pointer. Near the right edge beatAt clamps, so the
    // tolerance can shrink there.
    const double tolerance = s.beatAt (position.x + seqEraseReachPx) - beat;
    const int pitch = s.pitchAt (position.y);
    const auto& notes = s.melody->notes;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        // A note matches within one semitone above or below the pointer's row, and anywhere from
        // tolerance before its start to tolerance past its end.
        if (std::abs (n.pitch - pitch) <= 1 && beat >= n.start - tolerance && beat <= n.start + n.length + tolerance)
            return (int) i;
    }
    return -1;
}

//==============================================================================
void SeqEditor::changed()
{
    if (onChange != nullptr)
        onChange();
}

void SeqEditor::writeStep (int step, int semitones) { processor.setSeqStep (step, std::clamp (semitones, -seqStepLimit, seqStepLimit)); }

void SeqEditor::mouseMove (const juce::MouseEvent& e)
{
    if (! hasNoteArea())
        return;
    bool onEdge = false;
    const bool resize = isMelodyMode() && noteHitTest (e.position, onEdge) >= 0 && onEdge;
    setMouseCursor (resize ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void SeqEditor::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first so that a press outside the area leaves no gesture for mouseDrag or mouseUp.
    dragMode = none;
    const auto area = noteArea();
    // The press must fall inside the half-open note area, which excludes the keyboard strip.
    if (area.isEmpty() || e.position.x < area.getX() || e.position.y < area.getY() || e.position.x >= area.getRight()
        || e.position.y >= area.getBottom())
        return;

    if (isMelodyMode())
        pressMelody (e);
    else
        pressSequence (e);
}

void SeqEditor::mouseDrag (const juce::MouseEvent& e)
{
    // A roll laid out to nothing mid-gesture has no rows or beats to map the mouse to.
    if (dragMode == none || ! hasNoteArea())
        return;

    if (dragMode == setStep || dragMode == moveStep)
        dragSequence (e);
    else
        dragMelody (e);
}

void SeqEditor::mouseUp (const juce::MouseEvent&)
{
    // onChange fires once, at the end of any gesture that set a drag mode.
    if (dragMode != none)
        changed();
    dragMode = none;
    // The selection lasts only as long as the gesture.
    selected = -1;
}

void SeqEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isMelodyMode() || ! hasNoteArea())
        return;
    bool onEdge = false;
    if (const int t = noteHitTest (e.position, onEdge); t >= 0)
        removeNote (t);
}

void SeqEditor::removeNote (int index)
{
    const auto current = melody();
    if (current == nullptr || ! juce::isPositiveAndBelow (index, (int) current->notes.size()))
        return;
    // The published pattern is const, so the edit is made on a copy that replaces it.
    auto copy = *current;
    copy.notes.erase (copy.notes.begin() + index);
    processor.setNoteEvents (std::move (copy));
    repaint();
}

//==============================================================================
void SeqEditor::pressSequence (const juce::MouseEvent& e)
{
    // Clamped so that presses at the very edges still select the first or last column.
    const int o = std::clamp (stepAt (e.position.x), 0, numSteps - 1);
    const int n = stepCount();
    const auto mask = processor.hitStepMask (n);
    // Steps past the step count, and steps without a hit, are ignored.
    if (o >= n || ! mask[(size_t) o])
        return;  // steps without a hit cannot be edited

    // Right-click or alt resets the step to 0 at once. No drag mode is set, so mouseUp will not
    // call changed, and it is called here instead.
    if (e.mods.isRightButtonDown() || e.mods.isAltDown())
    {
        writeStep (o, 0);
        repaint();
        changed();
        return;
    }

    selected = o;
    const int pitch = pitchAt (e.position.y);
    // A press on the row already holding the step's pitch grabs the block to move it across steps.
    // A press on any other row sets the pitch.
    dragMode = pitch == processor.seqSteps[o].load() ? moveStep : setStep;
    writeStep (o, pitch);
    repaint();
}

void SeqEditor::dragSequence (const juce::MouseEvent& e)
{
    if (! juce::isPositiveAndBelow (selected, numSteps))
        return;
    const int n = stepCount();
    // Clamped to the steps in use, so a drag past the last step stays on it.
    const int g = std::clamp (stepAt (e.position.x), 0, n - 1);

    // The grabbed block only lands on steps that have a hit.
    if (dragMode == moveStep && g != selected && processor.hitStepMask (n)[(size_t) g])
    {
        // The grabbed block carries its pitch over; the step it lands on takes the old place.
        const int held = processor.seqSteps[selected].load(), other = processor.seqSteps[g].load();
        writeStep (selected, other);
        writeStep (g, held);
        selected = g;
    }

    // In both modes the selected step then follows the pointer's row.
    writeStep (selected, pitchAt (e.position.y));
    repaint();
}

void SeqEditor::pressMelody (const juce::MouseEvent& e)
{
    bool onEdge = false;
    int t = noteHitTest (e.position, onEdge);
    const auto current = melody();
    // snapshot is the base every drag of this gesture starts from. With no melody it starts empty,
    // with one bar.
    snapshot = current != nullptr ? *current : lft::NotePattern {};
    if (current == nullptr)
        snapshot.bars = 1;

    if (e.mods.isRightButtonDown() || e.mods.isAltDown())
    {
        // When no drawn note is under the pointer, the eraser falls back to noteAt's looser test.
        if (t < 0)
            t = noteAt (e.position);
        if (juce::isPositiveAndBelow (t, (int) snapshot.notes.size()))
        {
            snapshot.notes.erase (snapshot.notes.begin() + t);
            processor.setNoteEvents (snapshot);
            changed();
        }
        // Set even when nothing was erased, so dragging keeps erasing and mouseUp reports the
        // gesture.
        dragMode = eraseNotes;
        repaint();
        return;
    }

    if (t < 0)
    {
        const double g = snappedGrid();
        double start = beatAt (e.position.x);
        // Holding command places the note at the exact beat instead of snapping down to the grid.
        if (! e.mods.isCommandDown())
            start = std::floor (start / g) * g;

        // A new note lasts one grid step, at the pointer's row.
        const lft::Note added { start, g, pitchAt (e.position.y) };
        snapshot.notes.push_back (added);
        selected = (int) snapshot.notes.size() - 1;
        dragMode = moveNote;
        // Keeps the pointer's distance from the note start, so a move drag does not make the note
        // jump to the pointer.
        grabOffset = beatAt (e.position.x) - start;
        pitchAtPress = added.pitch;
        // Published before selected is looked up, because the processor reorders the notes.
        processor.setNoteEvents (snapshot);

        // The processor sorted the notes: find the new one again (the last match wins).
        const auto published = melody();
        snapshot = published != nullptr ? *published : lft::NotePattern {};
        selected = -1;
        for (size_t i = 0; i < snapshot.notes.size(); ++i)
            if (std::abs (snapshot.notes[i].start - start) <= seqEdgeMargin && snapshot.notes[i].pitch == pitchAtPress)
                selected = (int) i;

        repaint();
        changed();
        return;
    }

    // Grabbing an existing note: its resize zone starts a resize, anywhere else starts a move.
    selected = t;
    dragMode = onEdge ? resizeNote : moveNote;
    grabOffset = beatAt (e.position.x) - snapshot.notes[(size_t) t].start;
    pitchAtPress = snapshot.notes[(size_t) t].pitch;
}

void SeqEditor::dragMelody (const juce::MouseEvent& e)
{
    if (dragMode == eraseNotes)
    {
        if (const int i = noteAt (e.position); i >= 0)
            removeNote (i);
        return;
    }

    if (! juce::isPositiveAndBelow (selected, (int) snapshot.notes.size()))
        return;

    // Every step starts again from the melody as it was at the press.
    auto copy = snapshot;
    auto& note = copy.notes[(size_t) selected];
    // The drag limits come from snapshot's bars, not from the span shown.
    const double melodyLength = std::max ((int) copy.bars, 1) * seqBeatsPerBar;
    const double g = snappedGrid();
    const bool free = e.mods.isCommandDown();

    if (dragMode == moveNote)
    {
        // Subtracting grabOffset keeps the pointer's place on the note.
        double h = beatAt (e.position.x) - grabOffset;
        if (! free)
            h = std::round (h / g) * g;
        // The start stays between 0 and the point where the note still ends inside the melody.
        note.start = h < 0.0 ? 0.0 : std::min (melodyLength - note.length, h);
        note.pitch = pitchAt (e.position.y);
    }
    else
    {
        double f = beatAt (e.position.x);
        if (! free)
            f = std::round (f / g) * g;
        // The end follows the pointer, but the length never drops below a thirty-second of a beat
        // and never runs past the melody's end.
        note.length = f - note.start < shortestSeqNote ? shortestSeqNote : std::min (melodyLength - note.start, f - note.start);
    }

    processor.setNoteEvents (std::move (copy));
    repaint();
}

//==============================================================================
bool SeqEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Accepts only a single absolute path that is not a folder.
    return files.size() == 1 && juce::File::isAbsolutePath (files[0]) && ! juce::File (files[0]).isDirectory();
}

void SeqEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // Refused here too, so a drop never reaches the import with more than one file or a folder.
    if (isInterestedInFileDrag (files))
    {
        bool imported = false;
        {
            // The scope groups the parameter writes made during the import into host gestures.
            const ui::GestureScope gesture (processor);  // "seqMode" and "seqOn": one gesture each
            imported = processor.importMidiMelody (juce::File (files[0]));
        }
        if (imported)
            changed();
    }
    // Repaints whether or not the drop was taken.
    repaint();
}

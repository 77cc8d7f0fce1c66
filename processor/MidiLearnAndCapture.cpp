/*
 * Maps MIDI controllers to parameters by learning, and records played notes into a melody pattern.
 * The message thread starts learning or capture by storing into atomics (learnTarget,
 * captureState, captureBars, captureCount). The audio thread then fills ccMap when a controller
 * arrives and writes note events into the capture buffer. Capture moves from idle to armed to
 * recording to done: armMidiRecording arms it, the first note-on starts recording, endCaptureIfDue
 * marks it done, and finishMidiRecording turns the events into a NotePattern and returns to idle.
 * Parameters are named by their index in getParameters(), with -1 meaning none.
 */
#include "processor/LofterisAudioProcessor.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Tolerance in beats and bars, so a position a hair under a boundary because of floating rounding
// still counts as on it.
constexpr double barEpsilon = 0.000001;
// Note starts are rounded to 1/16 of a beat: 1.03 beats gives round(16.48)/16 = 1.0.
constexpr double gridSteps = 16.0;              // sixteenth-beat grid
} // namespace

//==============================================================================
// MIDI learn: message thread

int LofterisAudioProcessor::indexOfParameterId (const juce::String& id) const
{
    // Linear search over the processor's parameters. Only parameters that carry an id can match,
    // and the result is -1 when none has this id.
    const auto& list = getParameters();
    for (int i = 0; i < list.size(); ++i)
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (list[i]); withId != nullptr && withId->paramID == id)
            return i;
    return -1;
}

void LofterisAudioProcessor::startMidiLearn (const juce::String& id)
{
    // An unknown id stores -1, which leaves learning off. Otherwise the next controller the audio
    // thread handles takes this index.
    learnTarget.store (indexOfParameterId (id));
}

juce::String LofterisAudioProcessor::learnTargetId() const
{
    const int target = learnTarget.load();
    // juce::Array's operator[] yields nullptr for an out-of-range index, so with no learn pending
    // (-1) this returns an empty string.
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (getParameters()[target]))
        return withId->paramID;
    return {};
}

int LofterisAudioProcessor::ccForParam (const juce::String& id) const
{
    const int index = indexOfParameterId (id);
    if (index < 0)
        return -1;
    // Reports the lowest-numbered controller mapped to the parameter, or -1 if there is none.
    for (int cc = 0; cc < 128; ++cc)
        if (ccMap[cc].load() == index)
            return cc;
    return -1;
}

void LofterisAudioProcessor::clearMidiMapping (const juce::String& id)
{
    const int index = indexOfParameterId (id);
    if (index < 0)
        return;
    // Unmaps every controller bound to this parameter, not just the first one found.
    for (auto& entry : ccMap)
        if (entry.load() == index)
            entry.store (-1);
}

void LofterisAudioProcessor::armMidiRecording (bool arm)
{
    if (! arm)
    {
        captureState.store (captureIdle);
        return;
    }
    // Capture length follows the current pattern's bar count, never less than one bar.
    captureBars.store (notes != nullptr ? std::max (notes->bars, 1) : 1);
    // The count is zeroed before the state becomes armed, so the audio thread never sees armed
    // together with a stale count.
    captureCount.store (0);
    captureState.store (captureArmed);
}

bool LofterisAudioProcessor::finishMidiRecording()
{
    // The audio thread writes the events only while armed or recording, so once the state is
    // done they are ours to read.
    int done = captureDone;
    // Only a done capture is taken. The compare-and-swap moves it to idle in one step; from any
    // other state this returns false and changes nothing.
    if (! captureState.compare_exchange_strong (done, captureIdle))
        return false;

    const int count = std::min (captureCount.load(), captureCapacity);
    const int bars = std::max (captureBars.load(), 1);
    // Captured length in beats, e.g. 2 bars gives 8.
    const double length = beatsPerBar * bars;

    struct Kept
    {
        double beat, length;
        int note;
    };
    std::vector<Kept> kept;
    int lowest = 128;

    for (int i = 0; i < count; ++i)
    {
        const auto& event = capture[(size_t) i];
        // Only note-ons that start before the end of the captured length become notes; note-offs
        // serve only to end them.
        if (! event.isOn || ! (event.beat < length - barEpsilon))
            continue;

        double end = event.beat + unfinishedNoteLength;
        // The next event of the same pitch, on or off, ends the note. With none, the note keeps
        // unfinishedNoteLength.
        for (int j = i + 1; j < count; ++j)
            if (capture[(size_t) j].note == event.note)
            {
                end = capture[(size_t) j].beat;
                break;
            }

        const double noteLength = end - event.beat;
        // Notes shorter than shortestNote are raised to it; others are cut at the pattern end. In
        // one bar (4 beats), a note-on at 3.9 with no later event ends at 4.15 and is cut to 0.1.
        kept.push_back ({ event.beat, noteLength < shortestNote ? shortestNote : std::min (noteLength, length - event.beat),
                          event.note });
        lowest = std::min (lowest, event.note);
    }

    // With no note kept the capture has already gone idle, so its events are dropped and false is
    // returned.
    if (kept.empty())
        return false;

    // Pitches become offsets from the multiple of 12 at or below the lowest note. For a lowest
    // note of 62 the base is 60, so 62 becomes 2 and 75 becomes 15; offsets are clamped to
    // ±maxPitch.
    const int base = (int) std::floor (lowest / (double) octave) * octave;
    lft::NotePattern melody;
    melody.bars = bars;
    for (const auto& k : kept)
    {
        // The snapped start is capped so at least shortestNote remains: in one bar, 3.99 rounds to
        // 4.0 but is held at 3.96875.
        const double start = std::min (std::round (k.beat * gridSteps) / gridSteps, length - shortestNote);
        melody.notes.push_back ({ start, k.length, std::clamp (k.note - base, -maxPitch, maxPitch) });
    }

    // Installs the melody, then sets seqMode to 1 and turns the sequencer on.
    setNoteEvents (std::move (melody));
    setParam ("seqMode", 1.0f);
    setParam ("seqOn", 1.0f);
    return true;
}

//==============================================================================
// Audio thread

void LofterisAudioProcessor::handleController (int controller, int value) noexcept
{
    // Controllers outside 0–127 are ignored, which also keeps the ccMap index in range.
    if (! juce::isPositiveAndBelow (controller, 128))
        return;

    // A pending learn claims this controller. Any other controller bound to the same parameter is
    // unbound first, so a parameter keeps one controller, and learning ends after a single move.
    // The move itself is still passed on below.
    if (const int target = learnTarget.load(); target >= 0)
    {
        for (auto& entry : ccMap)
            if (entry.load() == target)
                entry.store (-1);
        ccMap[controller].store (target);
        learnTarget.store (-1);
    }

    // The host and the editor hear of the move from the message thread (ControllerMoves).
    controllerMoves.move (ccMap[controller].load(), (float) value / 127.0f);
}

bool LofterisAudioProcessor::isCapturing() const noexcept
{
    const int state = captureState.load();
    // Armed counts as capturing even before any note has been stored.
    return state == captureArmed || state == captureRecording;
}

void LofterisAudioProcessor::captureNote (double beat, int note, bool isOn) noexcept
{
    if (captureState.load() == captureArmed)
    {
        // While armed, only a note-on starts recording, so note-offs before it are dropped.
        if (! isOn)
            return;
        // The start snaps down to its bar: beat 9.5 gives floor(2.375)·4 = 8. barEpsilon lets
        // 7.9999999 count as the start of bar 8.
        captureStart = beatsPerBar * std::floor (beat / beatsPerBar + barEpsilon);
        captureCount.store (0);
        captureState.store (captureRecording);
    }

    if (captureState.load() != captureRecording)
        return;

    if (const int count = captureCount.load(); count < captureCapacity)
    {
        // Events are stored relative to the bar start. The slot is written before the count grows,
        // so a reader that sees the count also sees the slot; events past captureCapacity are
        // dropped.
        capture[(size_t) count] = { beat - captureStart, note, isOn };
        captureCount.store (count + 1);
    }
}

void LofterisAudioProcessor::endCaptureIfDue (bool hostPlaying, double blockEndBeat) noexcept
{
    if (captureState.load() != captureRecording)
        return;
    // Recording ends when the host stops, or when the block end reaches captureBars whole bars
    // past the start: start 8 with 2 bars is done at block end 16.
    if (! hostPlaying || blockEndBeat - captureStart >= beatsPerBar * captureBars.load())
        captureState.store (captureDone);
}

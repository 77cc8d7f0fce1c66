/*
 * Edits the processor's melody and step data. setNoteEvents cleans any incoming note pattern
 * before handing it to setNotes: it fixes the bar count, the note bounds and the pitch range, caps
 * the note count and sorts by start. notesFromHits turns the hit pattern into a melody through
 * setNoteEvents, and hitsFromNotes turns the melody into hits through setHitEvents. Each reads the
 * shared `notes` pointer once at its start and works on that pattern. applyMelodyPreset records
 * the factory melody's index, which setNoteEvents clears to -1. rotateSeqSteps shifts the first
 * seqLen step values in place.
 */
#include "content/FactoryMelodies.h"
#include "engine/HitPatterns.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr double longestRhythmNote = 4.0;
constexpr std::size_t maxMelodyNotes = maxPatternHits;  // as many as the state reader keeps
} // namespace

void LofterisAudioProcessor::setNoteEvents (lft::NotePattern melody)
{
    auto cleaned = std::make_shared<lft::NotePattern>();
    cleaned->bars = std::clamp (melody.bars, minMelodyBars, maxMelodyBars);
    const double end = cleaned->bars * beatsPerBar;

    for (auto note : melody.notes)
    {
        if (cleaned->notes.size() >= maxMelodyNotes)
            break;
        // The negated range test also rejects a NaN start, and isfinite rejects NaN or infinite
        // lengths.
        if (! std::isfinite (note.length) || ! (note.start >= 0.0 && note.start < end - edgeMargin))
            continue; // outside the melody, or not a number
        // A length under shortestNote is raised to it, even past the end; any other length is cut
        // at the end, so with end 8 a note at 7 of length 3 keeps 1.
        note.length = note.length < shortestNote ? shortestNote : std::min (end - note.start, note.length);
        note.pitch = std::clamp (note.pitch, -maxPitch, maxPitch);
        cleaned->notes.push_back (note);
    }

    // Stable, so notes with equal starts keep their input order.
    std::stable_sort (cleaned->notes.begin(), cleaned->notes.end(),
                      [] (const lft::Note& a, const lft::Note& b) { return a.start < b.start; });

    melodyIndex = -1;
    setNotes (std::move (cleaned));
}

void LofterisAudioProcessor::notesFromHits()
{
    const auto melody = notes;
    const int bars = melody != nullptr ? melody->bars : 1;
    const double length = std::max (bars, 1) * beatsPerBar;

    std::vector<double> beats;
    for (const auto& hit : currentHitEvents())
        if (hit.beat < length - edgeMargin)
            beats.push_back (hit.beat);
    std::sort (beats.begin(), beats.end());

    // A beat within edgeMargin of the last kept beat is dropped, so stacked hits give one note.
    std::vector<double> kept;
    for (const double beat : beats)
        if (kept.empty() || beat - kept.back() > edgeMargin)
            kept.push_back (beat);

    // Each note takes the pitch of the last melody note starting at or before its beat; before any
    // such note it takes the first note's pitch, or 0 with no melody.
    int pitch = melody != nullptr && ! melody->notes.empty() ? melody->notes.front().pitch : 0;
    lft::NotePattern rhythm;
    rhythm.bars = bars;

    for (size_t i = 0; i < kept.size(); ++i)
    {
        const double t = kept[i];
        if (melody != nullptr)
            for (const auto& note : melody->notes)
                if (note.start <= t + edgeMargin)
                    pitch = note.pitch;

        const double next = i + 1 < kept.size() ? kept[i + 1] : length;
        // A note lasts until the next kept hit or the melody's end, held to between shortestNote
        // and 4 beats: hits at 0 and 1.5 give 1.5, and a gap of 6 gives 4.
        rhythm.notes.push_back ({ t, std::clamp (next - t, shortestNote, longestRhythmNote), pitch });
    }

    // With no hits inside the melody, the melody stays as it was.
    if (! rhythm.notes.empty())
        setNoteEvents (std::move (rhythm));
}

void LofterisAudioProcessor::hitsFromNotes()
{
    const auto melody = notes;
    if (melody == nullptr || melody->notes.empty())
        return;

    EngineParams params;
    snapshotParams (params);
    const double buildLength = params.bars * beatsPerBar;
    const double melodyLength = std::max (melody->bars, 1) * beatsPerBar;

    std::vector<lft::Hit> events;
    // The melody repeats every melodyLength beats over the build, so a 1-bar melody fills a 4-bar
    // build four times, up to maxPatternHits hits.
    for (double offset = 0.0; offset < buildLength - edgeMargin; offset += melodyLength)
        for (const auto& note : melody->notes)
        {
            if (events.size() >= maxPatternHits)
                break;
            if (const double beat = offset + note.start; beat < buildLength - edgeMargin)
                events.push_back ({ beat, 0.0, 1.0f, 0.0 });
        }

    setHitEvents (std::move (events));
}

void LofterisAudioProcessor::applyMelodyPreset (int type)
{
    // Every type outside the table plays the last melody; the index names the one in use.
    if (! juce::isPositiveAndBelow (type, numFactoryMelodies))
        type = numFactoryMelodies - 1;

    setNotes (std::make_shared<lft::NotePattern> (melodyPattern (type)));
    melodyIndex = type;
    setParam ("seqOn", 1.0f);
}

void LofterisAudioProcessor::rotateSeqSteps (int steps)
{
    const auto* seqLen = parameters.getRawParameterValue ("seqLen");
    const float length = seqLen != nullptr ? seqLen->load() : (float) numSeqSteps;
    // The float is clamped before the cast so it stays in int range; a NaN or infinite length
    // means all steps.
    const int n = std::isfinite (length) ? std::clamp ((int) std::clamp (length, 1.0f, (float) numSeqSteps), 1, numSeqSteps)
                                         : numSeqSteps;

    // Every value is copied first, because the rotation overwrites steps it has yet to read.
    int old[numSeqSteps];
    for (int i = 0; i < numSeqSteps; ++i)
        old[i] = seqSteps[i].load();

    // Taken modulo n first, so no sum can overflow.
    const int shift = ((steps % n) + n) % n;
    // Step j moves to (j + shift) % n, and steps from n on are untouched: with n 4 and steps -1,
    // shift is 3, old[0] goes to 3 and old[1] to 0.
    for (int j = 0; j < n; ++j)
        seqSteps[(shift + j) % n].store (old[j]);

    // The rotated steps no longer match a stored pattern, so the index is cleared.
    seqPatternIndex = -1;
    ++laneParamsVersion;
}

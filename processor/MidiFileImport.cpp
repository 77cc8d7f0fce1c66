#include "engine/HitPatterns.h"
#include "processor/GuardedXml.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <optional>

namespace
{
constexpr juce::int64 maxMidiFileBytes = 4 * 1024 * 1024;  // clips are a few kB; more is not a clip
constexpr double fallbackTicksPerBeat = 96.0;  // no time format, or a frame-based one
constexpr double shortestHitHold = 1.0 / 64.0;
constexpr double shortestMelodyNote = 1.0 / 32.0;
constexpr std::size_t maxImportedNotes = maxPatternHits;  // as the state reader's lists

// One note-on of the file, in beats; `end` is where its note-off (or the next note-on of its
// note and channel) falls, when one does.
struct FileNote
{
    double start = 0.0;
    std::optional<double> end;
    int number = 0;
};

// The notes of the first track that holds a note-on, in time order.
struct FileClip
{
    std::vector<FileNote> notes;
    double clipEnd = 0.0;  // the latest end-of-track event of the tracks read, in beats
    std::bitset<128> pitches;
};

std::optional<juce::MidiFile> readMidiFile (const juce::File& file)
{
    // Only a regular file under the cap: opening a pipe would block, and a device may never end.
    juce::MemoryBlock bytes;
    if (! readBoundedRegularFile (file, maxMidiFileBytes, bytes))
        return {};

    // The framework's note matching searches forward from every note-on, which takes seconds
    // for a file of repeated note-ons without note-offs: notes are paired here instead.
    juce::MemoryInputStream stream (bytes, false);
    juce::MidiFile midi;
    if (! midi.readFrom (stream, false) || midi.getNumTracks() == 0)
        return {};
    return midi;
}

// Pairs every note-on with the next note-off or note-on of its note and channel, in one pass
// over a track in time order (the framework's reader sorts note-offs before note-ons of the
// same time).
std::vector<FileNote> notesOfTrack (const juce::MidiMessageSequence& track, double ticksPerBeat, double& clipEnd)
{
    std::vector<FileNote> notes;
    std::array<std::array<int, 128>, 16> open;
    for (auto& channel : open)
        channel.fill (-1);

    for (const auto* event : track)
    {
        const auto& m = event->message;
        const double beat = m.getTimeStamp() / ticksPerBeat;

        if (m.isEndOfTrackMetaEvent())
        {
            clipEnd = std::max (clipEnd, beat);
            continue;
        }
        // The reader copies data bytes as they stand: a damaged file may hold a "note" above 127.
        if (! m.isNoteOnOrOff() || ! juce::isPositiveAndBelow (m.getNoteNumber(), 128))
            continue;

        int& openNote = open[(size_t) m.getChannel() - 1][(size_t) m.getNoteNumber()];
        if (openNote >= 0)
        {
            notes[(size_t) openNote].end = beat;
            openNote = -1;
        }
        if (m.isNoteOn())
        {
            openNote = (int) notes.size();
            notes.push_back ({ beat, std::nullopt, m.getNoteNumber() });
        }
    }
    return notes;
}

std::optional<FileClip> readClip (const juce::File& file)
{
    const auto midi = readMidiFile (file);
    if (! midi.has_value())
        return {};

    const int timeFormat = midi->getTimeFormat();
    const double ticksPerBeat = timeFormat > 0 ? (double) timeFormat : fallbackTicksPerBeat;

    FileClip clip;
    for (int t = 0; t < midi->getNumTracks(); ++t)
    {
        clip.notes = notesOfTrack (*midi->getTrack (t), ticksPerBeat, clip.clipEnd);
        if (clip.notes.empty())
            continue;

        for (const auto& note : clip.notes)
            clip.pitches.set ((size_t) note.number);
        std::stable_sort (clip.notes.begin(), clip.notes.end(),
                          [] (const FileNote& a, const FileNote& b) { return a.start < b.start; });
        return clip;
    }
    return {};
}

double lengthOf (const FileNote& note, double shortest)
{
    return std::max (note.end.value_or (note.start + unfinishedNoteLength) - note.start, shortest);
}

// The clip from the bar of its first note, looped over the build: the loop is the shortest
// doubling of one bar that holds the clip, never longer than the build.
std::vector<lft::Hit> hitsOfClip (const FileClip& clip, double buildLength)
{
    const double clipStart = std::floor (clip.notes.front().start / beatsPerBar + edgeMargin) * beatsPerBar;
    double reach = clip.clipEnd - clipStart;
    for (const auto& note : clip.notes)
        reach = std::max (reach, note.start - clipStart + lengthOf (note, shortestHitHold));

    double loop = beatsPerBar;
    while (loop < reach - edgeMargin && loop < buildLength)
        loop *= 2.0;
    loop = std::min (loop, buildLength);

    std::vector<lft::Hit> hits;
    for (double offset = 0.0; offset < buildLength - edgeMargin; offset += loop)
        for (const auto& note : clip.notes)
        {
            const double s = note.start - clipStart;
            if (s >= loop - edgeMargin || offset + s >= buildLength - edgeMargin)
                continue;
            if (hits.size() >= maxImportedNotes)
                return hits;
            hits.push_back ({ offset + s, 0.0, 1.0f, std::min (loop - s, lengthOf (note, shortestHitHold)) });
        }
    return hits;
}

// The clip moved to bar 1, its pitches from the C at or below its lowest note.
lft::NotePattern melodyOfClip (const FileClip& clip)
{
    const auto count = std::min (clip.notes.size(), maxImportedNotes);
    int lowest = 127;
    for (size_t i = 0; i < count; ++i)
        lowest = std::min (lowest, clip.notes[i].number);
    const int root = lowest / octave * octave;
    const double origin = std::floor (clip.notes.front().start / beatsPerBar) * beatsPerBar;

    lft::NotePattern melody;
    double end = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const auto& note = clip.notes[i];
        const double length = lengthOf (note, shortestMelodyNote);
        melody.notes.push_back ({ note.start - origin, length, std::clamp (note.number - root, -maxPitch, maxPitch) });
        end = std::max (end, note.start - origin + length);
    }

    const double bars = std::clamp (std::ceil (end / beatsPerBar - edgeMargin), (double) minMelodyBars, (double) maxMelodyBars);
    melody.bars = (int) bars;
    return melody;
}
} // namespace

bool LofterisAudioProcessor::importMidiFile (const juce::File& file)
{
    const auto clip = readClip (file);
    if (! clip.has_value())
        return false;

    EngineParams params;
    snapshotParams (params);
    auto events = hitsOfClip (*clip, params.bars * beatsPerBar);

    if (clip->pitches.count() > 1)
    {
        setNoteEvents (melodyOfClip (*clip));
        setParam ("seqMode", 1.0f);
        setParam ("seqOn", 1.0f);
    }

    setHitEvents (std::move (events));
    return true;
}

bool LofterisAudioProcessor::importMidiMelody (const juce::File& file)
{
    const auto clip = readClip (file);
    if (! clip.has_value())
        return false;

    setNoteEvents (melodyOfClip (*clip));
    setParam ("seqMode", 1.0f);
    setParam ("seqOn", 1.0f);
    return true;
}

/*
 * Builds a MIDI file from the hit pattern, the melody or the step sequence and writes it into the
 * user's MIDI folder. exportPatternMidi picks the source. A hit pattern gives notes all at pitch
 * offset 0, seqMode 1 gives the melody's notes, and any other mode gives one note per hit with its
 * step's pitch. Each source yields ClipNotes in beats. clipFile sorts and trims them, converts
 * them to ticks with a 4/4 and tempo event, and writeComplete puts the bytes on disk through a
 * temporary file. The result is the written file, or an empty File when anything fails.
 */
#include "content/UserFileNames.h"
#include "content/UserFolders.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
constexpr int writtenTicksPerBeat = 960;
constexpr double shortestHitNote = 1.0 / 64.0;
constexpr double longestStepNote = 0.25;  // one sixteenth
constexpr int middleC = 60;               // pitch offset 0
constexpr juce::uint8 noteVelocity = 100;
constexpr double slowestTempo = 20.0;     // BPM
constexpr double microsecondsPerMinute = 60000000.0;
constexpr int largestTempoValue = 0xffffff;  // three bytes
constexpr int midiFileType = 1;
constexpr int writeBufferBytes = 16384;
constexpr const char* midiExtension = ".mid";
constexpr const char* nameCharactersReplaced = "/\\:*?\"<>|";

struct ClipNote
{
    int pitch = 0;
    double start = 0.0, length = 0.0;
};

// Falls back to 0 when no parameter has this id.
float plain (const LofterisAudioProcessor& p, const char* id)
{
    const auto* value = p.parameters.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}

// Held to 1..numSeqSteps; NaN or infinite gives numSeqSteps, as in rotateSeqSteps.
int sequenceLength (const LofterisAudioProcessor& p)
{
    const float steps = plain (p, "seqLen");
    return std::isfinite (steps) ? std::clamp ((int) std::clamp (steps, 1.0f, (float) numSeqSteps), 1, numSeqSteps)
                                 : numSeqSteps;
}

// Stable, so hits on one beat keep their stored order.
std::vector<lft::Hit> hitsByBeat (const LofterisAudioProcessor& p)
{
    auto hits = p.currentHitEvents();
    std::stable_sort (hits.begin(), hits.end(), [] (const lft::Hit& a, const lft::Hit& b) { return a.beat < b.beat; });
    return hits;
}

// Each hit before the end gap, lasting its hold or until the next hit, cut at the end gap.
std::vector<ClipNote> hitPatternNotes (const LofterisAudioProcessor& p, double playableEnd)
{
    const auto hits = hitsByBeat (p);
    std::vector<ClipNote> notes;
    // The hits are sorted, so the first hit at or past the end gap ends the loop.
    for (size_t i = 0; i < hits.size() && hits[i].beat < playableEnd - endGapMargin; ++i)
    {
        const auto& hit = hits[i];
        // A hit with no hold and no later hit runs to playableEnd.
        double length = playableEnd - hit.beat;
        if (hit.hold > edgeMargin)
            length = hit.hold;
        else
            for (size_t j = i + 1; j < hits.size(); ++j)
                if (hits[j].beat > hit.beat + edgeMargin)
                {
                    // The next hit more than edgeMargin later ends this note; hits stacked on the
                    // same beat are skipped.
                    length = hits[j].beat - hit.beat;
                    break;
                }
        // A hit at 3.0 with the next at 3.5 and playableEnd 3.25 gets 0.25; anything shorter than
        // 1/64 beat is raised to it.
        notes.push_back ({ 0, hit.beat, std::max (std::min (length, playableEnd - hit.beat), shortestHitNote) });
    }
    return notes;
}

std::vector<ClipNote> melodyNotes (const lft::NotePattern* melody, double clipLength)
{
    std::vector<ClipNote> notes;
    if (melody != nullptr)
        for (const auto& note : melody->notes)
            if (note.start < clipLength - edgeMargin)
                notes.push_back ({ note.pitch, note.start, std::min (clipLength - note.start, note.length) });
    return notes;
}

// Each hit before the end gap plays the step of its sixteenth, for at most a sixteenth.
std::vector<ClipNote> stepSequenceNotes (const LofterisAudioProcessor& p, double playableEnd)
{
    const int steps = sequenceLength (p);
    const bool sequencerOn = plain (p, "seqOn") > 0.5f;

    std::vector<ClipNote> notes;
    for (const auto& hit : p.currentHitEvents())
    {
        if (! (hit.beat < playableEnd - endGapMargin))
            continue;
        // Length is the hold when held, else the hit's own length capped at a sixteenth, or a
        // sixteenth when it has none.
        const double spacing = hit.length > edgeMargin ? hit.length : longestStepNote;
        const double length = hit.hold > edgeMargin ? hit.hold : std::min (longestStepNote, spacing);
        // A beat of 1.5 is sixteenth 6; edgeMargin lets a beat a hair below a boundary count as
        // the next sixteenth.
        const auto sixteenth = (long long) std::floor (hit.beat * 4.0 + edgeMargin);
        // Sixteenth 6 reads step 6 of 16, or step 2 when seqLen is 4; with the sequencer off every
        // note is pitch 0.
        const int pitch = sequencerOn ? p.seqSteps[(size_t) (sixteenth % steps)].load() : 0;
        notes.push_back ({ pitch, hit.beat, std::min (length, playableEnd - hit.beat) });
    }
    return notes;
}

// A note ends where the next note of its pitch starts, so no two of one pitch overlap.
void endBeforeNextOfSamePitch (std::vector<ClipNote>& notes)
{
    // Indices per pitch stay in input order, which clipFile has sorted by start.
    std::map<int, std::vector<size_t>> byPitch;
    for (size_t i = 0; i < notes.size(); ++i)
        byPitch[notes[i].pitch].push_back (i);

    for (const auto& [pitch, indices] : byPitch)
    {
        size_t next = 0;
        for (size_t k = 0; k < indices.size(); ++k)
        {
            auto& note = notes[indices[k]];
            // next only moves forward, so each pitch's list is walked once.
            next = std::max (next, k + 1);
            // Notes starting within edgeMargin of this one are passed over, so stacked notes are
            // each cut at the first later note: pitch 0 notes at 0 (length 2), 0 (length 1) and 1
            // all end by beat 1.
            while (next < indices.size() && ! (notes[indices[next]].start > note.start + edgeMargin))
                ++next;
            if (next < indices.size())
                note.length = std::min (notes[indices[next]].start - note.start, note.length);
        }
    }
}

int tickOf (double beat)
{
    // Rounded to the nearest tick: beat 0.25 is tick 240.
    return (int) std::llround (beat * writtenTicksPerBeat);
}

int tempoMicroseconds (double bpm)
{
    // Below 20 BPM or not finite, 20 BPM is used, so 120 BPM gives 500000 and 20 gives 3000000,
    // both inside three bytes.
    const double tempo = std::isfinite (bpm) ? std::max (bpm, slowestTempo) : slowestTempo;
    return std::clamp ((int) std::llround (microsecondsPerMinute / tempo), 1, largestTempoValue);
}

juce::MidiFile clipFile (std::vector<ClipNote> notes, double clipLength, bool shortenByATick, double bpm)
{
    std::stable_sort (notes.begin(), notes.end(), [] (const ClipNote& a, const ClipNote& b) { return a.start < b.start; });
    endBeforeNextOfSamePitch (notes);

    juce::MidiMessageSequence track;
    int lastTick = 0;
    for (const auto& note : notes)
    {
        const int on = tickOf (note.start);
        // The note-off lands at least one tick after its note-on; when shortened, a one-beat note
        // at 0 ends at tick 959 instead of 960.
        const int off = std::max (tickOf (note.start + note.length) - (shortenByATick ? 1 : 0), on + 1);
        // Pitch offsets count from middle C and are held to MIDI's 0..127: offset 12 is note 72.
        const int number = std::clamp (note.pitch + middleC, 0, 127);
        track.addEvent (juce::MidiMessage::noteOn (1, number, noteVelocity).withTimeStamp (on));
        track.addEvent (juce::MidiMessage::noteOff (1, number, (juce::uint8) 0).withTimeStamp (off));
        lastTick = std::max (lastTick, off);
    }
    // Links each note-on to its note-off within the sequence.
    track.updateMatchedPairs();

    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4).withTimeStamp (0));
    track.addEvent (juce::MidiMessage::tempoMetaEvent (tempoMicroseconds (bpm)).withTimeStamp (0));
    // A note raised to one tick at the very end may pass the clip's end; the end of the track
    // never comes before an event of it.
    track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (std::max (tickOf (clipLength), lastTick)));
    // The meta events were added last; sorting puts every event in time order.
    track.sort();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (writtenTicksPerBeat);
    file.addTrack (track);
    return file;
}

juce::String clipFileName (const juce::String& presetName, bool hitPattern)
{
    // Only the characters that a file name may not hold on some system are replaced; the rest of
    // the preset's name (", # @ ; ^" included) stays as the user reads it in the list.
    auto name = presetName;
    for (auto c = juce::CharPointer_ASCII (nameCharactersReplaced); ! c.isEmpty(); ++c)
        name = name.replaceCharacter (*c, '_');
    // Hit pattern exports add "Pattern " after the fixed prefix, and fileSystemName joins the name
    // and extension.
    return fileSystemName (juce::String ("Trevanti ") + (hitPattern ? "Pattern " : "") + name, midiExtension);
}

// Written beside the target and moved into place only when every byte is on disk, so a failed
// export leaves no partial clip for the editor to hand to the host.
bool writeComplete (const juce::File& target, const juce::MidiFile& midi)
{
    juce::MemoryOutputStream bytes;
    // The whole file is built in memory first, so a failed build touches no file.
    if (! midi.writeTo (bytes, midiFileType))
        return false;

    // Unless it is moved over the target, the temporary file is deleted when this object is
    // destroyed.
    const juce::TemporaryFile temporary (target);
    {
        // The stream sits in its own block so it is closed before the size check and the move.
        juce::FileOutputStream out (temporary.getFile(), writeBufferBytes);
        if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getDataSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // A matching size shows every byte reached the disk before the target is replaced.
    return temporary.getFile().getSize() == (juce::int64) bytes.getDataSize()
           && temporary.overwriteTargetFileWithTemporary();
}
} // namespace

juce::File LofterisAudioProcessor::exportPatternMidi (bool hitPattern)
{
    EngineParams params;
    snapshotParams (params);
    const double buildLength = params.bars * beatsPerBar;
    // The gap at the build's end is left out: a 2-bar build with gapBeats 1 plays to one beat
    // before its end.
    const double playableEnd = buildLength - params.gapBeats;

    std::vector<ClipNote> clip;
    double clipLength = buildLength;
    const bool melodySource = ! hitPattern && (int) std::lround (plain (*this, "seqMode")) == 1;

    if (hitPattern)
    {
        clip = hitPatternNotes (*this, playableEnd);
    }
    else if (melodySource)
    {
        const auto melody = notes;
        // A melody clip spans the melody's own bars, at least one, rather than the build.
        clipLength = beatsPerBar * (melody != nullptr ? std::max (melody->bars, 1) : 1);
        clip = melodyNotes (melody.get(), clipLength);
    }
    else
    {
        clip = stepSequenceNotes (*this, playableEnd);
    }

    // Every export except the hit pattern ends its notes one tick early.
    const auto midi = clipFile (std::move (clip), clipLength, ! hitPattern, hostBpm.load());

    const auto folder = userFolder ("MIDI");
    const auto name = clipFileName (currentPresetName(), hitPattern);
    // No MIDI folder or an empty name gives an empty File before anything is written.
    if (! folder.isDirectory() || name.isEmpty())
        return {};

    // An existing file of that name is kept; a bracketed number is added to the new name instead.
    const auto file = folder.getNonexistentChildFile (name, midiExtension, true);
    if (! writeComplete (file, midi))
        return {};
    return file;
}

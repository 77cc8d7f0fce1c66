/*
 * Writes notes to a MIDI file for tests that need one on disk: each ClipNote becomes a channel-1
 * note-on at velocity 100 and a note-off, with beats turned into ticks.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace seqkit
{
struct ClipNote
{
    int note;
    double beat, length;  // beats
};

// Writes a one-track standard MIDI file of the notes, at 960 ticks a beat.
inline juce::File writeMidiClip (const juce::File& file, const std::vector<ClipNote>& notes)
{
    constexpr double ticksPerBeat = 960.0;
    juce::MidiMessageSequence track;
    for (const auto& n : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, n.note, (juce::uint8) 100), n.beat * ticksPerBeat);
        track.addEvent (juce::MidiMessage::noteOff (1, n.note), (n.beat + n.length) * ticksPerBeat);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote ((int) ticksPerBeat);
    midi.addTrack (track);
    // FileOutputStream writes on after an existing file's contents, so the old file is removed
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    return file;
}
} // namespace seqkit

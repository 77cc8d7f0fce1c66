#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

// Standard MIDI files written with the framework's own writer, for the import tests.
namespace midi_fixtures
{
struct FixtureNote
{
    double start = 0.0;
    double length = 0.25;  // below 0: no note-off
    int number = 60;
    int channel = 1;
};

// One track in `ticksPerBeat`; an end-of-track event at `endBeat` when given (the writer puts
// one after the last event otherwise).
inline juce::MidiMessageSequence track (const std::vector<FixtureNote>& notes, double ticksPerBeat = 480.0,
                                        std::optional<double> endBeat = std::nullopt)
{
    juce::MidiMessageSequence sequence;
    for (const auto& n : notes)
    {
        sequence.addEvent (juce::MidiMessage::noteOn (n.channel, n.number, (juce::uint8) 100)
                               .withTimeStamp (std::round (n.start * ticksPerBeat)));
        if (n.length >= 0.0)
            sequence.addEvent (juce::MidiMessage::noteOff (n.channel, n.number)
                                   .withTimeStamp (std::round ((n.start + n.length) * ticksPerBeat)));
    }
    if (endBeat.has_value())
        sequence.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (std::round (*endBeat * ticksPerBeat)));
    sequence.sort();
    return sequence;
}

// A track with a tempo and nothing else, as sequencers write first.
inline juce::MidiMessageSequence tempoTrack()
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
    return sequence;
}

inline juce::MemoryBlock bytesOf (const std::vector<juce::MidiMessageSequence>& tracks, int ticksPerBeat = 480,
                                  bool frameBased = false)
{
    juce::MidiFile file;
    if (frameBased)
        file.setSmpteTimeFormat (25, 40);
    else
        file.setTicksPerQuarterNote (ticksPerBeat);
    for (const auto& t : tracks)
        file.addTrack (t);

    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

inline juce::File written (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace midi_fixtures

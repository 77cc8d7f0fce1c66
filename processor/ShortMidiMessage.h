#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The short channel messages this plug-in reacts to, read straight from the buffer's bytes
// (building a juce::MidiMessage could allocate for long messages).
struct ShortMidiMessage
{
    static constexpr int allSoundOff = 120;
    static constexpr int allNotesOff = 123;

    int status = 0, data1 = 0, data2 = 0;

    explicit ShortMidiMessage (const juce::MidiMessageMetadata& m) noexcept
    {
        if (m.numBytes >= 1) status = m.data[0];
        if (m.numBytes >= 2) data1 = m.data[1] & 0x7f;
        if (m.numBytes >= 3) data2 = m.data[2] & 0x7f;
        if (m.numBytes < 3)
            status = 0; // nothing we react to is shorter than three bytes
    }

    int kind() const noexcept { return status & 0xf0; }
    bool isNoteOn() const noexcept { return kind() == 0x90 && data2 > 0; }
    bool isNoteOff() const noexcept { return kind() == 0x80 || (kind() == 0x90 && data2 == 0); }
    bool isController() const noexcept { return kind() == 0xb0; }
    bool isAllNotesReset() const noexcept { return isController() && (data1 == allSoundOff || data1 == allNotesOff); }
};

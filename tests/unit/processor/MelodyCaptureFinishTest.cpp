/*
 * Tests finishMidiRecording, which turns a captured MIDI recording into the melody. recorded fills
 * the capture buffer, count and bar count and marks the capture done. The tests then check the
 * resulting notes on a sixteenth grid and the switches that finishing sets. They also check the
 * cases that leave the melody unchanged, and that recording through processBlock caps the capture
 * at 1024 events.
 */
#include "ProcessorFixtures.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace processor_fixtures;

namespace
{
using Processor = LofterisAudioProcessor;
using Event = Processor::CapturedEvent;

// Writes the events, then the count, then captureDone, so finishMidiRecording sees a complete
// recording.
void recorded (Processor& p, int bars, const std::vector<Event>& events)
{
    p.captureBars.store (bars);
    for (size_t i = 0; i < events.size(); ++i)
        p.capture[i] = events[i];
    p.captureCount.store ((int) events.size());
    p.captureState.store (Processor::captureDone);
}
} // namespace

TEST (MelodyCaptureFinish, RecordingBecomesTheMelodyOnASixteenthGrid)
{
    struct Case
    {
        const char* what;
        int bars;
        std::vector<Event> events;
        std::vector<lft::Note> expected;
    };
    // Events are beat, note and on-flag; expected notes are start, length and pitch above a base.
    // The lowest note, 50, gives base 48, so 50, 55 and 62 become 2, 7 and 14, and 80 is held to
    // 24. A start of 1.03 lands on 1.0, while 2.03125 goes to 2.0625. With two bars, a note at
    // 7.99 is expected at 7.96875 with length 1/32, and the note at beat 8 is dropped.
    const Case cases[] = {
        { "base is the C below the lowest note", 1,
          { { 0.0, 50, true }, { 0.5, 50, false }, { 1.0, 55, true }, { 1.5, 55, false }, { 2.0, 62, true }, { 3.0, 62, false } },
          { { 0.0, 0.5, 2 }, { 1.0, 0.5, 7 }, { 2.0, 1.0, 14 } } },
        { "two octaves above the base at most", 1, { { 0.0, 50, true }, { 1.0, 80, true } }, { { 0.0, 0.25, 2 }, { 1.0, 0.25, 24 } } },
        { "missing note-off: a quarter beat", 1, { { 1.0, 60, true } }, { { 1.0, 0.25, 0 } } },
        { "next note-on of the note at 1.01: 1/32", 1, { { 1.0, 60, true }, { 1.01, 60, true } },
          { { 1.0, 0.03125, 0 }, { 1.0, 0.25, 0 } } },
        { "starts on the sixteenth grid, half away from zero", 1,
          { { 1.03, 60, true }, { 1.04, 60, false }, { 2.03125, 64, true }, { 2.5, 64, false } },
          { { 1.0, 0.03125, 0 }, { 2.0625, 2.5 - 2.03125, 4 } } },
        { "last instant and beyond: cut and dropped", 2,
          { { 7.99, 60, true }, { 8.5, 60, false }, { 8.0, 61, true } }, { { 8.0 - 0.03125, 0.03125, 0 } } },
        { "long note cut at the end", 1, { { 3.0, 60, true }, { 9.0, 60, false } }, { { 3.0, 1.0, 0 } } },
    };

    for (const auto& c : cases)
    {
        Processor p;
        // Both switches start off; finishing is expected to set each to 1.
        p.setParam ("seqMode", 0);
        p.setParam ("seqOn", 0);
        recorded (p, c.bars, c.events);

        ASSERT_TRUE (p.finishMidiRecording()) << c.what;
        // A successful finish returns the capture to idle.
        EXPECT_EQ (p.captureState.load(), Processor::captureIdle);
        ASSERT_NE (p.notes, nullptr);
        EXPECT_EQ (p.notes->bars, c.bars) << c.what;
        ASSERT_EQ (p.notes->notes.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_NEAR (p.notes->notes[i].start, c.expected[i].start, 1e-9) << c.what << ", note " << i;
            EXPECT_NEAR (p.notes->notes[i].length, c.expected[i].length, 1e-9) << c.what << ", note " << i;
            EXPECT_EQ (p.notes->notes[i].pitch, c.expected[i].pitch) << c.what << ", note " << i;
        }
        EXPECT_EQ (plain (p, "seqMode"), 1.0f);
        EXPECT_EQ (plain (p, "seqOn"), 1.0f);
        EXPECT_EQ (p.melodyIndex, -1);
    }
}

TEST (MelodyCaptureFinish, NothingUsableOrNotDoneLeavesTheMelody)
{
    Processor p;
    // Factory melody 2 is the melody that must survive.
    p.applyMelodyPreset (2);
    const auto before = p.notes;

    // Still recording: no melody, and the recording goes on.
    recorded (p, 1, { { 0.0, 60, true } });
    // The state is forced back to recording, so finishing must refuse and leave it recording.
    p.captureState.store (Processor::captureRecording);
    EXPECT_FALSE (p.finishMidiRecording());
    EXPECT_EQ (p.captureState.load(), Processor::captureRecording);

    // An empty capture, a lone note-off, and a note-on at beat 4, the end of one bar, give no
    // note; each finish returns false and goes idle.
    for (const auto& events : { std::vector<Event> {}, std::vector<Event> { { 0.5, 60, false } },
                                std::vector<Event> { { 4.0, 60, true } } })
    {
        recorded (p, 1, events);
        EXPECT_FALSE (p.finishMidiRecording());
        EXPECT_EQ (p.captureState.load(), Processor::captureIdle);
    }
    EXPECT_EQ (p.notes, before);
    EXPECT_EQ (p.melodyIndex, 2);
}

TEST (MelodyCaptureFinish, LongRecordingKeepsTheFirstEvents)
{
    Processor p;
    p.setPlayHead (nullptr);
    p.prepareToPlay (48000.0, 4096);

    // A play head that reports 120 bpm, playing from ppq 0, on every call.
    struct Head : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (120.0);
            info.setPpqPosition (0.0);
            info.setIsPlaying (true);
            return info;
        }
    } head;
    p.setPlayHead (&head);

    p.armMidiRecording (true);
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    // 1,100 events: 550 notes of one sample each, the later ones on a higher note.
    for (int i = 0; i < 1100; ++i)
        midi.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, i < 1024 ? 60 : 70, (juce::uint8) 100)
                                  : juce::MidiMessage::noteOff (1, i < 1024 ? 60 : 70),
                       i);
    // One block carries all 1100 events, one per sample; the capture is expected to stop at 1024,
    // the first ones, all on note 60.
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.captureCount.load(), 1024);

    p.captureState.store (Processor::captureDone);
    ASSERT_TRUE (p.finishMidiRecording());
    ASSERT_NE (p.notes, nullptr);
    // The 1024 kept events pair into 512 notes, all on 60, so each has pitch 0 above its base.
    EXPECT_EQ (p.notes->notes.size(), 512u);
    for (const auto& note : p.notes->notes)
        EXPECT_EQ (note.pitch, 0);
    // The stack-allocated head is detached before it goes out of scope.
    p.setPlayHead (nullptr);
}

/*
 * Checks the MIDI export of the processor's pattern. Each test sets up a custom build through
 * parameters and hit events, then calls exportPatternMidi. Passing true exports the hit pattern;
 * passing false exports the step sequence or melody, as seqMode and seqOn select. The written file
 * is read back through Exported, and its header bytes, meta events and note tick positions are
 * compared against values traced by hand. Each test gets a fresh processor, so parameter changes
 * carry only across the cases of one test. Files land in userFolder("MIDI"), which the failure
 * test briefly replaces with a plain file.
 */
#include "ProcessorFixtures.h"
#include "content/UserFolders.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace processor_fixtures;

namespace
{
constexpr int gapOneBar = 5;
// One tick expressed in beats, at the 960 ticks per quarter the export writes; the round-trip test
// uses it as its tolerance.
constexpr double tick = 1.0 / 960.0;

// A note-on read back from the file, with times in ticks as stored; offTick is -1 when the reader
// matched no note-off to it.
struct ExportedNote
{
    int onTick, offTick, number;
};

struct Exported
{
    juce::MemoryBlock bytes;
    juce::MidiFile midi;
    std::vector<ExportedNote> notes;

    // Reads with note-off matching on, so noteOffObject links each note-on to its end. Notes are
    // collected only from a file with exactly one track; otherwise the list stays empty and the
    // size check in expectNotes fails.
    explicit Exported (const juce::File& file)
    {
        file.loadFileAsData (bytes);
        juce::MemoryInputStream in (bytes, false);
        midi.readFrom (in, true);
        if (midi.getNumTracks() == 1)
            for (const auto* e : *midi.getTrack (0))
                if (e->message.isNoteOn())
                    notes.push_back ({ (int) e->message.getTimeStamp(), e->noteOffObject != nullptr ? (int) e->noteOffObject->message.getTimeStamp() : -1,
                                       e->message.getNoteNumber() });
    }

    // Assumes the file has at least one track.
    const juce::MidiMessageSequence& track() const { return *midi.getTrack (0); }
};

struct MidiExport : ::testing::Test
{
    std::unique_ptr<LofterisAudioProcessor> p = std::make_unique<LofterisAudioProcessor>();

    // Sets the custom pattern with the given length and end-gap values; every export here starts
    // from these three parameters.
    void build (int length, int gap)
    {
        p->setParam ("pattern", customPattern);
        p->setParam ("length", (float) length);
        p->setParam ("dropGap", (float) gap);
    }

    // Each pair becomes one hit at that beat with that hold; the other two fields stay at 0.0 and
    // 1.0f in every test here.
    void hits (std::vector<std::pair<double, double>> beatsAndHolds)
    {
        std::vector<lft::Hit> events;
        for (const auto& [beat, hold] : beatsAndHolds)
            events.push_back ({ beat, 0.0, 1.0f, hold });
        p->setHitEvents (events);
    }

    // Stops at a count mismatch, so the per-note loop never reads past either list; `what` names
    // the case in each failure.
    void expectNotes (const Exported& e, const std::vector<ExportedNote>& expected, const char* what)
    {
        ASSERT_EQ (e.notes.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (e.notes[i].onTick, expected[i].onTick) << what << ", note " << i;
            EXPECT_EQ (e.notes[i].offTick, expected[i].offTick) << what << ", note " << i;
            EXPECT_EQ (e.notes[i].number, expected[i].number) << what << ", note " << i;
        }
    }
};
} // namespace

TEST_F (MidiExport, ClipIsOneTypeOneTrackWithMeterTempoAndEnd)
{
    struct Case
    {
        double bpm;
        int microseconds;
    };
    // For 120 and 126 BPM the value is 60,000,000 / bpm (500000, 476190). The 10 BPM case expects
    // 3000000, the value for 20 BPM, so a host tempo that slow is not written as given.
    const Case cases[] = { { 120.0, 500000 }, { 10.0, 3000000 }, { 126.0, 476190 } };

    build (lengthFourBars, gapNone);
    hits ({ { 0.0, 0.0 }, { 2.0, 0.0 } });
    for (const auto& c : cases)
    {
        // The host tempo is read at export time, so one build serves all three tempos.
        p->hostBpm.store (c.bpm);
        const auto file = p->exportPatternMidi (true);
        ASSERT_TRUE (file.existsAsFile());
        const Exported e (file);

        // Bytes 8 and 9 of a standard MIDI header hold the format, so byte 9 is its low byte; more
        // than 14 bytes means the header chunk is complete.
        const auto* raw = static_cast<const juce::uint8*> (e.bytes.getData());
        ASSERT_GT (e.bytes.getSize(), 14u);
        EXPECT_EQ (raw[9], 1) << "type 1";
        ASSERT_EQ (e.midi.getNumTracks(), 1);
        EXPECT_EQ (e.midi.getTimeFormat(), 960);

        const auto& track = e.track();
        ASSERT_GE (track.getNumEvents(), 4);
        // At equal time the note-on sorts ahead of the meta events, which puts the meter at index
        // 1 and the tempo at index 2.
        EXPECT_TRUE (track.getEventPointer (0)->message.isNoteOn()) << "a note at tick 0 comes first";
        const auto& meter = track.getEventPointer (1)->message;
        // The time-signature meta event (type 0x58, four data bytes), compared byte for byte.
        const juce::uint8 meterBytes[] = { 0xff, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60 };
        ASSERT_EQ (meter.getRawDataSize(), 7);
        EXPECT_EQ (std::memcmp (meter.getRawData(), meterBytes, 7), 0);
        const auto& tempo = track.getEventPointer (2)->message;
        ASSERT_TRUE (tempo.isTempoMetaEvent());
        EXPECT_EQ (tempo.getTimeStamp(), 0.0);
        const auto* t = tempo.getRawData();
        // A tempo meta event stores its value as three big-endian bytes after FF 51 03.
        EXPECT_EQ ((t[3] << 16) | (t[4] << 8) | t[5], c.microseconds) << c.bpm << " BPM";

        const auto& last = track.getEventPointer (track.getNumEvents() - 1)->message;
        EXPECT_TRUE (last.isEndOfTrackMetaEvent());
        // Four bars of four beats is 16 × 960 = 15360 ticks, so the end marks the build length and
        // not the last note.
        EXPECT_EQ (last.getTimeStamp(), 16.0 * 960.0);
        for (const auto* ev : track)
            EXPECT_TRUE (ev->message.isNoteOnOrOff() || ev->message.isMetaEvent()) << "no other events";
    }
}

TEST_F (MidiExport, SourcesGiveTheirNotes)
{
    struct Case
    {
        const char* what;
        bool hitPattern;
        int seqMode;
        bool seqOn;
        std::vector<ExportedNote> expected;
    };
    // Hits fall at beats 0, 0.75, 2 (hold 3) and 5 in a two-bar build whose end gap starts at beat
    // 4. The held hit at tick 1920 runs to 3840 instead of 1920 + 3 × 960, and the hit at beat 5
    // falls in the gap and is left out.
    const Case cases[] = {
        { "hit pattern: until the next hit, held hits cut at the end gap, none inside it", true, 0, false,
          { { 0, 720, 60 }, { 720, 1920, 60 }, { 1920, 3840, 60 } } },
        { "step sequence off: note 60, a sixteenth less a tick", false, 0, false,
          { { 0, 239, 60 }, { 720, 959, 60 }, { 1920, 3839, 60 } } },
        { "step sequence on: step 3 plays +7", false, 0, true, { { 0, 239, 60 }, { 720, 959, 67 }, { 1920, 3839, 62 } } },
    };

    build (lengthTwoBars, gapOneBar);
    hits ({ { 0.0, 0.0 }, { 0.75, 0.0 }, { 2.0, 3.0 }, { 5.0, 0.0 } });
    // Clears all sixteen steps, then gives step 3 (beat 0.75 in sixteenths) +7 and step 8 (beat 2)
    // +2. That is where 67 and 62 in the last case come from.
    for (int i = 0; i < 16; ++i)
        p->setSeqStep (i, 0);
    p->setSeqStep (3, 7);
    p->setSeqStep (8, 2);
    p->setParam ("seqLen", 16);

    for (const auto& c : cases)
    {
        p->setParam ("seqMode", (float) c.seqMode);
        p->setParam ("seqOn", c.seqOn ? 1.0f : 0.0f);
        const auto file = p->exportPatternMidi (c.hitPattern);
        ASSERT_TRUE (file.existsAsFile()) << c.what;
        const Exported e (file);
        expectNotes (e, c.expected, c.what);
        // Every source ends the file at two bars, 8 × 960 ticks, gap included.
        EXPECT_EQ (e.track().getEndTime(), 8.0 * 960.0) << c.what;
    }
}

TEST_F (MidiExport, MelodyNotesAreCutAtTheMelodyEndAndBeforeTheNextOfTheirPitch)
{
    build (lengthFourBars, gapOneBar);
    p->setParam ("seqMode", 1);
    // A one-bar melody with pitches relative to 60: 0 gives 60, -12 gives 48 and 30 gives 90.
    p->setNotes (std::make_shared<lft::NotePattern> (lft::NotePattern { 1, { { 0.0, 0.5, 0 }, { 0.25, 1.0, 0 }, { 1.0, 4.0, -12 }, { 3.0, 0.5, 30 } } }));

    const Exported e (p->exportPatternMidi (false));
    // The first 60 is cut one tick before the next 60 at tick 240. The 48 held four beats is cut
    // at the one-bar melody end (3840 − 1). Other ends fall one tick short, for example 2880 + 480
    // − 1 = 3359.
    expectNotes (e, { { 0, 239, 60 }, { 240, 1199, 60 }, { 960, 3839, 48 }, { 2880, 3359, 90 } }, "melody");
    // The track ends at the melody's one bar, not at the four-bar build.
    EXPECT_EQ (e.track().getEndTime(), 4.0 * 960.0);

    // With no melody the export still writes a file, with no notes and the same one-bar end.
    p->setNotes (nullptr);
    const Exported empty (p->exportPatternMidi (false));
    EXPECT_TRUE (empty.notes.empty());
    EXPECT_EQ (empty.track().getEndTime(), 4.0 * 960.0);
}

TEST_F (MidiExport, FileIsNamedAfterThePresetAndNeverReplacesOne)
{
    build (lengthOneBar, gapNone);
    hits ({ { 0.0, 0.0 } });
    // The current preset entry; renaming it between cases changes the exported name without
    // touching the preset list.
    ASSERT_TRUE (juce::isPositiveAndBelow (p->currentPreset, (int) p->presets.size()));
    auto& entry = p->presets[(size_t) p->currentPreset];

    struct Case
    {
        juce::String preset;
        bool hitPattern;
        juce::String expected;
    };
    const Case cases[] = {
        { "Rise", true, "Trevanti Pattern Rise.mid" },
        { "Rise", true, "Trevanti Pattern Rise(2).mid" },
        { "Rise", false, "Trevanti Rise.mid" },
        { "A/B\\C:D*E?F\"G<H>I|J", true, "Trevanti Pattern A_B_C_D_E_F_G_H_I_J.mid" },
        { "Hey, #1 @ Club; ^up", true, "Trevanti Pattern Hey, #1 @ Club; ^up.mid" },
        { juce::String ("Tab\there") + juce::String::charToString (0x7f), false, "Trevanti Tabhere.mid" },
    };
    for (const auto& c : cases)
    {
        entry.name = c.preset;
        const auto file = p->exportPatternMidi (c.hitPattern);
        EXPECT_EQ (file.getFileName(), c.expected);
        EXPECT_EQ (file.getParentDirectory(), userFolder ("MIDI"));
        EXPECT_TRUE (file.existsAsFile());
    }

    // 300 two-byte UTF-8 characters make 600 bytes, so the name must be shortened to fit a
    // 255-byte file name.
    entry.name = juce::String::repeatedString (juce::String::charToString (0x00e9), 300);
    const auto longName = p->exportPatternMidi (true);
    EXPECT_TRUE (longName.existsAsFile());
    EXPECT_LE (longName.getFileName().getNumBytesAsUTF8(), 255u);

    // An out-of-range preset index falls back to the Init name.
    p->currentPreset = 100000;
    EXPECT_EQ (p->exportPatternMidi (false).getFileName(), "Trevanti Init.mid");
}

TEST_F (MidiExport, FailedWriteReturnsNoFileAndLeavesNothing)
{
    build (lengthFourBars, gapNone);
    hits ({ { 0.0, 0.0 }, { 1.0, 0.0 } });
    const auto folder = userFolder ("MIDI");
    ASSERT_TRUE (folder.isDirectory());
    // Counted before the failing write, so a leftover partial file would show up as an extra
    // entry.
    const int before = folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories);

    // Writes beyond a few bytes fail, as on a full disk.
    rlimit old {};
    // RLIMIT_FSIZE caps the size of any file this process writes. Ignoring SIGXFSZ makes an
    // over-limit write fail with an error instead of killing the test process.
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 20;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    const auto file = p->exportPatternMidi (true);
    // Both the limit and the signal handler are restored right after the export, so the assertions
    // that follow run without the 20-byte cap.
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, oldSignal);

    // A failed write returns a default File and leaves no partial file behind, so the folder's
    // entry count is unchanged.
    EXPECT_EQ (file, juce::File());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), before);

    // A file where the folder belongs: nothing to write into.
    folder.deleteRecursively();
    // A plain file now takes the folder's path, so the export can neither create the folder nor
    // write into it.
    folder.replaceWithText ("in the way");
    EXPECT_EQ (p->exportPatternMidi (true), juce::File());
    // Removes the blocking file so the MIDI folder path is free again.
    folder.deleteFile();
}

TEST_F (MidiExport, RoundTripKeepsHitBeatsAndMelodyNotes)
{
    build (lengthFourBars, gapNone);
    // Beats both on and off the sixteenth grid, up to the last beat of four bars; each must come
    // back within one tick.
    const std::vector<double> beats { 0.0, 0.75, 1.5, 3.0, 6.25, 9.0, 13.5, 15.9 };
    std::vector<std::pair<double, double>> list;
    for (const double b : beats)
        list.push_back ({ b, 0.0 });
    hits (list);

    ASSERT_TRUE (p->importMidiFile (p->exportPatternMidi (true)));
    const auto back = p->currentHitEvents();
    ASSERT_EQ (back.size(), beats.size());
    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_NEAR (back[i].beat, beats[i], tick);

    const std::vector<lft::Note> melody { { 0.0, 0.5, 3 },  { 0.5, 0.25, 7 }, { 1.0, 1.0, 3 },
                                          { 2.5, 0.75, 11 }, { 4.0, 2.0, 5 },  { 6.5, 1.5, 3 } };
    p->setNotes (std::make_shared<lft::NotePattern> (lft::NotePattern { 2, melody }));
    p->setParam ("seqMode", 1);
    // seqMode 1 makes the melody export write this melody rather than the step sequence.
    ASSERT_TRUE (p->importMidiMelody (p->exportPatternMidi (false)));
    ASSERT_NE (p->notes, nullptr);
    ASSERT_EQ (p->notes->notes.size(), melody.size());
    for (size_t i = 0; i < melody.size(); ++i)
    {
        EXPECT_NEAR (p->notes->notes[i].start, melody[i].start, tick);
        // Exported notes end one tick early, as the tests above show, so lengths come back one
        // tick short; the extra 1% absorbs rounding of that tick in beats.
        EXPECT_NEAR (p->notes->notes[i].length, melody[i].length, tick * 1.01);
        EXPECT_EQ (p->notes->notes[i].pitch, melody[i].pitch);
    }
}

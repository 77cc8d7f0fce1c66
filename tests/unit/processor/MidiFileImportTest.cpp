/*
 * Checks how the processor reads MIDI files. importMidiFile turns a clip into looped hits, and
 * when the clip has several pitches it also makes a melody; importMidiMelody turns a clip into a
 * melody pattern only. Test files are built in memory with the midi_fixtures helpers, written into
 * a per-test temporary folder by file(), and judged through the processor's public state. A
 * refused import is checked with Observed: a snapshot of everything an import may change, taken
 * before the import and compared after. The fuzz and pairing tests run many generated files
 * against the same invariants: finite values, bounded note counts, and note lengths that agree
 * with the framework's own note-off matching.
 */
#include "MidiFixtures.h"
#include "ProcessorFixtures.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/BlockingPipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace midi_fixtures;
using namespace processor_fixtures;

namespace
{

struct MidiImport : ::testing::Test
{
    std::unique_ptr<LofterisAudioProcessor> p = std::make_unique<LofterisAudioProcessor>();
    // createTempFile yields a fresh unused path, which the constructor turns into a folder and the
    // destructor deletes along with everything written there.
    juce::File folder = juce::File::createTempFile ("midi-import");

    MidiImport() { folder.createDirectory(); }
    ~MidiImport() override { folder.deleteRecursively(); }

    void build (int length)
    {
        p->setParam ("pattern", customPattern);
        p->setParam ("length", (float) length);
        p->setParam ("dropGap", 0);
    }

    // Writes the bytes into this test's folder under the given name and returns that file.
    juce::File file (const juce::MemoryBlock& bytes, const char* name = "clip.mid") const
    {
        return written (folder.getChildFile (name), bytes);
    }

    // The current hits as (beat, hold) pairs, in the order currentHitEvents returns them.
    std::vector<std::pair<double, double>> hits() const
    {
        std::vector<std::pair<double, double>> out;
        for (const auto& h : p->currentHitEvents())
            out.push_back ({ h.beat, h.hold });
        return out;
    }
};

// Every `loop` beats over `total` beats, the clip's (beat, hold) pairs.
std::vector<std::pair<double, double>> looped (const std::vector<std::pair<double, double>>& clip, double loop, double total)
{
    // For example, the clip {(0, 0.5), (5, 0.5)} with loop 8 and total 32 repeats at r = 0, 8, 16
    // and 24, giving eight pairs: (0, 0.5), (5, 0.5), (8, 0.5), (13, 0.5) and so on. A repeat
    // starts only while r is below total.
    std::vector<std::pair<double, double>> out;
    for (double r = 0.0; r < total; r += loop)
        for (const auto& [beat, hold] : clip)
            out.push_back ({ r + beat, hold });
    return out;
}

// Everything an import may touch, to show that a refused one touched nothing.
struct Observed
{
    juce::String state;
    int hitsVersion;
    // Compared by pointer, so an import that installs a new pattern counts as a change even if its
    // notes are equal.
    std::shared_ptr<const lft::NotePattern> notes;
    int melodyIndex;

    explicit Observed (LofterisAudioProcessor& p)
        : state (p.stateText()), hitsVersion (p.hitsVersion.load()), notes (p.notes), melodyIndex (p.melodyIndex)
    {
    }

    bool operator== (const Observed& o) const
    {
        return state == o.state && hitsVersion == o.hitsVersion && notes == o.notes && melodyIndex == o.melodyIndex;
    }
};

juce::MemoryBlock twoPitchClip()
{
    // Three pitches, with the 67 at beat 2 given no note-off (length -1, which the loop cases show
    // is held a quarter beat).
    return bytesOf ({ track ({ { 0.0, 0.5, 60 }, { 1.0, 0.5, 64 }, { 2.0, -1.0, 67 }, { 3.0, 1.0, 60 } }, 480.0, 4.0) });
}
} // namespace

TEST_F (MidiImport, ClipLoopsFromTheBarOfItsFirstNoteOverTheBuild)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        double loop;
        std::vector<std::pair<double, double>> clip;  // beat, hold within one loop
    };
    // The build is eight bars (32 beats), and a clip loops over its span rounded up to whole bars.
    // The 6-beat clip therefore loops every 8 beats, and a clip starting at beat 8 is moved back
    // to beat 0. A hold of 3 from beat 3 reaches beat 6, so that clip needs two bars and also
    // loops every 8 beats. Only the first note track is read, and frame-based timing is read as 96
    // ticks per beat.
    const Case cases[] = {
        { "one-bar clip in an 8-bar build", bytesOf ({ track ({ { 0, 0.5, 36 }, { 1, 0.5, 36 }, { 2, 0.5, 36 }, { 3, 0.5, 36 } }, 480, 4.0) }),
          4.0, { { 0, 0.5 }, { 1, 0.5 }, { 2, 0.5 }, { 3, 0.5 } } },
        { "6-beat clip loops every 8 beats", bytesOf ({ track ({ { 0, 0.5, 36 }, { 5, 0.5, 36 } }, 480, 6.0) }), 8.0,
          { { 0, 0.5 }, { 5, 0.5 } } },
        { "missing note-off held a quarter beat", bytesOf ({ track ({ { 1, -1.0, 36 } }, 480, 4.0) }), 4.0, { { 1, 0.25 } } },
        { "next note-on ends a note", bytesOf ({ track ({ { 0, -1.0, 36 }, { 0.125, 1.0, 36 } }, 480, 4.0) }), 4.0,
          { { 0, 0.125 }, { 0.125, 1.0 } } },
        { "clip starting in bar 3", bytesOf ({ track ({ { 8, 0.5, 36 }, { 9.5, 0.5, 36 } }, 480, 12.0) }), 4.0,
          { { 0, 0.5 }, { 1.5, 0.5 } } },
        { "notes first in track 2", bytesOf ({ tempoTrack(), track ({ { 0, 1, 40 }, { 2, 1, 40 } }, 480, 4.0), track ({ { 1, 1, 40 } }) }),
          4.0, { { 0, 1 }, { 2, 1 } } },
        { "frame-based time read at 96 ticks per beat", bytesOf ({ track ({ { 1, 0.5, 36 }, { 3, 0.5, 36 } }, 96, 4.0) }, 0, true), 4.0,
          { { 1, 0.5 }, { 3, 0.5 } } },
        { "hold cut at the loop end", bytesOf ({ track ({ { 3, 3.0, 36 } }, 480, 4.0) }), 8.0, { { 3, 3.0 } } },
    };

    build (lengthEightBars);
    for (const auto& c : cases)
    {
        // Starts each case from no hits, so the counts below come from this import alone.
        p->clearHits();
        ASSERT_TRUE (p->importMidiFile (file (c.bytes))) << c.what;
        const auto actual = hits();
        // 32.0 is the eight-bar build in beats.
        const auto expected = looped (c.clip, c.loop, 32.0);
        ASSERT_EQ (actual.size(), expected.size()) << c.what;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR (actual[i].first, expected[i].first, 1e-9) << c.what << ", hit " << i;
            EXPECT_NEAR (actual[i].second, expected[i].second, 1e-9) << c.what << ", hit " << i;
        }
    }
}

TEST_F (MidiImport, OnePitchChangesOnlyTheHitsTwoAlsoTheMelody)
{
    build (lengthFourBars);
    // Both sequencer switches off and a factory melody chosen, so any change the import makes to
    // them is visible.
    p->setParam ("seqMode", 0);
    p->setParam ("seqOn", 0);
    p->applyMelodyPreset (1);
    // Set again after the preset, so the check below sees 0 whatever the preset sets.
    p->setParam ("seqOn", 0);
    // Kept to show that a one-pitch import leaves the very same pattern object in place.
    const auto factory = p->notes;

    ASSERT_TRUE (p->importMidiFile (file (bytesOf ({ track ({ { 0, 0.5, 36 }, { 2, 0.5, 36 } }, 480, 4.0) }))));
    EXPECT_EQ (p->notes, factory);
    EXPECT_EQ (p->melodyIndex, 1);
    EXPECT_EQ (plain (*p, "seqMode"), 0.0f);
    EXPECT_EQ (plain (*p, "seqOn"), 0.0f);
    // Two hits per bar over four bars.
    EXPECT_EQ (hits().size(), 8u);

    ASSERT_TRUE (p->importMidiFile (file (twoPitchClip())));
    EXPECT_NE (p->notes, factory);
    EXPECT_EQ (p->melodyIndex, -1);
    EXPECT_EQ (p->notes->notes.size(), 4u);
    EXPECT_EQ (plain (*p, "seqMode"), 1.0f);
    EXPECT_EQ (plain (*p, "seqOn"), 1.0f);
    // The four-note clip loops over four bars for 16 hits, and the import also replaces the
    // melody, leaves the preset (index -1) and turns both sequencer switches on.
    EXPECT_EQ (hits().size(), 16u);
}

TEST_F (MidiImport, MelodyTakesItsRootFromTheLowestNoteAndStartsInBarOne)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        int bars;
        std::vector<lft::Note> expected;
    };
    // Here the root is the lowest note rounded down to a multiple of 12: 62 gives 60, so 62 plays
    // as 2 and 67 as 7. The first note's bar moves to bar one (beat 8 becomes 0), and a missing
    // note-off gives 0.25. A 0.01 length is raised to 1/32, and 90 − 36 = 54 is clamped to 24.
    // Notes out to beat 34 would need nine bars, so the melody keeps eight and drops the note at
    // beat 33. An end of 4.0000001 still counts as one bar and its length is cut to 4.
    const Case cases[] = {
        { "lowest 62: root 60; bar 3 moved to bar 1", bytesOf ({ track ({ { 8, 1, 62 }, { 10, 0.5, 67 }, { 11, -1, 62 } }) }), 1,
          { { 0, 1, 2 }, { 2, 0.5, 7 }, { 3, 0.25, 2 } } },
        { "short notes 1/32, far notes clamped to 24", bytesOf ({ track ({ { 0, 0.01, 36 }, { 1, 1, 90 } }) }), 1,
          { { 0, 0.03125, 0 }, { 1, 1, 24 } } },
        { "bars from the end, at most 8", bytesOf ({ track ({ { 0, 1, 60 }, { 4.5, 1, 61 }, { 33, 1, 60 } }) }), 8,
          { { 0, 1, 0 }, { 4.5, 1, 1 } } },
        { "end just past a bar counts one bar", bytesOf ({ track ({ { 0, 4.0000001, 60 } }) }), 1, { { 0, 4, 0 } } },
        { "two bars", bytesOf ({ track ({ { 4, 1, 48 }, { 9, 2, 50 } }) }), 2, { { 0, 1, 0 }, { 5, 2, 2 } } },
    };

    for (const auto& c : cases)
    {
        // Reset before each case, so the checks at the end show that the melody import itself
        // turned both switches on.
        p->setParam ("seqMode", 0);
        p->setParam ("seqOn", 0);
        ASSERT_TRUE (p->importMidiMelody (file (c.bytes))) << c.what;
        ASSERT_NE (p->notes, nullptr);
        EXPECT_EQ (p->notes->bars, c.bars) << c.what;
        ASSERT_EQ (p->notes->notes.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_NEAR (p->notes->notes[i].start, c.expected[i].start, 1e-6) << c.what << ", note " << i;
            EXPECT_NEAR (p->notes->notes[i].length, c.expected[i].length, 1e-6) << c.what << ", note " << i;
            EXPECT_EQ (p->notes->notes[i].pitch, c.expected[i].pitch) << c.what << ", note " << i;
        }
        EXPECT_EQ (plain (*p, "seqMode"), 1.0f);
        EXPECT_EQ (plain (*p, "seqOn"), 1.0f);
    }
}

TEST_F (MidiImport, ImportedHitsStopAtTheStateReadersLimit)
{
    build (lengthEightBars);
    // 10000 notes 0.003 beats apart span 30 beats, inside the eight-bar build, so nothing repeats
    // by looping and only the count limit cuts them.
    std::vector<FixtureNote> dense;
    for (int i = 0; i < 10000; ++i)
        dense.push_back ({ i * 0.003, -1.0, 36 });
    ASSERT_TRUE (p->importMidiFile (file (bytesOf ({ track (dense, 960) }, 960))));
    const auto kept = p->currentHitEvents();
    EXPECT_EQ (kept.size(), 8192u);
    // At 960 ticks per beat, 0.003 beats is 2.88 ticks, so stored beats land on whole ticks; 0.002
    // beats covers that rounding.
    EXPECT_NEAR (kept.back().beat, 8191 * 0.003, 0.002);
}

namespace
{
juce::MemoryBlock fromBytes (std::initializer_list<int> values)
{
    // Appends the first byte of each int's storage, which is its low byte on a little-endian host.
    juce::MemoryBlock block;
    for (const int v : values)
        block.append (&v, 1);
    return block;
}

// A valid file whose track carries a text event of `textBytes` before its one note.
juce::MemoryBlock withLongText (size_t textBytes)
{
    juce::MemoryOutputStream track;
    track.writeByte (0);
    track.writeByte ((char) 0xff);
    track.writeByte (0x01);
    // The text length as a four-byte variable-length quantity: bits 21–27, 14–20 and 7–13 each
    // with the continuation bit, then the low seven bits. For example, 1000 gives 0x80 0x80 0x87
    // 0x68; the form holds lengths up to 2^28 − 1.
    for (int shift = 21; shift > 0; shift -= 7)
        track.writeByte ((char) (0x80 | ((textBytes >> shift) & 0x7f)));
    track.writeByte ((char) (textBytes & 0x7f));
    track.writeRepeatedByte ('a', textBytes);
    for (const int b : { 0, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0, 0xff, 0x2f, 0 })
        track.writeByte ((char) b);

    juce::MemoryOutputStream out;
    // The header chunk declares length 6, format 1, one track and 96 ticks per quarter; the track
    // chunk's length is the size of the bytes built above.
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (1);
    out.writeShortBigEndian (1);
    out.writeShortBigEndian (96);
    out.write ("MTrk", 4);
    out.writeIntBigEndian ((int) track.getDataSize());
    out << track.getMemoryBlock();
    return out.getMemoryBlock();
}
} // namespace

TEST_F (MidiImport, BadFilesAreRefusedWithNothingChanged)
{
    build (lengthFourBars);
    p->applyMelodyPreset (4);
    // A melody preset plus one hit, so a refused import that touched either would differ from the
    // snapshot.
    p->setHitEvents ({ { 1.0, 0.0, 1.0f, 0.0 } });

    const auto valid = twoPitchClip();
    auto pastEnd = valid;
    // The header takes 14 bytes and "MTrk" 4 more, so bytes 18–21 hold the track length
    // big-endian. Byte 21 is its low byte, and adding 100 makes the length point past the end.
    static_cast<char*> (pastEnd.getData())[21] += 100;  // the track chunk's length
    auto truncatedTrack = valid;
    // Drops the last three bytes of the track.
    truncatedTrack.setSize (valid.getSize() - 3);

    // A 1000-byte text event must read, so the "over 4 MB" case below is refused for its size and
    // not for the form of its text event.
    ASSERT_TRUE (p->importMidiMelody (file (withLongText (1000), "long-text.mid"))) << "the fixture itself reads";
    // Puts preset 4 back, so the snapshot holds the same melody as before this check import.
    p->applyMelodyPreset (4);

    // Among these cases, the zero-tracks header declares 0 tracks. The note-offs case holds only a
    // note-off and a zero-velocity note-on, so no note sounds. The 4 MiB text makes a file just
    // over 4 MiB, /dev/zero has no end, and a default File has no path.
    const std::pair<const char*, juce::File> cases[] = {
        { "missing", folder.getChildFile ("missing.mid") },
        { "empty", [&] { auto f = folder.getChildFile ("empty.mid"); f.create(); return f; }() },
        { "text", file (juce::MemoryBlock ("this is not a MIDI file", 23), "text.mid") },
        { "truncated header", file (juce::MemoryBlock (valid.getData(), 10), "header.mid") },
        { "zero tracks", file (fromBytes ({ 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 0, 1, 0xe0 }), "none.mid") },
        { "chunk length past the end", file (pastEnd, "past.mid") },
        { "truncated track", file (truncatedTrack, "cut.mid") },
        { "only note-offs and tempo", file (bytesOf ({ tempoTrack(), [] {
                                                          juce::MidiMessageSequence s;
                                                          s.addEvent (juce::MidiMessage::noteOff (1, 60).withTimeStamp (10));
                                                          s.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 0));
                                                          return s;
                                                      }() }),
                                            "offs.mid") },
        { "over 4 MB", file (withLongText (4 * 1024 * 1024), "big.mid") },
        { "folder named x.mid", [&] { auto f = folder.getChildFile ("x.mid"); f.createDirectory(); return f; }() },
        { "device", juce::File ("/dev/zero") },
        { "relative path", juce::File() },
    };

    // One snapshot serves all cases, since none of them may change anything.
    const Observed before (*p);
    for (const auto& [what, f] : cases)
    {
        // Both entry points must refuse each file and leave the snapshot as it was.
        EXPECT_FALSE (p->importMidiFile (f)) << what;
        EXPECT_FALSE (p->importMidiMelody (f)) << what;
        EXPECT_TRUE (Observed (*p) == before) << what;
    }

    // Reading from this named pipe must not hang: both imports have to return false within two
    // seconds.
    BlockingPipe pipe (folder.getChildFile ("pipe.mid"));
    ASSERT_TRUE (pipe.made);
    EXPECT_TRUE (pipe.finishesWithin (std::chrono::milliseconds (2000), [&] {
        EXPECT_FALSE (p->importMidiFile (folder.getChildFile ("pipe.mid")));
        EXPECT_FALSE (p->importMidiMelody (folder.getChildFile ("pipe.mid")));
    }));
    EXPECT_TRUE (Observed (*p) == before);
}

// Mutated valid files go into one instance; each either imports or changes nothing.
// HOVREL_MIDI_FUZZ_CASES and HOVREL_MIDI_FUZZ_SEED run it longer or differently
// (tools/midi-fuzz.sh).
TEST_F (MidiImport, MutatedFilesImportOrChangeNothing)
{
    // An unset variable gives the fallback; one set to non-numeric text reads as 0 through
    // getIntValue.
    const auto number = [] (const char* name, int fallback) {
        const auto* text = std::getenv (name);
        return text != nullptr ? juce::String (text).getIntValue() : fallback;
    };
    const int cases = number ("HOVREL_MIDI_FUZZ_CASES", 400);
    juce::Random random (number ("HOVREL_MIDI_FUZZ_SEED", 20));

    build (lengthFourBars);
    const juce::MemoryBlock seeds[] = {
        twoPitchClip(),
        bytesOf ({ tempoTrack(), track ({ { 0, 0.5, 36 }, { 0.5, -1, 36 }, { 1, 2, 38, 10 } }, 96, 4.0) }),
        bytesOf ({ track ({ { 1, 1, 50 }, { 5, 1, 51 } }, 24) }, 0, true),
    };

    int imported = 0;
    for (int i = 0; i < cases; ++i)
    {
        // A copy of one seed file, so the mutations never reach the originals.
        auto bytes = seeds[random.nextInt ((int) std::size (seeds))];
        auto* data = static_cast<juce::uint8*> (bytes.getData());
        for (int edits = 1 + random.nextInt (6); --edits >= 0;)
        {
            // The position is drawn from the current size, which a truncation in an earlier edit
            // may have reduced.
            const auto at = (size_t) random.nextInt ((int) bytes.getSize());
            switch (random.nextInt (4))
            {
                case 0:  data[at] = (juce::uint8) random.nextInt (256); break;
                case 1:  data[at] ^= (juce::uint8) (1 << random.nextInt (8)); break;
                // 0xff opens meta events and 0x7f is the largest 7-bit data value, so both sit at
                // boundaries a reader must handle.
                case 2:  data[at] = (juce::uint8) (random.nextBool() ? 0xff : 0x7f); break;
                // Truncates to `at` bytes but never to zero; the data pointer is fetched again
                // because setSize may move the block.
                default: bytes.setSize (std::max<size_t> (at, 1)); data = static_cast<juce::uint8*> (bytes.getData()); break;
            }
        }

        const auto f = file (bytes, "fuzz.mid");
        // Taken per case, because an earlier successful import changes the state and each refusal
        // must match the state just before it.
        const Observed before (*p);
        const bool melody = random.nextBool();
        const bool ok = melody ? p->importMidiMelody (f) : p->importMidiFile (f);
        if (ok)
        {
            ++imported;
            // A successful import must leave only finite hits, a melody pattern and at most 8192
            // notes.
            for (const auto& h : p->currentHitEvents())
                ASSERT_TRUE (std::isfinite (h.beat) && std::isfinite (h.hold));
            ASSERT_NE (p->notes, nullptr);
            ASSERT_LE (p->notes->notes.size(), 8192u);
        }
        else
        {
            ASSERT_TRUE (Observed (*p) == before) << "case " << i;
        }
    }
    // Some mutated files must import and some must be refused, so both paths are exercised.
    EXPECT_GT (imported, 0);
    EXPECT_LT (imported, cases);
}

// Notes are paired in one pass; the framework's own matching of the same file gives the same
// lengths, for repeated note-ons, stray note-offs, zero-velocity note-ons and two channels.
TEST_F (MidiImport, NotePairingAgreesWithTheFrameworksMatching)
{
    // Ticks per quarter, also used to turn reference times into beats.
    constexpr double ticks = 480.0;
    juce::Random random (7);
    for (int round = 0; round < 60; ++round)
    {
        juce::MidiMessageSequence events;
        // A 60 at tick 0 in every round fixes the melody's first bar at bar one and its lowest
        // pitch at 60. Expected starts therefore need no shift, and pitches are offsets from 60.
        events.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
        for (int i = 0; i < 80; ++i)
        {
            const int channel = 1 + random.nextInt (2);
            const int number = 60 + random.nextInt (4);
            // Times stay below 8 beats; with the quarter-beat default the melody ends by beat
            // 8.25, so it has at most three bars and nothing is dropped by the eight-bar limit.
            const double time = (double) random.nextInt ((int) (ticks * 8));
            switch (random.nextInt (3))
            {
                case 0:  events.addEvent (juce::MidiMessage::noteOn (channel, number, (juce::uint8) 90).withTimeStamp (time)); break;
                case 1:  events.addEvent (juce::MidiMessage::noteOff (channel, number).withTimeStamp (time)); break;
                default: events.addEvent (juce::MidiMessage::noteOn (channel, number, (juce::uint8) 0).withTimeStamp (time)); break;
            }
        }
        // Sorted by time before the sequence is written.
        events.sort();
        const auto bytes = bytesOf ({ events }, (int) ticks);

        juce::MidiFile reference;
        juce::MemoryInputStream in (bytes, false);
        // With matching on, the framework's reader pairs note-ons with note-offs; that pairing is
        // the reference the processor must agree with.
        ASSERT_TRUE (reference.readFrom (in, true));
        std::vector<lft::Note> expected;
        double end = 0.0;
        for (const auto* e : *reference.getTrack (0))
            if (e->message.isNoteOn())
            {
                const double start = e->message.getTimeStamp() / ticks;
                // Applies the same rules the earlier melody cases show: a note without an off
                // lasts a quarter beat, and no note is shorter than 1/32.
                const double off = e->noteOffObject != nullptr ? e->noteOffObject->message.getTimeStamp() / ticks : start + 0.25;
                const double length = std::max (off - start, 1.0 / 32.0);
                expected.push_back ({ start, length, e->message.getNoteNumber() - 60 });
                end = std::max (end, start + length);
            }
        // Rounds the end up to whole bars with the same 1e-6 slack as the 4.0000001 case: 8.25
        // beats becomes 12.
        const double melodyEnd = std::ceil (end / 4.0 - 1e-6) * 4.0;
        // stable_sort keeps notes with equal starts in file order, the order the importer's notes
        // are compared in.
        std::stable_sort (expected.begin(), expected.end(), [] (auto& a, auto& b) { return a.start < b.start; });
        // Lengths are cut at the melody end.
        for (auto& n : expected)
            n.length = std::min (n.length, melodyEnd - n.start);

        ASSERT_TRUE (p->importMidiMelody (file (bytes)));
        ASSERT_EQ (p->notes->notes.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR (p->notes->notes[i].start, expected[i].start, 1e-9) << "round " << round << ", note " << i;
            EXPECT_NEAR (p->notes->notes[i].length, expected[i].length, 1e-9) << "round " << round << ", note " << i;
            EXPECT_EQ (p->notes->notes[i].pitch, expected[i].pitch) << "round " << round << ", note " << i;
        }
    }
}

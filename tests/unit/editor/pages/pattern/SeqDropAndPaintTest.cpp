// Files dropped on the roll (a MIDI file, two files, a folder, a pipe) and the roll's picture.
#include "MidiClipFile.h"
#include "SeqTestKit.h"

#include "editor/Theme.h"
#include "tests/support/BlockingPipe.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace seqkit;

namespace
{
// Gives each test its own scratch folder, created on construction and deleted with everything in
// it on destruction.
struct DropFolder
{
    juce::File folder = uniqueScratchFolder ("seqdrop");
    DropFolder() { folder.createDirectory(); }
    ~DropFolder() { folder.deleteRecursively(); }

    // C3 for a beat, then G3 for half a beat.
    juce::File midiFixture (const juce::String& name) const
    {
        // Pitches 60 and 67 are 7 semitones apart, which is the interval the import test checks.
        return writeMidiClip (folder.getChildFile (name), { { 60, 0.0, 1.0 }, { 67, 1.0, 0.5 } });
    }
};

std::vector<lft::Note> notesOf (const LofterisAudioProcessor& p)
{
    // A processor with no notes yet reads as an empty melody.
    return p.notes != nullptr ? p.notes->notes : std::vector<lft::Note> {};
}
} // namespace

TEST (SeqDrop, AMidiFileBecomesTheMelodyWithOneGesturePerParameter)
{
    DropFolder d;
    Roll r;
    r.sequence ({ 0 });
    // The sequencer starts off, so the drop has to switch it on.
    r.processor.setParam ("seqOn", 0.0f);
    const auto file = d.midiFixture ("my clip #1.mid");

    EXPECT_TRUE (r.roll.isInterestedInFileDrag ({ file.getFullPathName() }));
    // Because they are made after setup, the recorders see only what the drop does, which is
    // expected to be one complete host gesture per parameter.
    GestureRecorder mode (*r.processor.parameters.getParameter ("seqMode")),
        on (*r.processor.parameters.getParameter ("seqOn"));
    r.roll.filesDropped ({ file.getFullPathName() }, 100, 100);

    const auto notes = notesOf (r.processor);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].start, 0.0);
    EXPECT_DOUBLE_EQ (notes[0].length, 1.0);
    // Only the interval is checked: 67 - 60 = 7, whatever pitch the roll counts from.
    EXPECT_EQ (notes[1].pitch - notes[0].pitch, 7);
    EXPECT_TRUE (r.roll.isMelodyMode());
    // The whole import counts as a single change.
    EXPECT_EQ (r.changes, 1);
    EXPECT_TRUE (mode.isOneCompleteGesture()) << mode.text();
    EXPECT_TRUE (on.isOneCompleteGesture()) << on.text();
}

TEST (SeqDrop, TwoFilesAFolderAndUnusableFilesImportNothing)
{
    DropFolder d;
    Roll r;
    // One note with start 1, length 1 and pitch 3, which every refused or failed drop must leave
    // in place.
    r.melody (1, { { 1.0, 1.0, 3 } });
    const auto good = d.midiFixture ("a.mid"), other = d.midiFixture ("b.mid");
    const auto broken = d.folder.getChildFile ("broken.mid");
    // Begins with the MIDI header tag but is not a MIDI file.
    broken.replaceWithText ("MThd but not really");

    struct DropCase
    {
        const char* what;
        juce::StringArray files;
        bool interested;
    };
    // Interest is refused up front for anything but a single absolute path. A broken or missing
    // single file still draws interest and fails only when it is read.
    const DropCase cases[] {
        { "two files", { good.getFullPathName(), other.getFullPathName() }, false },
        { "a folder", { d.folder.getFullPathName() }, false },
        { "nothing", {}, false },
        { "a relative path", { "a.mid" }, false },
        { "a broken file", { broken.getFullPathName() }, true },
        { "a missing file", { d.folder.getChildFile ("gone.mid").getFullPathName() }, true },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (r.roll.isInterestedInFileDrag (c.files), c.interested) << c.what;
        r.roll.filesDropped (c.files, 10, 10);
        const auto notes = notesOf (r.processor);
        ASSERT_EQ (notes.size(), 1u) << c.what;
        EXPECT_EQ (notes[0].pitch, 3) << c.what;
    }
    EXPECT_EQ (r.changes, 0);
}

TEST (SeqDrop, APipeNeverBlocks)
{
    DropFolder d;
    const auto path = d.folder.getChildFile ("pipe.mid");
    BlockingPipe pipe (path);
    ASSERT_TRUE (pipe.made);

    Roll r;
    r.melody (1, { { 1.0, 1.0, 3 } });
    // Both calls must return within five seconds on a path that is a pipe, and neither may change
    // the melody.
    EXPECT_TRUE (pipe.finishesWithin (std::chrono::seconds (5), [&]
    {
        r.roll.isInterestedInFileDrag ({ path.getFullPathName() });
        r.roll.filesDropped ({ path.getFullPathName() }, 10, 10);
    }));
    ASSERT_EQ (notesOf (r.processor).size(), 1u);
    EXPECT_EQ (r.changes, 0);
}

//==============================================================================
namespace
{
// A loose test for yellow: red above 150, green above 120 and blue below 110.
bool isYellow (juce::Colour c) { return c.getRed() > 150 && c.getGreen() > 120 && c.getBlue() < 110; }
int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }
} // namespace

TEST (SeqPaint, StepsShowTheirBlocksShadesAndTheOnSwitch)
{
    ui::setThemeIndex (0);
    Roll r;
    r.sequence ({ 0, 2 });
    r.processor.setParam ("seqLen", 4.0f);
    // Step 2's hit is moved to pitch 7 while step 0 stays at pitch 0, and the loop is 4 steps
    // long.
    r.processor.seqSteps[2].store (7);

    // Snapshots the whole roll at scale 1, so image pixels match stepX, pitchY and beatX.
    auto shot = [&r] { return r.roll.createComponentSnapshot (r.roll.getLocalBounds(), true, 1.0f); };
    auto on = shot();
    EXPECT_TRUE (isYellow (on.getPixelAt ((int) stepX (0), (int) pitchY (0))));
    EXPECT_TRUE (isYellow (on.getPixelAt ((int) stepX (2), (int) pitchY (7))));
    EXPECT_FALSE (isYellow (on.getPixelAt ((int) stepX (2), (int) pitchY (0))));
    // Step 1 has no hit and step 5 lies past the length: shaded columns, not blocks.
    EXPECT_FALSE (isYellow (on.getPixelAt ((int) stepX (1), (int) pitchY (0))));
    EXPECT_FALSE (isYellow (on.getPixelAt ((int) stepX (5), (int) pitchY (0))));
    // The keyboard: a white key for C3 (pitch 0), a black one for C#3.
    EXPECT_GT (brightness (on.getPixelAt (10, (int) pitchY (0))), 600);
    EXPECT_LT (brightness (on.getPixelAt (10, (int) pitchY (1))), 150);

    // The playing step is drawn at full strength.
    r.processor.isPlaying.store (true);
    r.processor.buildBeat.store (4.5);  // sixteenth 18 of a 4-step loop: step 2
    auto playing = shot();
    EXPECT_GT (brightness (playing.getPixelAt ((int) stepX (2), (int) pitchY (7))),
               brightness (on.getPixelAt ((int) stepX (2), (int) pitchY (7))));
    // Step 0 is not the playing step, so it stays the same pixel for pixel.
    EXPECT_EQ (playing.getPixelAt ((int) stepX (0), (int) pitchY (0)), on.getPixelAt ((int) stepX (0), (int) pitchY (0)));

    r.processor.isPlaying.store (false);
    r.processor.setParam ("seqOn", 0.0f);
    // With the sequencer off, the step blocks are drawn dimmer.
    auto off = shot();
    EXPECT_LT (brightness (off.getPixelAt ((int) stepX (0), (int) pitchY (0))),
               brightness (on.getPixelAt ((int) stepX (0), (int) pitchY (0))));

    // Texts: "C3" on the white key of pitch 0, "-" in step 1's column, the step numbers along
    // the foot, and the notice across the top while the sequencer is off.
    const auto inkIn = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> box)
    {
        // Counts the pixels in the box that differ between the two images.
        int differing = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return differing;
    };
    // Dark pixels on the white C3 key, within 4 px of its row and at x 14..29, stand for the
    // label.
    int darkOnKey = 0;
    for (int y = (int) pitchY (0) - 4; y < (int) pitchY (0) + 4; ++y)
        for (int x = 14; x < 30; ++x)
            darkOnKey += brightness (on.getPixelAt (x, y)) < 300 ? 1 : 0;
    EXPECT_GT (darkOnKey, 4) << "C3";
    EXPECT_GT (inkIn (on, off, { 40, 4, 300, 18 }), 20) << "the notice";
    // Lower down, from y 300, the on and off shots must match exactly, so the off notice stays
    // confined to the top.
    EXPECT_EQ (inkIn (on, off, { 34, 300, 320, 60 }), 0) << "nothing else changes down there";

    int numberInk = 0, dashInk = 0;
    const auto base = r.roll.getLocalBounds();
    // A band from 4 to 16 px above the roll's bottom, at x 34..353, where the step numbers sit.
    for (int x = 34; x < 354; ++x)
        for (int y = base.getBottom() - 16; y < base.getBottom() - 4; ++y)
            numberInk += brightness (on.getPixelAt (x, y)) > 250 ? 1 : 0;
    // The dash is looked for near the top, at y 4..17, within 6 px of step 1's centre.
    for (int x = (int) stepX (1) - 6; x < (int) stepX (1) + 6; ++x)
        for (int y = 4; y < 18; ++y)
            dashInk += brightness (on.getPixelAt (x, y)) > 200 ? 1 : 0;
    EXPECT_GT (numberInk, 40) << "step numbers";
    EXPECT_GT (dashInk, 0) << "the dash of a step without a hit";
}

TEST (SeqPaint, NotesAndThePlayHeadInMelodyMode)
{
    ui::setThemeIndex (0);
    Roll r;
    r.melody (1, { { 0.0, 1.0, 0 }, { 2.0, 1.0, 5 } });
    auto shot = [&r] { return r.roll.createComponentSnapshot (r.roll.getLocalBounds(), true, 1.0f); };

    auto still = shot();
    EXPECT_TRUE (isYellow (still.getPixelAt ((int) beatX (0.5), (int) pitchY (0))));
    EXPECT_TRUE (isYellow (still.getPixelAt ((int) beatX (2.5), (int) pitchY (5))));
    // Beat 1.5 lies between the two notes, so pitch 0's row is empty there.
    EXPECT_FALSE (isYellow (still.getPixelAt ((int) beatX (1.5), (int) pitchY (0))));

    r.processor.isPlaying.store (true);
    r.processor.buildBeat.store (10.25);  // 2.25 into the 1-bar loop
    auto playing = shot();
    const int headX = (int) beatX (2.25);
    // Pitch 10 has no note, so only the play head line can brighten this pixel.
    const int y = (int) pitchY (10);
    EXPECT_GT (brightness (playing.getPixelAt (headX, y)), brightness (still.getPixelAt (headX, y)) + 200);
    // The head at 2.25 is inside the note at 2..3, which is drawn brighter while playing.
    EXPECT_GT (brightness (playing.getPixelAt ((int) beatX (2.5), (int) pitchY (5))),
               brightness (still.getPixelAt ((int) beatX (2.5), (int) pitchY (5))));
    // The note at 0..1 is not under the head and is unchanged.
    EXPECT_EQ (playing.getPixelAt ((int) beatX (0.5), (int) pitchY (0)), still.getPixelAt ((int) beatX (0.5), (int) pitchY (0)));
}

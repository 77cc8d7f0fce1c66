// The section's MIDI buttons: CAPTURE against a processor that renders real blocks, IMPORT
// through its chooser seam, the two conversions, and a page closed with both under way.
#include "../../EditorMouse.h"
#include "../../MessagePump.h"
#include "MidiClipFile.h"

#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/pages/pattern/PatternPage.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/PlayingHead.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace editortest;

namespace
{
constexpr double sampleRate = 48000.0;
// 120 BPM is 2 beats a second, and 4800 / 48000 is 0.1 s.
constexpr int blockSize = 4800;  // 0.2 beat at 120 BPM
// Longer than the capture's poll and the window's tick: once every timer of up to this period
// has ticked, a closed page that still listened would have acted.
constexpr int slowestPollMs = 250;

struct MidiEvent
{
    double beat;
    int note;
    bool on;
};

// Holds a processor playing from a host-like head, together with its pattern page. The page sits
// in a unique_ptr so a test can close it while a capture or a chooser is still pending.
struct CaptureRig
{
    LofterisAudioProcessor processor;
    std::unique_ptr<PatternPage> page = std::make_unique<PatternPage> (processor);
    PlayingHead head;
    juce::File folder = uniqueScratchFolder ("seqmidi");

    // What the chooser seam was asked, and its answer.
    int launches = 0;
    // The completion the page handed to the chooser seam; calling it delivers a pick just as the
    // chooser would.
    std::function<void (const juce::File&)> answer;

    CaptureRig()
    {
        folder.createDirectory();
        page->setSize (1248, 716);
        head.bpm = 120.0;
        processor.prepareToPlay (sampleRate, blockSize);
        processor.setPlayHead (&head);
        // The seam opens no dialog: it counts the launch and keeps the callback for the test to
        // answer.
        page->launchChooser = [this] (juce::FileChooser&, std::function<void (const juce::File&)> done)
        {
            ++launches;
            answer = std::move (done);
        };
    }
    ~CaptureRig()
    {
        // Detached first because head, declared after processor, is destroyed before it.
        processor.setPlayHead (nullptr);
        folder.deleteRecursively();
    }

    // Renders blocks from the head's position up to `until`, each carrying the events that fall in it.
    void renderUntil (double until, const std::vector<MidiEvent>& events = {})
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        // 120 / 60 / 48000 = 1/24000 beat per sample, so one block covers 0.2 beat.
        const double beatsPerSample = head.bpm / 60.0 / sampleRate;
        // The 1e-9 keeps drift that leaves ppq just under `until` from rendering one block too
        // many.
        while (head.ppq < until - 1e-9)
        {
            juce::MidiBuffer midi;
            for (const auto& e : events)
            {
                // Gives the sample offset from the block start: an event at beat 0.5 with the head
                // at 0.4 lands at 0.1 × 24000 = 2400. Events outside this block are left for the
                // block that contains them.
                const int offset = (int) std::llround ((e.beat - head.ppq) / beatsPerSample);
                if (offset >= 0 && offset < blockSize)
                    midi.addEvent (e.on ? juce::MidiMessage::noteOn (1, e.note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, e.note),
                                   offset);
            }
            processor.processBlock (buffer, midi);
            // Advancing after the block makes the next block start where this one ended.
            head.advance (blockSize, sampleRate);
        }
    }

    juce::String captureText() const { return page->captureButton.getButtonText(); }
    bool armedShown() const { return page->captureButton.getToggleState(); }
    bool polling() const { return page->captureTimer.isTimerRunning(); }
    float param (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    // Half-beat notes at the given beats.
    juce::File midiFile (const juce::String& name, std::vector<std::pair<int, double>> notesAtBeats) const
    {
        std::vector<seqkit::ClipNote> notes;
        for (auto [note, beat] : notesAtBeats)
            notes.push_back ({ note, beat, 0.5 });
        return seqkit::writeMidiClip (folder.getChildFile (name), notes);
    }
};
} // namespace

TEST (SeqCapture, ArmedRecordingAndDoneFollowThePolls)
{
    CaptureRig rig;
    rig.processor.setParam ("seqMode", 0.0f);
    rig.processor.setParam ("seqOn", 0.0f);
    rig.processor.setNoteEvents ({ 1, { { 0.0, 1.0, 0 } } });
    rig.page->refreshSeqMode();
    EXPECT_EQ (rig.captureText(), "CAPTURE");
    // The button does not toggle on its own; its lit state follows the capture.
    EXPECT_FALSE (rig.page->captureButton.getClickingTogglesState());

    // Pressing arms the capture and starts polling every 100 ms.
    press (rig.page->captureButton);
    EXPECT_EQ (rig.captureText(), "PLAY CLIP...");
    EXPECT_TRUE (rig.armedShown());
    EXPECT_TRUE (rig.polling());
    EXPECT_EQ (rig.page->captureTimer.getTimerInterval(), 100);

    // Nothing plays up to beat 0.4, so the poll still shows armed.
    rig.renderUntil (0.4);
    rig.page->pollCapture();
    EXPECT_EQ (rig.captureText(), "PLAY CLIP...");

    const std::vector<MidiEvent> clip { { 0.5, 62, true }, { 1.5, 62, false }, { 2.0, 65, true }, { 2.5, 65, false } };
    // Rendering resumes at 0.4, and the first block, 0.4 to 0.6, carries the note-on at 0.5, which
    // starts recording.
    rig.renderUntil (1.0, clip);
    rig.page->pollCapture();
    EXPECT_EQ (rig.captureText(), "RECORDING...");
    EXPECT_TRUE (rig.armedShown());
    EXPECT_TRUE (rig.polling());

    // The first note at 0.5 is in the bar from 0 to 4, so the span ends at beat 4 and rendering to
    // 4.2 passes it.
    rig.renderUntil (4.2, clip);  // past the 1-bar span from the bar of the first note
    // Made just before the finishing poll, the recorders see that poll switch to melody mode and
    // turn the sequencer on, one gesture each.
    GestureRecorder mode (*rig.processor.parameters.getParameter ("seqMode")),
        on (*rig.processor.parameters.getParameter ("seqOn"));
    rig.page->pollCapture();
    EXPECT_EQ (rig.captureText(), "CAPTURE");
    EXPECT_FALSE (rig.armedShown());
    EXPECT_FALSE (rig.polling());
    EXPECT_TRUE (mode.isOneCompleteGesture()) << mode.text();
    EXPECT_TRUE (on.isOneCompleteGesture()) << on.text();
    EXPECT_EQ (rig.param ("seqMode"), 1.0f);
    EXPECT_EQ (rig.param ("seqOn"), 1.0f);
    EXPECT_TRUE (rig.page->midiButton.getToggleState());

    ASSERT_NE (rig.processor.notes, nullptr);
    const auto& notes = rig.processor.notes->notes;
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_NEAR (notes[0].start, 0.5, 1e-9);
    EXPECT_NEAR (notes[0].length, 1.0, 1e-3);
    EXPECT_EQ (notes[0].pitch, 2);  // 62 over the C at or below it
    EXPECT_NEAR (notes[1].start, 2.0, 1e-9);
    // 65 over the same C as 62 gives 5.
    EXPECT_EQ (notes[1].pitch, 5);
}

TEST (SeqCapture, ACaptureWithoutANoteOnLeavesTheMelodyAndResetsAtTheNextPoll)
{
    CaptureRig rig;
    rig.processor.setNoteEvents ({ 1, { { 1.0, 1.0, 7 } } });
    const auto before = rig.processor.notes;
    rig.processor.setParam ("seqMode", 0.0f);
    press (rig.page->captureButton);

    // A recording that caught note-offs only ends done with nothing to keep.
    rig.processor.captureState.store (LofterisAudioProcessor::captureRecording);
    // Up to beat 0.4 the only event is a note-off at beat 0.1.
    rig.renderUntil (0.4, { { 0.1, 60, false } });
    rig.processor.captureState.store (LofterisAudioProcessor::captureDone);

    // The first poll sees done with no note-on, resets to idle and keeps polling with the button
    // lit; the next poll finds idle and disarms.
    rig.page->pollCapture();
    EXPECT_EQ (rig.processor.captureState.load(), LofterisAudioProcessor::captureIdle);
    EXPECT_TRUE (rig.polling());
    EXPECT_TRUE (rig.armedShown());
    rig.page->pollCapture();
    EXPECT_EQ (rig.captureText(), "CAPTURE");
    EXPECT_FALSE (rig.armedShown());
    EXPECT_FALSE (rig.polling());
    EXPECT_EQ (rig.processor.notes, before);
    EXPECT_EQ (rig.param ("seqMode"), 0.0f);
}

TEST (SeqCapture, AClickWhileRecordingCancels)
{
    CaptureRig rig;
    rig.processor.setNoteEvents ({ 1, { { 1.0, 1.0, 7 } } });
    const auto before = rig.processor.notes;
    press (rig.page->captureButton);
    rig.renderUntil (1.0, { { 0.5, 60, true } });
    rig.page->pollCapture();
    ASSERT_EQ (rig.captureText(), "RECORDING...");

    // A second press while recording cancels at once.
    press (rig.page->captureButton);
    EXPECT_EQ (rig.captureText(), "CAPTURE");
    EXPECT_FALSE (rig.armedShown());
    EXPECT_FALSE (rig.polling());
    EXPECT_EQ (rig.processor.captureState.load(), LofterisAudioProcessor::captureIdle);

    // Notes played after the cancel are not caught: the state stays idle and the melody is
    // unchanged.
    rig.renderUntil (5.0, { { 1.5, 64, true }, { 2.0, 64, false } });
    EXPECT_EQ (rig.processor.captureState.load(), LofterisAudioProcessor::captureIdle);
    EXPECT_EQ (rig.processor.notes, before);
}

TEST (SeqImport, TheChooserAnswerImportsOnlyAUsableFile)
{
    CaptureRig rig;
    rig.processor.setParam ("seqMode", 0.0f);
    rig.processor.setNoteEvents ({ 1, { { 1.0, 1.0, 7 } } });
    const auto before = rig.processor.notes;
    const auto broken = rig.folder.getChildFile ("broken.mid");
    // Only the MIDI header tag, with nothing after it.
    broken.replaceWithText ("MThd");

    struct ImportCase
    {
        const char* what;
        juce::File answer;
    };
    // An empty File is the cancelled answer, and each of these four answers must leave the melody
    // and the mode alone.
    const ImportCase refused[] { { "cancelled", juce::File() }, { "a folder", rig.folder }, { "a broken file", broken },
                                 { "a missing file", rig.folder.getChildFile ("gone.mid") } };
    for (const auto& c : refused)
    {
        press (rig.page->importButton);
        // Every press relaunches the seam and hands over a fresh callback.
        ASSERT_NE (rig.answer, nullptr) << c.what;
        // The page holds its chooser while the answer is pending.
        EXPECT_NE (rig.page->chooser, nullptr) << c.what;
        rig.answer (c.answer);
        EXPECT_EQ (rig.processor.notes, before) << c.what;
        EXPECT_EQ (rig.param ("seqMode"), 0.0f) << c.what;
    }
    EXPECT_EQ (rig.launches, 4);

    press (rig.page->importButton);
    // The import switches to melody mode as one gesture.
    GestureRecorder mode (*rig.processor.parameters.getParameter ("seqMode"));
    rig.answer (rig.midiFile ("hook.mid", { { 60, 0.0 }, { 67, 1.0 }, { 64, 2.0 } }));
    ASSERT_NE (rig.processor.notes, nullptr);
    EXPECT_EQ (rig.processor.notes->notes.size(), 3u);
    EXPECT_EQ (rig.param ("seqMode"), 1.0f);
    EXPECT_TRUE (mode.isOneCompleteGesture()) << mode.text();
    EXPECT_TRUE (rig.page->midiButton.getToggleState());
    EXPECT_EQ (rig.page->seqPresetCombo.label.getText(), "Melody");
}

TEST (SeqConversion, MidiFromPatternAndPatternFromMidi)
{
    CaptureRig rig;
    rig.processor.setParam ("length", 2.0f);  // 4 bars
    rig.processor.setNoteEvents ({ 1, { { 0.0, 1.0, 3 }, { 2.0, 1.0, 5 } } });
    // Hits at beats 0, 0.5 and 6.
    rig.processor.setHitEvents ({ { 0.0, 0.0, 1.0f, 0.0 }, { 0.5, 0.0, 1.0f, 0.0 }, { 6.0, 0.0, 1.0f, 0.0 } });

    // The note at 0 ends at the next hit, 0.5. The one at 0.5 runs to beat 4, making it 3.5 long,
    // and the hit at 6 makes no note.
    press (rig.page->midiFromPatternButton);
    ASSERT_NE (rig.processor.notes, nullptr);
    const auto& notes = rig.processor.notes->notes;
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].start, 0.0);
    EXPECT_DOUBLE_EQ (notes[0].length, 0.5);
    EXPECT_DOUBLE_EQ (notes[1].start, 0.5);
    EXPECT_DOUBLE_EQ (notes[1].length, 3.5);

    rig.processor.setNoteEvents ({ 1, { { 0.0, 1.0, 3 }, { 2.5, 1.0, 5 } } });
    // Notes at 0 and 2.5 in a 1-bar clip repeat every 4 beats over the 4-bar length: 0, 2.5, 4,
    // 6.5 and on to 14.5.
    press (rig.page->patternFromMidiButton);
    std::vector<double> beats;
    for (const auto& h : rig.processor.currentHitEvents())
        beats.push_back (h.beat);
    EXPECT_EQ (beats, (std::vector<double> { 0.0, 2.5, 4.0, 6.5, 8.0, 10.5, 12.0, 14.5 }));
}

TEST (SeqCapture, AClosedPageHearsNeitherItsChooserNorItsTimer)
{
    CaptureRig rig;
    rig.processor.setNoteEvents ({ 1, { { 1.0, 1.0, 7 } } });
    const auto before = rig.processor.notes;
    press (rig.page->captureButton);
    press (rig.page->importButton);
    // Both the poll and the chooser are still pending when the page is destroyed.
    ASSERT_TRUE (rig.polling());
    ASSERT_NE (rig.answer, nullptr);

    rig.page.reset();
    // Answers the chooser and sets the capture to done after the page is gone, so only a page that
    // still listened could react.
    rig.answer (rig.midiFile ("late.mid", { { 60, 0.0 }, { 62, 1.0 } }));
    rig.processor.captureState.store (LofterisAudioProcessor::captureDone);
    // Pumps messages until every timer of up to 250 ms has had its turn.
    ASSERT_TRUE (testpump::untilTimersTicked (slowestPollMs));

    EXPECT_EQ (rig.processor.notes, before);
    EXPECT_EQ (rig.processor.captureState.load(), LofterisAudioProcessor::captureDone) << "nobody polled";
}

TEST (SeqCapture, ClosingTheEditorWithTheChooserOpenAndTheCapturePolling)
{
    LofterisAudioProcessor processor;
    processor.setNoteEvents ({ 1, { { 1.0, 1.0, 7 } } });
    const auto before = processor.notes;
    auto editor = std::make_unique<LofterisAudioProcessorEditor> (processor);
    editor->showPage (1);
    auto& page = editor->patternPage;
    std::function<void (const juce::File&)> answer;
    // The same seam as in CaptureRig, keeping the callback in a local that outlives the editor.
    page.launchChooser = [&answer] (juce::FileChooser&, std::function<void (const juce::File&)> done) { answer = std::move (done); };
    press (page.captureButton);
    press (page.importButton);
    ASSERT_TRUE (page.captureTimer.isTimerRunning());
    ASSERT_NE (answer, nullptr);

    // Destroying the editor takes its pattern page with it while both the chooser and the poll are
    // pending.
    editor.reset();
    const auto folder = uniqueScratchFolder ("seqclose");
    // A usable clip arrives after the editor is gone, and it must be ignored.
    answer (seqkit::writeMidiClip (folder.getChildFile ("late.mid"), { { 60, 0.0, 1.0 }, { 64, 1.0, 1.0 } }));
    ASSERT_TRUE (testpump::untilTimersTicked (slowestPollMs));
    folder.deleteRecursively();

    EXPECT_EQ (processor.notes, before);
    EXPECT_EQ (processor.captureState.load(), LofterisAudioProcessor::captureArmed) << "an armed capture stays armed";
}

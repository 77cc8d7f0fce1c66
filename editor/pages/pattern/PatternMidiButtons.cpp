/*
 * Wires the sequencer section's MIDI buttons: capture, import and the two conversions between
 * pattern and notes. Capture arms the processor and then polls it on a timer until the capture is
 * taken or found idle. Import goes through the replaceable launchChooser, and its callback reaches
 * importChosen only while the page still exists. Both finishing paths call the processor inside a
 * GestureScope and then re-read the section with refreshSeqMode.
 */
#include "editor/pages/pattern/PatternPage.h"

#include "editor/GestureScope.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/UserDirs.h"

namespace
{
constexpr int capturePollMs = 100;
const char* const captureIdleText = "CAPTURE";
} // namespace

void PatternPage::setUpMidiButtons()
{
    captureButton.setTooltip ("Arm it, then play a MIDI clip on this track in your DAW: the notes land in the roll (from the "
                              "bar of the first note, for the roll's length)");
    importButton.setTooltip ("Load your own .mid file (or drop it on the roll)");
    patternFromMidiButton.setTooltip ("The pattern takes the rhythm of the MIDI notes (a hit on every note start)");
    midiFromPatternButton.setTooltip ("The MIDI notes follow the pattern: a note on every hit, notes without a hit are removed");

    // The toggle shows an armed capture; only the page sets it.
    captureButton.setClickingTogglesState (false);
    captureButton.onClick = [this] { captureClicked(); };
    captureTimer.callback = [this] { pollCapture(); };

    // A cancelled chooser hands done an empty File, which importChosen drops.
    launchChooser = [] (juce::FileChooser& fc, std::function<void (const juce::File&)> done)
    {
        fc.launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                        [done = std::move (done)] (const juce::FileChooser& closed) { done (closed.getResult()); });
    };
    importButton.onClick = [this] { importClicked(); };

    patternFromMidiButton.onClick = [this]
    {
        processor.hitsFromNotes();
        hitGrid.repaint();
        seqEditor.repaint();
    };
    midiFromPatternButton.onClick = [this]
    {
        processor.notesFromHits();
        refreshSeqMode();
    };
}

void PatternPage::captureClicked()
{
    // Only the idle state arms; any other state is treated as a press to cancel.
    if (processor.captureState.load() == LofterisAudioProcessor::captureIdle)
    {
        processor.armMidiRecording (true);
        captureButton.setButtonText ("PLAY CLIP...");
        captureButton.setToggleState (true, juce::dontSendNotification);
        // From here pollCapture runs every 100 ms until it stops the timer itself or a second
        // click stops it.
        captureTimer.startTimer (capturePollMs);
        return;
    }

    // Any other state cancels; the events caught so far are dropped.
    processor.armMidiRecording (false);
    captureButton.setButtonText (captureIdleText);
    captureButton.setToggleState (false, juce::dontSendNotification);
    captureTimer.stopTimer();
}

void PatternPage::pollCapture()
{
    // The state is read before finishMidiRecording runs, so an idle reading means the capture had
    // already ended or was cancelled elsewhere.
    const int s0 = processor.captureState.load();
    if (s0 == LofterisAudioProcessor::captureRecording)
        captureButton.setButtonText ("RECORDING...");

    bool made = false;
    {
        const ui::GestureScope gesture (processor);  // "seqMode" and "seqOn": one gesture each
        made = processor.finishMidiRecording();
    }
    // The timer keeps ticking while nothing was made and the capture is still armed or recording;
    // it stops when a melody was made or the state was already idle.
    if (! made && s0 != LofterisAudioProcessor::captureIdle)
        return;

    captureTimer.stopTimer();
    captureButton.setButtonText (captureIdleText);  // repaints only when the text changes
    captureButton.setToggleState (false, juce::dontSendNotification);
    refreshSeqMode();
}

void PatternPage::importClicked()
{
    const auto music = userMusicFolder();
    // Replacing the chooser closes one still open.
    chooser = std::make_unique<juce::FileChooser> ("MIDI file", music.isDirectory() ? music : juce::File(), "*.mid;*.midi");
    // Without a launcher the chooser is built but never shown.
    if (launchChooser == nullptr)
        return;
    // The SafePointer lets a chooser that closes after the page has gone do nothing.
    launchChooser (*chooser, [page = juce::Component::SafePointer<PatternPage> (this)] (const juce::File& chosen)
    {
        if (page != nullptr)
            page->importChosen (chosen);
    });
}

void PatternPage::importChosen (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return;  // cancelled, or a folder

    bool imported = false;
    {
        const ui::GestureScope gesture (processor);
        // importMidiMelody's result decides whether the section is re-read; a failed import leaves
        // the page as it was.
        imported = processor.importMidiMelody (file);
    }
    if (imported)
        refreshSeqMode();
}

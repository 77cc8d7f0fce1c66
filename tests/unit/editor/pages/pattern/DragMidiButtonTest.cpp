// The MIDI drag tile: one export per gesture past 5 px, the drag of that file, nothing dragged
// when the export fails, and its label.
#include "content/UserFolders.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/pages/pattern/DragMidiButton.h"
#include "processor/LofterisAudioProcessor.h"

#include "../../EditorMouse.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets a fresh processor and a tile of the sequence kind: the second argument false,
// which the kind test confirms through isHitPattern.
struct DragMidiFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    DragMidiButton button { processor, false, "DRAG MIDI" };
    std::vector<juce::StringArray> drags;

    DragMidiFixture()
    {
        button.setSize (78, 20);
        // A drag records its file list here instead of starting a system drag. Tests count drags
        // and read the paths from this vector.
        button.startDrag = [this] (const juce::StringArray& files) { drags.push_back (files); };
        // Clearing in both the constructor and the destructor starts and ends each test with no
        // MIDI folder, so written() counts only that test's exports.
        clearMidiFolder();
    }
    ~DragMidiFixture() override { clearMidiFolder(); }

    static juce::File midiFolder() { return userRoot().getChildFile ("MIDI"); }
    static void clearMidiFolder()
    {
        midiFolder().deleteRecursively();
        // deleteRecursively removes a folder. deleteFile also removes a plain file of that name,
        // the blocker the failed-export test leaves in the folder's place.
        midiFolder().deleteFile();
    }
    static juce::Array<juce::File> written()
    {
        // Missing folders and plain files give an empty list. The search is not recursive, so only
        // files directly in the folder count.
        return midiFolder().isDirectory() ? midiFolder().findChildFiles (juce::File::findFiles, false) : juce::Array<juce::File> {};
    }

    // A press at (30, 10), drag steps through the offsets, then a release.
    void gesture (std::initializer_list<juce::Point<float>> offsets)
    {
        const juce::Point<float> down { 30.0f, 10.0f };
        std::vector<juce::Point<float>> path;
        for (auto o : offsets)
            path.push_back (down + o);
        // Every event carries the press point as its mouse-down position, so the tile measures
        // each step's distance from the press.
        button.mouseDown (editortest::mouseAt (button, down, down, editortest::left, false));
        for (auto p : path)
            button.mouseDrag (editortest::mouseAt (button, p, down, editortest::left, true));
        const auto last = path.empty() ? down : path.back();
        // The release sits at the last step, or at the press for a bare click. Its last flag is
        // true only when the gesture dragged.
        button.mouseUp (editortest::mouseAt (button, last, down, {}, ! path.empty()));
    }
};
} // namespace

TEST_F (DragMidiFixture, AClickOrFivePixelsWriteNothing)
{
    gesture ({});
    // (3, 4) is exactly 5 px away, by the 3-4-5 triangle. The next gesture reaches 5 px twice,
    // along each axis, and 5 px is not past the threshold.
    gesture ({ { 3.0f, 4.0f } });
    gesture ({ { 5.0f, 0.0f }, { 0.0f, -5.0f } });
    EXPECT_TRUE (written().isEmpty());
    EXPECT_TRUE (drags.empty());
}

TEST_F (DragMidiFixture, EachGesturePastFivePixelsWritesOneFileAndDragsIt)
{
    // The first step, 6 px out, crosses the threshold. The longer steps after it must not export
    // again, so one file results.
    gesture ({ { 6.0f, 0.0f }, { 20.0f, 3.0f }, { 60.0f, 9.0f } });
    auto files = written();
    ASSERT_EQ (files.size(), 1);
    ASSERT_EQ (drags.size(), 1u);
    ASSERT_EQ (drags[0].size(), 1);
    // The entry is a file URL whose local file is the one just written.
    EXPECT_EQ (juce::URL (drags[0][0]).getLocalFile(), files[0]);
    EXPECT_FALSE (drags[0][0].containsChar (' ')) << "names with spaces go as URLs";

    // The sequence kind writes the melody as a standard MIDI file that reads back.
    juce::FileInputStream in (files[0]);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    EXPECT_GE (midi.getNumTracks(), 1);

    // A second gesture writes a second file beside the first.
    gesture ({ { 0.0f, 7.0f } });
    EXPECT_EQ (written().size(), 2);
    ASSERT_EQ (drags.size(), 2u);
    // Each export gets its own name, so the second file sits beside the first rather than
    // replacing it.
    EXPECT_NE (drags[0][0], drags[1][0]);
}

TEST_F (DragMidiFixture, TheKindPicksWhatIsExported)
{
    // The second argument true selects the hit-pattern kind.
    DragMidiButton hits { processor, true, "DRAG PATTERN TO YOUR MIDI" };
    hits.setSize (74, 60);
    juce::StringArray dragged;
    hits.startDrag = [&dragged] (const juce::StringArray& files) { dragged = files; };
    EXPECT_TRUE (hits.isHitPattern());
    EXPECT_FALSE (button.isHitPattern());

    const juce::Point<float> down { 10.0f, 10.0f }, far { 10.0f, 40.0f };
    hits.mouseDown (editortest::mouseAt (hits, down, down, editortest::left, false));
    hits.mouseDrag (editortest::mouseAt (hits, far, down, editortest::left, true));
    hits.mouseUp (editortest::mouseAt (hits, far, down, {}, true));
    ASSERT_EQ (dragged.size(), 1);
    // The hit kind's file name contains "Pattern", unlike the sequence kind's export.
    EXPECT_TRUE (juce::URL (dragged[0]).getLocalFile().getFileName().contains ("Pattern"));
}

TEST_F (DragMidiFixture, AFailedExportDragsNothingUntilANewPress)
{
    ASSERT_TRUE (midiFolder().getParentDirectory().createDirectory());
    // A plain file at the folder's path keeps the folder from being made, so the export fails.
    ASSERT_TRUE (midiFolder().replaceWithText ("in the way"));

    const juce::Point<float> down { 30.0f, 10.0f };
    button.mouseDown (editortest::mouseAt (button, down, down, editortest::left, false));
    // 10 px out, past the threshold: the single export attempt of this gesture fails and nothing
    // is dragged.
    button.mouseDrag (editortest::mouseAt (button, { 40.0f, 10.0f }, down, editortest::left, true));
    EXPECT_TRUE (drags.empty());

    // The way cleared, the same gesture still tries no second export.
    clearMidiFolder();
    button.mouseDrag (editortest::mouseAt (button, { 70.0f, 10.0f }, down, editortest::left, true));
    button.mouseUp (editortest::mouseAt (button, { 70.0f, 10.0f }, down, {}, true));
    EXPECT_TRUE (drags.empty());
    EXPECT_TRUE (written().isEmpty());

    // A fresh press allows a new attempt. Now that the path is clear, it writes and drags one
    // file.
    gesture ({ { 10.0f, 0.0f } });
    EXPECT_EQ (drags.size(), 1u);
    EXPECT_EQ (written().size(), 1);
}

TEST_F (DragMidiFixture, TheLabelTakesOneLineUpTo40PixelsHigh)
{
    DragMidiButton wide { processor, true, "DRAG PATTERN TO YOUR MIDI" };
    struct LabelCase
    {
        int w, h, lines;
        juce::Rectangle<int> box;
    };
    // The text area is inset 5 px at the sides and 3 px at top and bottom: 74 x 40 gives 64 x 34.
    // Up to 40 px high one line is allowed, and 41 px allows five. A 6 x 4 tile clamps both sides
    // to 0.
    const LabelCase cases[] { { 74, 40, 1, { 5, 3, 64, 34 } }, { 74, 41, 5, { 5, 3, 64, 35 } },
                              { 78, 20, 1, { 5, 3, 68, 14 } }, { 6, 4, 1, { 5, 3, 0, 0 } } };
    for (const auto& c : cases)
    {
        wide.setSize (c.w, c.h);
        EXPECT_EQ (wide.maximumTextLines(), c.lines) << c.h;
        EXPECT_EQ (wide.textArea(), c.box) << c.h;
    }

    // At 40 px the long label is squeezed onto one line: yellow ink only in the middle band.
    wide.setSize (74, 40);
    const auto image = wide.createComponentSnapshot (wide.getLocalBounds(), true, 1.0f);
    int inkRows = 0;
    // The scan covers roughly the text area. The colour test picks bright, yellowish, opaque
    // pixels.
    for (int y = 4; y < 36; ++y)
    {
        bool ink = false;
        for (int x = 6; x < 68; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            ink = ink || (c.getRed() > 200 && c.getGreen() > 160 && c.getBlue() < 120 && c.getAlpha() > 200);
        }
        inkRows += ink ? 1 : 0;
    }
    // Between 5 and 13 inked rows of the 32 scanned fit a single squeezed line, not text spread
    // over the whole area.
    EXPECT_GT (inkRows, 4);
    EXPECT_LT (inkRows, 14);
}

TEST (DragMidiInEditor, TheWindowsHitPatternTileSitsHiddenInTheCurveEditor)
{
    LofterisAudioProcessor processor;
    LofterisAudioProcessorEditor editor (processor);
    auto& tile = editor.midiDragButton;
    EXPECT_TRUE (tile.isHitPattern());
    EXPECT_EQ (tile.getText(), "DRAG PATTERN TO YOUR MIDI");
    EXPECT_TRUE (tile.getTooltip().startsWith ("Drag onto a MIDI track in your DAW: the pattern of this build length"));
    EXPECT_TRUE (tile.getTooltip().endsWith ("ONE LONG HIT (pad) = one long note"));
    EXPECT_EQ (tile.getParentComponent(), &editor.curveEditor);
    EXPECT_EQ (editor.curveEditor.midiDragSlot, &tile);
    // Pages 0 to 4 and back to 0: the tile stays hidden on each, including a return to the first.
    for (int page : { 0, 1, 2, 3, 4, 0 })
    {
        editor.showPage (page);
        EXPECT_FALSE (tile.isVisible()) << page;
    }
}

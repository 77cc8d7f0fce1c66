/*
 * Tests a tile that turns a press into either a click that saves and reveals a file, or a file
 * drag, depending on how far the mouse moves. The fixture replaces the tile's render and startDrag
 * callbacks and the global reveal handler with recorders, so each test counts renders, captured
 * drags and revealed files instead of acting on the desktop. A scratch folder holds a small file
 * whose path the render callback returns. Tests change renderResult to feed unusable results, and
 * further checks cover the encoding of the dragged item and the title and status geometry.
 */
#include "PanelTestKit.h"

#include "content/UserFolders.h"
#include "editor/DragOutButton.h"
#include "editor/Reveal.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

using panelkit::drag;

namespace
{
struct DragOutFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    DragOutButton tile { processor };
    juce::File folder = uniqueScratchFolder ("dragout");
    juce::File rendered = folder.getChildFile ("Kick - Init - 126.0 BPM - 8 bar.wav");

    int renders = 0;
    juce::String renderResult;
    std::vector<juce::StringArray> drags;
    juce::Array<juce::File> revealed;

    DragOutFixture()
    {
        folder.createDirectory();
        // The file must exist for the tile to accept its path: a result naming a missing file
        // ("gone.wav") gives the hint instead.
        rendered.replaceWithText ("RIFF");
        renderResult = rendered.getFullPathName();
        tile.setSize (160, 60);
        tile.render = [this] { ++renders; return renderResult; };
        tile.startDrag = [this] (const juce::StringArray& files) { drags.push_back (files); };
        // The previous handler is kept and restored in the destructor, so no later test calls a
        // handler that captures this destroyed fixture.
        previousReveal = ui::setRevealHandler ([this] (const juce::File& f) { revealed.add (f); });
    }
    ~DragOutFixture() override
    {
        ui::setRevealHandler (previousReveal);
        folder.deleteRecursively();
    }

    // Members are built in declaration order, so this is default-constructed before the
    // constructor body assigns it.
    ui::RevealHandler previousReveal;

    // Drags from (50, 30) by (dx, dy) in dragSteps moves. For example, move (3, 4) ends sqrt (9 +
    // 16) = 5 px from the press.
    void move (float dx, float dy, int dragSteps = 3) { drag (tile, { 50.0f, 30.0f }, { 50.0f + dx, 30.0f + dy }, dragSteps); }
};
} // namespace

// Together with the next test this places the click/drag boundary: 5 px still counts as a click,
// and 6 px starts a drag.
TEST_F (DragOutFixture, APressMovedFivePixelsIsAClickThatSavesAndReveals)
{
    move (3.0f, 4.0f);  // 5 px away
    EXPECT_EQ (renders, 1);
    EXPECT_TRUE (drags.empty());
    ASSERT_EQ (revealed.size(), 1);
    EXPECT_EQ (revealed[0], rendered);
    EXPECT_EQ (tile.statusText(), "saved: " + rendered.getFileName());
}

TEST_F (DragOutFixture, SixPixelsRenderOnceAndStartOneDrag)
{
    // Several of the five drag moves lie past the threshold, yet only one render and one drag
    // happen per gesture.
    move (6.0f, 0.0f, 5);  // the later drag steps and the release render nothing more
    EXPECT_EQ (renders, 1);
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_EQ (drags[0].size(), 1);
    EXPECT_TRUE (revealed.isEmpty());
    EXPECT_EQ (tile.statusText(), rendered.getFileName());

    // The next gesture renders again.
    move (0.0f, 0.0f);
    EXPECT_EQ (renders, 2);
    EXPECT_EQ (tile.statusText(), "saved: " + rendered.getFileName());
}

TEST_F (DragOutFixture, NothingUsableRenderedGivesTheHintAndNoFile)
{
    // Four unusable results: empty, a folder, a missing file and a relative path. Each one gives
    // the hint for both a click and a drag.
    for (const auto& result : { juce::String(), folder.getFullPathName(), folder.getChildFile ("gone.wav").getFullPathName(),
                                juce::String ("relative.wav") })
    {
        renderResult = result;
        move (0.0f, 0.0f);
        EXPECT_EQ (tile.statusText(), "load a one-shot into a slot") << result;
        move (20.0f, 0.0f);
        EXPECT_EQ (tile.statusText(), "load a one-shot into a slot") << result;
    }
    EXPECT_TRUE (drags.empty());
    EXPECT_TRUE (revealed.isEmpty());
}

TEST_F (DragOutFixture, WithEmptySlotsTheRealRenderWritesNothing)
{
    // With every slot empty, the real bounce leaves the Bounces user folder empty.
    for (int s = 0; s < LofterisAudioProcessor::numSlots; ++s)
        processor.setSlotSample (s, nullptr, {});
    tile.render = [this] { ++renders; return processor.renderBounce(); };

    move (0.0f, 0.0f);
    move (10.0f, 0.0f);
    EXPECT_EQ (renders, 2);
    EXPECT_EQ (tile.statusText(), "load a one-shot into a slot");
    EXPECT_TRUE (userFolder ("Bounces").findChildFiles (juce::File::findFiles, false).isEmpty());
    EXPECT_TRUE (drags.empty());
    EXPECT_TRUE (revealed.isEmpty());
}

TEST_F (DragOutFixture, TheDraggedFileIsAPercentEncodedUrl)
{
    // The name holds spaces, a '#' and non-ASCII letters, all of which need encoding in a file
    // URL.
    const auto awkward = folder.getChildFile (juce::CharPointer_UTF8 ("my build #1 \xc3\xa9t\xc3\xa9.wav"));
    ASSERT_TRUE (awkward.replaceWithText ("RIFF"));
    renderResult = awkward.getFullPathName();
    move (0.0f, 12.0f);

    ASSERT_EQ (drags.size(), 1u);
    const auto item = drags[0][0];
   #if JUCE_LINUX
    EXPECT_TRUE (item.startsWith ("file:///")) << item;
    EXPECT_TRUE (item.endsWith ("/my%20build%20%231%20%C3%A9t%C3%A9.wav")) << item;
    EXPECT_FALSE (item.containsAnyOf (" #")) << item;
    EXPECT_EQ (juce::URL (item).getLocalFile(), awkward);
   #else
    EXPECT_EQ (item, awkward.getFullPathName());
   #endif
    EXPECT_EQ (tile.statusText(), awkward.getFileName());
}

TEST_F (DragOutFixture, TitleAndStatusAreasFollowTheHeight)
{
    tile.setSize (100, 20);
    EXPECT_EQ (tile.titleArea(), juce::Rectangle<int> (1, 1, 98, 9));
    // At 100 × 20 the status area is inset 9 px on each side (100 − 18 = 82) and is 3 px high. At
    // a height of 12 its height is 0, and at 0 × 0 its size clamps to zero instead of going
    // negative.
    EXPECT_EQ (tile.statusArea(), juce::Rectangle<int> (9, 16, 82, 3));
    tile.setSize (100, 12);
    EXPECT_EQ (tile.statusArea().getHeight(), 0);
    tile.setSize (0, 0);
    EXPECT_EQ (tile.statusArea(), juce::Rectangle<int> (9, 7, 0, 0));

    // The tile paints in every state, the help text before the first attempt.
    for (const auto& size : { juce::Point<int> (160, 60), juce::Point<int> (100, 12), juce::Point<int> (1, 1) })
    {
        tile.setSize (size.x, size.y);
        juce::Image image (juce::Image::ARGB, 160, 60, true);
        juce::Graphics g (image);
        tile.paintEntireComponent (g, false);
    }
}

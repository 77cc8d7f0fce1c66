/*
 * Drives the hit and chop popup menus without showing them. The fixture builds each menu from a
 * real processor, inspects items through the menuprobe helpers, and feeds result ids straight into
 * the handle functions. Each test then checks the processor's parameters, hits, chops, saved files
 * and the folder-reveal hook. Saving goes through an alert with a name field, answered by the
 * message-pump helpers. The last test shows the real menus and dialogs on a focused component and
 * checks that destroying it closes them with no callback and no file written.
 */
#include "content/UserFolders.h"
#include "editor/Reveal.h"
#include "editor/build/ChopMenu.h"
#include "editor/build/HitMenu.h"
#include "engine/ChoiceLists.h"
#include "engine/ChopPatterns.h"
#include "processor/LofterisAudioProcessor.h"

#include "MenuProbe.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

using namespace menuprobe;
namespace hitIds = ui::hitMenuIds;
namespace chopIds = ui::chopMenuIds;

namespace
{
// Each test gets a fresh processor, empty Patterns and Chops user folders, and a reveal hook that
// records folders instead of opening them.
struct MenuFixture : ::testing::Test
{
    LofterisAudioProcessor p;
    juce::Array<juce::File> revealed;
    ui::RevealHandler previousReveal;

    MenuFixture()
    {
        // Deleting the folders first makes the "My patterns" and "My chops" lists start with only
        // their placeholder, whatever an earlier run saved.
        for (const auto* sub : { "Patterns", "Chops" })
            userFolder (sub).deleteRecursively();
        // setRevealHandler hands back the hook in force, kept so the destructor can put it back
        // for later tests.
        previousReveal = ui::setRevealHandler ([this] (const juce::File& f) { revealed.add (f); });
    }

    ~MenuFixture() override
    {
        // Closing leftover alerts here keeps a dialog left open by a failing test from reaching
        // the next test.
        testpump::closeAlerts();
        ui::setRevealHandler (std::move (previousReveal));
    }

    // Reads the raw, denormalised value, so a choice parameter comes back as its index, e.g. 3.0
    // for the fourth entry.
    float plain (const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

    // The grid is passed to the menu context; fillAll below places one hit per grid step.
    juce::PopupMenu hitMenu (double grid = 0.25) { return ui::buildHitMenu (p, ui::hitMenuContext (grid)); }
    void chooseHit (int r, double grid = 0.25) { ui::handleHitMenu (p, ui::hitMenuContext (grid), r, nullptr); }
    juce::PopupMenu chopMenu (int row) { return ui::buildChopMenu (p, ui::chopMenuContext (row)); }
    // Row -1 means no row: the menu then has no "This row paints" submenu and row-kind results are
    // ignored, as the tests below check.
    void chooseChop (int r, int row = -1) { ui::handleChopMenu (p, ui::chopMenuContext (row), r, nullptr); }

    // Answers the open name dialog with `name` through its Save button.
    void saveAs (const juce::String& name)
    {
        // The dialog is the alert that the previous menu choice opened; a failed ASSERT returns
        // only from this helper, not from the test.
        auto* dialog = testpump::openedAlert();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("name")->setText (name, false);
        ASSERT_TRUE (testpump::answerWithButton (*dialog, "Save")) << "Save never closed the dialog";
    }
};

using HitMenuTest = MenuFixture;
using ChopMenuTest = MenuFixture;
} // namespace

TEST_F (HitMenuTest, PatternChoiceDropsTheCustomHitsAndTicksThePattern)
{
    // Pattern item ids are 300 plus the index into hitPatternNames, which the loop below relies
    // on.
    const auto names = choices::hitPatternNames();
    const auto patterns = subMenu (hitMenu(), "Pattern");
    ASSERT_TRUE (patterns.has_value());
    EXPECT_EQ (texts (*patterns), names);
    EXPECT_EQ (texts (hitMenu())[0], "HITS");

    for (int i = 0; i < names.size(); ++i)
    {
        // Custom hits are set before every choice so each pattern choice is seen to drop them.
        p.setHitEvents ({ lft::Hit { 1.0, 1.0, 1.0f } });
        ASSERT_TRUE (p.hasCustomHits());
        // A new recorder per choice holds only what that one choice sends to the host.
        menuprobe::GestureRecorder gestures (*p.parameters.getParameter ("pattern"));
        chooseHit (300 + i);
        EXPECT_EQ ((int) plain ("pattern"), i);
        EXPECT_EQ (p.hits, nullptr) << i;
        EXPECT_TRUE (ticked (hitMenu(), 300 + i));
        EXPECT_FALSE (enabled (hitMenu(), hitIds::resetToPattern)) << "no custom hits left to reset";
        if (i != 1)  // the default pattern is 1: choosing it again moves nothing
        {
            EXPECT_TRUE (gestures.isOneCompleteGesture()) << i << gestures.events.joinIntoString (",");
        }
    }
}

TEST_F (HitMenuTest, HitActionsChangeTheHitsInForce)
{
    p.setParam ("length", 2.0f);  // 4 bars
    // oneLongHit leaves one hit, starting at beat 0.
    chooseHit (hitIds::oneLongHit);
    auto hits = p.currentHitEvents();
    ASSERT_EQ (hits.size(), 1u);
    EXPECT_EQ (hits[0].beat, 0.0);

    // Clearing leaves an empty custom list, which still counts as custom hits, so Reset to pattern
    // becomes enabled.
    chooseHit (hitIds::clearAll);
    EXPECT_TRUE (p.currentHitEvents().empty());
    EXPECT_TRUE (p.hasCustomHits());
    EXPECT_TRUE (enabled (hitMenu(), hitIds::resetToPattern));

    chooseHit (hitIds::fillAll, 0.25);
    hits = p.currentHitEvents();
    // At 0.25 beat per step over 16 beats (4 bars of 4 beats), 16 / 0.25 = 64 hits, at beats 0,
    // 0.25, 0.5 and so on.
    ASSERT_EQ (hits.size(), 64u);
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_NEAR (hits[i].beat, 0.25 * (double) i, 1e-6);

    // Reset drops the custom list and brings back the hits the pattern parameter describes.
    chooseHit (hitIds::resetToPattern);
    EXPECT_FALSE (p.hasCustomHits());
    EXPECT_FALSE (p.currentHitEvents().empty()) << "the pattern's own hits are back";

    // Open folder reports the Patterns user folder to the recording hook.
    chooseHit (hitIds::openFolder);
    EXPECT_EQ (revealed, juce::Array<juce::File> ({ userFolder ("Patterns") }));

    const auto before = p.currentHitEvents().size();
    // 0 is what a dismissed popup returns, 999 is the placeholder, 1000 finds no saved pattern in
    // the emptied folder, and the hit menu does not act on 1234 or 406; none may change the hits.
    for (const int r : { 0, 999, 1000, 1234, 406 })
        chooseHit (r);
    EXPECT_EQ (p.currentHitEvents().size(), before);
}

TEST_F (HitMenuTest, SavedPatternsListSaveAndLoadUnderTheLengthLock)
{
    auto mine = subMenu (hitMenu(), "My patterns");
    ASSERT_TRUE (mine.has_value());
    // With nothing saved the submenu holds one disabled placeholder, id 999.
    EXPECT_EQ (ids (*mine), juce::Array<int> ({ 999 }));
    EXPECT_EQ (texts (*mine), juce::StringArray ({ "(nothing saved yet)" }));
    EXPECT_FALSE (enabled (hitMenu(), 999));

    p.setParam ("pattern", 7.0f);
    p.setParam ("length", 3.0f);
    p.setHitEvents ({ lft::Hit { 0.0, 1.0, 1.0f }, lft::Hit { 2.0, 1.0, 1.0f } });
    // Save opens a name dialog prefilled with the current preset name.
    chooseHit (hitIds::savePattern);
    auto* dialog = testpump::openedAlert();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), p.currentPresetName());
    saveAs ("Two hits");
    // Saving writes "<name>.xml" into the Patterns user folder.
    EXPECT_TRUE (userFolder ("Patterns").getChildFile ("Two hits.xml").existsAsFile());

    mine = subMenu (hitMenu(), "My patterns");
    EXPECT_EQ (texts (*mine), juce::StringArray ({ "Two hits" }));

    // Pattern 2 and length 1 differ from what was saved (7 and 3), so the load is visible.
    p.resetHits();
    p.setParam ("pattern", 2.0f);
    p.setParam ("length", 1.0f);
    // Lock slot 0 is the length lock: loading a saved pattern takes its pattern choice but keeps
    // the current length.
    p.locks[0] = true;  // "Length"
    // 1000 is the first "My patterns" entry, here "Two hits".
    chooseHit (1000);
    EXPECT_EQ ((int) plain ("pattern"), 7);
    EXPECT_EQ ((int) plain ("length"), 1) << "the locked length stays";
    EXPECT_TRUE (p.hasCustomHits());
}

TEST_F (ChopMenuTest, StructureFollowsTheRowAndThePattern)
{
    // With no row and no chops yet, Clear and Save are disabled while Open folder is still
    // enabled.
    auto m = chopMenu (-1);
    EXPECT_EQ (texts (m)[0], "CHOPS");
    EXPECT_FALSE (subMenu (m, "This row paints").has_value());
    EXPECT_FALSE (enabled (m, chopIds::clearAll));
    EXPECT_FALSE (enabled (m, chopIds::saveChops));
    EXPECT_TRUE (enabled (m, chopIds::openFolder));
    // Style ids are 300 plus the index into chopStyleNames; index 0 gets no item.
    EXPECT_FALSE (item (m, chopIds::firstStyle).has_value()) << "\"None\" is never offered";
    const auto styles = ui::chopStyleNames();
    juce::StringArray buildStyles;
    // Styles 1 to 12 make up the build submenu, in name order; styles 13 to 22 are the groove
    // submenu, ids 313 to 322.
    for (int i = 1; i <= 12; ++i)
        buildStyles.add (styles[i]);
    EXPECT_EQ (texts (*subMenu (m, "Build chops (grow to the drop)")), buildStyles);
    EXPECT_EQ (styles[12], "Drop Switch");
    EXPECT_EQ (ids (*subMenu (m, "Groove chops (every bar)")).getFirst(), 313);
    EXPECT_EQ (ids (*subMenu (m, "Groove chops (every bar)")).getLast(), 322);
    // No style is ticked while the processor holds no chops.
    for (int i = 1; i <= 22; ++i)
        EXPECT_FALSE (ticked (m, 300 + i)) << i;
    EXPECT_EQ (texts (*subMenu (m, "Tape stop before the drop")), choices::tapeStopNames());
    EXPECT_EQ (texts (*subMenu (m, "End fill (last bar)")), choices::endFillNames());

    // Kinds each row 0 to 4 can paint, in menu order.
    const juce::StringArray rowKinds[] = { { "Repeat 1/8", "Repeat 1/16", "Repeat 1/32", "Repeat 1/64" },
                                           { "Pitch -12", "Pitch +12" },
                                           { "Reverse" },
                                           { "Short Decay", "Mute", "Release (fade out)", "Swell (fade in)" },
                                           { "Tape Slow" } };
    for (int row = 0; row < 5; ++row)
    {
        const auto kinds = subMenu (chopMenu (row), "This row paints");
        ASSERT_TRUE (kinds.has_value()) << row;
        EXPECT_EQ (texts (*kinds), rowKinds[row]) << row;
        // The ticked item is 500 plus the row's current kind.
        EXPECT_TRUE (ticked (*kinds, 500 + p.chopRowKind[row])) << row;
    }
}

TEST_F (ChopMenuTest, EveryChoiceActsOnTheProcessor)
{
    // Each style id in turn fills p.chops with that preset and ticks it in a freshly built menu.
    for (int style = 1; style <= 22; ++style)
    {
        chooseChop (300 + style);
        ASSERT_NE (p.chops, nullptr);
        EXPECT_EQ (p.chops->preset, style);
        EXPECT_TRUE (ticked (chopMenu (-1), 300 + style));
    }
    // Choosing the ticked style (322) again keeps the preset but draws a new seed.
    const auto seed = p.chops->seed;
    chooseChop (322);
    EXPECT_EQ (p.chops->preset, 22);
    EXPECT_NE (p.chops->seed, seed) << "the ticked style again makes a new pattern";
    EXPECT_TRUE (enabled (chopMenu (-1), chopIds::clearAll));
    EXPECT_TRUE (enabled (chopMenu (-1), chopIds::saveChops));

    // Random same style keeps preset 22; after Clear it still makes chops, with a preset of at
    // least 1.
    chooseChop (chopIds::randomSameStyle);
    EXPECT_EQ (p.chops->preset, 22);
    chooseChop (chopIds::clearAll);
    EXPECT_EQ (p.chops, nullptr);
    chooseChop (chopIds::randomSameStyle);
    ASSERT_NE (p.chops, nullptr);
    EXPECT_GE (p.chops->preset, 1);

    // Tape stop ids are 600 plus the choice index, end fill ids 700 plus the index; each choice
    // ticks its item.
    for (int i = 0; i < choices::tapeStopNames().size(); ++i)
    {
        menuprobe::GestureRecorder gestures (*p.parameters.getParameter ("tapeStop"));
        chooseChop (600 + i);
        EXPECT_EQ ((int) plain ("tapeStop"), i);
        EXPECT_TRUE (ticked (chopMenu (-1), 600 + i));
        // From i == 1 each choice moves the value away from the previous one, so the host must see
        // a full gesture.
        if (i > 0)
        {
            EXPECT_TRUE (gestures.isOneCompleteGesture());
        }
    }
    for (int i = 0; i < choices::endFillNames().size(); ++i)
    {
        chooseChop (700 + i);
        EXPECT_EQ ((int) plain ("endFill"), i);
        EXPECT_TRUE (ticked (chopMenu (-1), 700 + i));
    }

    // Row kinds: only with a row, and only a kind of that row.
    chooseChop (506, 1);
    EXPECT_EQ (p.chopRowKind[1], 6);
    // With row -1 the 503 result is ignored and row 0 keeps the kind it had.
    chooseChop (503, -1);
    EXPECT_EQ (p.chopRowKind[0], 2) << "no row, no change";
    // 509 is not one of row 0's kinds, so it is refused.
    chooseChop (509, 0);
    EXPECT_EQ (p.chopRowKind[0], 2) << "a kind of another row is refused";
    chooseChop (511, 3);
    EXPECT_EQ (p.chopRowKind[3], 11);

    // Open folder reports the Chops user folder to the recording hook.
    chooseChop (chopIds::openFolder);
    EXPECT_EQ (revealed, juce::Array<juce::File> ({ userFolder ("Chops") }));
}

TEST_F (ChopMenuTest, SavedChopsKeepThePresetAndSeedWhenLoaded)
{
    // Only the placeholder, 999, before anything is saved.
    EXPECT_EQ (ids (*subMenu (chopMenu (-1), "My chops")), juce::Array<int> ({ 999 }));
    p.randomizeChops (4);
    p.setParam ("tapeStop", 3.0f);
    chooseChop (chopIds::saveChops);
    // The saved file holds the steps and the tape stop choice 3, as the load below shows.
    saveAs ("Gates");
    ASSERT_TRUE (userFolder ("Chops").getChildFile ("Gates.xml").existsAsFile());
    const auto saved = p.chops->steps;

    // New chops and tape stop 0 give the load something to restore.
    p.randomizeChops (15);
    p.setParam ("tapeStop", 0.0f);
    const auto preset = p.chops->preset;
    const auto seed = p.chops->seed;
    EXPECT_EQ (texts (*subMenu (chopMenu (-1), "My chops")), juce::StringArray ({ "Gates" }));
    // Loading "Gates" restores its steps and tape stop but keeps the preset and seed in force
    // before the load.
    chooseChop (1000);
    EXPECT_EQ (p.chops->preset, preset);
    EXPECT_EQ (p.chops->seed, seed);
    EXPECT_EQ ((int) plain ("tapeStop"), 3);
    ASSERT_EQ (p.chops->steps.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_TRUE (std::equal (std::begin (saved[i].action), std::end (saved[i].action),
                                 std::begin (p.chops->steps[i].action))) << i;

    // 1001 is past the one saved entry, 999 is the placeholder, and 0 is a dismissed menu; none
    // may change the steps.
    const auto steps = p.chops->steps.size();
    chooseChop (1001);
    chooseChop (999);
    chooseChop (0);
    EXPECT_EQ (p.chops->steps.size(), steps);
}

// setParamById brackets its write in one begin, value, end gesture; for an unknown id the call
// must simply return.
TEST (HitChopMenus, SetParamByIdIsOneGestureAndIgnoresUnknownIds)
{
    LofterisAudioProcessor p;
    menuprobe::GestureRecorder gestures (*p.parameters.getParameter ("endFill"));
    ui::setParamById (p, "endFill", 4.0f);
    EXPECT_TRUE (gestures.isOneCompleteGesture());
    EXPECT_EQ ((int) p.parameters.getRawParameterValue ("endFill")->load(), 4);
    ui::setParamById (p, "noSuchParameter", 1.0f);
}

TEST (HitChopMenus, ClosingTheTargetClosesMenusAndDialogsWithoutSaving)
{
    LofterisAudioProcessor p;
    userFolder ("Patterns").deleteRecursively();
    userFolder ("Chops").deleteRecursively();
    p.randomizeChops (3);
    int changes = 0;
    // One pass per menu, 0 for the hit menu and 1 for the chop menu, each anchored to its own
    // shown target.
    for (const int which : { 0, 1 })
    {
        auto target = std::make_unique<juce::Component>();
        target->setBounds (50, 50, 200, 100);
        ASSERT_TRUE (testpump::showFocused (*target));
        if (which == 0)
            ui::hitMenu (p, *target, 0.25, [&] { ++changes; });
        else
            ui::chopMenu (p, *target, 2, [&] { ++changes; });
        // The popup is the modal component right after the call.
        auto* menu = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (menu, nullptr);
        // Pumping until menus are looked at again shows the menu survives a message-loop round
        // before its target goes.
        ASSERT_TRUE (testpump::untilMenusLookedAgain());
        EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "the menu stays open";
        // deletedAfter runs the lambda and waits for the menu to be deleted.
        ASSERT_TRUE (testpump::deletedAfter (menu, [&] { target.reset(); })) << "the menu never closed";
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
    // Same for the save dialogs, opened with the target as owner: destroying the target closes the
    // dialog unanswered.
    for (const int which : { 0, 1 })
    {
        auto target = std::make_unique<juce::Component>();
        if (which == 0)
            ui::handleHitMenu (p, ui::hitMenuContext (0.25), ui::hitMenuIds::savePattern, target.get());
        else
            ui::handleChopMenu (p, ui::chopMenuContext (-1), ui::chopMenuIds::saveChops, target.get());
        auto* dialog = testpump::openedAlert();
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (testpump::deletedAfter (dialog, [&] { target.reset(); })) << "the dialog never closed";
        EXPECT_EQ (testpump::topAlert(), nullptr);
    }
    // No change callback ran and no file was written in either folder.
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (userFolder ("Patterns").findChildFiles (juce::File::findFiles, false).isEmpty());
    EXPECT_TRUE (userFolder ("Chops").findChildFiles (juce::File::findFiles, false).isEmpty());
}

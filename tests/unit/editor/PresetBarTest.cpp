/*
 * Tests the preset bar: its layout at several widths, the name and info line it shows, the preset
 * and locks menus it builds and what it does with their results. It also covers the change and
 * save dialogs, stepping through the list and opening the user presets folder. BarFixture empties
 * the user presets folder and rebuilds the processor's list before each test. It replaces the
 * bar's openMenu so no real popup opens, only counting calls and recording the target, and it
 * swaps in a reveal handler that records files. Menu results go to handlePresetMenu and
 * handleLocksMenu directly, and dialogs are answered through the testpump helpers.
 */
#include "AssertionLog.h"
#include "MessagePump.h"
#include "PanelTestKit.h"
#include "RecordingOpener.h"

#include "content/FactoryPresets.h"
#include "content/UserFolders.h"
#include "editor/PresetBar.h"
#include "editor/Reveal.h"
#include "editor/Theme.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <optional>

using panelkit::findEntry;
using panelkit::findText;
using panelkit::flatten;

namespace
{
struct BarFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    // Held by pointer so a test can destroy the bar while one of its dialogs is open.
    std::unique_ptr<PresetBar> bar;
    int menusOpened = 0;
    juce::Component* lastTarget = nullptr;
    juce::Array<juce::File> revealed;
    ui::RevealHandler previousReveal;

    BarFixture()
    {
        // Every test starts without user presets.
        userFolder ("Presets").deleteRecursively();
        // The list is rebuilt before the bar is made, so the bar starts from a list without user
        // presets.
        processor.rebuildPresetList();
        bar = std::make_unique<PresetBar> (processor);
        bar->setSize (600, 40);
        // The menu and its result callback are dropped; tests feed results to the handle functions
        // instead.
        bar->openMenu = [this] (juce::PopupMenu, juce::Component& target, std::function<void (int)>)
        {
            ++menusOpened;
            lastTarget = &target;
        };
        previousReveal = ui::setRevealHandler ([this] (const juce::File& f) { revealed.add (f); });
    }

    ~BarFixture() override
    {
        // Open dialogs are closed first, then the reveal handler is restored and the presets
        // folder emptied for the next test.
        testpump::closeAlerts();
        ui::setRevealHandler (previousReveal);
        userFolder ("Presets").deleteRecursively();
    }

    // Flips glitch between 0.1 and 0.9, so each call changes the value and leaves the state edited
    // whatever it was before.
    void edit() { processor.setParam ("glitch", processor.parameters.getRawParameterValue ("glitch")->load() > 0.5f ? 0.1f : 0.9f); }

    int entryIndex (const juce::String& name) const
    {
        // Returns the first entry with that name, or -1. Indices are looked up again after each
        // save or rescan because the list is rebuilt and entries can move.
        for (int i = 0; i < (int) processor.presets.size(); ++i)
            if (processor.presets[(size_t) i].name == name)
                return i;
        return -1;
    }

    // Saves user presets in a category and gives their list indices (factory presets cannot be
    // loaded in this build, user presets can).
    std::vector<int> saveUserPresets (const juce::StringArray& names, const juce::String& category)
    {
        // EXPECT reports a failed save by name but goes on, and that name's index then comes back
        // as -1.
        for (const auto& n : names)
            EXPECT_TRUE (processor.saveUserPreset (n, category)) << n;
        std::vector<int> indices;
        for (const auto& n : names)
            indices.push_back (entryIndex (n));
        return indices;
    }

    // Answers the topmost dialog with a button and waits until its callback has run.
    static void answer (const juce::String& button)
    {
        auto* alert = dialog();
        ASSERT_NE (alert, nullptr) << button;
        ASSERT_NE (testpump::buttonNamed (*alert, button), nullptr) << button;
        ASSERT_TRUE (testpump::answerWithButton (*alert, button)) << button << " never closed the dialog";
    }

    static juce::AlertWindow* dialog() { return testpump::openedAlert(); }

    // No dialog is open, nor about to open from a message already queued; false also when the
    // queue never drained, as then a dialog may still be on its way.
    static bool noDialog()
    {
        // Waits until the queue has emptied, so a dialog posted by an earlier call has had its
        // chance to open before topAlert is read.
        const bool drained = testpump::untilQueueDrained();
        EXPECT_TRUE (drained) << "the message queue never drained";
        return drained && testpump::topAlert() == nullptr;
    }

    static void typeInNameDialog (const juce::String& name, const juce::String& category)
    {
        auto* alert = dialog();
        ASSERT_NE (alert, nullptr);
        alert->getTextEditor ("name")->setText (name, false);
        // The box's text is what the name dialog returns as the category, whether or not it is an
        // item.
        alert->getComboBoxComponent ("cat")->setText (category, juce::dontSendNotification);
    }
};
} // namespace

TEST_F (BarFixture, LayoutSqueezesTheNameAreaFirst)
{
    bar->setSize (300, 40);
    // The fixed parts take 262 px: 64 for the stacked presets and save buttons, a 4 px gap, 26
    // each for prev and next, 4, 38 for random, 4, 46 for lock and help, 4, and 46 for undo and
    // redo. At 300 px the name area gets the remaining 38 px, and the name box sits 2 px inside it
    // on each side.
    EXPECT_EQ (bar->nameArea(), juce::Rectangle<int> (94, 0, 38, 40));
    EXPECT_EQ (bar->nameBox(), juce::Rectangle<int> (96, 0, 34, 40));
    EXPECT_EQ (bar->presetsButton.getBounds(), juce::Rectangle<int> (0, 1, 64, 18));
    EXPECT_EQ (bar->saveButton.getBounds(), juce::Rectangle<int> (0, 21, 64, 18));
    EXPECT_EQ (bar->prevButton.getBounds(), juce::Rectangle<int> (68, 0, 26, 40));
    EXPECT_EQ (bar->nextButton.getBounds(), juce::Rectangle<int> (132, 0, 26, 40));
    EXPECT_EQ (bar->randomButton.getBounds(), juce::Rectangle<int> (162, 0, 38, 40));
    EXPECT_EQ (bar->lockButton.getBounds(), juce::Rectangle<int> (204, 1, 46, 18));
    EXPECT_EQ (bar->helpButton.getBounds(), juce::Rectangle<int> (204, 21, 46, 18));
    EXPECT_EQ (bar->undoButton.getBounds(), juce::Rectangle<int> (254, 1, 46, 18));
    EXPECT_EQ (bar->redoButton.getBounds(), juce::Rectangle<int> (254, 21, 46, 18));

    // Below 262 px the name area is gone and the buttons squeeze from the left.
    bar->setSize (200, 40);
    // At 200 px the right-hand buttons keep their width and the left ones give way.
    EXPECT_EQ (bar->nameArea().getWidth(), 0);
    EXPECT_EQ (bar->nameBox().getWidth(), 0);
    EXPECT_EQ (bar->undoButton.getWidth(), 46);
    EXPECT_EQ (bar->prevButton.getWidth(), 0);
    EXPECT_LT (bar->nextButton.getWidth(), 26);
    bar->setSize (0, 0);
    EXPECT_EQ (bar->presetsButton.getWidth(), 0);

    // Every width paints, narrow and wide.
    for (const int w : { 0, 200, 300, 421, 422, 600 })
    {
        // Paints into a 600 px image at each width; the test only needs painting to finish.
        bar->setSize (w, 40);
        juce::Image image (juce::Image::ARGB, 600, 40, true);
        juce::Graphics g (image);
        bar->paintEntireComponent (g, false);
    }
}

TEST_F (BarFixture, NameAndInfoLineFollowTheEntry)
{
    const auto& factory = factoryPresets();
    int classic = -1, other = -1;
    for (int i = 0; i < (int) processor.presets.size(); ++i)
    {
        const auto& e = processor.presets[(size_t) i];
        // Picks the first factory entry (source 0 or more) in "Classic" and the first in any other
        // category.
        if (e.source >= 0 && e.category == "Classic" && classic < 0)
            classic = i;
        if (e.source >= 0 && e.category != "Classic" && other < 0)
            other = i;
    }
    ASSERT_GE (other, 0);
    // Maps a factory preset's length index to its number of bars.
    static constexpr int bars[] = { 1, 2, 4, 8, 16, 32 };
    const auto& otherEntry = processor.presets[(size_t) other];

    processor.currentPreset = 0;
    EXPECT_EQ (bar->infoLine(), "FLAT  -  NO EFFECT  -  START HERE");
    processor.currentPreset = other;
    EXPECT_EQ (bar->infoLine(), otherEntry.category.toUpperCase() + "  -  "
                                    + juce::String (bars[factory[(size_t) otherEntry.source].length]) + " BARS");
    if (classic >= 0)
    {
        processor.currentPreset = classic;
        EXPECT_EQ (bar->infoLine(), "CLASSIC  -  NO BUILD");
    }
    // An index outside the list shows "USER" and the name "Init".
    processor.currentPreset = 9999;
    EXPECT_EQ (bar->infoLine(), "USER");
    EXPECT_EQ (bar->shownName(), "Init");

    processor.currentPreset = other;
    ASSERT_TRUE (processor.saveUserPreset ("Mine", "Pop"));
    EXPECT_EQ (bar->infoLine(), "MY PRESET  -  POP");
    bar->refresh();
    EXPECT_EQ (bar->shownName(), "Mine");
    edit();
    bar->refresh();
    // Edits add " *" to the name and turn the save button to the accent colour at alpha 0xd9, with
    // black text.
    EXPECT_EQ (bar->shownName(), "Mine *");
    EXPECT_EQ (bar->saveButton.findColour (juce::TextButton::buttonColourId), ui::currentTheme()[3].withAlpha ((juce::uint8) 0xd9));
    EXPECT_EQ (bar->saveButton.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff000000));
}

TEST_F (BarFixture, PresetMenuIdsAndSections)
{
    processor.currentPreset = 0;
    // Menu ids are the list index plus one, so id 1 is the first entry, here ticked as current.
    auto entries = flatten (bar->buildPresetMenu());
    ASSERT_NE (findEntry (entries, 1), nullptr);
    EXPECT_EQ (findEntry (entries, 1)->text, "INIT  (every line flat, no effect)");
    EXPECT_TRUE (findEntry (entries, 1)->ticked);
    const auto* noneYet = findText (entries, "(none yet - SAVE makes one)");
    ASSERT_NE (noneYet, nullptr);
    // While there are no user presets, a disabled placeholder with id -1 stands in for them.
    EXPECT_EQ (noneYet->id, -1);
    EXPECT_FALSE (noneYet->enabled);
    EXPECT_EQ (findEntry (entries, 100000)->text, "Save preset...");
    EXPECT_EQ (findEntry (entries, 100001)->text, "Open my presets folder");
    EXPECT_EQ (findEntry (entries, 100002)->text, "Rescan my presets");

    // Every factory entry is there under its index + 1, with its length unless it is a Classic.
    const auto& factory = factoryPresets();
    static constexpr int bars[] = { 1, 2, 4, 8, 16, 32 };
    int items = 0;
    for (int i = 1; i < (int) processor.presets.size(); ++i)
    {
        const auto& e = processor.presets[(size_t) i];
        const auto* item = findEntry (entries, i + 1);
        ASSERT_NE (item, nullptr) << i;
        const auto want = e.category == "Classic" ? e.name
                                                  : e.name + "   (" + juce::String (bars[factory[(size_t) e.source].length]) + " bar)";
        EXPECT_EQ (item->text, want);
        ++items;
    }
    // 138 factory entries follow the first entry.
    EXPECT_EQ (items, 138);

    // A preset saved from a factory preset joins its category's sub-menu under "MINE".
    const auto firstFactory = processor.presets[1];
    processor.currentPreset = 1;
    ASSERT_TRUE (processor.saveUserPreset (firstFactory.name + " (my)", firstFactory.category));
    ASSERT_TRUE (processor.saveUserPreset ("Solo", "Odd Ones"));
    entries = flatten (bar->buildPresetMenu());
    const auto mine = entryIndex (firstFactory.name + " (my)");
    const auto solo = entryIndex ("Solo");
    ASSERT_GE (mine, 0);
    // Keeps headers, sub-menus and the two saved items in menu order, so their positions can be
    // compared.
    juce::StringArray order;
    for (const auto& e : entries)
        if (e.isHeader || e.hasSubMenu || e.id == mine + 1 || e.id == solo + 1)
            order.add (e.text);
    const int factoryCategory = order.indexOf (firstFactory.category);
    // A "MINE" header follows straight after the factory category's sub-menu, ahead of the "MY
    // PRESETS" section.
    EXPECT_EQ (order[factoryCategory + 1], "MINE");
    EXPECT_GT (order.indexOf (firstFactory.name + " (my)"), factoryCategory);
    EXPECT_LT (order.indexOf (firstFactory.name + " (my)"), order.indexOf ("MY PRESETS"));
    EXPECT_EQ (order[order.indexOf ("MY PRESETS") + 1], "Odd Ones");
    EXPECT_EQ (order[order.indexOf ("MY PRESETS") + 2], "Solo");
    EXPECT_EQ (findText (entries, "(none yet - SAVE makes one)"), nullptr);
    EXPECT_TRUE (findText (entries, "Odd Ones")->ticked);  // the current entry's category
}

TEST_F (BarFixture, MenuResultsLoadAfterTheChangeDialog)
{
    // User presets are used because they can be loaded.
    const auto idx = saveUserPresets ({ "A", "B", "C", "D" }, "Pop");
    ASSERT_TRUE (processor.loadPreset (idx[0]));

    // Clean: an entry's id loads it at once.
    bar->handlePresetMenu (idx[1] + 1);
    EXPECT_EQ (processor.currentPreset, idx[1]);
    EXPECT_TRUE (noDialog());

    // Edited: the dialog asks; Cancel keeps the preset and the edits, Don't save loads.
    edit();
    bar->handlePresetMenu (idx[2] + 1);
    auto* alert = dialog();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Save your changes?");
    // The question names the preset that was edited, "B", not the one being loaded.
    EXPECT_EQ (alert->getDescription(), "Save your changes?. \"B\" was changed.");
    answer ("Cancel");
    EXPECT_EQ (processor.currentPreset, idx[1]);
    EXPECT_TRUE (processor.isDirty());
    bar->handlePresetMenu (idx[2] + 1);
    answer ("Don't save");
    EXPECT_EQ (processor.currentPreset, idx[2]);
    EXPECT_FALSE (processor.isDirty());

    // Save, then Cancel in the name dialog: nothing saved, the preset stays.
    const auto pop = userFolder ("Presets").getChildFile ("Pop");
    edit();
    bar->handlePresetMenu (idx[3] + 1);
    // Save in the change dialog opens the name dialog; Cancel there drops the whole change.
    answer ("Save");
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getName(), "Save preset");
    answer ("Cancel");
    EXPECT_EQ (processor.currentPreset, idx[2]);
    EXPECT_TRUE (processor.isDirty());
    // Still only the files of A to D.
    EXPECT_EQ (pop.findChildFiles (juce::File::findFiles, true).size(), 4);

    // Save, then Save: the preset is written, then the change goes ahead.
    bar->handlePresetMenu (idx[3] + 1);
    answer ("Save");
    typeInNameDialog ("Keeper", "Pop");
    answer ("Save");
    EXPECT_TRUE (pop.getChildFile ("Keeper.trvpreset").existsAsFile());
    // After the save the bar loads D, looked up by name because saving "Keeper" rebuilt the list.
    EXPECT_EQ (processor.currentPreset, entryIndex ("D"));
    EXPECT_FALSE (processor.isDirty());

    // The commands.
    bar->handlePresetMenu (100001);
    ASSERT_EQ (revealed.size(), 1);
    EXPECT_EQ (revealed[0], userFolder ("Presets"));
    const auto dropped = userFolder ("Presets").getChildFile ("Dropped In.trvpreset");
    // A file copied into the folder is not listed until the rescan command 100002 runs.
    ASSERT_TRUE (pop.getChildFile ("Keeper.trvpreset").copyFileTo (dropped));
    EXPECT_LT (entryIndex ("Dropped In"), 0);
    bar->handlePresetMenu (100002);
    EXPECT_GE (entryIndex ("Dropped In"), 0);
    bar->handlePresetMenu (100000);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getName(), "Save preset");
    answer ("Cancel");
    // Result 0, a dismissed menu, opens nothing and loads nothing.
    bar->handlePresetMenu (0);
    EXPECT_TRUE (noDialog());
    EXPECT_EQ (processor.currentPreset, entryIndex ("D"));

    // The name area and "PRESETS" open the menu, after a rescan.
    dropped.deleteFile();
    // The click opens the menu on the bar itself, and rescans first, so the deleted file is no
    // longer listed.
    panelkit::click (*bar, bar->nameArea().getCentre().toFloat());
    EXPECT_EQ (menusOpened, 1);
    EXPECT_EQ (lastTarget, bar.get());
    EXPECT_LT (entryIndex ("Dropped In"), 0);
    panelkit::click (*bar, { 30.0f, 5.0f });  // outside the name area
    EXPECT_EQ (menusOpened, 1);
}

TEST_F (BarFixture, AFailedSaveShowsAnAlertAndRunsNothing)
{
    edit();
    const int before = processor.currentPreset;
    const auto listSize = processor.presets.size();
    // A blank name makes the save fail. The bar then shows "Nothing was saved" and neither loads
    // the entry nor changes the list, and the edits remain.
    bar->handlePresetMenu (3 + 1);
    answer ("Save");
    typeInNameDialog ("   ", "Pop");
    answer ("Save");
    auto* alert = dialog();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Nothing was saved");
    EXPECT_EQ (processor.currentPreset, before);
    EXPECT_EQ (processor.presets.size(), listSize);
    EXPECT_TRUE (processor.isDirty());
    testpump::closeAlerts();
}

TEST_F (BarFixture, CategoriesThatCleanToDotsStayInsideThePresetsFolder)
{
    const auto presets = userFolder ("Presets");
    // Each category cleans to dots or nothing; the name carries the category's length (2, 1, 5,
    // 0), so every case writes a distinct file.
    for (const auto& category : { juce::String (".."), juce::String ("."), juce::String ("../.."), juce::String ("") })
    {
        const auto name = "Escape " + juce::String (category.length());
        bar->savePreset ({});
        typeInNameDialog (name, category);
        answer ("Save");
        // Searches the whole presets folder for exactly one such file, and checks that neither the
        // user root nor its parent got it.
        const auto written = presets.findChildFiles (juce::File::findFiles, true, name + ".trvpreset");
        ASSERT_EQ (written.size(), 1) << category;
        EXPECT_TRUE (written[0].isAChildOf (presets)) << written[0].getFullPathName();
        EXPECT_FALSE (userRoot().getChildFile (name + ".trvpreset").exists());
        EXPECT_FALSE (userRoot().getParentDirectory().getChildFile (name + ".trvpreset").exists());
    }
}

TEST_F (BarFixture, SaveProposalsFollowTheCurrentEntry)
{
    // Opens the save dialog, reads the proposed name, category and description, and cancels; an
    // empty array when no dialog opened.
    const auto proposal = [this]
    {
        bar->savePreset ({});
        auto* alert = dialog();
        EXPECT_NE (alert, nullptr);
        if (alert == nullptr)
            return juce::StringArray();
        const juce::StringArray result { alert->getTextEditorContents ("name"), alert->getComboBoxComponent ("cat")->getText(),
                                         alert->getDescription() };
        answer ("Cancel");
        return result;
    };

    ASSERT_TRUE (processor.loadPreset (0));
    // The first entry proposes "My Build" in "User", and the description shows the folder the save
    // would go to.
    EXPECT_EQ (proposal(), juce::StringArray ({ "My Build", "User", "Save preset. Your presets: Music / Trevanti / Presets / User" }));

    processor.currentPreset = 12;
    const auto factory = processor.presets[12];
    const auto p = proposal();
    // A factory entry proposes its name with " (my)" in its own category.
    EXPECT_EQ (p[0], factory.name + " (my)");
    EXPECT_EQ (p[1], factory.category);

    ASSERT_TRUE (processor.saveUserPreset ("Again", "Pop"));
    // A user preset proposes its own name and category.
    EXPECT_EQ (proposal(), juce::StringArray ({ "Again", "Pop", "Save preset. Your presets: Music / Trevanti / Presets / Pop" }));

    processor.currentPreset = 9999;
    // An index outside the list proposes "Init (my)".
    EXPECT_EQ (proposal()[0], "Init (my)");
}

TEST_F (BarFixture, StepWrapsAroundTheList)
{
    // 139 loadable entries: user entries that share one preset file.
    ASSERT_TRUE (processor.saveUserPreset ("Step", "Pop"));
    const auto stepEntry = processor.presets[(size_t) processor.currentPreset];
    // 139 copies of one loadable user entry, so every index can be loaded.
    processor.presets.assign (139, stepEntry);
    // Steps wrap modulo 139: 0 - 1 gives 138, 138 + 1 gives 0, 0 - 140 is -1 mod 139 and gives
    // 138, and 5 + 139 lands on 5 again.
    const struct { int from, d, want; } cases[] = { { 0, -1, 138 }, { 0, 1, 1 }, { 138, 1, 0 }, { 0, -140, 138 }, { 5, 139, 5 } };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (processor.loadPreset (c.from));
        bar->step (c.d);
        EXPECT_EQ (processor.currentPreset, c.want) << c.from << " " << c.d;
    }
    // prev goes from 5 to 4, then next goes back to 5.
    panelkit::click (bar->prevButton, bar->prevButton.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (processor.currentPreset, 4);
    panelkit::click (bar->nextButton, bar->nextButton.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (processor.currentPreset, 5);

    // With only Init and one other entry, RND loads the other one.
    processor.presets = { PresetEntry { "INIT", "Init", PresetEntry::initSource, {}, "INIT", "Init" }, stepEntry };
    ASSERT_TRUE (processor.loadPreset (0));
    panelkit::click (bar->randomButton, bar->randomButton.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (processor.currentPreset, 1);

    // An empty list: step does nothing.
    processor.presets.clear();
    // With no entries, step leaves currentPreset at 1, the value left by the random load above.
    bar->step (1);
    EXPECT_EQ (processor.currentPreset, 1);
}

TEST_F (BarFixture, APresetThatFailsToLoadLeavesTheBarAsItWas)
{
    const auto idx = saveUserPresets ({ "Broken", "Good" }, "Pop");
    const int broken = idx[0];
    ASSERT_TRUE (processor.loadPreset (idx[1]));
    // Overwrites the file with text that cannot be read as a state, so loading Broken fails.
    ASSERT_TRUE (processor.presets[(size_t) broken].file.replaceWithText ("<not a state"));
    edit();
    bar->refresh();
    const auto name = bar->shownName();

    bar->handlePresetMenu (broken + 1);
    // Don't save goes on to the load, which fails: Good stays current, the edits stay and the
    // shown name is unchanged.
    answer ("Don't save");
    EXPECT_EQ (processor.currentPreset, idx[1]);
    EXPECT_TRUE (processor.isDirty());
    bar->refresh();
    EXPECT_EQ (bar->shownName(), name);
}

TEST_F (BarFixture, LocksMenuTogglesAndReopens)
{
    auto entries = flatten (bar->buildLocksMenu());
    EXPECT_NE (findText (entries, "KEEP WHEN THE PRESET CHANGES"), nullptr);
    const juce::StringArray names { "Length", "Pattern + sequence", "Sounds (one-shots)", "Chops + tape stop", "Sidechain",
                                    "Reverb / echo / dynamics" };
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ (findEntry (entries, k)->text, names[k - 1]);
    EXPECT_EQ (findEntry (entries, 100)->text, "Unlock all");

    // Result k toggles lock k - 1 and reopens the menu, counted by menusOpened. Result 0 does
    // neither, and 100 clears every lock and reopens the menu.
    const struct { int result; std::array<bool, 6> locks; int reopened; } steps[] = {
        { 3, { false, false, true, false, false, false }, 1 },
        { 6, { false, false, true, false, false, true }, 2 },
        { 3, { false, false, false, false, false, true }, 3 },
        { 1, { true, false, false, false, false, true }, 4 },
        { 0, { true, false, false, false, false, true }, 4 },
        { 100, { false, false, false, false, false, false }, 5 },
    };
    for (const auto& s : steps)
    {
        bar->handleLocksMenu (s.result);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ (processor.locks[k], s.locks[(size_t) k]) << s.result << " " << k;
        EXPECT_EQ (menusOpened, s.reopened) << s.result;
        EXPECT_EQ (lastTarget, &bar->lockButton);
    }
    bar->handleLocksMenu (2);
    EXPECT_TRUE (findEntry (flatten (bar->buildLocksMenu()), 2)->ticked);
    // With any lock set, the lock button's text is black.
    EXPECT_EQ (bar->lockButton.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff000000));
}

TEST_F (BarFixture, UndoRedoAndHelpButtons)
{
    int undos = 0, redos = 0, helps = 0;
    bar->onUndo = [&] { ++undos; };
    bar->onRedo = [&] { ++redos; };
    // A wrong anchor adds 100, so a total of 1 shows that the help button was passed.
    bar->onShortcuts = [&] (juce::Component& anchor) { helps += &anchor == &bar->helpButton ? 1 : 100; };
    EXPECT_FALSE (bar->undoButton.isEnabled());
    // The undo button is enabled only once refresh sees a non-empty undo stack.
    processor.undoStack.push_back ("0|x");
    bar->refresh();
    EXPECT_TRUE (bar->undoButton.isEnabled());
    EXPECT_FALSE (bar->redoButton.isEnabled());
    processor.redoStack.push_back ("0|x");
    bar->refresh();

    for (auto* b : { &bar->undoButton, &bar->redoButton, &bar->helpButton })
        panelkit::click (*b, b->getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (undos, 1);
    EXPECT_EQ (redos, 1);
    EXPECT_EQ (helps, 1);
}

TEST_F (BarFixture, ClosingWithTheChangeDialogOpenReachesNothing)
{
    edit();
    // Stepping with edits opens the change dialog rather than loading.
    bar->step (1);
    auto* alert = dialog();
    ASSERT_NE (alert, nullptr);
    const int before = processor.currentPreset;
    // Destroying the bar must close its dialog without running the change.
    ASSERT_TRUE (testpump::deletedAfter (alert, [this] { bar.reset(); })) << "the dialog stayed open";
    EXPECT_EQ (testpump::topAlert(), nullptr);
    EXPECT_EQ (processor.currentPreset, before);
}

// A preset file whose name holds a line break and other control characters: the bar, the menu
// and the save dialog's one-line field all show it on one line, and nothing asserts.
TEST_F (BarFixture, ControlCharactersInAFileNameShowAsOneLine)
{
    ASSERT_TRUE (processor.saveUserPreset ("Night Drive", "Odd Ones"));
    const auto folder = userFolder ("Presets");
    const auto saved = folder.getChildFile ("Odd Ones/Night Drive.trvpreset");
    ASSERT_TRUE (saved.existsAsFile());
    // The folder name gets a line break and the file name a line break and a tab.
    const auto renamedFolder = folder.getChildFile (juce::String ("Odd\nOnes"));
    ASSERT_TRUE (saved.getParentDirectory().moveFileTo (renamedFolder));
    const auto renamed = renamedFolder.getChildFile (juce::String ("Night\nDr\tive.trvpreset"));
    ASSERT_TRUE (renamedFolder.getChildFile ("Night Drive.trvpreset").moveFileTo (renamed));
    processor.rebuildPresetList();
    int index = -1;
    for (int i = 0; i < (int) processor.presets.size(); ++i)
        if (processor.presets[(size_t) i].file == renamed)
            index = i;
    ASSERT_GE (index, 0);
    // "Night\nDr\tive" becomes "Night Dr ive".
    EXPECT_EQ (processor.presets[(size_t) index].name, "Night Dr ive") << "each control character shown as a space";

    // Collects any assertions raised while it lives; the list must stay empty.
    editortest::AssertionLog log;
    bar->handlePresetMenu (index + 1);
    ASSERT_EQ (processor.currentPreset, index);
    bar->refresh();
    const auto oneLine = [] (const juce::String& text) { return ! text.containsAnyOf ("\n\r\t"); };
    EXPECT_TRUE (oneLine (bar->shownName())) << bar->shownName();
    EXPECT_TRUE (oneLine (bar->infoLine())) << bar->infoLine();
    for (const auto& e : flatten (bar->buildPresetMenu()))
        EXPECT_TRUE (oneLine (e.text)) << e.text;

    juce::Image image (juce::Image::ARGB, 600, 40, true);
    juce::Graphics g (image);
    bar->paintEntireComponent (g, false);

    bar->savePreset ({});
    auto* alert = dialog();
    ASSERT_NE (alert, nullptr);
    // The save dialog proposes the cleaned name, and the category from the folder, also on one
    // line.
    EXPECT_EQ (alert->getTextEditorContents ("name"), "Night Dr ive");
    EXPECT_EQ (alert->getComboBoxComponent ("cat")->getText(), "Odd Ones");
    testpump::closeAlerts();
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");
}

namespace
{
// Points the user's Music folder at `name` in the home folder through the desktop's user-dirs
// file, and the working folder at a scratch folder, for as long as it lives.
struct MusicFolderNamed
{
    // Writes a user-dirs file that points the Music folder at $HOME/name, and makes the scratch
    // folder the working folder, where a command run by a shell would leave its file.
    explicit MusicFolderNamed (const juce::String& name) : music (home.getChildFile (name))
    {
        EXPECT_TRUE (music.createDirectory());
        EXPECT_TRUE (userDirs.getParentDirectory().createDirectory());
        EXPECT_TRUE (userDirs.replaceWithText ("XDG_MUSIC_DIR=\"$HOME/" + name + "\"\n", false, false, nullptr));
        EXPECT_TRUE (scratch.createDirectory());
        EXPECT_TRUE (scratch.setAsCurrentWorkingDirectory());
    }

    // Restores the old working folder before deleting the scratch folder.
    ~MusicFolderNamed()
    {
        previousFolder.setAsCurrentWorkingDirectory();
        userDirs.deleteFile();
        scratch.deleteRecursively();
        music.deleteRecursively();
    }

    const juce::File home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const juce::File userDirs = home.getChildFile (".config/user-dirs.dirs");
    const juce::File scratch = home.getChildFile ("working");
    // Read as the object is built, before the constructor body changes the working folder.
    const juce::File previousFolder = juce::File::getCurrentWorkingDirectory();
    // Declared last, so home is set when the constructor builds music from it.
    const juce::File music;
};

} // namespace

// A folder name that a shell would take as a command reaches the opener as one argument,
// unchanged, and runs nothing. The opener that succeeds is the only one started, and it starts
// with the default signal settings, also when the host's thread ignores SIGCHLD and SIGPIPE and
// blocks every signal.
TEST_F (BarFixture, OpeningTheFolderPassesItsPathAsItIs)
{
    struct SignalCase
    {
        const char* name;
        bool hostile;
    };
    // Each case runs the same reveal, once with the test's signal settings and once inside
    // HostileSignals.
    constexpr SignalCase cases[] = { { "the test's own signals", false }, { "SIGCHLD ignored, signals blocked", true } };

    // The name holds a shell command substitution that would create X in the scratch folder.
    MusicFolderNamed music ("Mu$(touch X)sic");
    // Clears the fixture's recording handler, so the reveal reaches the opener that
    // RecordingOpener observes.
    ui::setRevealHandler ({});
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openertest::RecordingOpener opener;
        {
            // Only the call runs under the hostile settings; they are undone before the polling
            // below.
            std::optional<openertest::HostileSignals> hostile;
            if (c.hostile)
                hostile.emplace();
            bar->handlePresetMenu (100001);
        }
        const auto presets = music.music.getChildFile ("Trevanti/Presets");
        ASSERT_TRUE (presets.isDirectory());

        // Polls for the arguments file, sleeping 5 ms between checks.
        ASSERT_TRUE (hostkit::pollUntil ([&] { return opener.arguments.existsAsFile(); }, [] { juce::Thread::sleep (5); }))
            << "the opener never ran";
        // One argument, the full presets path, written as given and followed by a line break.
        EXPECT_EQ (opener.arguments.loadFileAsString(), presets.getFullPathName() + "\n");

        // Waits for the runner to end, so a fallback opener it might start would already have left
        // its file.
        const auto runner = opener.runner();
        ASSERT_GT (runner, 0);
        ASSERT_TRUE (hostkit::pollUntil ([&] { return openertest::processEnded (runner); }, [] { juce::Thread::sleep (5); }))
            << "the runner never ended";
        EXPECT_FALSE (opener.fallbacks.existsAsFile()) << "after a successful opener: " << opener.fallbacks.loadFileAsString();
        // The blocked and ignored signal masks were recorded from the opener's own process status.
        EXPECT_EQ (opener.signalMask ("SigBlk"), 0u) << "the opener started with signals blocked";
        EXPECT_EQ (opener.signalMask ("SigIgn") & (openertest::signalBit (SIGCHLD) | openertest::signalBit (SIGPIPE)), 0u)
            << "the opener started with SIGCHLD or SIGPIPE ignored";
        // No X in the scratch folder, so no shell ran the folder name.
        EXPECT_FALSE (music.scratch.getChildFile ("X").exists()) << "the folder's name ran as a command";
    }
}

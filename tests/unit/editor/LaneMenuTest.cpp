/*
 * Tests for the lane context menu: the items it builds for each lane, and what each result id does
 * to the processor. Covered are shapes, transforms, smoothing and resets, on/off switches, the
 * line clipboard, and saving and loading lines in the user's Lines folder. It also checks how the
 * save dialog and the menu behave when their owner goes away. ui::laneMenuContext captures the
 * lane and the saved lines when the menu opens, and ui::handleLaneMenu applies a result id against
 * that context. Dialogs are driven through testpump's message pumping.
 */
#include "content/CurveShapes.h"
#include "content/UserFolders.h"
#include "editor/LaneSwitch.h"
#include "editor/build/LaneMenu.h"
#include "processor/LofterisAudioProcessor.h"

#include "MenuProbe.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

using namespace menuprobe;
namespace menuIds = ui::laneMenuIds;

namespace
{
// Lane length shared by every helper and expectation below.
constexpr int laneSize = LofterisAudioProcessor::laneSize;

struct LaneMenuFixture : ::testing::Test
{
    LofterisAudioProcessor p;

    // Empties the line clipboard and the Lines folder, so each test starts with nothing to paste
    // and no saved lines.
    LaneMenuFixture()
    {
        ui::lineClipboard().clear();
        userFolder ("Lines").deleteRecursively();
    }
    // Closes any save dialog or alert a test left open, so it cannot block the next test's modal
    // checks.
    ~LaneMenuFixture() override { testpump::closeAlerts(); }

    // Takes the context at the moment of building, as opening the menu on that lane would.
    juce::PopupMenu menuOn (int lane)
    {
        p.currentLane = lane;
        return ui::buildLaneMenu (p, ui::laneMenuContext (p));
    }

    // A fresh context means the result acts on `lane`. To test a lane change between opening and
    // result, a test builds the context itself.
    void choose (int lane, int r, juce::Component* owner = nullptr)
    {
        p.currentLane = lane;
        ui::handleLaneMenu (p, ui::laneMenuContext (p), r, owner);
    }

    std::vector<float> values (int lane) const
    {
        std::vector<float> v;
        for (int i = 0; i < laneSize; ++i)
            v.push_back (p.lanes[lane][i].load());
        return v;
    }

    void fill (int lane, std::function<float (int)> f)
    {
        for (int i = 0; i < laneSize; ++i)
            p.setLaneValue (lane, i, f (i));
    }

    // The root tag name is arbitrary: the tests expect the loader to read only the values
    // attribute, a comma-separated list of numbers.
    static void writeLine (const juce::String& name, const juce::String& valuesText)
    {
        juce::XmlElement xml ("AnyRoot");
        xml.setAttribute ("values", valuesText);
        ASSERT_TRUE (xml.writeTo (userFolder ("Lines").getChildFile (name + ".xml")));
    }
};
} // namespace

TEST_F (LaneMenuFixture, ListsTheShapesTransformsAndSwitchesOfTheLane)
{
    const auto menu = menuOn (3);
    const auto shapes = subMenu (menu, "Shape");
    ASSERT_TRUE (shapes.has_value());
    const auto names = shapeNames();
    for (int s = 0; s < numCurveShapes; ++s)
        EXPECT_EQ (item (*shapes, s + 1).has_value(), s != 25) << s;
    EXPECT_EQ (text (menu, 1), names[0]);
    EXPECT_TRUE (texts (*shapes).contains ("Rhythmic"));
    // "Rhythmic" is an entry placed directly before shape 17 in the Shape sub-menu.
    EXPECT_EQ (texts (*shapes).indexOf ("Rhythmic") + 1, texts (*shapes).indexOf (names[17]));
    for (int i = 0; i < numCurveTransforms; ++i)
        EXPECT_EQ (text (menu, 300 + i), transformNames()[i]);
    // On lane 3 the first top-level entry is "LP", the same text the save dialog uses for its
    // default name.
    EXPECT_EQ (texts (menu)[0], "LP");
    EXPECT_EQ (text (menu, menuIds::saveLine), "Save this line...");

    for (int lane = 0; lane < 15; ++lane)
    {
        const auto m = menuOn (lane);
        // Lanes 0, 11, 12 and 13 have no own on/off item; every lane has the dry/wet item.
        const bool ownSwitch = lane != 0 && lane != 11 && lane != 12 && lane != 13;
        EXPECT_EQ (item (m, menuIds::laneOn).has_value(), ownSwitch) << lane;
        EXPECT_TRUE (item (m, menuIds::dryWetOn).has_value()) << lane;
    }

    p.setLaneOn (5, true);
    EXPECT_TRUE (ticked (menuOn (5), menuIds::laneOn));
    p.setLaneOn (5, false);
    EXPECT_FALSE (ticked (menuOn (5), menuIds::laneOn));
}

TEST_F (LaneMenuFixture, EveryShapeAndTransformActsOnTheLaneTakenAtOpening)
{
    for (int s = 0; s < numCurveShapes; ++s)
    {
        p.currentLane = 4;
        const auto context = ui::laneMenuContext (p);
        // Shapes and transforms use the lane in the context, so moving the current lane afterwards
        // must not redirect them.
        p.currentLane = 7;  // a later lane change does not move the menu's lane
        ui::handleLaneMenu (p, context, s + 1, nullptr);
        EXPECT_EQ (p.laneShape[4], s);
    }
    choose (0, 1 + 3);
    EXPECT_EQ (p.laneShape[0], 3);
    // Lane 0 is the build lane: a shape chosen there also sets buildShape.
    EXPECT_EQ (p.buildShape, 3) << "a shape chosen on the build lane is that lane's shape";

    for (int t = 0; t < numCurveTransforms; ++t)
    {
        // A 0-to-1 ramp: after a vertical flip, the first value becomes about 1 and the last about
        // 0.
        fill (2, [] (int i) { return (float) i / (laneSize - 1); });
        const auto before = values (2);
        choose (2, 300 + t);
        if (t == 0)  // flip vertical
        {
            EXPECT_NEAR (p.lanes[2][0].load(), 1.0f - before[0], 1e-4f);
            EXPECT_NEAR (p.lanes[2][laneSize - 1].load(), 1.0f - before[laneSize - 1], 1e-4f);
        }
        // Any transform turns the line into a custom line (shape -1) and switches the lane on.
        EXPECT_EQ (p.laneShape[2], -1);
        EXPECT_TRUE (ui::laneSwitchOn (p, 2));
    }
}

TEST_F (LaneMenuFixture, SmoothResetSwitchesAndPatternReset)
{
    // A step from 0 to 1 at the midpoint: smoothing pulls the middle sample near 0.5 but leaves
    // the flat start at 0.
    fill (6, [] (int i) { return i < laneSize / 2 ? 0.0f : 1.0f; });
    choose (6, menuIds::smooth);
    EXPECT_NEAR (p.lanes[6][laneSize / 2].load(), 0.5f, 0.05f);
    EXPECT_FLOAT_EQ (p.lanes[6][0].load(), 0.0f);

    choose (6, menuIds::resetLine);
    const auto flat = values (6);
    // After a reset, every sample equals the first one.
    EXPECT_EQ (std::count (flat.begin(), flat.end(), flat[0]), laneSize);

    for (const bool start : { false, true })
    {
        p.setLaneOn (8, start);
        // Toggling lane 8's switch must send exactly one begin/change/end gesture on on_width,
        // from either start state.
        GestureRecorder gestures (*p.parameters.getParameter ("on_width"));
        choose (8, menuIds::laneOn);
        EXPECT_EQ (ui::laneSwitchOn (p, 8), ! start);
        EXPECT_TRUE (gestures.isOneCompleteGesture()) << gestures.events.joinIntoString (",");
    }

    for (const bool start : { false, true })
    {
        p.setParam ("masterOn", start ? 1.0f : 0.0f);
        const int version = p.laneParamsVersion.load();
        GestureRecorder gestures (*p.parameters.getParameter ("masterOn"));
        // Lane 11 has no own switch. Its dry/wet item toggles masterOn, bumps laneParamsVersion by
        // exactly one, and shows the new state as a tick.
        choose (11, menuIds::dryWetOn);
        EXPECT_EQ (p.masterOn.isOn(), ! start);
        EXPECT_EQ (p.laneParamsVersion.load(), version + 1);
        EXPECT_TRUE (gestures.isOneCompleteGesture());
        EXPECT_EQ (ticked (menuOn (11), menuIds::dryWetOn), ! start);
    }

    // Lane 1 holds hits. Reset pattern is enabled only once custom hits exist, and choosing it
    // drops them.
    EXPECT_FALSE (enabled (menuOn (1), menuIds::resetPattern)) << "hits follow the pattern parameter";
    p.setHitEvents ({ lft::Hit { 0.0, 1.0, 1.0f } });
    EXPECT_TRUE (enabled (menuOn (1), menuIds::resetPattern));
    choose (1, menuIds::resetPattern);
    EXPECT_FALSE (p.hasCustomHits());
}

TEST_F (LaneMenuFixture, CopyOnOneLaneAndPasteOnAnother)
{
    // With an empty clipboard, paste is disabled, and choosing it anyway leaves the lane
    // unchanged.
    EXPECT_FALSE (enabled (menuOn (2), menuIds::paste));
    const auto untouched = values (5);
    choose (5, menuIds::paste);
    EXPECT_EQ (values (5), untouched) << "nothing to paste yet";

    fill (2, [] (int i) { return 0.25f + 0.5f * std::sin ((float) i * 0.01f) * 0.5f; });
    choose (2, menuIds::copy);
    EXPECT_TRUE (enabled (menuOn (5), menuIds::paste));
    // The target lane starts off: pasting must switch it on and mark it custom (shape -1).
    p.setLaneOn (5, false);
    choose (5, menuIds::paste);
    EXPECT_EQ (values (5), values (2));
    EXPECT_TRUE (ui::laneSwitchOn (p, 5));
    EXPECT_EQ (p.laneShape[5], -1);

    // The copy and paste items act on the lane current when the result arrives.
    p.currentLane = 3;
    // Unlike shapes, paste reads the current lane when the result arrives, so lane 9 receives the
    // line, not lane 3 from the context.
    auto context = ui::laneMenuContext (p);
    p.currentLane = 9;
    ui::handleLaneMenu (p, context, menuIds::paste, nullptr);
    EXPECT_EQ (values (9), values (2));
}

TEST_F (LaneMenuFixture, SavedLinesLoadStretchedOrNotAtAll)
{
    auto m = menuOn (1);
    auto mine = subMenu (m, "My lines");
    ASSERT_TRUE (mine.has_value());
    // With no saved lines, the sub-menu holds one disabled placeholder, id 999.
    EXPECT_EQ (ids (*mine), juce::Array<int> ({ 999 }));
    EXPECT_FALSE (enabled (m, 999));

    juce::StringArray quarter;
    for (int i = 0; i < 256; ++i)
        quarter.add (juce::String ((float) i / 255.0f, 4));
    // 256 values from 0 to 1. Loading stretches them over the lane, so each value covers four
    // samples: samples 8 to 11 all get 2/255.
    writeLine ("a quarter", quarter.joinIntoString (","));
    writeLine ("b single", "0.7");

    m = menuOn (4);
    mine = subMenu (m, "My lines");
    EXPECT_EQ (texts (*mine), juce::StringArray ({ "a quarter", "b single" }));
    // Saved lines get ids from 1000 upward, in file-name order.
    EXPECT_EQ (ids (*mine), juce::Array<int> ({ 1000, 1001 }));

    fill (4, [] (int) { return 0.5f; });
    choose (4, 1000);
    for (int i = 0; i < laneSize; ++i)
        ASSERT_NEAR (p.lanes[4][i].load(), (float) (i / 4) / 255.0f, 1e-3f) << i;

    const auto before = values (4);
    choose (4, 1001);
    EXPECT_EQ (values (4), before) << "one value is not a line";
    // Ids outside the list are ignored: 1002 (past the last line), 999 (the placeholder) and 0
    // (menu dismissed).
    choose (4, 1002);
    choose (4, 999);
    choose (4, 0);
    EXPECT_EQ (values (4), before);
}

TEST_F (LaneMenuFixture, SaveLineDialogSavesUnderTheTypedNameInsideTheLinesFolder)
{
    fill (3, [] (int i) { return (float) i / (laneSize - 1); });
    choose (3, menuIds::saveLine);
    auto* dialog = testpump::openedAlert();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save line");
    // The default name is the lane's name followed by " line"; lane 3 gives "LP line".
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "LP line");
    dialog->getTextEditor ("name")->setText ("Rise", false);
    ASSERT_TRUE (testpump::answerWithKey (*dialog, juce::KeyPress (juce::KeyPress::returnKey))) << "Return never closed the dialog";
    EXPECT_TRUE (userFolder ("Lines").getChildFile ("Rise.xml").existsAsFile());
    EXPECT_EQ (testpump::topAlert(), nullptr);

    // A taken name is overwritten.
    const auto saveAsRise = [this] (int lane)
    {
        choose (lane, menuIds::saveLine);
        auto* nameDialog = testpump::openedAlert();
        ASSERT_NE (nameDialog, nullptr);
        nameDialog->getTextEditor ("name")->setText ("Rise", false);
        ASSERT_TRUE (testpump::answerWithButton (*nameDialog, "Save")) << "Save never closed the dialog";
    };
    const auto first = userFolder ("Lines").getChildFile ("Rise.xml").loadFileAsString();
    // Lane 6 holds different values from lane 3, so an overwrite changes the file's text while the
    // folder still holds one file.
    saveAsRise (6);
    EXPECT_EQ (userFolder ("Lines").findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_NE (userFolder ("Lines").getChildFile ("Rise.xml").loadFileAsString(), first);
    // Saves lane 3 again so that "Rise" holds lane 3's ramp for the load check below.
    saveAsRise (3);

    // The saved line comes back on another lane.
    auto context = ui::laneMenuContext (p);
    ASSERT_EQ (context.savedLines.size(), 1);
    // Loading a saved line uses the context's lane, so setting the lane to 8 redirects the load
    // there.
    context.lane = 8;
    ui::handleLaneMenu (p, context, 1000, nullptr);
    for (int i = 0; i < laneSize; ++i)
        ASSERT_NEAR (p.lanes[8][i].load(), p.lanes[3][i].load(), 1e-3f) << i;
}

TEST_F (LaneMenuFixture, UnsafeNamesSaveNothingOrSaveInsideTheirFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto lines = userFolder ("Lines");
    // Each typed name must either save one file directly inside Lines, or save nothing and show
    // the "Nothing was saved" alert. "ok name" must save.
    for (const auto* typed : { "", "   ", "a/b", "..", "~root", "../up", "ok name" })
    {
        // Scans the whole home folder recursively, so a file written outside Lines through a path
        // in the name would show up.
        const auto before = home.findChildFiles (juce::File::findFiles, true);
        ui::askToSaveLine (p, 2, nullptr);
        auto* dialog = testpump::openedAlert();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("name")->setText (typed, false);
        ASSERT_TRUE (testpump::answerWithKey (*dialog, juce::KeyPress (juce::KeyPress::returnKey))) << typed;

        auto after = home.findChildFiles (juce::File::findFiles, true);
        for (const auto& f : before)
            after.removeFirstMatchingValue (f);
        after.removeIf ([&] (const juce::File& f) { return f.getRelativePathFrom (home).startsWith ("."); });  // desktop caches
        auto* alert = testpump::topAlert();
        if (after.isEmpty())
        {
            ASSERT_NE (alert, nullptr) << typed << ": nothing saved, and the user is told";
            EXPECT_EQ (alert->getName(), "Nothing was saved");
        }
        else
        {
            EXPECT_EQ (alert, nullptr) << typed;
            ASSERT_EQ (after.size(), 1) << typed;
            EXPECT_EQ (after[0].getParentDirectory(), lines) << typed << " -> " << after[0].getFullPathName();
        }
        testpump::closeAlerts();
    }
    EXPECT_TRUE (lines.getChildFile ("ok name.xml").existsAsFile());
}

TEST_F (LaneMenuFixture, AFailedSaveShowsTheAlert)
{
    auto lines = userFolder ("Lines");
    lines.deleteRecursively();
    // A plain file where the Lines folder belongs makes the save fail. The test expects the alert
    // and the file to be left untouched, then removes the file.
    ASSERT_TRUE (lines.replaceWithText ("a file where the folder should be"));
    ui::askToSaveLine (p, 1, nullptr);
    auto* dialog = testpump::openedAlert();
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (testpump::answerWithKey (*dialog, juce::KeyPress (juce::KeyPress::returnKey)));
    auto* alert = testpump::topAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Nothing was saved");
    testpump::closeAlerts();
    EXPECT_TRUE (lines.existsAsFile());
    lines.deleteFile();
}

TEST_F (LaneMenuFixture, ClosingTheOwnerClosesTheMenuAndTheDialogWithoutSaving)
{
    int afterResults = 0;
    {
        auto curveEditor = std::make_unique<juce::Component>();
        curveEditor->setBounds (100, 100, 300, 200);
        ASSERT_TRUE (testpump::showFocused (*curveEditor));
        // The menu is owned by the component; the callback must not run when the owner is
        // destroyed.
        ui::showLaneMenu (*curveEditor, p, [&] { ++afterResults; });
        auto* menu = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (menu, nullptr);
        // Waits one menu timer tick first, so the menu's later closing can only come from
        // destroying the owner.
        ASSERT_TRUE (testpump::untilMenusLookedAgain());
        EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "the menu stays open";
        ASSERT_TRUE (testpump::deletedAfter (menu, [&] { curveEditor.reset(); })) << "the menu never closed";
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
    {
        auto curveEditor = std::make_unique<juce::Component>();
        choose (3, menuIds::saveLine, curveEditor.get());
        auto* dialog = testpump::openedAlert();
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (testpump::deletedAfter (dialog, [&] { curveEditor.reset(); })) << "the dialog never closed";
        EXPECT_EQ (testpump::topAlert(), nullptr);
    }
    // Neither the destroyed menu nor the destroyed dialog may run the after-callback or write a
    // file.
    EXPECT_EQ (afterResults, 0);
    EXPECT_TRUE (userFolder ("Lines").findChildFiles (juce::File::findFiles, false).isEmpty());
}

TEST_F (LaneMenuFixture, ADismissedMenuStillRefreshesItsOwner)
{
    juce::Component curveEditor;
    curveEditor.setBounds (100, 100, 300, 200);
    ASSERT_TRUE (testpump::showFocused (curveEditor));
    int afterResults = 0;
    ui::showLaneMenu (curveEditor, p, [&] { ++afterResults; });
    // A menu dismissed without a choice still runs the after-callback exactly once.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (testpump::pumpUntil ([&] { return afterResults > 0; })) << "the owner was never refreshed";
    EXPECT_EQ (afterResults, 1);
}

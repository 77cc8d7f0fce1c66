/*
 * Tests the editor's row of lane knobs, their lane switches, the BOMBER knob with its toggle and
 * bar pairs, and the right-click knob menu, all on a real processor and editor. Mouse events are
 * built with mouseAt and sent straight to the components. Menu results go through handleKnobMenu
 * and are checked against parameter values, lane state, and the host gestures a GestureRecorder
 * sees. The fixture's destructor closes alerts and menus and drains the message queue so nothing
 * one test opened reaches the next.
 */
#include "editor/BomberRow.h"
#include "editor/KnobMenu.h"
#include "editor/KnobRow.h"
#include "editor/LaneSwitch.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"

#include "EditorMouse.h"
#include "MenuProbe.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

using namespace menuprobe;
using editortest::mouseAt;
namespace knobIds = ui::knobMenuIds;

namespace
{
// fromUTF8 reads these bytes as UTF-8; the pitch texts and bend range items below begin with this
// sign.
const juce::String plusMinus = juce::String::fromUTF8 ("\xc2\xb1");

// Press in the middle, drag 10 px up, release.
void dragUpFromCentre (juce::Component& c, juce::ModifierKeys button)
{
    // Pressed at the centre, dragged to 10 px above, and released there; the release carries no
    // button, as a real mouse-up does.
    const auto at = c.getLocalBounds().getCentre().toFloat();
    const auto up = at.translated (0.0f, -10.0f);
    c.mouseDown (mouseAt (c, at, at, button, false));
    c.mouseDrag (mouseAt (c, up, up, button, true));
    c.mouseUp (mouseAt (c, up, up, juce::ModifierKeys(), true));
}

struct RowFixture : ::testing::Test
{
    LofterisAudioProcessor p;
    // The editor lives in a unique_ptr so a test can destroy it early to close the window.
    std::unique_ptr<LofterisAudioProcessorEditor> editor = std::make_unique<LofterisAudioProcessorEditor> (p);

    ~RowFixture() override
    {
        testpump::closeAlerts();
        juce::PopupMenu::dismissAllActiveMenus();
        // Draining after dismissing runs any queued menu callbacks while the editor and processor
        // members still exist, since members outlive this destructor body.
        testpump::untilQueueDrained();
    }

    // Finds a lane knob by the paramId property on its slider; throwing when none matches fails
    // the test instead of reading a wrong knob.
    ui::LabelledKnob& knob (const char* id)
    {
        for (auto& k : editor->laneKnobs)
            if (k->slider.getProperties()["paramId"].toString() == id)
                return *k;
        throw std::runtime_error ("no knob");
    }
    // getParamValue reads 0 for an unknown id, as the KnobParams test shows.
    float value (const juce::String& id) { return ui::getParamValue (p, id); }
    void pressRight (juce::Component& c)
    {
        // A right press at (10, 10) dragged to (10, 60): a drag that would turn the knob if the
        // right button did so.
        const juce::Point<float> down { 10.0f, 10.0f }, below { 10.0f, 60.0f };
        c.mouseDown (mouseAt (c, down, down, juce::ModifierKeys::rightButtonModifier, false));
        c.mouseDrag (mouseAt (c, below, below, juce::ModifierKeys::rightButtonModifier, true));
        c.mouseUp (mouseAt (c, below, below, juce::ModifierKeys::rightButtonModifier, true));
    }
};

using KnobRowTest = RowFixture;
using KnobMenuTest = RowFixture;
} // namespace

TEST_F (KnobRowTest, BuildsTheNineKnobsWithSwitchesTooltipsAndGeometry)
{
    ASSERT_EQ (editor->laneKnobs.size(), 9u);
    ASSERT_EQ (editor->laneSwitches.size(), 9u);
    // -1 marks the Output knob, which belongs to no lane and gets no switch.
    const int lanes[] = { 1, 2, 3, 4, 5, 6, 8, 9, -1 };
    const char* labels[] = { "Pitch", "HP Sweep", "LP Open", "Reverb", "Echo", "Vol", "Width", "Pan L/R", "Output" };
    for (size_t i = 0; i < 9; ++i)
    {
        auto& k = *editor->laneKnobs[i];
        EXPECT_EQ (k.lane, lanes[i]);
        EXPECT_EQ (k.text, labels[i]);
        EXPECT_EQ (k.slider.getParentComponent(), editor.get());
        EXPECT_EQ (k.slider.getProperties()["paramId"].toString(), ui::knobRowEntries[i].paramId);
        // Slider x is 16 for the row's left, plus 1, plus 94 per cell: the fourth knob, i = 3,
        // sits at 16 + 1 + 282 = 299.
        EXPECT_EQ (k.slider.getX(), 16 + 1 + 94 * (int) i) << "94 pixel cells from the row's left";
        EXPECT_TRUE (k.slider.isVisible());
        auto* s = editor->laneSwitches[i].get();
        EXPECT_EQ (s != nullptr, lanes[i] >= 0);
        if (s != nullptr)
        {
            EXPECT_EQ (s->getTooltip(), juce::String (labels[i]) + " lane on / off");
            // The switch sits 3 px into its cell at y 638: for i = 0 it is at (19, 638), 20 by 18.
            EXPECT_EQ (s->getBounds(), juce::Rectangle<int> (16 + 94 * (int) i + 3, 638, 20, 18));
            EXPECT_EQ (k.slider.getTooltip(), "Drag = amount, right click = settings + MIDI Learn");
            EXPECT_EQ (s->getButtonText(), "");
            EXPECT_TRUE (s->isVisible());
        }
    }
}

TEST_F (KnobRowTest, PanPitchPercentAndDecibelTexts)
{
    auto& pan = knob ("pan").slider;
    // Pan shows C at the centre and otherwise a percent with its side: 0.01 gives "1 R", -0.25
    // gives "25 L", and 0.004 rounds to 0 and shows C.
    EXPECT_EQ (pan.getTextFromValue (0.0), "C");
    EXPECT_EQ (pan.getTextFromValue (0.01), "1 R");
    EXPECT_EQ (pan.getTextFromValue (-0.25), "25 L");
    EXPECT_EQ (pan.getTextFromValue (-1.0), "100 L");
    EXPECT_EQ (pan.getTextFromValue (0.004), "C");

    auto& pitch = knob ("pitchAmt").slider;
    // With a bend range of 12 the knob value is a share of the range: 0.5 × 12 = 6 and 0.25 × 12 =
    // 3.
    p.setParam ("pitch", 12.0f);
    EXPECT_EQ (pitch.getTextFromValue (0.5), plusMinus + "6 st");
    EXPECT_EQ (pitch.getTextFromValue (0.25), plusMinus + "3 st");
    EXPECT_EQ (pitch.getTextFromValue (0.0), plusMinus + "0 st");
    p.setParam ("pitch", 13.0f);  // read at every call, not when the row was built
    // 0.5 × 13 = 6.5, shown with one decimal.
    EXPECT_EQ (pitch.getTextFromValue (0.5), plusMinus + "6.5 st");
    p.setParam ("pitch", 20.0f);
    EXPECT_EQ (pitch.getTextFromValue (1.0), plusMinus + "20 st");

    // A plain share shows as a whole percent: 0.42 gives "42%".
    EXPECT_EQ (knob ("reverb").slider.getTextFromValue (0.42), "42%");
    EXPECT_TRUE (knob ("volStart").slider.getTextFromValue (-9.0).endsWith (" dB"));
    EXPECT_TRUE (knob ("out").slider.getTextFromValue (0.0).endsWith (" dB"));
}

TEST_F (KnobRowTest, DragStartSelectsTheLaneAndSwitchesItOn)
{
    // Lane 3 starts off; starting a drag switches it on, makes it current, and the window's switch
    // follows.
    p.setLaneOn (3, false);
    dragUpFromCentre (knob ("lp").slider, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (ui::laneSwitchOn (p, 3));
    EXPECT_EQ (p.currentLane, 3);
    EXPECT_TRUE (editor->laneSwitches[2]->getToggleState()) << "the window shows the switched lane";

    p.setLaneOn (5, true);
    // An unchanged version shows the drag wrote no lane parameter for a lane already on.
    const int version = p.laneParamsVersion.load();
    dragUpFromCentre (knob ("delay").slider, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (ui::laneSwitchOn (p, 5));
    EXPECT_EQ (p.laneParamsVersion.load(), version) << "a lane already on is only made current";
    EXPECT_EQ (p.currentLane, 5);

    dragUpFromCentre (knob ("out").slider, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (p.currentLane, 5) << "the Output knob has no lane";

    // selectLane clamps its argument: 20 gives lane 14, -3 gives lane 0.
    editor->selectLane (20);
    EXPECT_EQ (p.currentLane, 14);
    editor->selectLane (-3);
    EXPECT_EQ (p.currentLane, 0);
}

TEST_F (KnobRowTest, SwitchClickIsOneGestureAndSelectsTheLane)
{
    for (const bool on : { true, false })
    {
        auto* s = editor->laneSwitches[6].get();  // Width, lane 8
        GestureRecorder gestures (*p.parameters.getParameter ("on_width"));
        // The toggle state is set first, as a click would, then onClick writes on_width to match
        // inside one gesture and selects lane 8.
        s->setToggleState (on, juce::dontSendNotification);
        s->onClick();
        EXPECT_EQ (ui::laneSwitchOn (p, 8), on);
        EXPECT_TRUE (gestures.isOneCompleteGesture()) << gestures.events.joinIntoString (",");
        EXPECT_EQ (p.currentLane, 8);
    }
}

TEST_F (KnobRowTest, RightClickSelectsAndOpensTheMenuWhichClosesWithTheWindow)
{
    ASSERT_TRUE (testpump::showFocused (*editor));
    auto& reverb = knob ("reverb").slider;
    const auto before = value ("reverb");
    // The right press selects the knob's lane, 4 for Reverb, without turning it.
    pressRight (reverb);
    EXPECT_EQ (p.currentLane, 4);
    EXPECT_EQ (value ("reverb"), before) << "the right button never turns the knob";
    ASSERT_TRUE (testpump::untilMenusLookedAgain());
    EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "the menu stays open";

    // A dismissed menu still refreshes the texts and selects its lane.
    p.currentLane = 2;
    p.setParam ("pitch", 24.0f);
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu's callback comes through the message loop, so the loop is pumped until the lane
    // changes.
    EXPECT_TRUE (testpump::pumpUntil ([this] { return p.currentLane == 4; })) << "the dismissed menu selected no lane";

    pressRight (knob ("pitchAmt").slider);
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (testpump::untilMenusLookedAgain());
    EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "the menu stays open";
    // Lane 2 again, so a callback after the editor goes would show as lane 1, the pitch knob's
    // lane.
    p.currentLane = 2;
    // Destroying the editor must close its menu without the menu's callback selecting a lane.
    ASSERT_TRUE (testpump::deletedAfter (menu, [this] { editor.reset(); })) << "the menu stayed open";
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (p.currentLane, 2) << "no callback into a closed window";
}

TEST_F (KnobRowTest, BomberKnobAndAllEightPairsWithGateAndChopHidden)
{
    auto& bomber = editor->bomberKnob.slider;
    EXPECT_EQ (bomber.getProperties()["paramId"].toString(), "transition");
    EXPECT_EQ (bomber.getBounds(), juce::Rectangle<int> (884, 664, 112, 114));
    EXPECT_TRUE (bomber.isTextBoxEditable());
    EXPECT_EQ (bomber.getTextBoxWidth(), 70);
    EXPECT_EQ (bomber.getTextFromValue (0.5), "50%");

    const char* keys[] = { "pitch", "hp", "lp", "reverb", "delay", "gate", "width", "glitch" };
    for (int j = 0; j < 8; ++j)
    {
        auto& toggle = editor->bomberToggles[(size_t) j];
        auto& bar = editor->bomberBars[(size_t) j];
        EXPECT_EQ (toggle.getProperties()["paramId"].toString(), juce::String ("tk_on_") + keys[j]);
        EXPECT_EQ (bar.getProperties()["paramId"].toString(), juce::String ("tk_hi_") + keys[j]);
        EXPECT_EQ (toggle.getButtonText(), ui::bomberButtonTexts[j]);
        EXPECT_EQ (toggle.getTooltip(), "Full ranges: SETUP tab");
        EXPECT_EQ (bar.getTooltip(), "How far BOMBER pushes " + juce::String (ui::bomberButtonTexts[j]) + " at 100% - drag up / down");
        // Pairs 5 and 7, gate and glitch, stay hidden with empty bounds; the other six show.
        const bool hidden = j == 5 || j == 7;
        // Page 0, then 2, then 0 again checks that visibility holds after returning to the first
        // page.
        for (const int page : { 0, 2, 0 })
        {
            editor->showPage (page);
            EXPECT_EQ (toggle.isVisible(), ! hidden) << j;
            EXPECT_EQ (bar.isVisible(), ! hidden) << j;
        }
        EXPECT_EQ (toggle.getBounds().isEmpty(), hidden) << j;
    }
    // Bar texts follow their pair: the pitch bar shows semitones, the HP bar a percent.
    EXPECT_EQ (editor->bomberBars[0].getTextFromValue (0.5), "12.0 st");
    EXPECT_EQ (editor->bomberBars[1].getTextFromValue (0.5), "50%");
    EXPECT_EQ (editor->bomberToggles[0].getBounds(), juce::Rectangle<int> (1006, 667, 62, 32));
    EXPECT_EQ (editor->bomberToggles[6].getBounds(), juce::Rectangle<int> (1131, 743, 62, 32)) << "Width: the last place";
    EXPECT_EQ (editor->bomberBars[0].getBounds(), juce::Rectangle<int> (1068, 668, 59, 30));

    // Dragging the BOMBER knob selects lane 14, whatever lane was current.
    p.currentLane = 3;
    dragUpFromCentre (bomber, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (p.currentLane, 14);
}

TEST_F (KnobMenuTest, StructurePerLane)
{
    // Lane 7 has no knob in the row, so it is left out here.
    for (const int lane : { 1, 2, 3, 4, 5, 6, 8, 9 })
    {
        const auto m = ui::buildKnobMenu (p, lane);
        // The header is the lane's name in capitals, looked up by lane number; index 0 is unused.
        EXPECT_EQ (texts (m)[0], juce::StringArray ({ "", "PITCH", "HP", "LP", "REVERB", "ECHO", "VOL", "GATE", "WIDTH", "PAN" })[lane]);
        // Glide appears only for pitch, 400 only for reverb, 500 only for echo and 600 only for
        // width, while 1 and 700 to 702 are enabled in every lane's menu.
        EXPECT_EQ (item (m, knobIds::glide).has_value(), lane == 1);
        EXPECT_EQ (item (m, 400).has_value(), lane == 4);
        EXPECT_EQ (item (m, 500).has_value(), lane == 5);
        EXPECT_EQ (item (m, 600).has_value(), lane == 8);
        for (const int r : { 1, 700, 701, 702 })
            EXPECT_TRUE (enabled (m, r)) << lane << " " << r;
    }
    const auto width = ui::buildKnobMenu (p, 8);
    // Width's top level holds just these four ids; its type choices sit in a submenu.
    EXPECT_EQ (ids (width), juce::Array<int> ({ 1, 700, 701, 702 }));
    EXPECT_EQ (texts (*subMenu (width, "Width type")).size(), 4);

    p.setParam ("pitch", 12.0f);
    auto pitch = ui::buildKnobMenu (p, 1);
    // Bend range ids are 100 plus the range in semitones, so 112 is a 12 st range.
    EXPECT_EQ (ids (*subMenu (pitch, "Bend range")), juce::Array<int> ({ 101, 102, 103, 105, 107, 112, 124, 136, 148 }));
    EXPECT_EQ (text (pitch, 112), plusMinus + "12 st");
    EXPECT_TRUE (ticked (pitch, 112));
    EXPECT_EQ (texts (*subMenu (pitch, "Pitch mode (all sounds)")),
               juce::StringArray ({ "Repitch", "Warp (keeps the length)", "Formant (keeps the voice)" }));
    // 4 st is not among the offered ranges, so nothing is ticked, though the handler still accepts
    // 104 as the table below shows.
    p.setParam ("pitch", 4.0f);
    pitch = ui::buildKnobMenu (p, 1);
    for (const int r : ui::bendRanges)
        EXPECT_FALSE (ticked (pitch, 100 + r)) << r;

    // A size of 0.6 ticks none of the four size items, while 0.51 ticks 421, the 0.5 entry.
    p.setParam ("revSize", 0.6f);
    for (int r = 420; r <= 423; ++r)
        EXPECT_FALSE (ticked (ui::buildKnobMenu (p, 4), r));
    p.setParam ("revSize", 0.51f);
    EXPECT_TRUE (ticked (ui::buildKnobMenu (p, 4), 421));
}

TEST_F (KnobMenuTest, EveryResultActsOnTheProcessorAsOneGesture)
{
    struct Case
    {
        int r;
        const char* id;
        float expected;
    };
    // Result id, parameter and expected plain value: e.g. 101 gives pitch 1, sizes 420 to 423 give
    // 0.2, 0.5, 0.75 and 1.0, and 540 to 543 are four feedback levels.
    const Case cases[] = {
        { 101, "pitch", 1.0f },    { 112, "pitch", 12.0f },    { 148, "pitch", 48.0f },   { 104, "pitch", 4.0f },
        { 400, "revType", 0.0f },  { 406, "revType", 6.0f },   { 420, "revSize", 0.2f },  { 421, "revSize", 0.5f },
        { 422, "revSize", 0.75f }, { 423, "revSize", 1.0f },   { 500, "echoType", 0.0f }, { 504, "echoType", 4.0f },
        { 520, "echoTime", 0.0f }, { 527, "echoTime", 7.0f },  { 540, "echoFb", 0.15f },  { 541, "echoFb", 0.4f },
        { 542, "echoFb", 0.6f },   { 543, "echoFb", 0.8f },    { 600, "widthType", 0.0f }, { 603, "widthType", 3.0f },
    };
    for (const auto& c : cases)
    {
        // Starting away from the target lets the recorder see each result move the value in one
        // full gesture.
        p.setParam (c.id, c.r % 2 == 0 ? 5.0f : 0.35f);  // somewhere else first
        GestureRecorder gestures (*p.parameters.getParameter (c.id));
        // Lane 4 is passed for every case, so pitch and echo ids are seen to act from the reverb
        // lane too.
        ui::handleKnobMenu (p, 4, c.r);
        EXPECT_NEAR (value (c.id), c.expected, 1e-4f) << c.r;
        EXPECT_TRUE (gestures.isOneCompleteGesture()) << c.r << " " << gestures.events.joinIntoString (",");
    }
    // The last echo values set above, 543 and 527, are ticked in the echo menu.
    EXPECT_TRUE (ticked (ui::buildKnobMenu (p, 5), 543));
    EXPECT_TRUE (ticked (ui::buildKnobMenu (p, 5), 527));

    for (const int mode : { 1, 2, 0 })
    {
        // Mode ids 200 to 202 set the Mode of all five slots at once.
        ui::handleKnobMenu (p, 1, 200 + mode);
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ ((int) value (slotParamId (s, "Mode")), mode) << s;
        EXPECT_TRUE (ticked (ui::buildKnobMenu (p, 1), 200 + mode));
    }

    // The glide item toggles on to off and off to on, and its tick follows.
    for (const bool start : { true, false })
    {
        p.setParam ("glide", start ? 1.0f : 0.0f);
        ui::handleKnobMenu (p, 1, knobIds::glide);
        EXPECT_EQ (value ("glide") > 0.5f, ! start);
        EXPECT_EQ (ticked (ui::buildKnobMenu (p, 1), knobIds::glide), ! start);
    }

    // Lane on flips lane 6's switch in one gesture, from either start.
    for (const bool start : { true, false })
    {
        p.setLaneOn (6, start);
        GestureRecorder gestures (*p.parameters.getParameter ("on_vol"));
        ui::handleKnobMenu (p, 6, knobIds::laneOn);
        EXPECT_EQ (ui::laneSwitchOn (p, 6), ! start);
        EXPECT_TRUE (gestures.isOneCompleteGesture());
    }

    // A ramp from 0.3 to 0.6; stretchLine spreads it to 0..1, flipLine turns it over, and
    // resetLine makes the first point and index 700 equal.
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        p.setLaneValue (2, i, 0.3f + 0.3f * (float) i / (LofterisAudioProcessor::laneSize - 1));
    ui::handleKnobMenu (p, 2, knobIds::stretchLine);
    EXPECT_NEAR (p.lanes[2][0].load(), 0.0f, 1e-4f);
    EXPECT_NEAR (p.lanes[2][LofterisAudioProcessor::laneSize - 1].load(), 1.0f, 1e-4f);
    ui::handleKnobMenu (p, 2, knobIds::flipLine);
    EXPECT_NEAR (p.lanes[2][0].load(), 1.0f, 1e-4f);
    ui::handleKnobMenu (p, 2, knobIds::resetLine);
    EXPECT_FLOAT_EQ (p.lanes[2][0].load(), p.lanes[2][700].load());

    // None of these ids is acted on for lane 4, so the whole state text must stay the same.
    const auto state = p.stateText();
    for (const int r : { 0, 2, 99, 150, 203, 301, 424, 544, 610, 703, 900, 901 })
        ui::handleKnobMenu (p, 4, r);
    EXPECT_EQ (p.stateText(), state);
}

TEST (KnobParams, SetAndGetByIdIgnoreUnknownIds)
{
    LofterisAudioProcessor p;
    ui::setParamValue (p, "pitch", 7.4f);
    // 7.4 snaps to 7 when written.
    EXPECT_FLOAT_EQ (ui::getParamValue (p, "pitch"), 7.0f) << "snapped to a legal value";
    ui::setParamValue (p, "noSuchParameter", 1.0f);
    // An unknown id reads as 0 and writing it changes nothing.
    EXPECT_EQ (ui::getParamValue (p, "noSuchParameter"), 0.0f);
}

TEST_F (KnobRowTest, LiveRingsShowOnSwitchedLanesOnlyWhileTheHostPlays)
{
    // With the host playing at beat 6, only knobs on switched-on lanes get the live property;
    // Output has no lane, so it never does.
    p.setLaneOn (3, true);
    p.setLaneOn (4, false);
    p.buildBeat.store (6.0);
    p.isPlaying.store (true);
    editor->updateLiveKnobValues();
    EXPECT_TRUE (knob ("lp").slider.getProperties().contains ("live"));
    EXPECT_FALSE (knob ("reverb").slider.getProperties().contains ("live")) << "its lane is off";
    EXPECT_FALSE (knob ("out").slider.getProperties().contains ("live"));

    // Once the host stops, every knob loses the live property.
    p.isPlaying.store (false);
    editor->updateLiveKnobValues();
    for (auto& k : editor->laneKnobs)
        EXPECT_FALSE (k->slider.getProperties().contains ("live")) << k->text;
}

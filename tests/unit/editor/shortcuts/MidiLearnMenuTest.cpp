/*
 * Tests the right-click MIDI-learn menu: which controls open it, what it lists, how its choices
 * set, cancel or clear a controller binding on the processor, and that a right press or drag never
 * moves a parameter or reaches the host as a gesture. The LearnWindow fixture shows a real editor
 * and swaps its `midiLearnMouse.openMenu` for a recorder that keeps the menu, the component it
 * opened at and the handler. Mouse events go in through the window's peer. Tests read the kept
 * menu with the menuprobe helpers and call `answer` to play the user's choice. Later tests call
 * buildMidiLearnMenu, handleMidiLearnChoice, buildKnobMenu, handleKnobMenu and learnTargetFor
 * directly, without the window.
 */
#include "editor/KnobMenu.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/MidiLearnMenu.h"
#include "processor/LofterisAudioProcessor.h"

#include "../GestureRecorder.h"
#include "../MenuProbe.h"
#include "../MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using Mods = juce::ModifierKeys;

// The ids of the learn menu's "MIDI Learn" and "Clear MIDI" items; handleMidiLearnChoice returns
// false for any other id, such as 0, 3, 899 or -1.
constexpr int learnItem = 1, clearItem = 2;
// The same pair at the end of a lane knob's own menu, where their ids differ from the knob's own
// items, such as 1, which switches the lane.
constexpr int knobLearnItem = 900, knobClearItem = 901;

// One audio block carrying a single controller message on channel 1 at sample 7, so the
// processor's own MIDI path sees the controller as a host would send it; 256 samples match the
// block size given to prepareToPlay.
void sendControllerThroughBlock (LofterisAudioProcessor& p, int controller, int value)
{
    // Two channels of 256 samples, the size prepared in the fixture.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 7);
    p.processBlock (buffer, midi);
}

// A shown window whose learn menu is caught instead of opened; presses go in through the
// window's peer, so JUCE's own dispatch runs (the control's handler, then the listener).
struct LearnWindow : ::testing::Test
{
    LearnWindow()
    {
        // Prepared before the window opens, so processBlock can run later in a test.
        p.prepareToPlay (48000.0, 256);
        EXPECT_TRUE (testpump::showFocused (*editor));
        // A recorder in place of the popup: each call counts one in `opened` and keeps the menu,
        // the component and the handler; a test calls `answer` with an item id, or 0 for a
        // dismissed menu, to act as the user.
        editor->midiLearnMouse.openMenu = [this] (juce::PopupMenu menu, juce::Component& target,
                                                  std::function<void (int)> handler)
        {
            ++opened;
            shownMenu = std::move (menu);
            shownAt = &target;
            answer = std::move (handler);
        };
    }

    // Any real popup goes first. Then the editor goes, and the queue is drained while `p` still
    // exists, because members are destroyed only after this body ends.
    ~LearnWindow() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        testpump::untilQueueDrained();
    }

    // A press and release of `buttons` in the middle of c, as the X server delivers them.
    void pressThroughPeer (juce::Component& c, Mods buttons)
    {
        // The peer exists only because showFocused put the editor on screen; without it no event
        // can be sent.
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        // The centre of c in the editor's coordinates, because the peer takes positions relative
        // to the top-level component.
        const auto at = editor->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
        const auto send = [&] (Mods mods)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        };
        // A move with no buttons, then the press, then the release with no buttons. afterDown runs
        // between press and release, so a test can read the control while the button is still
        // held.
        send ({});
        send (buttons);
        afterDown();
        send ({});
        ASSERT_TRUE (testpump::untilQueueDrained());  // whatever the press set going has run
    }
    void rightClick (juce::Component& c) { pressThroughPeer (c, Mods::rightButtonModifier); }

    // The header the menu shows for a parameter: its name cut to 40 characters, upper-cased.
    juce::String headerOf (const char* id) const { return p.parameters.getParameter (id)->getName (40).toUpperCase(); }

    juce::Slider& knob (const char* id)
    {
        for (auto& k : editor->laneKnobs)
            if (k->slider.getProperties()["paramId"].toString() == id)
                return k->slider;
        throw std::runtime_error ("no knob");
    }

    LofterisAudioProcessor p;
    // Built from `p`, which is declared first, so the processor is constructed before the editor
    // and outlives it.
    std::unique_ptr<LofterisAudioProcessorEditor> editor = std::make_unique<LofterisAudioProcessorEditor> (p);
    int opened = 0;
    juce::PopupMenu shownMenu;
    juce::Component* shownAt = nullptr;
    std::function<void (int)> answer;
    // A no-op unless a test sets it; pressThroughPeer calls it while the button is down.
    std::function<void()> afterDown = [] {};
};
} // namespace

TEST_F (LearnWindow, WhichRightPressesOpenTheMenu)
{
    // One press per row. `buttons` picks the mouse button, and `menu` lists the expected texts in
    // order: header, "MIDI Learn", "Clear MIDI".
    struct Case
    {
        const char* what;
        std::function<juce::Component&()> control;
        Mods buttons;
        juce::StringArray menu;  // empty: nothing opens
    };
    // Unbound controls (a label, a combo box, a page tab), a left press and a lane knob open no
    // learn menu; a value box opens the menu of its bound parent slider.
    const Case cases[] = {
        { "the label of a lane knob", [&]() -> juce::Component& { return editor->laneKnobs[3]->label; }, Mods::rightButtonModifier, {} },
        { "the Output knob", [&]() -> juce::Component& { return knob ("out"); }, Mods::rightButtonModifier,
          { "OUTPUT", "MIDI Learn", "Clear MIDI" } },
        { "the Output knob, left button", [&]() -> juce::Component& { return knob ("out"); }, Mods::leftButtonModifier, {} },
        { "a bound combo box", [&]() -> juce::Component& { return editor->lengthCombo.combo; }, Mods::rightButtonModifier, {} },
        { "a lane knob, which opens its own menu", [&]() -> juce::Component& { return knob ("reverb"); },
          Mods::rightButtonModifier, {} },
        { "the BOMBER knob", [&]() -> juce::Component& { return editor->bomberKnob.slider; }, Mods::rightButtonModifier,
          { headerOf ("transition"), "MIDI Learn", "Clear MIDI" } },
        { "the BOMBER knob's value box, whose parent is bound",
          [&]() -> juce::Component& { return *editor->bomberKnob.slider.getChildComponent (0); }, Mods::rightButtonModifier,
          { headerOf ("transition"), "MIDI Learn", "Clear MIDI" } },
        { "a BOMBER bar", [&]() -> juce::Component& { return editor->bomberBars[1]; }, Mods::rightButtonModifier,
          { headerOf ("tk_hi_hp"), "MIDI Learn", "Clear MIDI" } },
        { "a bound toggle", [&]() -> juce::Component& { return editor->tailToggle; }, Mods::rightButtonModifier,
          { headerOf ("gapTail"), "MIDI Learn", "Clear MIDI" } },
        { "a page tab", [&]() -> juce::Component& { return editor->tabs[1]; }, Mods::rightButtonModifier, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        opened = 0;
        auto& control = c.control();
        pressThroughPeer (control, c.buttons);
        // A lane knob opens its own real popup, so it is dismissed and the queue drained before
        // the next row starts.
        juce::PopupMenu::dismissAllActiveMenus();  // the lane knob's own menu
        ASSERT_TRUE (testpump::untilQueueDrained());
        // Exactly one call for a listed menu: a single press must not open the learn menu twice.
        EXPECT_EQ (opened, c.menu.isEmpty() ? 0 : 1);
        if (opened > 0)
        {
            EXPECT_EQ (menuprobe::texts (shownMenu), c.menu);
            // The value-box row opens at its parent slider, so either the pressed control or its
            // parent counts.
            EXPECT_TRUE (shownAt == &control || shownAt == control.getParentComponent()) << "at the bound control";
        }
    }
}

TEST_F (LearnWindow, TheHeaderKeepsFortyCharacters)
{
    // Every parameter must be a RangedAudioParameter, because the header is looked up by paramID;
    // the first menu text is the header.
    for (auto* parameter : p.getParameters())
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (withId, nullptr);
        // For a known id the first text is the header, the 40-character upper-cased name.
        const auto header = menuprobe::texts (ui::buildMidiLearnMenu (p, withId->paramID))[0];
        EXPECT_LE (header.length(), 40) << withId->paramID;
        EXPECT_EQ (header, header.toUpperCase());
    }
    // For an id the tree lacks there is no header, only the two items.
    EXPECT_EQ (menuprobe::texts (ui::buildMidiLearnMenu (p, "noSuchParameter")),
               juce::StringArray ({ "MIDI Learn", "Clear MIDI" }))
        << "no header for an id the tree does not know";
}

TEST_F (LearnWindow, ARightPressOnABoundControlOnlyOpensTheMenu)
{
    // A lane other than 14 is selected first: a drag start on the BOMBER knob would select lane 14
    // and show up as a change of currentLane.
    p.currentLane = 3;
    struct Case
    {
        const char* paramId;
        std::function<juce::Component&()> control;
    };
    const Case sliders[] = {
        { "transition", [&]() -> juce::Component& { return editor->bomberKnob.slider; } },
        { "compThresh", [&]() -> juce::Component& { return editor->compKnob; } },
        { "tk_hi_lp", [&]() -> juce::Component& { return editor->bomberBars[2]; } },
        { "out", [&]() -> juce::Component& { return knob ("out"); } },
    };
    for (const auto& c : sliders)
    {
        SCOPED_TRACE (c.paramId);
        auto& parameter = *p.parameters.getParameter (c.paramId);
        // Value and host events are taken before the click, so any movement or gesture caused by
        // the right press shows up.
        const auto before = parameter.getValue();
        GestureRecorder host (parameter);
        opened = 0;
        rightClick (c.control());
        EXPECT_EQ (opened, 1);
        // The host must hear nothing of the parameter: no gesture and no value change.
        EXPECT_TRUE (host.events.isEmpty()) << host.text();
        EXPECT_EQ (parameter.getValue(), before);
        EXPECT_EQ (p.currentLane, 3) << "no drag start (the BOMBER knob's selects lane 14)";
    }

    // A toggle is neither clicked nor left drawn pressed.
    auto& tail = editor->tailToggle;
    const bool wasOn = tail.getToggleState();
    GestureRecorder host (*p.parameters.getParameter ("gapTail"));
    // Starts at buttonDown, so only the afterDown hook, which reads the state while the right
    // button is held, can leave it buttonNormal.
    juce::Button::ButtonState stateAfterPress = juce::Button::buttonDown;
    afterDown = [&] { stateAfterPress = tail.getState(); };
    rightClick (tail);
    // Not drawn pressed during the press, not left pressed after the release, and the toggle state
    // is unchanged.
    EXPECT_EQ (stateAfterPress, juce::Button::buttonNormal);
    EXPECT_NE (tail.getState(), juce::Button::buttonDown);
    EXPECT_EQ (tail.getToggleState(), wasOn);
    EXPECT_TRUE (host.events.isEmpty()) << host.text();
}

TEST_F (LearnWindow, LearnFromTheMenuThenAControllerMovesTheParameter)
{
    rightClick (knob ("out"));
    ASSERT_EQ (opened, 1);
    // Before any learn the item is unticked and Clear is disabled, since no controller is bound to
    // "out".
    EXPECT_FALSE (menuprobe::ticked (shownMenu, learnItem));
    EXPECT_FALSE (menuprobe::enabled (shownMenu, clearItem));
    // Plays the user choosing "MIDI Learn": the processor keeps "out" as the pending target.
    answer (learnItem);
    EXPECT_EQ (p.learnTargetId(), "out");

    rightClick (knob ("out"));
    // While a learn is pending, the item asks for a controller and is ticked.
    EXPECT_EQ (menuprobe::text (shownMenu, learnItem), "MIDI Learn: move a knob on your controller...");
    EXPECT_TRUE (menuprobe::ticked (shownMenu, learnItem));
    // 0 is what the handler gets when the menu is dismissed.
    answer (0);  // dismissed: the learn stays pending

    // The learn outlives the window; the menu's handler never reaches it again.
    editor.reset();
    // Deferred work of the closed editor runs here; the pending learn lives on the processor and
    // survives.
    ASSERT_TRUE (testpump::untilQueueDrained());
    EXPECT_EQ (p.learnTargetId(), "out");
    // CC 20 at 127 through processBlock; the pending learn binds CC 20 to "out" and moves it to
    // its top, normalised 1.0.
    sendControllerThroughBlock (p, 20, 127);
    auto& out = *p.parameters.getParameter ("out");
    // Polled with pumpUntil, so a value that reaches the parameter on a later message-thread pass
    // still counts.
    EXPECT_TRUE (testpump::pumpUntil ([&out] { return out.getValue() == 1.0f; })) << "the controller never moved Output";
    EXPECT_EQ (p.ccForParam ("out"), 20);
    // Binding ends the learn, so no target is pending afterwards.
    EXPECT_EQ (p.learnTargetId(), "");

    // A fresh editor has to read the binding back from the processor: Clear names CC 20, and the
    // learn item is plain again.
    editor = std::make_unique<LofterisAudioProcessorEditor> (p);
    ASSERT_TRUE (testpump::showFocused (*editor));
    // Only the menu is kept this time; `opened` and `answer` stay as they were.
    editor->midiLearnMouse.openMenu = [this] (juce::PopupMenu menu, juce::Component&, std::function<void (int)>)
    { shownMenu = std::move (menu); };
    rightClick (knob ("out"));
    EXPECT_EQ (menuprobe::text (shownMenu, clearItem), "Clear MIDI (CC 20)");
    EXPECT_TRUE (menuprobe::enabled (shownMenu, clearItem));
    EXPECT_EQ (menuprobe::text (shownMenu, learnItem), "MIDI Learn");
}

TEST_F (LearnWindow, ClearLearnTwiceAndASecondControl)
{
    const int out = p.indexOfParameterId ("out");
    // ccMap maps a controller number to a parameter index (-1 for none); two controllers are bound
    // to "out" here without a learn.
    p.ccMap[74].store (out);
    p.ccMap[7].store (out);
    auto menu = ui::buildMidiLearnMenu (p, "out");
    // With CC 7 and CC 74 both bound, the label names 7, the lower one.
    EXPECT_EQ (menuprobe::text (menu, clearItem), "Clear MIDI (CC 7)") << "the lowest controller";
    // One Clear removes every controller bound to "out": both 7 and 74 become -1.
    EXPECT_TRUE (ui::handleMidiLearnChoice (clearItem, p, "out", 1));
    EXPECT_EQ (p.ccMap[7].load(), -1);
    EXPECT_EQ (p.ccMap[74].load(), -1);
    EXPECT_EQ (menuprobe::text (ui::buildMidiLearnMenu (p, "out"), clearItem), "Clear MIDI");

    // Choosing "MIDI Learn" toggles: once arms "out", a second time on the same id cancels it.
    EXPECT_TRUE (ui::handleMidiLearnChoice (learnItem, p, "out", 1));
    EXPECT_EQ (p.learnTargetId(), "out");
    EXPECT_TRUE (ui::handleMidiLearnChoice (learnItem, p, "out", 1));
    EXPECT_EQ (p.learnTargetId(), "") << "the second choice on the same control cancels";

    EXPECT_TRUE (ui::handleMidiLearnChoice (learnItem, p, "out", 1));
    // Choosing learn on another id moves the pending learn there; an unknown id still counts as
    // handled (true) but clears it.
    EXPECT_TRUE (ui::handleMidiLearnChoice (learnItem, p, "hp", 1));
    EXPECT_EQ (p.learnTargetId(), "hp") << "a second control takes the pending learn";
    EXPECT_TRUE (ui::handleMidiLearnChoice (learnItem, p, "noSuchParameter", 1));
    EXPECT_EQ (p.learnTargetId(), "") << "an unknown id cancels any pending learn";

    // Ids outside the learn pair are not handled and return false.
    for (const int other : { 0, 3, 899, -1 })
        EXPECT_FALSE (ui::handleMidiLearnChoice (other, p, "out", 1)) << other;
}

TEST_F (LearnWindow, KnobMenuEndsWithTheLearnPairThatActsAlone)
{
    // Lane 4 with its parameter id: the knob menu must end with the learn pair, and Clear is
    // disabled with nothing bound.
    const auto menu = ui::buildKnobMenu (p, 4, "reverb");
    const auto ids = menuprobe::ids (menu);
    ASSERT_GE (ids.size(), 2);
    EXPECT_EQ (ids[ids.size() - 2], knobLearnItem);
    EXPECT_EQ (ids[ids.size() - 1], knobClearItem);
    EXPECT_EQ (menuprobe::text (menu, knobLearnItem), "MIDI Learn");
    EXPECT_FALSE (menuprobe::enabled (menu, knobClearItem));
    // Built without an id, the knob menu has no learn items.
    EXPECT_FALSE (menuprobe::item (ui::buildKnobMenu (p, 4), knobLearnItem).has_value()) << "no id, no learn items";

    const bool laneWasOn = isLaneOn (p, 4);
    // A learn item from the knob menu returns false, arms the learn and leaves the lane switch
    // alone. Item 1, one of the knob's own items, returns true and switches the lane.
    EXPECT_FALSE (ui::handleKnobMenu (p, 4, knobLearnItem, "reverb")) << "nothing else is to happen";
    EXPECT_EQ (p.learnTargetId(), "reverb");
    EXPECT_EQ (isLaneOn (p, 4), laneWasOn);
    EXPECT_TRUE (menuprobe::ticked (ui::buildKnobMenu (p, 4, "reverb"), knobLearnItem));

    // Binds CC 30 straight into ccMap, so the knob menu's Clear has something to remove.
    p.ccMap[30].store (p.indexOfParameterId ("reverb"));
    EXPECT_FALSE (ui::handleKnobMenu (p, 4, knobClearItem, "reverb"));
    EXPECT_EQ (p.ccForParam ("reverb"), -1);

    EXPECT_TRUE (ui::handleKnobMenu (p, 4, 1, "reverb")) << "the knob's own items still act";
    EXPECT_NE (isLaneOn (p, 4), laneWasOn);
}

TEST_F (LearnWindow, TheRealMenuClosesWithTheWindowAndNeverAnswersIt)
{
    // Puts back the openMenu of a fresh MidiLearnMouse, so a real popup opens as a modal
    // component.
    editor->midiLearnMouse.openMenu = ui::MidiLearnMouse (p).openMenu;
    rightClick (knob ("out"));
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (testpump::untilMenusLookedAgain());
    auto* manager = juce::ModalComponentManager::getInstance();
    EXPECT_EQ (manager->getNumModalComponents(), 1) << "the menu stays open";
    // Destroying the editor must delete the open menu without calling its handler; afterwards no
    // modal component is left and no learn is pending.
    ASSERT_TRUE (testpump::deletedAfter (menu, [this] { editor.reset(); })) << "the menu stayed open";
    EXPECT_EQ (manager->getNumModalComponents(), 0);
    EXPECT_EQ (p.learnTargetId(), "");
}

TEST (MidiLearnTarget, ThreeLevelsUpAtMost)
{
    // A chain of four components, where only the top one carries a paramId.
    juce::Component bound, child, grandchild, greatGrandchild;
    bound.getProperties().set ("paramId", "hp");
    bound.addChildComponent (child);
    child.addChildComponent (grandchild);
    grandchild.addChildComponent (greatGrandchild);
    // learnTargetFor looks at the component and at most two parents: the great-grandchild is three
    // levels down and gets nullptr, as does a null argument.
    EXPECT_EQ (ui::MidiLearnMouse::learnTargetFor (&bound), &bound);
    EXPECT_EQ (ui::MidiLearnMouse::learnTargetFor (&child), &bound);
    EXPECT_EQ (ui::MidiLearnMouse::learnTargetFor (&grandchild), &bound);
    EXPECT_EQ (ui::MidiLearnMouse::learnTargetFor (&greatGrandchild), nullptr);
    EXPECT_EQ (ui::MidiLearnMouse::learnTargetFor (nullptr), nullptr);
}

// A right press and a right drag on each kind of control: nothing moves, the host sees no
// gesture, and the learn menu opens on the bound ones. A lane switch is bound to nothing, so
// it opens nothing (its knob's menu carries the lane switch).
TEST_F (LearnWindow, ARightDragMovesNoControl)
{
    struct Case
    {
        const char* what;
        int page;
        std::function<juce::Component&()> control;
        // A lane switch carries no paramId but drives on_reverb, so its parameter is named here
        // for the checks.
        const char* unboundParamId;  // the parameter of a control bound to none, else null
    };
    const Case cases[] = {
        { "a sample-slot bar", 0, [&]() -> juce::Component& { return editor->sampleSlots.levelSlider; }, nullptr },
        { "the PATTERN Swing bar", 1, [&]() -> juce::Component& { return editor->patternPage.swingSlider; }, nullptr },
        { "a SETUP range bar", 6, [&]() -> juce::Component& { return editor->setupPage.rows[1].low; }, nullptr },
        { "a BOMBER bar", 0, [&]() -> juce::Component& { return editor->bomberBars[2]; }, nullptr },
        { "a bound toggle", 0, [&]() -> juce::Component& { return editor->tailToggle; }, nullptr },
        { "a lane switch", 0, [&]() -> juce::Component& { return *editor->laneSwitches[3]; }, "on_reverb" },
    };

    // Press, four moves `up` pixels up in all, release, all with the right button held. The
    // pointer goes along: a button asks where it is to tell whether a release clicks it.
    const auto rightPress = [this] (juce::Component& c, float up)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = editor->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
        // The control must be the topmost component at its centre, or the events would reach
        // another one.
        ASSERT_EQ (editor->getComponentAt (at.toInt()), &c);
        const auto send = [&] (juce::Point<float> where, Mods mods)
        {
            // The desktop pointer moves with each event.
            juce::Desktop::setMousePosition (editor->localPointToGlobal (where).roundToInt());
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        };
        send (at, {});
        // Steps 0 to 4 send five events with the right button held: the press at the centre, then
        // moves to a quarter, a half, three quarters and all of `up`. With 40 that is 0, 10, 20,
        // 30 and 40 pixels up.
        for (int step = 0; step <= 4; ++step)
            send (at.translated (0.0f, -up * (float) step / 4.0f), Mods::rightButtonModifier);
        send (at.translated (0.0f, -up), {});
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The control's page is shown first, so the control is visible and can take events.
        editor->showPage (c.page);
        auto& control = c.control();
        const bool bound = c.unboundParamId == nullptr;
        const auto paramId = bound ? control.getProperties()["paramId"].toString() : juce::String (c.unboundParamId);
        auto* parameter = p.parameters.getParameter (paramId);
        ASSERT_NE (parameter, nullptr) << paramId;
        // Sliders start at 0.5, so a move up or down would change the value.
        if (dynamic_cast<juce::Slider*> (&control) != nullptr)
            parameter->setValueNotifyingHost (0.5f);  // room to move either way
        const auto before = parameter->getValue();
        // A button's toggle state before the presses, for the check after them; for other controls
        // it is false.
        const auto toggled = dynamic_cast<juce::Button*> (&control) != nullptr && dynamic_cast<juce::Button&> (control).getToggleState();

        GestureRecorder host (*parameter);
        opened = 0;
        // A click, another at once (a double click), a jiggle and a drag.
        for (const float up : { 0.0f, 0.0f, 3.0f, 40.0f })
            rightPress (control, up);
        EXPECT_EQ (parameter->getValue(), before);
        EXPECT_TRUE (host.events.isEmpty()) << host.text();
        // Four presses on a bound control open four menus; the lane switch, bound to nothing,
        // opens none.
        EXPECT_EQ (opened, bound ? 4 : 0);
        if (opened > 0)
        {
            EXPECT_EQ (shownAt, &control);
        }
        if (auto* button = dynamic_cast<juce::Button*> (&control))
        {
            EXPECT_EQ (button->getToggleState(), toggled);
            EXPECT_NE (button->getState(), juce::Button::buttonDown);
        }
    }
}

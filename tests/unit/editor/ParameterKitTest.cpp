/*
 * Tests the helpers that tie editor controls to the processor's parameter tree: bindKnob with
 * LabelledKnob, the slider, button and combo binders, writeAsGesture, percentText and makeBarKnob.
 * The fixture owns a real processor and a parent component that carries a Look, so bound controls
 * pick up its colours, and it drives the controls with synthetic mouse events. GestureRecorder
 * watches one parameter from the host's side and logs its begin, value and end events, so each
 * user action can be required to form exactly one complete gesture.
 */
#include "EditorMouse.h"
#include "GestureRecorder.h"
#include "editor/KnobKit.h"
#include "editor/Look.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

using editortest::clickCentre;
using editortest::mouseAt;

namespace
{
// Press at the centre, move by dy pixels (negative is up), release.
void dragVertically (juce::Component& c, float dy, juce::ModifierKeys button)
{
    // The drag starts from the centre so it lands on the slider, moves in two steps and releases
    // where it ended.
    const auto start = c.getLocalBounds().getCentre().toFloat();
    const auto end = start.translated (0.0f, dy);
    c.mouseDown (mouseAt (c, start, start, button, false));
    c.mouseDrag (mouseAt (c, start.translated (0.0f, dy * 0.5f), start, button, true));
    c.mouseDrag (mouseAt (c, end, start, button, true));
    // The release carries no buttons, as a real mouse-up does once the button is let go.
    c.mouseUp (mouseAt (c, end, start, juce::ModifierKeys(), true));
}

struct KitFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    ui::Look look;
    juce::Component parent;

    KitFixture()
    {
        // The Look is set on the parent so child controls find its colours; the destructor clears
        // it so no component still points at the Look while the fixture is torn down.
        parent.setLookAndFeel (&look);
        parent.setSize (400, 300);
    }
    ~KitFixture() override { parent.setLookAndFeel (nullptr); }

    // Dereferences the lookup without a check, so it is only called with ids the processor
    // defines.
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }
};
} // namespace

TEST_F (KitFixture, BindKnobMarksColoursAndLaysOutTheKnob)
{
    ui::LabelledKnob k;
    // The last argument is the lane; 12 colours the knob with laneColour (12), and -1 later binds
    // a knob with no lane.
    ui::bindKnob (parent, k, processor.parameters, "glitch", "CHOP", 12);

    EXPECT_EQ (k.slider.getProperties()["paramId"].toString(), "glitch");
    EXPECT_EQ (k.slider.getParentComponent(), &parent);
    EXPECT_EQ (k.label.getParentComponent(), &parent);
    EXPECT_EQ (k.label.getText(), "CHOP");
    bool selfClicks = true, childClicks = true;
    // The label takes no mouse clicks for itself or its children.
    k.label.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_FALSE (childClicks);
    EXPECT_EQ (k.slider.findColour (juce::Slider::rotarySliderFillColourId), ui::laneColour (12));
    EXPECT_EQ (k.slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (k.slider.getTextBoxWidth(), 72);
    EXPECT_EQ (k.slider.getTextBoxHeight(), 16);

    // The label takes at most 17 px at the top and the knob the rest: 100 high gives 17 and 83, 12
    // high gives the label all 12 and the knob 0, and 17 high gives 17 and 0.
    const struct { juce::Rectangle<int> r; int labelH, knobH; } layouts[] = {
        { { 10, 20, 80, 100 }, 17, 83 }, { { 0, 0, 60, 12 }, 12, 0 }, { { 5, 5, 60, 17 }, 17, 0 } };
    for (const auto& c : layouts)
    {
        k.setBounds (c.r);
        EXPECT_EQ (k.label.getBounds(), c.r.withHeight (c.labelH));
        EXPECT_EQ (k.slider.getBounds(), juce::Rectangle<int> (c.r.getX(), c.r.getY() + c.labelH, c.r.getWidth(), c.knobH));
    }

    // Binding again replaces the attachment: the knob follows the new parameter only.
    ui::bindKnob (parent, k, processor.parameters, "transition", "BOMBER", -1);
    EXPECT_EQ (k.slider.getProperties()["paramId"].toString(), "transition");
    // A host-side change to the new parameter must reach the slider, which shows the old
    // attachment was dropped.
    param ("transition").setValueNotifyingHost (0.75f);
    EXPECT_NEAR (k.slider.getValue(), 0.75, 1e-6);
}

TEST_F (KitFixture, RefreshLaneShowsColourBulletAndCurrentLane)
{
    ui::LabelledKnob pitch, build, plain;
    ui::bindKnob (parent, pitch, processor.parameters, "glitch", "PITCH", 1);
    ui::bindKnob (parent, build, processor.parameters, "transition", "BUILD", 0);
    ui::bindKnob (parent, plain, processor.parameters, "lfoDepth", "DEPTH", -1);
    const auto dim = ui::currentTheme()[4];

    // The knob's own lane with the flag set shows a bullet (U+2022) after the name in the lane
    // colour; another lane or a false flag shows the plain name in the theme's dim colour.
    pitch.refreshLane (1, true);
    EXPECT_EQ (pitch.label.getText(), juce::String ("PITCH ") + juce::String::charToString (0x2022));
    EXPECT_EQ (pitch.label.findColour (juce::Label::textColourId), ui::laneColour (1));
    pitch.refreshLane (3, false);
    EXPECT_EQ (pitch.label.getText(), "PITCH");
    EXPECT_EQ (pitch.label.findColour (juce::Label::textColourId), dim);

    // Lane 0 is coloured but gets no bullet.
    build.refreshLane (0, true);
    EXPECT_EQ (build.label.getText(), "BUILD");
    EXPECT_EQ (build.label.findColour (juce::Label::textColourId), ui::laneColour (0));

    plain.label.setText ("kept", juce::dontSendNotification);
    // A knob bound with lane -1 keeps its label text and the Look's fill colour whatever lane is
    // current.
    plain.refreshLane (0, true);
    EXPECT_EQ (plain.label.getText(), "kept");
    EXPECT_EQ (plain.slider.findColour (juce::Slider::rotarySliderFillColourId), look.findColour (juce::Slider::rotarySliderFillColourId));
}

TEST_F (KitFixture, BindersMarkTheIdEvenWhenTheStateLacksIt)
{
    juce::Slider slider;
    juce::ToggleButton toggle;
    juce::ComboBox combo;
    slider.getProperties().set ("paramId", "old");
    // Ids the tree lacks still overwrite the "paramId" mark, and the slider binder still returns
    // an attachment; writeAsGesture reports false for such an id.
    auto a = ui::attachSlider (processor.parameters, "noSuchParameter", slider);
    auto b = ui::attachButton (processor.parameters, "noSuchToggle", toggle);
    auto c = ui::attachCombo (processor.parameters, "noSuchChoice", combo);
    EXPECT_NE (a, nullptr);
    EXPECT_EQ (slider.getProperties()["paramId"].toString(), "noSuchParameter");
    EXPECT_EQ (toggle.getProperties()["paramId"].toString(), "noSuchToggle");
    EXPECT_EQ (combo.getProperties()["paramId"].toString(), "noSuchChoice");
    EXPECT_FALSE (ui::writeAsGesture (processor.parameters, "noSuchParameter", 1.0f));
}

TEST_F (KitFixture, EveryBoundActionIsOneCompleteHostGesture)
{
    {
        ui::LabelledKnob k;
        ui::bindKnob (parent, k, processor.parameters, "glitch", "CHOP", 12);
        k.setBounds ({ 0, 0, 80, 100 });
        GestureRecorder host (param ("glitch"));
        // Drags 100 px upwards with the left button.
        dragVertically (k.slider, -100.0f, juce::ModifierKeys::leftButtonModifier);
        EXPECT_TRUE (host.isOneCompleteGesture()) << host.events.joinIntoString (", ").toStdString();
        // 100 px up over a 200 px full range: half the range.
        EXPECT_NEAR (param ("glitch").getValue(), 0.5f, 0.02f);
    }
    {
        juce::ToggleButton toggle ("Glide");
        parent.addAndMakeVisible (toggle);
        toggle.setBounds (0, 0, 100, 24);
        auto attachment = ui::attachButton (processor.parameters, "glide", toggle);
        const bool before = toggle.getToggleState();
        GestureRecorder host (param ("glide"));
        clickCentre (toggle);
        EXPECT_NE (toggle.getToggleState(), before);
        EXPECT_TRUE (host.isOneCompleteGesture()) << host.events.joinIntoString (", ").toStdString();
    }
    {
        juce::ComboBox combo;
        // Item ids start at 1, so item index 2 maps to the parameter's raw value 2.
        combo.addItemList (param ("pattern").getAllValueStrings(), 1);
        auto attachment = ui::attachCombo (processor.parameters, "pattern", combo);
        GestureRecorder host (param ("pattern"));
        // sendNotificationSync makes the attachment write before the checks below run.
        combo.setSelectedItemIndex (2, juce::sendNotificationSync);
        EXPECT_TRUE (host.isOneCompleteGesture()) << host.events.joinIntoString (", ").toStdString();
        EXPECT_EQ ((int) processor.parameters.getRawParameterValue ("pattern")->load(), 2);
    }
    {
        GestureRecorder host (param ("length"));
        EXPECT_TRUE (ui::writeAsGesture (processor.parameters, "length", 1.0f));
        // The expected log is begin, the normalised value to three decimals in the recorder's text
        // form, then end: one gesture with one value.
        const juce::StringArray expected { juce::String ("begin"), "value " + juce::String (param ("length").convertTo0to1 (1.0f), 3),
                                          juce::String ("end") };
        EXPECT_EQ (host.events, expected);
        EXPECT_EQ ((int) processor.parameters.getRawParameterValue ("length")->load(), 1);
    }
}

TEST_F (KitFixture, RightClickGoesToTheOwnerAndNeverMovesTheKnob)
{
    ui::LabelledKnob k;
    ui::bindKnob (parent, k, processor.parameters, "glitch", "CHOP", 12);
    k.setBounds ({ 0, 0, 80, 100 });
    int rightClicks = 0;
    k.slider.onRightClick = [&] { ++rightClicks; };
    GestureRecorder host (param ("glitch"));
    // A right-button drag calls onRightClick once and leaves the parameter without events and at
    // 0.
    dragVertically (k.slider, -80.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rightClicks, 1);
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ").toStdString();
    EXPECT_FLOAT_EQ (param ("glitch").getValue(), 0.0f);

    // Disabled knobs ignore a left drag too.
    k.slider.setEnabled (false);
    dragVertically (k.slider, -80.0f, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FLOAT_EQ (param ("glitch").getValue(), 0.0f);
}

TEST (PercentText, ShowsAndParsesValues)
{
    juce::Slider s;
    s.setRange (0.0, 10.0);
    ui::percentText (s, 1.0f, "%");
    // With "%" the value is shown as a whole percent, so 0.375 becomes 37.5 and rounds to "38%",
    // and 0.004 becomes "0%". Typed numbers are divided by 100, the sign is optional, and text
    // that is not a number parses as 0.
    constexpr std::pair<double, const char*> shown[] = { { 0.004, "0%" }, { 0.375, "38%" }, { 1.0, "100%" } };
    for (const auto& [v, text] : shown)
        EXPECT_EQ (s.getTextFromValue (v), text) << v;
    constexpr std::pair<const char*, double> typed[] = { { "40", 0.4 }, { "40%", 0.4 }, { "abc", 0.0 }, { " 12.5 %", 0.125 } };
    for (const auto& [text, v] : typed)
        EXPECT_DOUBLE_EQ (s.getValueFromText (text), v) << text;

    // Any other unit shows the value times the scale to one decimal, between the prefix and the
    // unit: 1.26 * 2 = 2.52 shows "x2.5 bars". Parsing needs the prefix: "x3" gives 3 / 2 = 1.5,
    // text before the prefix is skipped, and "3" alone gives 0.
    ui::percentText (s, 2.0f, "bars", "x");
    EXPECT_EQ (s.getTextFromValue (0.5), "x1.0 bars");
    EXPECT_EQ (s.getTextFromValue (1.26), "x2.5 bars");
    EXPECT_DOUBLE_EQ (s.getValueFromText ("3"), 0.0);
    EXPECT_DOUBLE_EQ (s.getValueFromText ("x3"), 1.5);
    EXPECT_DOUBLE_EQ (s.getValueFromText ("about x3 bars"), 1.5);

    // The slider's own text follows at once.
    s.setValue (0.25, juce::dontSendNotification);
    // Applying new text settings updates the current value's text too: 0.25 * 4 shows "1.0 beats".
    ui::percentText (s, 4.0f, "beats");
    EXPECT_EQ (s.getTextFromValue (s.getValue()), "1.0 beats");
}

TEST (BarKnob, StyleAndMarks)
{
    juce::Slider s;
    ui::makeBarKnob (s, juce::Colour (0xff123456));
    // The bar form is marked by a "bar" property, uses the given colour as its track colour and
    // has no text box.
    EXPECT_TRUE (s.getProperties().contains ("bar"));
    EXPECT_EQ (s.findColour (juce::Slider::trackColourId).getARGB(), 0xff123456u);
    EXPECT_EQ (s.getTextBoxWidth(), 0);
    EXPECT_EQ (s.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
}

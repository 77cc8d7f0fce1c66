// The live rings while the host plays: painted over a copy of the knob's face, the same picture
// as painted plainly, and repainted only where and when they move.
#include "editor/KnobKit.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/Look.h"
#include "editor/Theme.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

#include "../ScreenPaints.h"

#include "../ImageCompare.h"

#include <gtest/gtest.h>

namespace
{
// The knob over the window's colour at a display scale, by its own paint or by the slider's
// plain one.
juce::Image knobPicture (ui::KnobSlider& knob, float scale, bool plain)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt ((float) knob.getWidth() * scale),
                       juce::roundToInt ((float) knob.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (ui::currentTheme()[0]);
    if (plain)
        knob.juce::Slider::paint (g);
    else
        knob.paint (g);
    return image;
}

// Counts the paints of the area it covers and the clip of each, through a transparent child.
struct PaintWatch : juce::Component
{
    PaintWatch (juce::Component& view, screenpaint::WindowPaints& shownIn) : window (shownIn)
    {
        setInterceptsMouseClicks (false, false);
        view.addAndMakeVisible (*this);
        setBounds (view.getLocalBounds());
    }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        clips = clips.getUnion (g.getClipBounds());
    }
    // Lets the window paint what it has been asked to repaint and gives the paints since the
    // last look.
    int settle()
    {
        EXPECT_TRUE (window.paintPending()) << "the window stopped painting";
        return std::exchange (paints, 0);
    }
    screenpaint::WindowPaints& window;
    int paints = 0;
    juce::Rectangle<int> clips;
};
} // namespace

TEST (LiveRingPaint, FaceCopyGivesThePlainPictureAndTheRingWhereTheValueSays)
{
    ui::Look look;
    ui::KnobSlider knob;
    knob.setLookAndFeel (&look);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, ui::knobTextBoxWidth, ui::knobTextBoxHeight);
    knob.setRange (0.0, 1.0);
    knob.setColour (juce::Slider::rotarySliderFillColourId, ui::laneColour (4));
    knob.setBounds (0, 0, 84, 76);

    struct Case
    {
        float scale, knobValue, live;
        bool bipolar;
    };
    const Case cases[] = { { 1.0f, 0.3f, 0.7f, false }, { 2.0f, 0.3f, 0.7f, false },
                           { 1.0f, 0.8f, 0.2f, true },  { 2.0f, 0.0f, 1.0f, true } };
    for (const auto& c : cases)
    {
        const auto where = testing::Message() << "scale " << c.scale << ", live " << c.live;
        knob.setValue (c.knobValue, juce::dontSendNotification);
        knob.getProperties().set ("live", c.live);
        if (c.bipolar)
            knob.getProperties().set ("liveBipolar", true);
        else
            knob.getProperties().remove ("liveBipolar");

        const int facesBefore = knob.faceRedraws();
        const auto copied = knobPicture (knob, c.scale, false);
        EXPECT_EQ (knob.faceRedraws(), facesBefore + 1) << where;
        EXPECT_LE (editortest::largestChannelDifference (copied, knobPicture (knob, c.scale, true)), 2) << where;

        // The ring's dot sits at the live value's angle, white over the face.
        const auto place = ui::liveRingPlace (knob);
        const float angle = place.angleOf (c.live);
        const juce::Point<float> dot (place.centre.x + place.radius * std::sin (angle),
                                      place.centre.y - place.radius * std::cos (angle));
        const auto pixel = copied.getPixelAt (juce::roundToInt (dot.x * c.scale), juce::roundToInt (dot.y * c.scale));
        EXPECT_GT (pixel.getBrightness(), 0.8f) << where;

        // The ring moves: the face is copied, not drawn again.
        knob.getProperties().set ("live", c.live * 0.5f);
        knobPicture (knob, c.scale, false);
        EXPECT_EQ (knob.faceRedraws(), facesBefore + 1) << where;
    }

    // Without a ring (the host stopped) the knob paints plainly.
    knob.getProperties().remove ("live");
    const int faces = knob.faceRedraws();
    EXPECT_EQ (editortest::largestChannelDifference (knobPicture (knob, 1.0f, false), knobPicture (knob, 1.0f, true)), 0);
    EXPECT_EQ (knob.faceRedraws(), faces);
    knob.setLookAndFeel (nullptr);
}

TEST (LiveRingPaint, ChangeCoversBothDotsAndTheArcBetween)
{
    ui::LiveRingPlace place { { 40.0f, 30.0f }, 20.0f, -2.4f, 2.4f };
    const auto near = place.change (0.50f, 0.52f);
    EXPECT_LT (near.getWidth() * near.getHeight(), 15 * 15) << "a small step repaints a small area";
    const auto wide = place.change (0.1f, 0.9f);
    for (float v = 0.1f; v <= 0.9f; v += 0.01f)
    {
        const float a = place.angleOf (v);
        const juce::Point<float> p (place.centre.x + place.radius * std::sin (a), place.centre.y - place.radius * std::cos (a));
        EXPECT_TRUE (wide.reduced (4).contains (p.toInt())) << v;
    }
    EXPECT_TRUE (place.bounds().contains (wide));
    EXPECT_FLOAT_EQ (place.travel (0.0f, 1.0f), 4.8f * 20.0f);
}

TEST (LiveRingPaint, TicksRepaintARingOnlyWhereAndWhenItMoves)
{
    LofterisAudioProcessor processor;
    LofterisAudioProcessorEditor editor (processor);
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto& knob = editor.bomberKnob.slider;
    screenpaint::WindowPaints window (editor);
    PaintWatch watch (knob, window);
    ASSERT_TRUE (window.shown()) << "the window was never shown and painted";

    processor.setLaneOn (laneIndex::bomber, true);
    processor.setLanePoints (laneIndex::bomber, { { 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } });
    processor.buildBeat = 4.0;
    processor.isPlaying = true;
    editor.timerCallback();
    ASSERT_TRUE (knob.getProperties().contains ("live"));
    watch.settle();
    watch.clips = {};

    // The same position again: the ring has not moved, nothing of the knob repaints.
    editor.timerCallback();
    EXPECT_EQ (watch.settle(), 0);

    // A step too small to move the ring's end by a pixel changes nothing either.
    const float before = (float) (double) knob.getProperties()["live"];
    processor.buildBeat = 4.0001;
    editor.timerCallback();
    EXPECT_EQ (watch.settle(), 0);
    EXPECT_EQ ((float) (double) knob.getProperties()["live"], before);

    // Far along the build the ring moves: only its own pixels repaint, never the value text.
    processor.buildBeat = 20.0;
    editor.timerCallback();
    ASSERT_NE ((float) (double) knob.getProperties()["live"], before);
    EXPECT_GT (watch.settle(), 0);
    EXPECT_TRUE (ui::liveRingPlace (knob).bounds().contains (watch.clips)) << watch.clips.toString();
    EXPECT_FALSE (watch.clips.intersects (knob.getLookAndFeel().getSliderLayout (knob).textBoxBounds));

    // The stop takes the ring away.
    processor.isPlaying = false;
    editor.timerCallback();
    EXPECT_FALSE (knob.getProperties().contains ("live"));
    EXPECT_GT (watch.settle(), 0);
    editor.removeFromDesktop();
}

// A gain reduction meter that moves repaints its reading, not the knob beside it.
TEST (LiveRingPaint, MeterReadingsRepaintWithoutTheirKnobs)
{
    LofterisAudioProcessor processor;
    LofterisAudioProcessorEditor editor (processor);
    editor.addToDesktop (0);
    editor.setVisible (true);
    screenpaint::WindowPaints window (editor);
    PaintWatch comp (editor.compKnob, window), ceiling (editor.ceilingKnob, window);
    ASSERT_TRUE (window.shown()) << "the window was never shown and painted";
    editor.timerCallback();
    comp.settle();
    ceiling.settle();
    for (const float db : { 6.0f, 9.0f })
    {
        processor.compReductionDb = db;
        processor.limiterReductionDb = db / 3.0f;
        editor.timerCallback();
        EXPECT_EQ (comp.settle(), 0) << db;
        EXPECT_EQ (ceiling.settle(), 0) << db;
    }
    editor.removeFromDesktop();
}

/*
 * Knob and combo building blocks for the editor. KnobSlider paints a cached image of its face plus
 * the live ring while that cache applies, and routes right-clicks away from the slider's own
 * handling. bindKnob and setUpLabelledCombo add the parts to a parent and attach them to
 * parameters; refreshLane later recolours a knob for its lane. percentText and readShownNumber
 * turn values into shown text and typed text back into numbers.
 */
#include "editor/KnobKit.h"

#include "editor/Fonts.h"
#include "editor/Look.h"
#include "editor/Theme.h"
#include "editor/build/StillLayer.h"

namespace ui
{
KnobSlider::~KnobSlider() = default;

void KnobSlider::paint (juce::Graphics& g)
{
    if (! paintOverFaceCopy (g))
        juce::Slider::paint (g);
}

bool KnobSlider::paintOverFaceCopy (juce::Graphics& g)
{
    const auto& props = getProperties();
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The copy is used only for a rotary knob showing a live ring, not drawn as a bar nor marked
    // "off", painted by Look, and at a scale StillLayer reports as exact.
    if (! isRotary() || ! props.contains ("live") || props.contains ("bar") || props.contains ("off")
        || dynamic_cast<Look*> (&getLookAndFeel()) == nullptr || ! StillLayer::exactAt (scale))
        return false;

    const auto box = getLookAndFeel().getSliderLayout (*this).sliderBounds;
    const auto rotary = getRotaryParameters();
    // The key holds everything the face drawing depends on; any change in bounds, scale,
    // normalised position, fill colour or theme redraws the copy.
    const FaceKey key { box, scale, (float) valueToProportionOfLength (getValue()),
                        findColour (rotarySliderFillColourId).getARGB(), uiThemeIndex };
    if (! (key == faceKey) || ! face.isValid())
    {
        faceKey = key;
        // The image is in physical pixels, at least 1 × 1 so an empty box still gives a valid
        // image; a 40 × 50 box at scale 2 makes an 80 × 100 image.
        face = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) box.getWidth() * scale)),
                            juce::jmax (1, juce::roundToInt ((float) box.getHeight() * scale)), true);
        juce::Graphics copy (face);
        // Moves the box's corner to the image origin and scales to physical pixels, so
        // drawKnobFace draws in the same component coordinates it would use directly.
        copy.addTransform (juce::AffineTransform::translation ((float) -box.getX(), (float) -box.getY()).scaled (scale));
        drawKnobFace (copy, box, key.position, rotary.startAngleRadians, rotary.endAngleRadians, *this);
        ++faceRedrawCount;
    }
    g.setOpacity (1.0f);  // images take the opacity of the last colour set
    // The inverse of the copy's transform: scale back by 1 / scale, then move to the box's
    // position.
    g.drawImageTransformed (face, juce::AffineTransform::scale (1.0f / scale).translated ((float) box.getX(), (float) box.getY()));
    drawLiveRing (g, box, rotary.startAngleRadians, rotary.endAngleRadians, props);
    return true;
}

bool KnobSlider::ignoresButtonOf (const juce::MouseEvent& e) const
{
    return e.mods.isRightButtonDown() && (onRightClick != nullptr || getProperties().contains ("paramId"));
}

void KnobSlider::mouseDown (const juce::MouseEvent& e)
{
    if (ignoresButtonOf (e))
    {
        if (onRightClick != nullptr)
            onRightClick();
        return;
    }
    juce::Slider::mouseDown (e);
}

void KnobSlider::mouseDrag (const juce::MouseEvent& e)
{
    // A disabled knob ignores drags even though the press went through.
    if (ignoresButtonOf (e) || ! isEnabled())
        return;
    juce::Slider::mouseDrag (e);
}

void KnobSlider::mouseUp (const juce::MouseEvent& e)
{
    if (ignoresButtonOf (e))
        return;
    juce::Slider::mouseUp (e);
}

void KnobSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (ignoresButtonOf (e))
        return;
    juce::Slider::mouseDoubleClick (e);
}

LabelledKnob::LabelledKnob()
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, knobTextBoxWidth, knobTextBoxHeight);
}

void LabelledKnob::setBounds (juce::Rectangle<int> r)
{
    // A rectangle 10 px high gives the label all 10 px and the slider none; one 100 px high gives
    // 17 and 83.
    const int h1 = juce::jmin (r.getHeight(), labelHeight);
    label.setBounds (r.getX(), r.getY(), r.getWidth(), h1);
    slider.setBounds (r.getX(), r.getY() + h1, r.getWidth(), r.getHeight() - h1);
}

void LabelledKnob::refreshLane (int currentLane, bool laneOn)
{
    if (lane < 0)
        return;
    const auto colour = laneColour (lane);
    slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    // The bullet is appended only while the lane is on and the lane is not 0; text keeps the bare
    // label for the next refresh.
    label.setText (laneOn && lane != 0 ? text + juce::String (" ") + juce::String::charToString (0x2022) : text,
                   juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, lane == currentLane ? colour : currentTheme()[4]);
}

void styleLabel (juce::Label& l, const juce::String& text)
{
    l.setText (text, juce::dontSendNotification);
    l.setJustificationType (juce::Justification::centred);
    l.setColour (juce::Label::textColourId, currentTheme()[4]);
    l.setFont (uiFont (12.0f, juce::Font::bold));
    l.setInterceptsMouseClicks (false, false);
}

void bindKnob (juce::Component& parent, LabelledKnob& k, Apvts& state, const char* paramId,
               const juce::String& label, int lane)
{
    k.lane = lane;
    k.text = label;
    k.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, knobTextBoxWidth, knobTextBoxHeight);
    k.slider.setMouseDragSensitivity (knobDragPixels);
    styleLabel (k.label, label);
    parent.addAndMakeVisible (k.slider);
    parent.addAndMakeVisible (k.label);
    // attachSlider marks "paramId"; the old attachment goes only once the new one exists.
    auto replaced = attachSlider (state, paramId, k.slider);
    std::swap (replaced, k.attachment);
    replaced.reset();
    if (lane >= 0)
        k.slider.setColour (juce::Slider::rotarySliderFillColourId, laneColour (lane));
}

void setUpLabelledCombo (juce::Component& parent, LabelledCombo& c, Apvts& state, const juce::String& label,
                         const juce::StringArray& items, const char* paramId)
{
    // Item ids start at 1, because a combo box treats id 0 as no selection.
    c.combo.addItemList (items, 1);
    styleLabel (c.label, label);
    c.label.setJustificationType (juce::Justification::centredLeft);
    parent.addAndMakeVisible (c.combo);
    parent.addAndMakeVisible (c.label);
    if (paramId != nullptr)
        c.attachment = attachCombo (state, paramId, c.combo);
}

void makeBarKnob (juce::Slider& s, juce::Colour fill)
{
    s.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s.getProperties().set ("bar", true);
    s.setColour (juce::Slider::trackColourId, fill);
    s.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    s.setMouseDragSensitivity (barDragPixels);
}

void percentText (juce::Slider& s, float scale, const juce::String& suffix, const juce::String& prefix)
{
    const bool percent = suffix == "%";
    s.textFromValueFunction = [scale, suffix, prefix, percent] (double v)
    {
        // With "%", v = 0.5 shows "50%"; with scale 20 and suffix "dB", v = 0.25 shows "5.0 dB".
        if (percent)
            return prefix + juce::String (juce::roundToInt (v * 100.0)) + "%";
        return prefix + juce::String (v * (double) scale, 1) + " " + suffix;
    };
    s.valueFromTextFunction = [scale, prefix, percent] (const juce::String& typed)
    {
        juce::String number = typed;
        if (prefix.isNotEmpty())
        {
            // Everything up to and including the prefix is dropped; when the typed text lacks the
            // prefix, the number is empty and parses as 0.
            const int at = typed.indexOf (prefix);
            number = at < 0 ? juce::String() : typed.substring (at + prefix.length());
        }
        // Undoes the display scaling: typed "5" with scale 20 gives 0.25, and "50" with "%" gives
        // 0.5.
        return number.getDoubleValue() / (percent ? 100.0 : (double) scale);
    };
    s.updateText();
}

std::optional<double> readShownNumber (const juce::String& typed)
{
    constexpr juce::juce_wchar minusSign = 0x2212;
    auto rest = typed.trim();
    bool negative = false;
    // Strips every leading character that is neither a digit nor a point, noting any hyphen or
    // minus sign among them: "±24 st" reads 24, "-6.0 dB" reads -6.
    while (rest.isNotEmpty() && ! juce::CharacterFunctions::isDigit (rest[0]) && rest[0] != '.')
    {
        negative = negative || rest[0] == '-' || rest[0] == minusSign;
        rest = rest.substring (1).trimStart();
    }

    const auto digits = rest.initialSectionContainingOnly ("0123456789.");
    // Text such as "." or "dB" holds no digit and yields no value.
    if (! digits.containsAnyOf ("0123456789"))
        return std::nullopt;

    double value = digits.getDoubleValue();
    // "2.5 kHz" has "k" after the number and gives 2500.
    if (rest.substring (digits.length()).trimStart().startsWithIgnoreCase ("k"))
        value *= 1000.0;
    return negative ? -value : value;
}
} // namespace ui

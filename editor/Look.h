#pragma once

#include "editor/Fonts.h"
#include "editor/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// The editor's look and feel: LookAndFeel_V4 in the current theme's colours, the embedded
// fonts for buttons, menus and combo boxes, and the knob and bar-knob drawing.
class Look : public juce::LookAndFeel_V4
{
public:
    Look();

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    // Keeps the embedded typefaces made while an editor is open.
    TypefaceHold typefaces;
};

// Rebuilds the look's colour scheme and colour ids from currentTheme(). It does not repaint:
// the caller sends the look-and-feel change through its components.
void applyTheme (Look& look);

// The knob geometry drawRotarySlider uses, for a knob drawn in a width × height box.
struct KnobGeometry
{
    float radius, lineWidth, glowWidth, liveRadius;
};
KnobGeometry knobGeometry (int width, int height);

// The two parts of a rotary knob that drawRotarySlider draws under the off veil, in box (the
// slider's layout bounds): the face (track, value arc, body and pointer), which moves only with
// the knob's value, and the live ring from the slider's "live" property, which moves with the
// sound while the host plays.
void drawKnobFace (juce::Graphics&, juce::Rectangle<int> box, float sliderPos, float rotaryStartAngle,
                   float rotaryEndAngle, juce::Slider&);
void drawLiveRing (juce::Graphics&, juce::Rectangle<int> box, float rotaryStartAngle, float rotaryEndAngle,
                   const juce::NamedValueSet& sliderProperties);

// Where a rotary knob draws its live ring, in the slider's own coordinates: the ring's centre
// and radius and the angles of values 0 and 1.
struct LiveRingPlace
{
    juce::Point<float> centre;
    float radius = 0.0f, startAngle = 0.0f, endAngle = 0.0f;

    float angleOf (float value) const noexcept;
    // The slider pixels the whole ring (arc and dot, at any value) can touch.
    juce::Rectangle<int> bounds() const;
    // The slider pixels that change when the ring moves from value `from` to value `to` around
    // the same base: the dot at both places and the arc between them.
    juce::Rectangle<int> change (float from, float to) const;
    // How far the ring's end moves from `from` to `to`, in logical pixels along the arc.
    float travel (float from, float to) const noexcept;
};
LiveRingPlace liveRingPlace (juce::Slider& knob);

inline constexpr float textButtonFontRatio = 0.62f;
inline constexpr float textButtonFontMax = 14.0f;
} // namespace ui

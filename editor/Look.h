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

inline constexpr float textButtonFontRatio = 0.62f;
inline constexpr float textButtonFontMax = 14.0f;
} // namespace ui

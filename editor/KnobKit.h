#pragma once

#include "editor/ParameterBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace ui
{
// A slider that can hand right-clicks to its owner: once onRightClick is set, the right button
// never moves the knob nor opens the slider's own menu. A bound slider (one that carries
// "paramId") ignores the right button as well, so a right press only opens the window's MIDI
// learn menu: no drag, no host gesture, no onDragStart, and no return to the default on a
// double click. Bound bars and knobs use this class.
//
// While it shows a live ring (the host plays), a rotary knob paints its face from a copy at the
// display's resolution, made again only when the value, size, scale, colour or theme changes,
// and draws only the ring, which moves every few ticks, over it.
class KnobSlider : public juce::Slider
{
public:
    ~KnobSlider() override;

    void paint (juce::Graphics&) override;
    // How many times the face was drawn into its copy.
    int faceRedraws() const noexcept { return faceRedrawCount; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    std::function<void()> onRightClick;

private:
    bool ignoresButtonOf (const juce::MouseEvent& e) const;
    // False when the knob is not one whose face the copy can stand in for: then the slider paints
    // as usual.
    bool paintOverFaceCopy (juce::Graphics& g);

    struct FaceKey
    {
        juce::Rectangle<int> box;
        float scale = 0.0f, position = -1.0f;
        juce::uint32 fill = 0;
        int theme = -1;
        bool operator== (const FaceKey&) const = default;
    };
    FaceKey faceKey;
    juce::Image face;
    int faceRedrawCount = 0;
};

// A knob with its label above it, bound to one parameter. Members are destroyed in reverse
// order, so the attachment goes before the slider it watches.
struct LabelledKnob
{
    LabelledKnob();

    // The label takes the top (at most 17 px), the knob the rest.
    void setBounds (juce::Rectangle<int> r);
    // Shows the knob's lane: its colour, a bullet on the label while the lane is on (never on
    // the build lane) and the label in the lane colour while it is the current lane.
    void refreshLane (int currentLane, bool laneOn);

    KnobSlider slider;
    juce::Label label;
    std::unique_ptr<Apvts::SliderAttachment> attachment;
    int lane = -1;
    juce::String text;
};

struct LabelledCombo
{
    juce::ComboBox combo;
    juce::Label label;
    std::unique_ptr<Apvts::ComboBoxAttachment> attachment;
};

inline constexpr int labelHeight = 17;
inline constexpr int knobTextBoxWidth = 72;
inline constexpr int knobTextBoxHeight = 16;
inline constexpr int knobDragPixels = 200;
inline constexpr int barDragPixels = 160;

// Adds the knob and its label to parent and binds the knob to paramId; lane >= 0 colours it.
void bindKnob (juce::Component& parent, LabelledKnob& k, Apvts& state, const char* paramId,
               const juce::String& label, int lane);
// Fills a labelled combo with items (ids from 1), makes its label centred-left, adds both to
// parent and binds the combo to paramId when one is given.
void setUpLabelledCombo (juce::Component& parent, LabelledCombo& c, Apvts& state, const juce::String& label,
                         const juce::StringArray& items, const char* paramId);
// A centred label in the theme's dim text that lets clicks through to what lies below.
void styleLabel (juce::Label& l, const juce::String& text);
// A flat bar that shows its value text inside itself, filled in fill.
void makeBarKnob (juce::Slider& s, juce::Colour fill);
// Value text and typed-text parsing: "%" shows v × 100 as a whole number, any other suffix
// shows v × scale with one decimal and the suffix; prefix goes in front.
void percentText (juce::Slider& s, float scale, const juce::String& suffix, const juce::String& prefix = {});
// Reads a value typed in the form a knob shows it ("+50%", "-30%", "\u00b124 st", "2.5 kHz",
// "-6.0 dB"): signs and symbols in front are skipped except a minus, and a "k" right after the
// number multiplies it by 1000. Empty when the text holds no number, so the caller can keep the
// value it had.
std::optional<double> readShownNumber (const juce::String& typed);
} // namespace ui

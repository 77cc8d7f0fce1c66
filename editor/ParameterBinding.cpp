/*
 * Ties controls to state parameters and writes single values as host gestures. Each attach helper
 * tags the control's properties with the parameter id before building the attachment, so the tag
 * is present whatever the attachment then finds.
 */
#include "editor/ParameterBinding.h"

namespace ui
{
namespace
{
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> attach (Apvts& state, const juce::String& paramId, Control& control)
{
    // Set before the attachment is constructed.
    control.getProperties().set ("paramId", paramId);
    return std::make_unique<Attachment> (state, paramId, control);
}
} // namespace

std::unique_ptr<Apvts::ButtonAttachment> attachButton (Apvts& state, const juce::String& paramId, juce::Button& b)
{
    return attach<Apvts::ButtonAttachment> (state, paramId, b);
}

std::unique_ptr<Apvts::SliderAttachment> attachSlider (Apvts& state, const juce::String& paramId, juce::Slider& s)
{
    return attach<Apvts::SliderAttachment> (state, paramId, s);
}

std::unique_ptr<Apvts::ComboBoxAttachment> attachCombo (Apvts& state, const juce::String& paramId, juce::ComboBox& c)
{
    return attach<Apvts::ComboBoxAttachment> (state, paramId, c);
}

void writeAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.beginChangeGesture();
    // The plain value is mapped to 0..1 through the parameter's own range before it is sent to the
    // host.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}

bool writeAsGesture (Apvts& state, const juce::String& paramId, float plainValue)
{
    auto* parameter = state.getParameter (paramId);
    // An unknown id begins nothing, so no gesture is left open.
    if (parameter == nullptr)
        return false;
    writeAsGesture (*parameter, plainValue);
    return true;
}
} // namespace ui

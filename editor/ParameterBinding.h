#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ui
{
using Apvts = juce::AudioProcessorValueTreeState;

// Binders: mark the control with the parameter's id under "paramId" (read by the MIDI learn
// menus), then tie it to the parameter. The mark is there even when the state holds no such
// parameter, in which case the control stays unbound. Destroy the result before the control.
std::unique_ptr<Apvts::ButtonAttachment> attachButton (Apvts& state, const juce::String& paramId, juce::Button& b);
std::unique_ptr<Apvts::SliderAttachment> attachSlider (Apvts& state, const juce::String& paramId, juce::Slider& s);
std::unique_ptr<Apvts::ComboBoxAttachment> attachCombo (Apvts& state, const juce::String& paramId, juce::ComboBox& c);

// One user action on one control that is not an attachment (a menu choice, a switch, a key)
// writes its parameter as one complete host gesture: begin, value, end. Whole-state loads
// must not come through here. Returns false, writing nothing, when the state has no such id.
bool writeAsGesture (Apvts& state, const juce::String& paramId, float plainValue);
void writeAsGesture (juce::RangedAudioParameter& parameter, float plainValue);
} // namespace ui

#pragma once

#include "editor/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

// Helpers for the page tests: typing into a knob's text box as the user does, walking every
// child, painting a component into an image, and keeping the process-wide theme.
namespace pagekit
{
// Types text into the slider's value box and presses return: the slider reads it back through
// its own text-to-value function, as a user edit (one drag notification around the change).
inline void typeInto (juce::Slider& s, const juce::String& text)
{
    for (auto* child : s.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            box->setText (text, juce::sendNotificationSync);
            return;
        }
    ADD_FAILURE() << "the slider has no text box";
}

// Every component below root, depth first.
inline void forEachDescendant (juce::Component& root, const std::function<void (juce::Component&)>& fn)
{
    for (auto* child : root.getChildren())
    {
        fn (*child);
        forEachDescendant (*child, fn);
    }
}

inline juce::Image paintOf (juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

// Keeps the theme a test changes.
struct ThemeKeeper
{
    int theme = ui::uiThemeIndex;
    ~ThemeKeeper() { ui::setThemeIndex (theme); }
};

inline juce::RangedAudioParameter& param (juce::AudioProcessorValueTreeState& s, const juce::String& id)
{
    auto* p = s.getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());
    return *p;
}

// Sets a parameter as the host does (no gesture), in plain units.
inline void hostSets (juce::AudioProcessorValueTreeState& s, const juce::String& id, float plain)
{
    auto& p = param (s, id);
    p.setValueNotifyingHost (p.convertTo0to1 (plain));
}

inline float plainValue (juce::AudioProcessorValueTreeState& s, const juce::String& id)
{
    return s.getRawParameterValue (id)->load();
}
} // namespace pagekit

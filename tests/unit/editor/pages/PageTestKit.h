#pragma once

#include "editor/Theme.h"

#include "../EditorMouse.h"
#include "../GestureRecorder.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

// Helpers for the page tests: typing into a knob's text box as the user does, walking every
// child, painting a component into an image, and keeping the process-wide theme.
namespace pagekit
{
// The slider's value box, or nullptr when it shows none.
inline juce::Label* textBoxOf (juce::Slider& s)
{
    for (auto* child : s.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box;
    return nullptr;
}

// The text the slider's value box shows (empty without a box).
inline juce::String shownText (juce::Slider& s)
{
    const auto* box = textBoxOf (s);
    return box != nullptr ? box->getText() : juce::String();
}

// Types text into the slider's value box and presses return: the slider reads it back through
// its own text-to-value function, as a user edit (one drag notification around the change).
inline void typeInto (juce::Slider& s, const juce::String& text)
{
    if (auto* box = textBoxOf (s))
        box->setText (text, juce::sendNotificationSync);
    else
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

inline float plainValue (const juce::AudioProcessorValueTreeState& s, const juce::String& id)
{
    return s.getRawParameterValue (id)->load();
}

// One control's binding, both ways: the host moves the control, and a user change (a drag on a
// knob, a click on a toggle, a choice in a combo) writes the parameter as one complete gesture.
// Controls that are never shown cannot be clicked: they are switched as a click would.
inline void expectBoundBothWays (juce::AudioProcessorValueTreeState& s, juce::Component& control, const juce::String& id)
{
    SCOPED_TRACE (id.toStdString());
    auto& p = param (s, id);
    EXPECT_EQ (control.getProperties()["paramId"].toString(), id);

    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
    {
        hostSets (s, id, p.convertFrom0to1 (0.3f));
        EXPECT_NEAR (slider->getValue(), plainValue (s, id), 1e-4);

        GestureRecorder gesture (p);
        const auto centre = slider->getLocalBounds().getCentre().toFloat();
        editortest::gesture (*slider, centre, { centre.translated (0.0f, -15.0f), centre.translated (0.0f, -30.0f) });
        EXPECT_TRUE (gesture.isOneCompleteGesture()) << gesture.text();
        EXPECT_GT (p.getValue(), 0.3f);
        EXPECT_NEAR (slider->getValue(), plainValue (s, id), 1e-4);
    }
    else if (auto* button = dynamic_cast<juce::Button*> (&control))
    {
        for (const bool on : { ! button->getToggleState(), button->getToggleState() })
        {
            hostSets (s, id, on ? 1.0f : 0.0f);
            EXPECT_EQ (button->getToggleState(), on);
        }

        GestureRecorder gesture (p);
        const bool before = button->getToggleState();
        if (button->isVisible() && ! button->getBounds().isEmpty())
            editortest::clickCentre (*button);
        else
            button->setToggleState (! before, juce::sendNotificationSync);
        EXPECT_TRUE (gesture.isOneCompleteGesture()) << gesture.text();
        EXPECT_EQ (plainValue (s, id) > 0.5f, ! before);
    }
    else if (auto* combo = dynamic_cast<juce::ComboBox*> (&control))
    {
        const int last = combo->getNumItems() - 1;
        hostSets (s, id, (float) last);
        EXPECT_EQ (combo->getSelectedItemIndex(), last);

        GestureRecorder gesture (p);
        const int chosen = last == 1 ? 0 : 1;
        combo->setSelectedItemIndex (chosen, juce::sendNotificationSync);
        EXPECT_TRUE (gesture.isOneCompleteGesture()) << gesture.text();
        EXPECT_EQ (plainValue (s, id), (float) chosen);
    }
    else
    {
        ADD_FAILURE() << "not a bound control";
    }
}
} // namespace pagekit

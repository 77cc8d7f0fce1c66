#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What the host sees of one parameter: gesture starts and ends and each value in between.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    explicit GestureRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float v) override { events.add ("value " + juce::String (v, 3)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    // Begin, at least one value, end, and nothing outside that bracket.
    bool isOneCompleteGesture() const
    {
        if (events.size() < 3 || events[0] != "begin" || events[events.size() - 1] != "end")
            return false;
        for (int i = 1; i < events.size() - 1; ++i)
            if (! events[i].startsWith ("value"))
                return false;
        return true;
    }

    juce::String text() const { return events.joinIntoString (", "); }

    juce::AudioProcessorParameter& parameter;
    juce::StringArray events;
};

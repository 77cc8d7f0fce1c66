#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The FX page's knob texts and how each reads typed text back in the form it shows.
// Text that holds no number leaves the knob where it was. Message thread.
namespace fxtext
{
enum class Kind
{
    percent,       // the kit's whole percent of a 0..1 value
    parameter,     // the parameter's own text, with the page's suffix
    wholePercent,  // value × 100 as a whole number and "%", for values that are not 0..1 knobs
    frequency,     // "2.5 kHz" from 1000 up, "350 Hz" below
    decibel,       // a linear gain as "-6.0 dB", floored at -60
    semitoneRange  // "±12 st"
};

juce::String frequencyText (double hz);
juce::String decibelText (double gain);
juce::String semitoneRangeText (double semitones);
juce::String wholePercentText (double v);

// Puts the text of `kind` on the slider, with its reader, and refreshes the shown text.
void applyText (juce::Slider& s, Kind kind, const juce::String& suffix);
} // namespace fxtext

/*
 * Turns FX knob values into text, and typed text back into values, with one pair per fxtext::Kind.
 * applyText installs the text function, plus a reader built by readTypedNumber that parses with
 * ui::readShownNumber and falls back to the slider's current value. percent uses the kit's
 * percentText and parameter keeps the parameter's own text with a suffix. The other kinds use the
 * formatters here and end with updateText.
 */
#include "editor/pages/fx/FxTexts.h"

#include "editor/KnobKit.h"

#include <cmath>

namespace fxtext
{
namespace
{
// The lowest decibel value shown. Typed decibels at or below it read back as a gain of 0.
constexpr double floorDb = -60.0;

// Installs a reader that keeps the slider's value when the text holds no number.
template <typename FromNumber>
void readTypedNumber (juce::Slider& s, FromNumber fromNumber)
{
    // Captures s by reference; the lambda is stored on s itself, so the two live and die together.
    s.valueFromTextFunction = [&s, fromNumber] (const juce::String& typed)
    {
        const auto n = ui::readShownNumber (typed);
        return n ? fromNumber (*n) : s.getValue();
    };
}
} // namespace

juce::String frequencyText (double hz)
{
    // From 1000 Hz up, the text is kHz with one decimal: 2500 gives "2.5 kHz". A value of 999.6
    // stays below the switch and rounds to "1000 Hz".
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, 1) + " kHz";
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

juce::String decibelText (double gain)
{
    // A gain of 0 or below has no logarithm, so it shows the floor. A gain of 0.5 gives 20 ×
    // log10(0.5) ≈ -6.0 dB, and anything under 0.001 shows -60.0.
    const double db = gain > 0.0 ? 20.0 * std::log10 (gain) : floorDb;
    return juce::String (db < floorDb ? floorDb : db, 1) + " dB";
}

juce::String semitoneRangeText (double semitones)
{
    return juce::String::fromUTF8 ("\xc2\xb1") + juce::String (juce::roundToInt (semitones)) + " st";
}

juce::String wholePercentText (double v)
{
    return juce::String (juce::roundToInt (v * 100.0)) + "%";
}

void applyText (juce::Slider& s, Kind kind, const juce::String& suffix)
{
    switch (kind)
    {
        case Kind::percent:
            // The kit's percent text, read back through the reader that keeps the value when
            // the text holds no number.
            ui::percentText (s, 1.0f, "%");
            // Typed 50 becomes 0.5.
            readTypedNumber (s, [] (double n) { return n / 100.0; });
            return;
        case Kind::parameter:
            s.setTextValueSuffix (suffix);
            return;
        case Kind::wholePercent:
            s.textFromValueFunction = wholePercentText;
            readTypedNumber (s, [] (double n) { return n / 100.0; });
            break;
        case Kind::frequency:
            s.textFromValueFunction = frequencyText;
            readTypedNumber (s, [] (double n) { return n; });
            break;
        case Kind::decibel:
            s.textFromValueFunction = decibelText;
            // The inverse of decibelText: typed -6 gives 10^(-0.3) ≈ 0.501, and typed -60 or lower
            // gives a gain of 0.
            readTypedNumber (s, [] (double n) { return n <= floorDb ? 0.0 : std::pow (10.0, n / 20.0); });
            break;
        case Kind::semitoneRange:
            s.textFromValueFunction = semitoneRangeText;
            readTypedNumber (s, [] (double n) { return n; });
            break;
    }
    s.updateText();
}
} // namespace fxtext

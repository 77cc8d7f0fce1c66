/*
 * Turns command-line text into bounded whole numbers and WIDTHxHEIGHT sizes; sizeText writes a
 * size back in the form sizeNamed reads.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace editorcheck
{
// A whole number made of digits only, within [low, high].
inline std::optional<int> wholeNumber (const juce::String& text, int low, int high)
{
    // Six digits at most keeps getIntValue well inside int, and signs, spaces and empty text are
    // refused, while leading zeros pass, so "0010" gives 10.
    if (text.isEmpty() || text.length() > 6 || ! text.containsOnly ("0123456789"))
        return std::nullopt;
    const int value = text.getIntValue();
    return value >= low && value <= high ? std::optional<int> (value) : std::nullopt;
}

// "WIDTHxHEIGHT", such as 1280x800.
inline std::optional<juce::Rectangle<int>> sizeNamed (const juce::String& text)
{
    const auto width = wholeNumber (text.upToFirstOccurrenceOf ("x", false, false), 1, 10000);
    // Without an "x" the height text is empty and fails, so "1280" alone is refused.
    const auto height = wholeNumber (text.fromFirstOccurrenceOf ("x", false, false), 1, 10000);
    if (! width || ! height)
        return std::nullopt;
    return juce::Rectangle<int> (*width, *height);
}

inline juce::String sizeText (juce::Rectangle<int> size)
{
    return juce::String (size.getWidth()) + "x" + juce::String (size.getHeight());
}
} // namespace editorcheck

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui
{
// The editor's typefaces, made once from the embedded font files and shared by every user
// in the process. Hold one (the look does) to keep them alive between font calls.
struct EmbeddedTypefaces
{
    EmbeddedTypefaces();

    juce::Typeface::Ptr regular, bold, brand;
};

using TypefaceHold = juce::SharedResourcePointer<EmbeddedTypefaces>;

// The text font: the embedded regular face, or the bold face when styleFlags asks for bold.
juce::Font uiFont (float height, int styleFlags = juce::Font::plain);
// The narrow bold face for buttons and headers: the bold text face drawn narrower.
juce::Font condensedFont (float height);
// The brand title face; the condensed font when the embedded face cannot be made.
juce::Font brandFont (float height);

inline constexpr float condensedScale = 0.85f;
} // namespace ui

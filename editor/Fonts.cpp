#include "editor/Fonts.h"

#include <BinaryData.h>

namespace ui
{
namespace
{
juce::Typeface::Ptr makeTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// A font on an embedded typeface. The height goes last: a style change on a font would drop
// the typeface for a lookup by family name.
juce::Font fontOn (const juce::Typeface::Ptr& face, float height)
{
    if (face == nullptr)
        return juce::Font (height);
    return juce::Font (face).withHeight (height);
}
} // namespace

EmbeddedTypefaces::EmbeddedTypefaces()
    : regular (makeTypeface (BinaryData::LatoRegular_ttf, BinaryData::LatoRegular_ttfSize)),
      bold (makeTypeface (BinaryData::LatoBold_ttf, BinaryData::LatoBold_ttfSize)),
      brand (makeTypeface (BinaryData::PlayRegular_ttf, BinaryData::PlayRegular_ttfSize))
{
}

juce::Font uiFont (float height, int styleFlags)
{
    const TypefaceHold faces;
    const bool isBold = (styleFlags & juce::Font::bold) != 0;
    auto font = fontOn (isBold ? faces->bold : faces->regular, height);
    if ((styleFlags & juce::Font::underlined) != 0)
        font.setUnderline (true);
    return font;
}

juce::Font condensedFont (float height)
{
    const TypefaceHold faces;
    auto font = fontOn (faces->bold, height);
    font.setHorizontalScale (condensedScale);
    return font;
}

juce::Font brandFont (float height)
{
    const TypefaceHold faces;
    if (faces->brand == nullptr)
        return condensedFont (height);
    return fontOn (faces->brand, height);
}
} // namespace ui

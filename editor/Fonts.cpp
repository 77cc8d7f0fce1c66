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

// Keeps the typefaces from the first font call until JUCE shuts down (in the plug-in: when the
// host releases the last instance, before the module unloads). Held only by the windows, they
// were made anew at every opening of a window, and JUCE's typeface cache kept the old copies
// of the font files (about 1.5 MB each time) until it evicted them.
struct TypefaceKeeper : juce::DeletedAtShutdown
{
    ~TypefaceKeeper() override { clearSingletonInstance(); }

    TypefaceHold faces;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (TypefaceKeeper)
};

JUCE_IMPLEMENT_SINGLETON (TypefaceKeeper)

// The shared typefaces; the first call (message thread) keeps them for the rest of the run.
const EmbeddedTypefaces& typefaces()
{
    return *TypefaceKeeper::getInstance()->faces;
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
    const auto& faces = typefaces();
    const bool isBold = (styleFlags & juce::Font::bold) != 0;
    auto font = fontOn (isBold ? faces.bold : faces.regular, height);
    if ((styleFlags & juce::Font::underlined) != 0)
        font.setUnderline (true);
    return font;
}

juce::Font condensedFont (float height)
{
    auto font = fontOn (typefaces().bold, height);
    font.setHorizontalScale (condensedScale);
    return font;
}

juce::Font brandFont (float height)
{
    const auto& faces = typefaces();
    if (faces.brand == nullptr)
        return condensedFont (height);
    return fontOn (faces.brand, height);
}
} // namespace ui

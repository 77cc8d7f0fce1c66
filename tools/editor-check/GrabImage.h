#pragma once

#include "tools/editor-check/ScreenPixels.h"

#include <juce_graphics/juce_graphics.h>

namespace editorcheck
{
// Writes a grab as a PNG file (replacing one there); false when it cannot be written.
inline bool savePng (const screen::Grab& grab, const juce::File& file)
{
    if (grab.empty())
        return false;
    juce::Image image (juce::Image::RGB, grab.area.width, grab.area.height, false);
    for (int y = 0; y < grab.area.height; ++y)
        for (int x = 0; x < grab.area.width; ++x)
            image.setPixelAt (x, y, juce::Colour (0xff000000 | grab.at (x, y)));
    file.deleteFile();
    const auto stream = file.createOutputStream();
    return stream != nullptr && juce::PNGImageFormat().writeImageToStream (image, *stream);
}
} // namespace editorcheck

#pragma once

#include "GestureRecorder.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>

// Synthetic mouse events for driving editor components without a window.
namespace editortest
{
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::Point<float> downPos,
                                 juce::ModifierKeys mods, bool dragged, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPos, now,
                             clicks, dragged);
}

inline const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
inline const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;

// A press, drags through `path` (may be empty) and a release, all with the same modifiers.
inline void gesture (juce::Component& c, juce::Point<float> down, std::initializer_list<juce::Point<float>> path,
                     juce::ModifierKeys mods = left)
{
    c.mouseDown (mouseAt (c, down, down, mods, false));
    auto last = down;
    for (auto p : path)
    {
        c.mouseDrag (mouseAt (c, p, down, mods, true));
        last = p;
    }
    c.mouseUp (mouseAt (c, last, down, mods.withoutMouseButtons(), path.size() > 0));
}

inline void click (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left)
{
    gesture (c, at, {}, mods);
}

// A left click in the middle of the component.
inline void clickCentre (juce::Component& c)
{
    click (c, c.getLocalBounds().getCentre().toFloat());
}

// What a click on a button does: a toggling button flips (a radio button only turns on),
// then its click handler runs.
inline void press (juce::Button& b)
{
    if (b.getClickingTogglesState() && (b.getRadioGroupId() == 0 || ! b.getToggleState()))
        b.setToggleState (! b.getToggleState(), juce::dontSendNotification);
    if (b.onClick)
        b.onClick();
}

using ::GestureRecorder;

// Where snapshots go: a folder beside the test run, kept for a look by eye.
inline juce::File snapshotFolder()
{
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-snapshots");
    folder.createDirectory();
    return folder;
}

inline void writeSnapshot (const juce::Image& image, const juce::String& name)
{
    juce::PNGImageFormat png;
    const auto file = snapshotFolder().getChildFile (name + ".png");
    file.deleteFile();
    if (auto out = file.createOutputStream())
        png.writeImageToStream (image, *out);
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// The pixels of two pictures of one size that differ by more than `tolerance` levels: a clipped
// paint may round the edge column of its clip a level or two apart from a whole paint, while a
// play head or bar left behind or missing differs by far more.
inline int pixelsApart (const juce::Image& a, const juce::Image& b, int tolerance = 4)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    if (a.getFormat() != b.getFormat())
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += near (da.getPixelColour (x, y), db.getPixelColour (x, y), tolerance) ? 0 : 1;
        return n;
    }

    // One layout: the bytes of each channel compare directly.
    const auto channelsNear = [&] (const juce::uint8* p, const juce::uint8* q)
    {
        for (int c = 0; c < da.pixelStride; ++c)
            if (std::abs (p[c] - q[c]) > tolerance)
                return false;
        return true;
    };
    const auto lineBytes = (size_t) (a.getWidth() * da.pixelStride);
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        const auto *p = da.getLinePointer (y), *q = db.getLinePointer (y);
        if (std::memcmp (p, q, lineBytes) == 0)
            continue;  // most lines: the same bytes
        for (int x = 0; x < a.getWidth(); ++x)
            n += channelsNear (p + x * da.pixelStride, q + x * db.pixelStride) ? 0 : 1;
    }
    return n;
}
} // namespace editortest

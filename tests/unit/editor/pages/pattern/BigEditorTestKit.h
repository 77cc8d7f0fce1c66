#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the gate roll and big editor tests share.
namespace bigeditortest
{
// Entries of the "length" choice.
inline constexpr int lengthIndexOf8Bars = 3;
inline constexpr int lengthIndexOf32Bars = 5;

// A component's picture over an opaque black ground, or painted again inside `clip` over
// `image`, on the ground first as a parent repaints under a component that is not opaque.
inline juce::Image render (juce::Component& c, juce::Image image = {}, const juce::RectangleList<int>* clip = nullptr)
{
    if (! image.isValid())
    {
        image = juce::Image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics (image).fillAll (juce::Colours::black);
    }
    juce::Graphics g (image);
    if (clip != nullptr)
    {
        g.reduceClipRegion (*clip);
        g.fillAll (juce::Colours::black);
    }
    c.paintEntireComponent (g, false);
    return image;
}
} // namespace bigeditortest

// The energy animation's paint, which the editor's timer asks for on every tick (about 30 a
// second), at its size on the BUILD page (220 × 190), at rest and at full energy, at display
// scale 1 and 2 (JUCE's software renderer, one core). Target: 0.3 ms at rest, scale 1. The
// plain variant draws every part from scratch inside the rounded clip, for comparison.

#include "editor/Fonts.h"
#include "editor/Theme.h"
#include "editor/pages/energy/DjAnimation.h"
#include "editor/pages/energy/DjScene.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int animationW = 220, animationH = 190;

struct AnimationBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    ui::TypefaceHold typefaces;
    DjAnimation animation;
    dj::ScenePaths paths;

    AnimationBench() { animation.setSize (animationW, animationH); }

    void step (float energy, bool playing)
    {
        animation.energy = energy;
        animation.setState (energy, animation.time * 2.1, playing, 0.033);
    }
};

AnimationBench& bench()
{
    static AnimationBench b;
    return b;
}

juce::Image targetFor (float scale)
{
    return { juce::Image::RGB, juce::roundToInt (animationW * scale), juce::roundToInt (animationH * scale), true };
}

void energyAnimationPaint (benchmark::State& state)
{
    auto& b = bench();
    const float energy = (float) state.range (0);
    const auto scale = (float) state.range (1);
    auto image = targetFor (scale);
    for (auto _ : state)
    {
        b.step (energy, energy > 0.5f);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        b.animation.paintEntireComponent (g, false);
    }
}
BENCHMARK (energyAnimationPaint)->ArgsProduct ({ { 0, 1 }, { 1, 2 } })->Unit (benchmark::kMicrosecond);

// Every part from scratch under the rounded clip, nothing kept between frames.
void energyAnimationPlainPaint (benchmark::State& state)
{
    auto& b = bench();
    const float energy = (float) state.range (0);
    const auto scale = (float) state.range (1);
    auto image = targetFor (scale);
    const float w = animationW, h = animationH;
    for (auto _ : state)
    {
        b.step (energy, energy > 0.5f);
        const auto& a = b.animation;
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        {
            juce::Graphics::ScopedSaveState clipped (g);
            juce::Path outline;
            outline.addRoundedRectangle (0.0f, 0.0f, w, h, dj::cornerSize);
            g.reduceClipRegion (outline);
            const auto f = dj::makeFrame (w, h, a.energy, a.phase, a.time, a.playing);
            dj::paintBackground (g, w, h);
            dj::paintBeams (g, f, b.paths);
            dj::paintFigure (g, f, b.paths);
            dj::paintHeadphones (g, f, b.paths);
            dj::paintDeck (g, f);
            dj::paintCrowd (g, f);
        }
        g.setColour (ui::currentTheme()[4]);
        g.setFont (ui::uiFont (10.0f, juce::Font::bold));
        g.drawText (DjAnimation::energyText (a.energy), 8, 5, animationW - 16, animationH - 10,
                    juce::Justification::topLeft, true);
    }
}
BENCHMARK (energyAnimationPlainPaint)->ArgsProduct ({ { 0, 1 }, { 1, 2 } })->Unit (benchmark::kMicrosecond);
} // namespace

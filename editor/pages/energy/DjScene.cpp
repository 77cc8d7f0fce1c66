/*
 * Paints each part of the scene for a FigureFrame and derives the frame's beat quantities from the
 * phase. makeFrame turns the phase into pulse, bounce and angle. The painters then draw backdrop,
 * corner mask, beams, figure, headphones, deck and crowd, each setting its own colour from fixed
 * values or the current theme. Shapes are rebuilt on each call in the caller's ScenePaths, so path
 * storage is reused from frame to frame. beamAt derives each beam's position, width and colour
 * from the frame and the beam's index.
 */
#include "editor/pages/energy/DjScene.h"

#include "editor/Theme.h"

#include <cmath>

namespace dj
{
namespace
{
constexpr std::uint32_t figureRim = 0xffe2e8f0;
constexpr std::uint32_t crowdColour = 0xff050608;
constexpr int crowdSize = 11;
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float pi = juce::MathConstants<float>::pi;

float crowdBaseY (float h) noexcept { return h - 0.07f * h; }
} // namespace

FigureFrame makeFrame (float w, float h, float energy, double phase, double time, bool playing) noexcept
{
    const auto p = (float) phase;
    // Phase 0 gives pulse 1 and bounce 0; phase 0.25 gives pulse 0.5, bounce ≈ 0.707 and angle
    // π/4.
    return { w, h, energy, 0.5f + 0.5f * std::cos (twoPi * p), std::abs (std::sin (pi * p)), pi * p, time, playing };
}

// 0.05 × h above the crowd's base at 0.93 × h, i.e. at 0.88 × h, where the heads of radius 0.05 ×
// h begin.
float restingCrowdTop (float h) noexcept { return crowdBaseY (h) - 0.05f * h; }

void paintBackground (juce::Graphics& g, float w, float h)
{
    const auto& theme = ui::currentTheme();
    // The gradient runs straight down at x = 0, so each pixel row is one colour.
    g.setGradientFill (juce::ColourGradient (ui::brightened (theme[1], 0.05), 0.0f, 0.0f, theme[0], 0.0f, h, false));
    g.fillRect (0.0f, 0.0f, w, h);
}

void paintCornerMask (juce::Graphics& g, float w, float h, juce::Path& scratch)
{
    scratch.clear();
    // With even-odd winding, the rectangle and the rounded rectangle cancel inside the outline, so
    // only the four corners outside it are filled.
    scratch.setUsingNonZeroWinding (false);
    scratch.addRectangle (0.0f, 0.0f, w, h);
    scratch.addRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);
    g.setColour (ui::currentTheme()[0]);
    g.fillPath (scratch);
}

Beam beamAt (const FigureFrame& f, int index) noexcept
{
    const float w = f.w, e = f.energy;
    const double t = f.time;
    // Energy 0 gives alpha 0.03; energy 1 on the beat (pulse 1) gives 0.23.
    const float alpha = 0.03f + 0.2f * e * (0.6f + 0.4f * f.pulse);
    // Beam bases sit at 0.1, 0.3, 0.5, 0.7 and 0.9 of the width for indices 0 to 4.
    const float base = (0.1f + 0.2f * (float) index) * w;
    // The tip swings ±0.25 × w about the base, at 0.5 rad/s at energy 0 and 1.1 rad/s at energy 1,
    // each beam 1.3 rad out of step with the previous one.
    const float tip = base + (float) std::sin ((0.5 + 0.6 * e) * t + 1.3 * index) * 0.25f * w;
    // The hue drifts a full turn every 50 s, and the beams are spaced 0.08 apart in hue. Time is
    // never negative here, so the fmod result stays in [0, 1).
    const auto hue = (float) std::fmod (0.02 * t + 0.55 + 0.08 * index, 1.0);
    return { base, tip, 0.08f * w, juce::Colour::fromHSV (hue, 0.7f, 1.0f, alpha) };
}

void paintBeams (juce::Graphics& g, const FigureFrame& f, ScenePaths& paths)
{
    for (int i = 0; i < numBeams; ++i)
    {
        const auto b = beamAt (f, i);
        auto& shape = paths.shape;
        shape.clear();
        // The apex is on the top edge at the base, and the foot spans the bottom edge around the
        // tip.
        shape.addTriangle (b.base, 0.0f, b.tip - b.halfFoot, f.h, b.tip + b.halfFoot, f.h);
        g.setColour (b.colour);
        g.fillPath (shape);
    }
}

void paintFigure (juce::Graphics& g, const FigureFrame& f, ScenePaths& paths)
{
    const float h = f.h, cx = f.cx(), deckY = f.deckY(), shoulderY = f.shoulderY();

    auto& body = paths.body;
    body.clear();
    body.startNewSubPath (cx - 0.1f * h, shoulderY);
    body.lineTo (cx + 0.1f * h, shoulderY);
    body.lineTo (cx + 0.075f * h, deckY + 4.0f);
    body.lineTo (cx - 0.075f * h, deckY + 4.0f);
    body.closeSubPath();
    const float r = f.headRadius();
    body.addEllipse (cx - r, f.headY() - r, 2.0f * r, 2.0f * r);

    auto& arms = paths.arms;
    arms.clear();
    const float handRadius = 0.03f * h;
    for (const float side : { -1.0f, 1.0f })
    {
        const auto pose = armPose (f, side);
        arms.startNewSubPath (pose.shoulder);
        arms.lineTo (pose.elbow);
        arms.lineTo (pose.hand);
        arms.addEllipse (pose.hand.x - handRadius, pose.hand.y - handRadius, 2.0f * handRadius, 2.0f * handRadius);
    }

    // The rim stroke is 0.02 × h wider than the inner stroke drawn over it, leaving a 0.01 × h
    // outline on each side of the arms. The body's 3 px rim stroke is half covered by the fill,
    // leaving 1.5 px showing.
    const juce::PathStrokeType rimArms (0.065f * h, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType rimBody (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const juce::PathStrokeType innerArms (0.045f * h, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour (juce::Colour (figureRim).withAlpha (juce::jlimit (0.0f, 1.0f, 0.45f + 0.45f * f.energy)));
    g.strokePath (arms, rimArms);
    g.strokePath (body, rimBody);
    g.setColour (ui::currentTheme()[5]);
    g.strokePath (arms, innerArms);
    g.fillPath (body);
}

void paintHeadphones (juce::Graphics& g, const FigureFrame& f, ScenePaths& paths)
{
    const float cx = f.cx(), headY = f.headY(), r = f.headRadius();
    g.setColour (ui::currentTheme()[3]);
    auto& band = paths.shape;
    band.clear();
    // An arc from −1.9 to 1.9 rad about the top of the head, with JUCE's angles measured clockwise
    // from 12 o'clock.
    band.addCentredArc (cx, headY, 1.15f * r, 1.15f * r, 0.0f, -1.9f, 1.9f, true);
    g.strokePath (band, juce::PathStrokeType (3.0f));
    g.fillRoundedRectangle (cx - 1.3f * r, headY - 0.3f * r, 0.45f * r, 0.8f * r, 2.0f);
    g.fillRoundedRectangle (cx + 0.85f * r, headY - 0.3f * r, 0.45f * r, 0.8f * r, 2.0f);
}

void paintDeck (juce::Graphics& g, const FigureFrame& f)
{
    const auto& theme = ui::currentTheme();
    const float w = f.w, h = f.h, cx = f.cx(), deckY = f.deckY();
    g.setColour (ui::darkened (theme[0], 0.4));
    g.fillRoundedRectangle (cx - 0.36f * w, deckY, 0.72f * w, 0.22f * h, 4.0f);
    // The deck's top strip brightens with energy × pulse, from alpha 0.4 up to 1.
    g.setColour (theme[3].withAlpha (juce::jlimit (0.0f, 1.0f, 0.4f + 0.6f * f.energy * f.pulse)));
    g.fillRect (cx - 0.36f * w, deckY, 0.72f * w, juce::jmin (0.22f * h, 2.5f));

    // The platter dots turn at 5 rad/s while playing and at 0.6 rad/s when stopped.
    const double spin = (f.playing ? 5.0 : 0.6) * f.time;
    for (const float side : { -1.0f, 1.0f })
    {
        const float px = cx + 0.2f * w * side;
        g.setColour (theme[2]);
        g.fillEllipse (px - 0.08f * w, deckY - 0.025f * h, 0.16f * w, 0.05f * h);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 178));
        // Each 4 px dot circles an ellipse with radii 0.056 × w and 0.0175 × h around its
        // platter's centre.
        g.fillEllipse (px + (float) std::cos (spin) * 0.056f * w - 2.0f, deckY + (float) std::sin (spin) * 0.0175f * h - 2.0f,
                       4.0f, 4.0f);
    }
}

void paintCrowd (juce::Graphics& g, const FigureFrame& f)
{
    const float w = f.w, h = f.h, e = f.energy;
    g.setColour (juce::Colour (crowdColour));
    for (int k = 0; k < crowdSize; ++k)
    {
        // Evenly spaced, with half a cell of margin at each end.
        const float x = ((float) k + 0.5f) * w / (float) crowdSize;
        // Each head bobs on the beat, 0.7 rad out of step with its neighbour, by up to 0.03 × h ×
        // energy.
        const float y = crowdBaseY (h) - std::abs (std::sin (f.beatAngle + 0.7f * (float) k)) * 0.03f * h * e;
        // Person k raises an arm once energy − 0.35 exceeds ((37k) mod 10) / 10. At energy 0.5,
        // only k = 0, 3 and 10 (thresholds 0, 0.1 and 0) qualify.
        if (e - 0.35f > (float) ((37 * k) % 10) / 10.0f)
            g.drawLine (x + 0.03f * h, y + 0.05f * h, x + 0.06f * h + (float) std::sin (3.0 * f.time + k) * 0.03f * h,
                        y - 0.14f * h, 0.035f * h);
        g.fillEllipse (x - 0.05f * h, y - 0.05f * h, 0.1f * h, 0.1f * h);
        g.fillEllipse (x - 0.08f * h, y + 0.04f * h, 0.16f * h, 0.2f * h);
    }
}
} // namespace dj

/*
 * Computes where the figure's shoulders and head sit and where each arm's shoulder, elbow and hand
 * go for a FigureFrame, in component units. Both heights bob with the frame's bounce, more at
 * higher energy. The hand slides from a rest point at the deck toward a raised point as armRaise
 * grows. The elbow is found where two equal arm segments meet between shoulder and hand.
 */
#include "editor/pages/energy/DjFigure.h"

#include <cmath>

namespace dj
{
namespace
{
// Each segment is 0.13 × h, so a fully stretched arm spans 0.26 × h.
constexpr float armSegment = 0.13f;   // upper and lower arm, × h
constexpr float shoulderHalfWidth = 0.085f;
// Below this distance between shoulder and hand the arm's direction is taken as straight up:
// the hand lands on the shoulder only in tiny components.
constexpr float minArmLength = 1.0e-4f;
} // namespace

float FigureFrame::shoulderY() const noexcept
{
    // Example: bounce 1, energy 1, h 200 gives a bob of 0.025 × 200 × 1.3 = 6.5 px downward. The
    // shoulders take half of it; the head adds the full bob to that.
    const float bob = bounce * 0.025f * h * (energy + 0.3f);
    return deckY() - 0.24f * h + bob / 2.0f;
}

float FigureFrame::headY() const noexcept
{
    const float bob = bounce * 0.025f * h * (energy + 0.3f);
    return shoulderY() - 0.1f * h + bob;
}

float armRaise (float energy) noexcept
{
    // A smooth step over energies 0.3 to 0.85: energy 0.575 gives u = 0.5 and a raise of 0.5.
    const float u = juce::jlimit (0.0f, 1.0f, (energy - 0.3f) / 0.55f);
    return u * u * (3.0f - 2.0f * u);
}

ArmPose armPose (const FigureFrame& f, float side) noexcept
{
    const float cx = f.cx(), h = f.h;
    const float a = armSegment * h;
    // Half a pixel short of two full segments, so the elbow below always lies off the straight
    // line and the arm stays bent.
    const float reach = 2.0f * a - 0.5f;
    const float raise = armRaise (f.energy);

    const juce::Point<float> shoulder { cx + shoulderHalfWidth * h * side, f.shoulderY() + 3.0f };
    const float wobble = f.playing ? (float) std::sin (8.0 * f.time + side) * 0.015f * f.w : 0.0f;
    const juce::Point<float> rest { cx + 0.2f * f.w * side + wobble, f.deckY() - 2.0f };
    const juce::Point<float> raised { cx + 0.26f * h * side, f.shoulderY() - 0.34f * h - 0.05f * h * f.pulse * f.energy };
    auto hand = rest + (raised - rest) * raise;

    auto along = hand - shoulder;
    const float length = along.getDistanceFromOrigin();
    // A hand on the shoulder has no direction, so straight up stands in to keep every point
    // finite.
    const auto direction = length > minArmLength ? along / length : juce::Point<float> { 0.0f, -1.0f };
    float d = juce::jmax (1.0f, length);
    if (d > reach)
    {
        hand = shoulder + direction * reach;
        d = reach;
    }

    const auto mid = (shoulder + hand) * 0.5f;
    // Pythagoras on half the shoulder–hand distance: a = 26, d = 40 gives k = √(676 − 400) ≈ 16.6.
    const float k = std::sqrt (juce::jmax (a * a - (d / 2.0f) * (d / 2.0f), 0.0f));
    const juce::Point<float> normal { -direction.y, direction.x };
    const auto one = mid + normal * k, other = mid - normal * k;
    // Of the two solutions, the one farther from the centre line horizontally is kept, so elbows
    // point outward.
    const auto elbow = std::abs (one.x - cx) >= std::abs (other.x - cx) ? one : other;
    return { shoulder, elbow, hand };
}
} // namespace dj

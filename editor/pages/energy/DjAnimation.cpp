/*
 * Steps the scene's smoothed energy, animation time and beat phase from the editor's timer, and
 * paints a frame from that state. setState eases the energy toward its target and advances time.
 * It takes the phase from the host's beat while playing, or from a slow idle clock otherwise, and
 * counts steps to decide which steps repaint. paint prepares the still layers for the current
 * size, scale and theme. It then either draws backdrop, beams and the rest straight onto the
 * context, or fills the beams into the layers' frame image, draws the rest over it and copies the
 * frame out; paintOverBeams serves both paths.
 */
#include "editor/pages/energy/DjAnimation.h"

#include "editor/Fonts.h"
#include "editor/Theme.h"
#include "editor/pages/energy/BeamSpans.h"

#include <cmath>

namespace
{
// Each step closes the fraction rate × dt of the gap, capped at 1: at dt = 1/30 s it closes 0.2 of
// the gap, and any dt of 1/6 s or more lands on the target.
constexpr double smoothingRate = 6.0;  // per second: a time constant of about 1/6 s
// While stopped, the phase runs through one cycle every 1/0.9 ≈ 1.11 s of animation time.
constexpr double idleBeatsPerSecond = 0.9;
} // namespace

DjAnimation::DjAnimation()
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

void DjAnimation::setState (float target, double beat, bool isPlaying, double dt)
{
    // A non-finite or negative dt counts as no time, so time never runs backward and the energy
    // stays put.
    const double step = std::isfinite (dt) ? juce::jmax (dt, 0.0) : 0.0;
    // A non-finite target leaves the energy as it was.
    if (std::isfinite (target))
        energy += (target - energy) * (float) juce::jmin (smoothingRate * step, 1.0);
    time += step;
    playing = isPlaying;
    const double b = std::isfinite (beat) ? beat : 0.0;
    // The phase is the beat's fractional part, e.g. beat 3.25 gives 0.25 and beat -0.25 gives
    // 0.75. When stopped, time is never negative, so fmod also stays in [0, 1).
    phase = playing ? b - std::floor (b) : std::fmod (time * idleBeatsPerSecond, 1.0);

    // Each counter restarts from 0 as soon as its state is left, so the cadence below counts from
    // the first step in that state.
    restingSteps = resting() ? restingSteps + 1 : 0;
    playingSteps = playing ? playingSteps + 1 : 0;
    // At rest, steps 1, 3, 6, 9… repaint (the == 1 test draws the first resting step at once).
    // Playing, steps 1, 3, 5… repaint. Stopped with energy left, every step repaints.
    const bool frameDue = resting() ? restingSteps % restingFrameEvery == 0 || restingSteps == 1
                                    : ! playing || (playingSteps - 1) % playingFrameEvery == 0;
    if (frameDue)
        repaint();
}

// Rounded to the nearest whole percent: 0.456 gives "ENERGY 46%".
juce::String DjAnimation::energyText (float e)
{
    return "ENERGY " + juce::String (juce::roundToInt (e * 100.0f)) + "%";
}

void DjAnimation::paint (juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    if (width <= 0 || height <= 0)
        return;

    // Physical pixels per component unit, e.g. 2 on a high-density display. The layers redraw only
    // when width, height, this scale or the theme changed.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    stillLayers.prepare (width, height, scale, ui::uiThemeIndex);
    const auto frame = dj::makeFrame ((float) width, (float) height, energy, phase, time, playing);
    if (! stillLayers.buildsFrames())
    {
        stillLayers.drawBackdrop (g);
        dj::paintBeams (g, frame, paths);
        paintOverBeams (g, frame);
        return;
    }

    // Filling the beams' spans straight into the frame's pixels costs a fraction of five path
    // fills; the frame then goes out in one plain copy.
    const auto& image = stillLayers.startFrame();
    // The frame image is in physical pixels, so the beam filler needs the scale to place the
    // beams.
    dj::fillBeams (juce::Image::BitmapData (image, juce::Image::BitmapData::readWrite), frame, scale);
    {
        // Scoped so this context is finished with the image before drawFrame copies it out. The
        // scale transform lets the painters work in component units.
        juce::Graphics onFrame (image);
        onFrame.addTransform (juce::AffineTransform::scale (scale));
        paintOverBeams (onFrame, frame);
    }
    stillLayers.drawFrame (g);
}

void DjAnimation::paintOverBeams (juce::Graphics& g, const dj::FigureFrame& frame)
{
    dj::paintFigure (g, frame, paths);
    dj::paintHeadphones (g, frame, paths);
    dj::paintDeck (g, frame);
    // Below the threshold, the crowd image drawn once at energy 0 and phase 0 is copied instead of
    // painting the crowd again.
    if (energy < restingEnergy)
        stillLayers.drawRestingCrowd (g);
    else
        dj::paintCrowd (g, frame);
    stillLayers.drawCorners (g);

    g.setColour (ui::currentTheme()[4]);
    g.setFont (ui::uiFont (10.0f, juce::Font::bold));
    // The text box is inset 8 px at the sides and 5 px top and bottom. jmax keeps its size from
    // going negative in a tiny component.
    g.drawText (energyText (energy), 8, 5, juce::jmax (getWidth() - 16, 0), juce::jmax (getHeight() - 10, 0),
                juce::Justification::topLeft, true);
}

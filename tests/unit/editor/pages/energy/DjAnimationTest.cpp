/*
 * Tests the energy page's DJ animation in four ways. It checks how setState smooths the energy and
 * follows the beat, and that the arm geometry from dj::makeFrame and dj::armPose stays finite. It
 * checks that snapshots at several scales match pictures painted from scratch with the dj::
 * painters, and how often the cached layers are redrawn. It also checks that tiny sizes raise no
 * assertions and how often a window on the desktop repaints. Each reference picture is rebuilt
 * from the animation's public energy, phase, time and playing fields, so it shows the same moment
 * the animation painted.
 */
#include "../../AssertionLog.h"
#include "editor/Fonts.h"
#include "editor/Theme.h"
#include "editor/pages/energy/DjAnimation.h"
#include "editor/pages/energy/DjFigure.h"
#include "editor/pages/energy/DjScene.h"

#include "../../MessagePump.h"
#include "../../ScreenPaints.h"
#include "../PageTestKit.h"

#include "../../ImageCompare.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int animationWidth = 220, animationHeight = 190;
// The exact colour expected at one point inside the crowd, checked in the snapshot test.
constexpr juce::uint32 crowdArgb = 0xff050608;

// Every part of the scene drawn from scratch, back to front.
void paintSceneFromScratch (juce::Graphics& g, const DjAnimation& a, dj::ScenePaths& paths)
{
    const auto w = (float) a.getWidth(), h = (float) a.getHeight();
    // The frame is built from the animation's own fields, so the reference follows whatever state
    // setState left behind.
    const auto f = dj::makeFrame (w, h, a.energy, a.phase, a.time, a.playing);
    dj::paintBackground (g, w, h);
    // One ScenePaths object is handed to every painter in turn and afterwards to paintCornerMask,
    // which reads its shape member.
    dj::paintBeams (g, f, paths);
    dj::paintFigure (g, f, paths);
    dj::paintHeadphones (g, f, paths);
    dj::paintDeck (g, f);
    dj::paintCrowd (g, f);
}

void paintEnergyText (juce::Graphics& g, const DjAnimation& a)
{
    g.setColour (ui::currentTheme()[4]);
    g.setFont (ui::uiFont (10.0f, juce::Font::bold));
    g.drawText (DjAnimation::energyText (a.energy), 8, 5, a.getWidth() - 16, a.getHeight() - 10,
                juce::Justification::topLeft, true);
}

// The image size is the component size times the scale, rounded. At scale 1.5 this gives 330 × 285
// for 220 × 190. The final true clears the image first.
juce::Image blankPicture (const DjAnimation& a, float scale)
{
    return { juce::Image::RGB, juce::roundToInt ((float) a.getWidth() * scale),
             juce::roundToInt ((float) a.getHeight() * scale), true };
}

// The picture drawn the plain way, every part from scratch inside the rounded clip, over the
// window's colour: what the animation's cached layers must reproduce.
juce::Image referencePicture (const DjAnimation& a, float scale)
{
    auto image = blankPicture (a, scale);
    juce::Graphics g (image);
    // With the scale as a transform, every painter below works in component coordinates.
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (ui::currentTheme()[0]);
    {
        juce::Graphics::ScopedSaveState clipped (g);
        juce::Path outline;
        outline.addRoundedRectangle (0.0f, 0.0f, (float) a.getWidth(), (float) a.getHeight(), dj::cornerSize);
        g.reduceClipRegion (outline);
        dj::ScenePaths paths;
        paintSceneFromScratch (g, a, paths);
    }
    paintEnergyText (g, a);
    return image;
}

// Every part drawn from scratch with the corners painted over them in the window's colour, as
// the animation rounds itself off: its own picture, whichever way it builds a frame.
juce::Image cornerMaskedPicture (const DjAnimation& a, float scale)
{
    auto image = blankPicture (a, scale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    dj::ScenePaths paths;
    paintSceneFromScratch (g, a, paths);
    // Instead of clipping, the corners are painted over the finished scene, so this picture also
    // covers the cases where the rounded clip and the corner pieces disagree at edge pixels.
    dj::paintCornerMask (g, (float) a.getWidth(), (float) a.getHeight(), paths.shape);
    paintEnergyText (g, a);
    return image;
}

struct AnimationFixture : ::testing::Test
{
    pagekit::ThemeKeeper keepTheme;
    DjAnimation animation;

    // Theme 0 is made current so that the colour checks use a known theme.
    AnimationFixture()
    {
        ui::setThemeIndex (0);
        animation.setSize (animationWidth, animationHeight);
    }
};
} // namespace

TEST (DjAnimationStep, SmoothsTheEnergyAndKeepsTheBeat)
{
    struct Step
    {
        float start, target;
        double beat;
        bool playing;
        double dt;
        float energy;
        double phase;
    };
    // Energy falls by 6 × dt toward its target, so 1.0 with dt 0.033 gives 0.802, and a dt of 1/6
    // or more reaches the target at once. When stopped, the phase is time × 0.9 wrapped to [0, 1).
    // When playing, it is the fractional part of the beat: 9.25 gives 0.25, and -1.75 gives 0.25
    // as well because the floor is -2.
    const Step steps[] = {
        { 1.0f, 0.0f, 0.0, false, 0.033, 1.0f - 6.0f * 0.033f, std::fmod (0.033 * 0.9, 1.0) },  // decays by 6 dt
        { 0.2f, 1.0f, 0.0, false, 1.0 / 6.0, 1.0f, std::fmod (1.0 / 6.0 * 0.9, 1.0) },         // dt ≥ 1/6: at once
        { 0.2f, 1.0f, 0.0, false, 0.2, 1.0f, 0.2 * 0.9 },
        { 0.5f, 0.5f, 9.25, true, 0.033, 0.5f, 0.25 },                                          // the build's beat
        { 0.0f, 0.0f, -1.75, true, 0.0, 0.0f, 0.25 },
    };
    for (const auto& s : steps)
    {
        DjAnimation a;
        a.energy = s.start;
        a.setState (s.target, s.beat, s.playing, s.dt);
        EXPECT_NEAR (a.energy, s.energy, 1e-6f) << s.start << " -> " << s.target << " dt " << s.dt;
        EXPECT_NEAR (a.phase, s.phase, 1e-9);
        EXPECT_EQ (a.playing, s.playing);
        // A new animation starts at time 0, so after one step the time equals dt.
        EXPECT_DOUBLE_EQ (a.time, s.dt);
    }

    // The idle beat runs at 0.9 beats a second on the accumulated time.
    DjAnimation idle;
    // 100 steps of 0.033 s make 3.3 s. The phase is then the fraction of 2.97, that is 0.97, and
    // the default energy has decayed to almost nothing.
    for (int i = 0; i < 100; ++i)
        idle.setState (0.0f, 0.0, false, 0.033);
    EXPECT_NEAR (idle.time, 3.3, 1e-9);
    EXPECT_NEAR (idle.phase, std::fmod (3.3 * 0.9, 1.0), 1e-9);
    EXPECT_LT (idle.energy, 1.0e-4f);
    EXPECT_EQ (DjAnimation::energyText (idle.energy), "ENERGY 0%");
    // The percentage is rounded to the nearest whole number: 0.996 shows 100% and 0.424 shows 42%.
    EXPECT_EQ (DjAnimation::energyText (0.996f), "ENERGY 100%");
    EXPECT_EQ (DjAnimation::energyText (0.424f), "ENERGY 42%");
}

TEST (DjFigureGeometry, ArmsStayFiniteAndBendOutwardAtEverySize)
{
    // Zero, one-pixel and very flat or very narrow sizes push the arm geometry toward divisions by
    // zero. Every combination of size, energy, phase and side must still give finite points.
    const juce::Point<float> sizes[] = { { 0.0f, 0.0f }, { 2.0f, 1.0f }, { 40.0f, 4.0f }, { 8.0f, 6.0f },
                                         { 220.0f, 6.0f }, { 220.0f, 190.0f }, { 440.0f, 380.0f } };
    for (const auto size : sizes)
        for (const float energy : { 0.0f, 0.5f, 1.0f })
            for (const double phase : { 0.0, 0.5 })
                for (const float side : { -1.0f, 1.0f })
                {
                    const auto f = dj::makeFrame (size.x, size.y, energy, phase, 12.3, true);
                    const auto pose = dj::armPose (f, side);
                    for (const auto p : { pose.shoulder, pose.elbow, pose.hand })
                        EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y))
                            << size.toString() << " e " << energy << " side " << side;
                }

    // Full energy: the arms are raised to their reach, elbows outward.
    const auto f = dj::makeFrame (220.0f, 190.0f, 1.0f, 0.0, 0.0, false);
    // The reach for a height of 190 is 2 × 0.13 × 190 - 0.5 = 48.9 px, measured from shoulder to
    // hand.
    const float reach = 2.0f * 0.13f * 190.0f - 0.5f;
    for (const float side : { -1.0f, 1.0f })
    {
        const auto pose = dj::armPose (f, side);
        EXPECT_NEAR (pose.hand.getDistanceFrom (pose.shoulder), reach, 1e-3f);
        // The y axis points down, so a smaller y means the hand is above the shoulder.
        EXPECT_LT (pose.hand.y, pose.shoulder.y);
        // Multiplying by side turns the left arm's comparison around, so for both arms the elbow
        // must lie farther from the centre than the shoulder.
        EXPECT_GT ((pose.elbow.x - f.cx()) * side, (pose.shoulder.x - f.cx()) * side);
    }
    // armRaise is 0 at 0.3 energy and 1 at 0.85. The snapshot test uses 0.85 as its raised
    // threshold.
    EXPECT_EQ (dj::armRaise (0.3f), 0.0f);
    EXPECT_EQ (dj::armRaise (0.85f), 1.0f);
}

TEST_F (AnimationFixture, SnapshotsAtRestAndAtFullEnergyMatchThePlainPicture)
{
    struct Case
    {
        float energy;
        bool playing;
        double beat;
        float scale;
        double time;
        bool underRoundedClip;  // also within 2 levels of the plain picture under the rounded clip
        const char* name;
    };
    // Later animation times swing the beams' feet to either side and past the edges, where the
    // rounded clip and the corner pieces may part by a level or so in the corners' edge pixels;
    // scales 1 and 1.5 draw without the frame image, 2 and 3 with it.
    const Case cases[] = { { 0.0f, false, 0.0, 1.0f, 0.0, true, "energy-rest" },
                           { 1.0f, true, 4.1, 1.0f, 0.05, true, "energy-full" },
                           { 0.0f, false, 0.0, 2.0f, 0.1, true, "energy-rest-x2" },
                           { 1.0f, true, 4.1, 2.0f, 0.15, true, "energy-full-x2" },
                           { 0.6f, true, 7.6, 1.0f, 2.4, false, "energy-beams-left" },
                           { 0.6f, true, 7.6, 2.0f, 2.4, false, "energy-beams-left-x2" },
                           { 0.9f, true, 2.3, 1.0f, 5.1, false, "energy-beams-right" },
                           { 0.9f, true, 2.3, 2.0f, 5.1, false, "energy-beams-right-x2" },
                           { 0.9f, true, 2.3, 1.5f, 5.1, false, "energy-beams-x1.5" },
                           { 0.9f, true, 2.3, 3.0f, 5.1, false, "energy-beams-x3" } };
    for (const auto& c : cases)
    {
        animation.energy = c.energy;
        // The time is set before the step. setState adds 0.05, so a time of 2.4 is drawn at 2.45.
        // The target equals the energy, so the smoothing leaves the energy unchanged.
        animation.time = c.time;
        animation.setState (c.energy, c.beat, c.playing, 0.05);
        const auto shown = animation.createComponentSnapshot (animation.getLocalBounds(), true, c.scale);
        editortest::writeSnapshot (shown, c.name);
        // Up to 2 levels per channel are allowed, against the corner-masked picture at every
        // scale.
        EXPECT_LE (editortest::largestChannelDifference (shown, cornerMaskedPicture (animation, c.scale)), 2) << c.name;
        if (c.underRoundedClip)
        {
            EXPECT_LE (editortest::largestChannelDifference (shown, referencePicture (animation, c.scale)), 2) << c.name;
        }

        // Maps a point in component coordinates to a pixel of the scaled snapshot, truncating
        // toward zero.
        const auto at = [&] (juce::Point<float> p) { return shown.getPixelAt ((int) (p.x * c.scale), (int) (p.y * c.scale)); };
        const auto& theme = ui::currentTheme();
        EXPECT_TRUE (editortest::near (at ({ 0.0f, 0.0f }), theme[0], 1)) << c.name << ": corners in the window's colour";
        EXPECT_TRUE (editortest::near (at ({ animationWidth - 1.0f, animationHeight - 1.0f }), theme[0], 1)) << c.name;
        // At scale 1 the point is (110, 176.7), in the crowd at the bottom centre. It must match
        // crowdArgb exactly.
        EXPECT_EQ (at ({ 5.5f * animationWidth / 11.0f, 0.93f * animationHeight }).getARGB(), crowdArgb) << c.name;

        // The right hand: on the deck at rest, high up at full energy (from 0.85 the arms are up).
        const auto f = dj::makeFrame (animationWidth, animationHeight, animation.energy, animation.phase, animation.time,
                                      animation.playing);
        // The pose is taken from the animation's state after the step, so it matches what was
        // drawn.
        const auto pose = dj::armPose (f, 1.0f);
        if (c.energy >= 0.85f)
        {
            EXPECT_LT (pose.hand.y, 0.3f * animationHeight) << c.name;
            // A point 0.03 × 190 = 5.7 px to the right of the hand must be close to theme colour
            // 5.
            EXPECT_TRUE (editortest::near (at (pose.hand.translated (0.03f * animationHeight, 0.0f)), theme[5], 12)) << c.name;
        }
        else if (c.energy == 0.0f)
        {
            EXPECT_GT (pose.hand.y, 0.6f * animationHeight) << c.name;
            // At rest, the spot 30 px right of the shoulder and 38 px down must not be the arm's
            // colour.
            EXPECT_FALSE (editortest::near (at ({ pose.shoulder.x + 30.0f, 0.2f * animationHeight }), theme[5], 3)) << c.name;
        }
    }
}

TEST_F (AnimationFixture, LayersAreDrawnOncePerSizeScaleAndTheme)
{
    // A snapshot is taken only to make the animation paint. The image itself is thrown away.
    const auto paintAt = [this] (float scale) { animation.createComponentSnapshot (animation.getLocalBounds(), true, scale); };
    paintAt (1.0f);
    // The count after the first paint is the baseline. Later checks count only redraws past it.
    const int first = animation.layers().redraws();
    for (int i = 0; i < 5; ++i)
    {
        // Changes of energy and steps of time repaint the frame but must not rebuild the layers.
        animation.setState (i < 3 ? 0.0f : 1.0f, 0.0, false, 0.033);
        paintAt (1.0f);
    }
    EXPECT_EQ (animation.layers().redraws(), first);

    // A new scale, then a new theme, then a new size each add exactly one redraw.
    paintAt (2.0f);
    EXPECT_EQ (animation.layers().redraws(), first + 1);
    ui::setThemeIndex (3);
    paintAt (2.0f);
    EXPECT_EQ (animation.layers().redraws(), first + 2);
    animation.setSize (200, 150);
    paintAt (2.0f);
    EXPECT_EQ (animation.layers().redraws(), first + 3);

    // The new theme shows at once.
    animation.energy = 0.0f;
    const auto image = animation.createComponentSnapshot (animation.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (editortest::near (image.getPixelAt (0, 0), ui::currentTheme()[0], 1));
    // After the size and theme changes, the full picture must still match the plain reference.
    EXPECT_LE (editortest::largestChannelDifference (image, referencePicture (animation, 1.0f)), 2);
}

TEST_F (AnimationFixture, TinySizesPaintWithoutFault)
{
    const editortest::AssertionLog log;
    // A 1 × 1 size, two flat strips and one narrow column, each painted at both energy extremes
    // and at scales 1 and 2.
    for (const auto& size : { juce::Point<int> (1, 1), juce::Point<int> (12, 5), juce::Point<int> (220, 6), juce::Point<int> (3, 190) })
    {
        animation.setSize (size.x, size.y);
        for (const float e : { 0.0f, 1.0f })
        {
            animation.energy = e;
            animation.createComponentSnapshot (animation.getLocalBounds(), true, 1.0f);
            animation.createComponentSnapshot (animation.getLocalBounds(), true, 2.0f);
        }
    }
    // Any assertion raised while painting would leave a line in the log.
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");
}

TEST (DjAnimationFrames, AtRestWithTheTransportStoppedEveryThirdStepRepaints)
{
    // Counts every paint that actually reaches the component, while still painting normally.
    struct CountingAnimation : DjAnimation
    {
        int paints = 0;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            DjAnimation::paint (g);
        }
    };
    CountingAnimation animation;
    animation.setSize (animationWidth, animationHeight);
    animation.addToDesktop (0);
    animation.setVisible (true);
    screenpaint::WindowPaints window (animation);
    ASSERT_TRUE (window.shown()) << "the window was never shown and painted";

    // Runs the given number of steps and returns how many paints they caused. After each step it
    // also checks that the window still has a paint waiting.
    const auto paintsOver = [&] (int steps, float target, bool playing)
    {
        const int before = animation.paints;
        for (int i = 0; i < steps; ++i)
        {
            animation.setState (target, 0.1 * i, playing, 0.033);
            EXPECT_TRUE (window.paintPending()) << "the window stopped painting";
        }
        return animation.paints - before;
    };
    // While playing, about every second step repaints: 10 steps should give 4 to 6 paints.
    const int playingFrames = paintsOver (10, 0.0f, true);
    EXPECT_GE (playingFrames, 4) << "playing: every second step";
    EXPECT_LE (playingFrames, 6);
    // Stopped but with energy, nearly every step repaints: at least 8 of 9.
    EXPECT_GE (paintsOver (9, 1.0f, false), 8) << "stopped with energy: every step";
    // The energy is set to zero directly, so the resting run starts fully at rest instead of
    // decaying from 1.
    animation.energy = 0.0f;
    // At rest with the transport stopped, about every third of 12 steps repaints: 4 to 6.
    const int resting = paintsOver (12, 0.0f, false);
    EXPECT_GE (resting, 4);
    EXPECT_LE (resting, 6);
    animation.removeFromDesktop();
}

// The editor in a window of its own: what the X server shows after the window repaints part of
// it is the editor's picture, however often that part is repainted (the window paints an opaque
// editor over its previous image without clearing it first) and however the ticks time those
// repaints.
#include "editor/LofterisAudioProcessorEditor.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/WindowPixels.h"

#include "../ScreenPaints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// The largest difference of one channel between the window's pixels and the picture's.
int largestDifferenceFromShown (const std::vector<std::uint32_t>& shown, const juce::Image& picture)
{
    int worst = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto s = shown[(size_t) (y * picture.getWidth() + x)];
            const auto p = picture.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs ((int) ((s >> 16) & 0xff) - (int) p.getRed()),
                                std::abs ((int) ((s >> 8) & 0xff) - (int) p.getGreen()),
                                std::abs ((int) (s & 0xff) - (int) p.getBlue()));
        }
    return worst;
}
} // namespace

TEST (PeerRepaint, AnOpaqueEditorsWindowShowsItsPictureAfterEveryRepaint)
{
    LofterisAudioProcessor processor;
    LofterisAudioProcessorEditor editor { processor };
    EXPECT_TRUE (editor.isOpaque()) << "the editor fills every pixel it paints";

    editor.setTopLeftPosition (0, 0);
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (&peer->getComponent() == &editor && peer->getComponent().isOpaque());
    screenpaint::WindowPaints window (editor);
    ASSERT_TRUE (window.shown()) << "the window was never shown and painted";

    // The title and logo: nothing there moves while the editor is untouched.
    const juce::Rectangle<int> still (0, 0, 170, 60);
    const auto picture = editor.createComponentSnapshot (still, true, 1.0f);
    for (int round = 0; round < 4; ++round)
    {
        // Overlapping repaints, each painted over what the last one left in the window's image.
        editor.repaint (still);
        editor.repaint (still.withTrimmedLeft (40).withTrimmedTop (10));
        // The window paints again only once the X server has taken its last picture.
        ASSERT_TRUE (window.paintPending()) << "the window stopped painting";
        ASSERT_TRUE (window.paintPending()) << "the window stopped painting";

        const auto shown = testwindow::readPixels ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                   still.getX(), still.getY(), still.getWidth(), still.getHeight());
        ASSERT_EQ (shown.size(), (size_t) still.getWidth() * (size_t) still.getHeight());
        EXPECT_LE (largestDifferenceFromShown (shown, picture), 2) << "round " << round;
    }
}

// A burst of gain reduction let fall to rest by the editor's ticks, the window painting after
// each: the meters on screen end as a whole paint of the editor draws them, reading "0.0 dB"
// with no bar left over from their last repaint.
TEST (PeerRepaint, MetersFallenToRestShowWhatAWholePaintShows)
{
    LofterisAudioProcessor processor;
    LofterisAudioProcessorEditor editor { processor };
    editor.setTopLeftPosition (0, 0);
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    screenpaint::WindowPaints window (editor);
    ASSERT_TRUE (window.shown()) << "the window was never shown and painted";

    // Enough ticks for the held value to fall below what moves a bar by a hundredth of a pixel
    // (12 dB fill 70 pixels); the window's own timer only shortens the fall.
    constexpr float burstDb = 6.0f, restDb = 1.0e-3f;
    const int ticksToRest = (int) std::ceil (std::log (restDb / burstDb) / std::log (ui::MeterHold::decayPerTick));

    struct Case
    {
        const char* what;
        int page;
        std::function<juce::Rectangle<int>()> strip;
    };
    const Case cases[] = {
        { "header meters", 0, [&] { return editor.metersArea; } },
        { "FX page meters", 4, [&] { return editor.fxPage.meterStrip + editor.fxPage.getPosition(); } },
    };
    for (const auto& c : cases)
    {
        editor.showPage (c.page);
        processor.compReductionDb = burstDb;
        processor.limiterReductionDb = burstDb;
        for (int tick = 0; tick < ticksToRest; ++tick)
        {
            editor.timerCallback();
            ASSERT_TRUE (window.paintPending()) << c.what << ": the window stopped painting at tick " << tick;
        }
        // The window paints again only once the X server has taken its last picture.
        ASSERT_TRUE (window.paintPending()) << "the window stopped painting";

        const auto strip = c.strip();
        const auto shown = testwindow::readPixels ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                   strip.getX(), strip.getY(), strip.getWidth(), strip.getHeight());
        ASSERT_EQ (shown.size(), (size_t) strip.getWidth() * (size_t) strip.getHeight()) << c.what;
        EXPECT_LE (largestDifferenceFromShown (shown, editor.createComponentSnapshot (strip, true, 1.0f)), 2) << c.what;
    }
}

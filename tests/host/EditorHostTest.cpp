#include "tools/hostkit/EditorHost.h"
#include "tools/hostkit/Render.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// The editor as a host drives it: opened at content scale 1 and 2 while the audio thread
// renders, resized, closed, and opened and closed many times over. The module of a test build
// checks and logs its jasserts (JUCE_LOG_ASSERTIONS); a logged one fails the test.
namespace
{
constexpr double renderRate = 48000.0;
constexpr int renderBlockSize = 256;

// The editor's own (logical) sizes.
struct Size
{
    int width, height;
};
constexpr Size openingSize { 1280, 800 };
// Sizes inside the window's limits (1200 x 760 .. 1920 x 1300) that a host may choose.
constexpr Size hostSizes[] = { { 1200, 760 }, { 1920, 1300 }, { 1280, 800 }, { 1437, 911 } };

// A size the host asks for outside the limits, and the size the view settles on.
struct ClampCase
{
    Size asked, settled;
};
constexpr ClampCase clampCases[] = {
    { { 1000, 600 }, { 1200, 760 } },
    { { 2500, 1500 }, { 1920, 1300 } },
    { { 1000, 1000 }, { 1200, 1000 } },
    { { 1500, 300 }, { 1500, 760 } },
};

// A loaded instance whose audio thread renders a playing transport for as long as it lives.
class RenderingInstance
{
public:
    RenderingInstance()
    {
        juce::String error;
        plugin = hostkit::load (hostkit::builtBundle(), renderRate, renderBlockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin == nullptr)
            return;
        plugin->setPlayHead (&head);
        plugin->prepareToPlay (renderRate, renderBlockSize);
        audioThread = std::thread ([this] { renderUntilStopped(); });
    }

    ~RenderingInstance()
    {
        running = false;
        if (audioThread.joinable())
            audioThread.join();
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    juce::AudioPluginInstance* get() const { return plugin.get(); }
    int blocksRendered() const { return blocks.load(); }
    bool outputStayedFinite() const { return finite.load(); }

private:
    void renderUntilStopped()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()),
                                         renderBlockSize);
        juce::MidiBuffer midi;
        while (running)
        {
            buffer.clear();
            midi.clear();
            plugin->processBlock (buffer, midi);
            head.advance (renderBlockSize, renderRate);
            if (! hostkit::allFinite (buffer))
                finite = false;
            ++blocks;
            // About real time, so that the message thread is not starved of a core.
            std::this_thread::sleep_for (std::chrono::milliseconds (4));
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    hostkit::TestPlayHead head;
    std::thread audioThread;
    std::atomic<bool> running { true }, finite { true };
    std::atomic<int> blocks { 0 };
};


juce::Rectangle<int> scaled (Size s, float scale)
{
    return { juce::roundToInt ((float) s.width * scale), juce::roundToInt ((float) s.height * scale) };
}

juce::String describe (juce::Rectangle<int> r)
{
    return juce::String (r.getWidth()) + " x " + juce::String (r.getHeight());
}

// Where a window's view shows, a few pixels into its top-left corner.
juce::Point<int> viewCorner (const hostkit::EditorWindow& window)
{
    return window.viewScreenPosition() + juce::Point<int> (4, 4);
}

// Waits until the open editor has painted at its size now and then again `paints - 1` times:
// the instance plays, so each later paint is one that a tick of the editor's timer asked for.
bool paintsAndTicks (const hostkit::EditorWindow& window, int paints = 2)
{
    if (! hostkit::pumpUntil ([&] { return window.viewShown(); }))
        return false;
    for (int paint = 0; paint < paints; ++paint)
    {
        hostkit::PaintWatch watch (viewCorner (window));
        if (! hostkit::pumpUntil ([&] { return watch.painted(); }))
            return false;
    }
    return true;
}

// Every test checks standard error for assertions the module logged while it ran.
class EditorHost : public ::testing::Test
{
protected:
    void TearDown() override
    {
        const auto assertions = hostkit::loggedAssertions (capture.finish());
        EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
    }

    hostkit::StderrCapture capture;
};
} // namespace

// Opening, resizing and closing at content scale 1 and 2: the view reports the editor's size
// times the scale and follows each size the host asks for, while the audio keeps rendering.
TEST_F (EditorHost, OpensAndResizesAtBothContentScalesWhileRendering)
{
    const auto screen = hostkit::screenSize();
    ASSERT_GE (screen.getWidth(), 2560) << "a scale-2 window needs an Xvfb screen of 2560 x 1600 (xvfb-run -s \"-screen 0 2560x1600x24\")";
    ASSERT_GE (screen.getHeight(), 1600) << "a scale-2 window needs an Xvfb screen of 2560 x 1600";

    RenderingInstance instance;
    ASSERT_NE (instance.get(), nullptr);

    for (float scale : { 1.0f, 2.0f })
    {
        const int blocksBefore = instance.blocksRendered();
        {
            hostkit::EditorWindow window (*instance.get(), scale);
            ASSERT_TRUE (window.isOpen());
            const auto opening = scaled (openingSize, scale);
            EXPECT_TRUE (hostkit::pumpUntil ([&] { return window.hostSize() == opening; }))
                << "scale " << scale << ": opened at " << describe (window.hostSize()) << ", expected " << describe (opening);

            for (const auto size : { hostSizes[0], hostSizes[1] })
            {
                const auto wanted = scaled (size, scale);
                window.requestHostSize (wanted.getWidth(), wanted.getHeight());
                EXPECT_TRUE (hostkit::pumpUntil ([&] { return window.hostSize() == wanted; }))
                    << "scale " << scale << ": asked for " << describe (wanted) << ", got " << describe (window.hostSize());
                EXPECT_TRUE (paintsAndTicks (window)) << "scale " << scale << ": no paint at " << describe (wanted);
            }
            EXPECT_TRUE (hostkit::pumpUntil ([&] { return instance.blocksRendered() > blocksBefore + 5; }))
                << "the audio thread stalled while the editor was open";
        }
    }
    EXPECT_TRUE (instance.outputStayedFinite());
}

// A host dragging the window's corner: every size inside the limits is taken as asked, and one
// outside them ends at the nearest size inside, at content scale 1 and 2.
TEST_F (EditorHost, FollowsTheHostInsideItsLimitsAndStopsAtThem)
{
    RenderingInstance instance;
    ASSERT_NE (instance.get(), nullptr);
    {
        hostkit::EditorWindow window (*instance.get(), 1.0f);
        ASSERT_TRUE (window.isOpen());
        EXPECT_FALSE (hostkit::EditorWindow (*instance.get(), 1.0f).isOpen()) << "a second window of the same instance";

        for (const auto size : hostSizes)
        {
            const auto wanted = scaled (size, 1.0f);
            // A drag arrives as a run of small steps, not one jump.
            const auto from = window.hostSize();
            for (int step = 1; step <= 4; ++step)
                window.requestHostSize (from.getWidth() + (wanted.getWidth() - from.getWidth()) * step / 4,
                                        from.getHeight() + (wanted.getHeight() - from.getHeight()) * step / 4);
            EXPECT_TRUE (hostkit::pumpUntil ([&] { return window.hostSize() == wanted; }))
                << "asked for " << describe (wanted) << ", got " << describe (window.hostSize());
            EXPECT_TRUE (paintsAndTicks (window)) << "no paint at " << describe (wanted);
        }
    }

    for (float scale : { 1.0f, 2.0f })
    {
        hostkit::EditorWindow scaledWindow (*instance.get(), scale);
        ASSERT_TRUE (scaledWindow.isOpen());
        for (const auto& c : clampCases)
        {
            const auto asked = scaled (c.asked, scale), settled = scaled (c.settled, scale);
            scaledWindow.requestHostSize (asked.getWidth(), asked.getHeight());
            EXPECT_TRUE (hostkit::pumpUntil ([&] { return scaledWindow.hostSize() == settled; }))
                << "scale " << scale << ": asked for " << describe (asked) << ", got " << describe (scaledWindow.hostSize())
                << ", expected " << describe (settled);
        }
    }
    EXPECT_TRUE (instance.outputStayedFinite());
}

// A hundred opens and closes: each close gives the display back its windows, and the memory
// the process holds settles instead of growing with every cycle.
TEST_F (EditorHost, HundredOpenCloseCyclesLeaveNoWindowsAndNoGrowth)
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool builtWithAddressSanitizer = true;
#elif defined(__has_feature)
    constexpr bool builtWithAddressSanitizer = __has_feature (address_sanitizer);
#else
    constexpr bool builtWithAddressSanitizer = false;
#endif
    constexpr int cycles = 100;
    constexpr std::int64_t allowedGrowth = 4 * 1024 * 1024;

    RenderingInstance instance;
    ASSERT_NE (instance.get(), nullptr);
    ASSERT_GE (hostkit::countTopLevelWindows(), 0) << "no display";

    int windowsWhileOpen = -1, windowsAfterFirst = -1;
    std::int64_t residentAt10 = 0, residentAt100 = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        {
            hostkit::EditorWindow window (*instance.get(), 1.0f);
            ASSERT_TRUE (window.isOpen()) << "cycle " << cycle;
            // Every tenth window stays until it has painted and ticked, the first one for a
            // dozen ticks so that what an editor sets up as it runs is counted before cycle 10;
            // the others close at once, as when a user clicks through windows (and the loop
            // stays fast).
            if (cycle % 10 == 1)
                EXPECT_TRUE (paintsAndTicks (window, cycle == 1 ? 12 : 2)) << "cycle " << cycle << ": the editor never painted";
            if (cycle == 1)
                windowsWhileOpen = hostkit::countTopLevelWindows();
        }

        // The display connections of the host and of the module keep a window of their own
        // each for their whole life; from the first close on, every close returns to the same
        // count, taken once the closed window has left the screen.
        if (cycle == 1)
        {
            EXPECT_TRUE (hostkit::pumpUntil ([] { return ! hostkit::windowShownAt ({ 4, 4 }); })) << "the first window stayed";
            windowsAfterFirst = hostkit::countTopLevelWindows();
            EXPECT_LE (windowsAfterFirst, 2) << "windows left by the first editor";
        }
        else
        {
            EXPECT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() == windowsAfterFirst; }))
                << "cycle " << cycle << ": " << hostkit::countTopLevelWindows() << " top-level windows after closing, "
                << windowsAfterFirst << " after the first close";
        }

        if (cycle == 10)
            residentAt10 = hostkit::residentBytes();
        if (cycle == cycles)
            residentAt100 = hostkit::residentBytes();
    }

    std::printf ("top-level windows of the process: %d open, %d after the first close, %d after cycle %d\n",
                 windowsWhileOpen, windowsAfterFirst, hostkit::countTopLevelWindows(), cycles);
    std::printf ("resident: %.1f MB at cycle 10, %.1f MB at cycle %d\n", (double) residentAt10 / 1048576.0,
                 (double) residentAt100 / 1048576.0, cycles);
    EXPECT_GT (windowsWhileOpen, windowsAfterFirst) << "the host's window never reached the display";
    // AddressSanitizer holds freed memory back in its quarantine (256 MB by default), so under
    // it the resident size grows with every cycle whether or not anything leaks.
    if (! builtWithAddressSanitizer)
        EXPECT_LE (residentAt100 - residentAt10, allowedGrowth)
            << "resident memory grew from " << residentAt10 << " to " << residentAt100 << " bytes";
    EXPECT_TRUE (instance.outputStayedFinite());
}

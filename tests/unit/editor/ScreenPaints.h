#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's own hooks for a component told of every exposure of a window (defined in
// juce_gui_basics for its OpenGL contexts, not in its headers).
void juce_LinuxAddRepaintListener (ComponentPeer* peer, Component* listener);
void juce_LinuxRemoveRepaintListener (ComponentPeer* peer, Component* listener);
} // namespace juce

namespace screenpaint
{
// Waits for what a window on this test's display paints, never for a time.
//
// The window paints on its own timer, everything asked for since its last paint at once, and
// not while the X server still holds its last picture. A one-pixel marker laid on top of the
// window's other children is asked for after the repaints a test wants done: once the marker
// has been painted, so has everything asked for before it. The marker is opaque, so a paint of
// it alone paints none of the window's own components.
class WindowPaints
{
public:
    // `window` is on the desktop and visible.
    explicit WindowPaints (juce::Component& w) : window (w), peer (w.getPeer())
    {
        jassert (peer != nullptr);
        juce::juce_LinuxAddRepaintListener (peer, &exposures);
        window.addAndMakeVisible (marker);
    }

    ~WindowPaints()
    {
        if (juce::ComponentPeer::isValidPeer (peer))
            juce::juce_LinuxRemoveRepaintListener (peer, &exposures);
    }

    // Waits until the X server has exposed the window and the window has painted since, so that
    // a late exposure cannot land in what a test counts; false when that never happens.
    [[nodiscard]] bool shown()
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) testpump::patientMs;
        for (;;)
        {
            const bool exposedBefore = exposures.count > 0;
            if (! paintPending())
                return false;
            if (exposedBefore)
                return true;
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
        }
    }

    // Asks for the marker and runs the message loop until the window has painted it, and with it
    // every repaint asked for until now; false when it never does.
    [[nodiscard]] bool paintPending()
    {
        const int before = marker.paints;
        marker.repaint();
        return testpump::pumpUntil ([&] { return marker.paints > before; });
    }

    // Where the marker lies in the window: a paint there may be the marker's own.
    juce::Rectangle<int> markerArea() const { return marker.getBounds(); }

private:
    struct Exposures : juce::Component
    {
        void handleCommandMessage (int) override { ++count; }
        int count = 0;
    };

    struct Marker : juce::Component
    {
        Marker()
        {
            setOpaque (true);
            setAlwaysOnTop (true);
            setInterceptsMouseClicks (false, false);
            setBounds (0, 0, 1, 1);
        }
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            ++paints;
        }
        int paints = 0;
    };

    juce::Component& window;
    juce::ComponentPeer* const peer;
    Exposures exposures;
    Marker marker;
};
} // namespace screenpaint

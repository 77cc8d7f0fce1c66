#include "editor/LofterisAudioProcessorEditor.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

// The window steps the animation on every tick: toward the BOMBER knob, or the build's energy
// while the host plays, on the build's beat.
TEST (EnergyFeed, TheWindowStepsTheAnimationToTheKnobOrTheBuildsEnergy)
{
    LofterisAudioProcessor processor;
    LofterisAudioProcessorEditor editor (processor);
    auto& animation = editor.djAnimation;
    // A step of 0.2 s or more (the tick's limit) reaches the target at once: each tick waits
    // until the clock the window reads has gone past that since the last one.
    double lastTickMs = juce::Time::getMillisecondCounterHiRes();
    const auto longTick = [&]
    {
        while (juce::Time::getMillisecondCounterHiRes() < lastTickMs + 210.0)
            juce::Thread::sleep (5);
        editor.timerCallback();
        lastTickMs = juce::Time::getMillisecondCounterHiRes();
    };

    struct Case
    {
        float knob, meter;
        bool playing;
        double beat;
        float energy;
    };
    const Case cases[] = {
        { 1.0f, 0.0f, false, 0.0, 1.0f },
        { 0.2f, 0.8f, false, 0.0, 0.2f },  // the build's energy counts only while playing
        { 0.2f, 0.8f, true, 9.75, 0.8f },
        { 0.6f, 0.3f, true, 2.5, 0.6f },
    };
    for (const auto& c : cases)
    {
        processor.parameters.getParameter ("transition")->setValueNotifyingHost (c.knob);
        processor.energyMeter = c.meter;
        processor.isPlaying = c.playing;
        processor.buildBeat = c.beat;
        const double before = animation.time;
        longTick();
        EXPECT_NEAR (animation.energy, c.energy, 1e-6f) << c.knob << " " << c.meter;
        EXPECT_EQ (animation.playing, c.playing);
        EXPECT_NEAR (animation.time - before, 0.2, 1e-9);
        if (c.playing)
        {
            EXPECT_NEAR (animation.phase, c.beat - std::floor (c.beat), 1e-9);
        }
    }
    EXPECT_TRUE (animation.isOpaque());
}

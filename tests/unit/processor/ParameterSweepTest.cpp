/*
 * Drives each host-visible parameter to its normalised ends and to random values while rendering
 * with a playing transport. Every sample must be finite and within ±4, and processBlock must not
 * allocate. SweepRig bundles one processor with its play head and buffers. renderChecked advances
 * the head after each block, so the engine sees time move between blocks.
 */
#include "ProcessorFixtures.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/PlayingHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace processor_fixtures;

namespace
{

struct SweepRig
{
    std::unique_ptr<LofterisAudioProcessor> processor = std::make_unique<LofterisAudioProcessor>();
    PlayingHead head;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;

    // The play head is attached before prepareToPlay, so the processor already has it when it
    // prepares.
    SweepRig()
    {
        processor->setPlayHead (&head);
        processor->prepareToPlay (rate, blockSize);
    }

    // Renders blocks and fails on the first sample that is not finite or leaves +-4.
    void renderChecked (int blocks, const juce::String& what)
    {
        for (int b = 0; b < blocks; ++b)
        {
            {
                AllocationGuard guard ("processBlock");
                processor->processBlock (buffer, midi);
            }
            head.advance (blockSize, rate);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float v = buffer.getSample (ch, i);
                    // ASSERT_TRUE returns only from renderChecked itself, so each caller checks
                    // HasFatalFailure afterwards to stop.
                    ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= 4.0f) << what << ": " << v;
                }
        }
    }
};
} // namespace

TEST (ParameterSweep, EveryParameterAtItsEndsAndAtRandomRendersFiniteAudio)
{
    SweepRig rig;
    // A fixed seed gives the same random values on every run.
    juce::Random random (20240601);
    const auto& parameters = rig.processor->getParameters();
    ASSERT_GT (parameters.size(), 100);

    for (auto* parameter : parameters)
    {
        // Each parameter goes back to its starting value after its three settings, so the next
        // parameter is swept with the others unchanged.
        const float initial = parameter->getValue();
        const auto id = parameter->getName (64);
        for (const float v : { 0.0f, 1.0f, random.nextFloat() })
        {
            parameter->setValue (v);
            rig.renderChecked (2, id + " at " + juce::String (v));
            if (testing::Test::HasFatalFailure())
                return;
        }
        parameter->setValue (initial);
    }
}

TEST (ParameterSweep, AllParametersTogetherAtTheirEndsAndAtRandom)
{
    for (int pass = 0; pass < 4; ++pass)
    {
        SweepRig rig;
        juce::Random random (777 + pass);
        for (auto* parameter : rig.processor->getParameters())
            parameter->setValue (pass == 0 ? 0.0f : pass == 1 ? 1.0f : random.nextFloat());
        rig.renderChecked (200, "pass " + juce::String (pass));   // a little over 2 s
        if (testing::Test::HasFatalFailure())
            return;
    }
}

#include "ProcessorFixtures.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/PlayingHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace processor_fixtures;

namespace
{
constexpr int blocks = 180;  // about two seconds of the default build

// The level a host hears from a mono output: the first channel of the processed buffer, while
// the sidechain (when there is one) feeds a steady tone into every input channel.
double monoOutputLevel (const juce::AudioChannelSet& sidechain, float pan)
{
    auto processor = std::make_unique<LofterisAudioProcessor>();
    auto layout = processor->getBusesLayout();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.inputBuses.getReference (0) = sidechain;
    EXPECT_TRUE (processor->setBusesLayout (layout));

    PlayingHead head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (rate, blockSize);
    processor->setParam ("pan", pan);

    const int channels = std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    double sum = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.3f * std::sin ((float) (b * blockSize + i) * 0.05f));
        {
            AllocationGuard guard ("a mono block");
            processor->processBlock (buffer, midi);
        }
        head.advance (blockSize, rate);
        for (int i = 0; i < blockSize; ++i)
            sum += buffer.getSample (0, i) * buffer.getSample (0, i);
    }
    processor->releaseResources();
    return std::sqrt (sum / (blocks * blockSize));
}
} // namespace

// With a mono output the buffer still has two channels when the sidechain is stereo, but the
// host hears only the first: the build must reach it as the mono render, whatever the pan.
TEST (MonoOutput, SoundsTheSameWhateverTheSidechainsWidth)
{
    for (const float pan : { -1.0f, 0.0f, 1.0f })
    {
        SCOPED_TRACE (pan);
        const double alone = monoOutputLevel (juce::AudioChannelSet::disabled(), pan);
        const double withMono = monoOutputLevel (juce::AudioChannelSet::mono(), pan);
        const double withStereo = monoOutputLevel (juce::AudioChannelSet::stereo(), pan);
        std::printf ("pan %+.0f: mono output level %.4g without a sidechain, %.4g with a mono one, %.4g with a stereo one\n",
                     (double) pan, alone, withMono, withStereo);
        EXPECT_GT (alone, 0.01);
        EXPECT_NEAR (withMono, alone, alone * 1.0e-4);
        EXPECT_NEAR (withStereo, alone, alone * 1.0e-4);
    }
}

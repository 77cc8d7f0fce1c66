#include "ProcessorFixtures.h"
#include "StateFixtures.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/PlayingHead.h"

#include <cstring>
#include <memory>
#include <optional>

using namespace processor_fixtures;
using namespace state_fixtures;

namespace
{

// Renders the first seconds of the build with the host playing from the song's start.
juce::AudioBuffer<float> render (LofterisAudioProcessor& p, double seconds)
{
    PlayingHead head;
    p.setPlayHead (&head);
    p.prepareToPlay (rate, blockSize);

    const int blocks = (int) (seconds * rate / blockSize);
    juce::AudioBuffer<float> out (2, blocks * blockSize), block (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        {
            AllocationGuard guard ("processBlock");
            p.processBlock (block, midi);
        }
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
        head.advance (blockSize, rate);
    }
    p.setPlayHead (nullptr);
    return out;
}
} // namespace

// Lists are stored with three and four decimals, so the instance that wrote the state first
// reloads its own chunk; a second instance loading that chunk then plays the same build.
TEST (StateRender, SecondInstanceLoadingTheChunkRendersTheSameAudio)
{
    RichState rich;
    LofterisAudioProcessor first, second;
    rich.applyTo (first);
    restore (first, chunkOf (first));
    restore (second, chunkOf (first));

    // What the engine is fed: lanes, records and samples.
    const auto lanesA = std::make_unique<LaneCurves> (first.laneCurves());
    const auto lanesB = std::make_unique<LaneCurves> (second.laneCurves());
    EXPECT_EQ (std::memcmp (lanesA->values, lanesB->values, sizeof (lanesA->values)), 0);
    EXPECT_EQ (std::memcmp (lanesA->enabled, lanesB->enabled, sizeof (lanesA->enabled)), 0);
    EXPECT_EQ (std::memcmp (lanesA->custom, lanesB->custom, sizeof (lanesA->custom)), 0);
    EXPECT_EQ (lanesA->masterOn, lanesB->masterOn);
    EXPECT_EQ (first.stateText(), second.stateText());
    EXPECT_EQ (first.currentHitEvents().size(), second.currentHitEvents().size());
    for (int slot = 0; slot < LofterisAudioProcessor::numSlots; ++slot)
    {
        const auto& x = first.slotSamples[(size_t) slot];
        const auto& y = second.slotSamples[(size_t) slot];
        ASSERT_TRUE (x != nullptr && y != nullptr) << slot;
        ASSERT_EQ (x->audio.getNumSamples(), y->audio.getNumSamples());
        for (int ch = 0; ch < x->audio.getNumChannels(); ++ch)
            EXPECT_EQ (std::memcmp (x->audio.getReadPointer (ch), y->audio.getReadPointer (ch),
                                    sizeof (float) * (size_t) x->audio.getNumSamples()), 0);
    }

    const auto a = render (first, 3.0);
    const auto b = render (second, 3.0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

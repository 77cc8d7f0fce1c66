/*
 * Checks that a MIDI-learn binding survives a save and load of the host chunk. One processor
 * learns controller 74 for hp, and its chunk is restored into a second processor. That second
 * processor is then driven by the controller and saved again, and the chunk is loaded into a
 * third. The state_fixtures helpers carry the chunk from one instance to the next.
 */
#include "StateFixtures.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Runs one 256-sample block with a single controller change at sample 3, so the message reaches
// the processor through processBlock.
void sendController (LofterisAudioProcessor& p, int channel, int controller, int value)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 3);
    p.processBlock (buffer, midi);
}
} // namespace

// A learned controller is saved with the host chunk and works in the instance that loads it.
TEST (MidiLearnState, LearnedControllerTravelsWithTheChunk)
{
    auto first = std::make_unique<LofterisAudioProcessor>();
    first->prepareToPlay (48000.0, 256);
    first->startMidiLearn ("hp");
    // Learning is armed on hp, then CC 74 at value 127 arrives on channel 5; ccForParam reports 74
    // only after the block has run.
    sendController (*first, 5, 74, 127);
    ASSERT_EQ (first->ccForParam ("hp"), 74);

    const auto chunk = state_fixtures::chunkOf (*first);

    auto second = std::make_unique<LofterisAudioProcessor>();
    second->prepareToPlay (48000.0, 256);
    state_fixtures::restore (*second, chunk);
    EXPECT_EQ (second->ccForParam ("hp"), 74);
    // 127 is the top of the controller range, so the restored hp reads its normalised maximum of
    // 1.0.
    EXPECT_FLOAT_EQ (second->parameters.getParameter ("hp")->getValue(), 1.0f);

    // The message now comes on channel 1 rather than the learned channel 5, and the test still
    // expects hp to move to 0 and no learn target to stay armed.
    sendController (*second, 1, 74, 0);
    EXPECT_FLOAT_EQ (second->parameters.getParameter ("hp")->getValue(), 0.0f);
    EXPECT_EQ (second->learnTargetId(), "");

    const auto again = state_fixtures::chunkOf (*second);
    auto third = std::make_unique<LofterisAudioProcessor>();
    state_fixtures::restore (*third, again);
    EXPECT_EQ (third->ccForParam ("hp"), 74);
}

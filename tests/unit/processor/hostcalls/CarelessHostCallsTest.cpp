#include "processor/LofterisAudioProcessor.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/MutexLockCounter.h"
#include "tests/support/PlayingHead.h"
#include "tests/unit/editor/AssertionLog.h"
#include "tests/unit/editor/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int hostBlock = 256;

juce::MidiBuffer notesAndControllers()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 64), 1);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 3);
    return midi;
}

bool silentAndFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (ch, i) != 0.0f)
                return false;
    return true;
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = std::max (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
    return peak;
}

// Counts the notifications a parameter sends, and on which thread.
struct NotificationCounter : juce::AudioProcessorParameter::Listener
{
    int onMessageThread = 0, elsewhere = 0;
    float lastValue = -1.0f;

    void parameterValueChanged (int, float value) override
    {
        (juce::MessageManager::getInstance()->isThisTheMessageThread() ? onMessageThread : elsewhere) += 1;
        lastValue = value;
    }
    void parameterGestureChanged (int, bool) override {}
};

// Runs the message loop until the tick announces a move of `param` made before; false when it
// never does.
bool announced (juce::AudioProcessorParameter& param)
{
    NotificationCounter counter;
    param.addListener (&counter);
    const bool heard = testpump::pumpUntil ([&] { return counter.onMessageThread > 0; });
    param.removeListener (&counter);
    return heard;
}
} // namespace

// Calls a careless host makes: audio before prepareToPlay, buffers without channels or without
// samples. Each returns silence (or nothing to fill) without allocating, and the instance plays
// as usual once prepared.
TEST (CarelessHostCalls, EarlyAndEmptyBlocksAreSilentAndAllocateNothing)
{
    struct Case
    {
        const char* what;
        bool prepared;
        int channels, samples;
    };
    const Case cases[] = {
        { "stereo block before prepareToPlay", false, 2, hostBlock },
        { "mono block before prepareToPlay", false, 1, hostBlock },
        { "long block before prepareToPlay", false, 2, 8192 },
        { "no channels before prepareToPlay", false, 0, hostBlock },
        { "no channels", true, 0, hostBlock },
        { "no channels, no samples", true, 0, 0 },
        { "no samples", true, 2, 0 },
        { "no samples before prepareToPlay", false, 2, 0 },
    };

    for (const auto& c : cases)
    {
        auto p = std::make_unique<LofterisAudioProcessor>();
        PlayingHead head;
        p->setPlayHead (&head);
        p->setParam ("preview", 1.0f);
        if (c.prepared)
            p->prepareToPlay (hostRate, hostBlock);

        juce::AudioBuffer<float> buffer (c.channels, c.samples);
        for (int ch = 0; ch < c.channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, c.samples);
        auto midi = notesAndControllers();
        for (int block = 0; block < 4; ++block)
        {
            AllocationGuard guard (c.what);
            p->processBlock (buffer, midi);
        }
        EXPECT_TRUE (silentAndFinite (buffer)) << c.what;

        // Once prepared, the same instance renders the preview.
        p->prepareToPlay (hostRate, hostBlock);
        juce::AudioBuffer<float> played (2, hostBlock);
        float peak = 0.0f;
        for (int block = 0; block < 200; ++block)
        {
            juce::MidiBuffer none;
            p->processBlock (played, none);
            head.advance (hostBlock, hostRate);
            peak = std::max (peak, peakOf (played));
        }
        EXPECT_GT (peak, 0.01f) << c.what;
        EXPECT_TRUE (std::isfinite (peak)) << c.what;
    }
}

// Learnt controllers in busy blocks: the audio thread takes no lock at all, the render follows
// the controllers at once, and the message thread then tells the parameter's listeners (the
// host's wrapper and the editor's controls) about every move.
TEST (CarelessHostCalls, LearntControllersTakeNoLockOnTheAudioThread)
{
    LofterisAudioProcessor p;
    PlayingHead head;
    p.setPlayHead (&head);
    p.prepareToPlay (hostRate, hostBlock);

    const char* learnt[] = { "hp", "lp", "swing", "pattern", "preview", "reverb", "delay", "width" };
    juce::AudioBuffer<float> buffer (2, hostBlock);
    for (int i = 0; i < (int) std::size (learnt); ++i)
    {
        p.startMidiLearn (learnt[i]);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + i, 0), 0);
        p.processBlock (buffer, midi);
        ASSERT_EQ (p.ccForParam (learnt[i]), 20 + i);
    }
    auto* hp = p.parameters.getParameter ("hp");
    ASSERT_TRUE (announced (*hp)) << "the learning move was never announced";

    NotificationCounter hpListener;
    hp->addListener (&hpListener);

    size_t locks = 0;
    for (int block = 0; block < 100; ++block)
    {
        juce::MidiBuffer midi;
        for (int event = 0; event < 64; ++event)
            midi.addEvent (juce::MidiMessage::controllerEvent (1 + event % 16, 20 + event % 8, (block * 7 + event) % 128), event * 4);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 200);
        {
            MutexLockCounter counter;
            p.processBlock (buffer, midi);
            locks += counter.locks();
        }
        head.advance (hostBlock, hostRate);
    }
    EXPECT_EQ (locks, 0u);

    // The last value of controller 20 in the last block, already in force for the render.
    const float lastHp = (float) ((99 * 7 + 56) % 128) / 127.0f;
    EXPECT_FLOAT_EQ (hp->getValue(), lastHp);
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("hp")->load(), hp->convertFrom0to1 (lastHp));
    EXPECT_EQ (hpListener.onMessageThread + hpListener.elsewhere, 0) << "notified from the audio thread";

    EXPECT_TRUE (testpump::pumpUntil ([&] { return hpListener.onMessageThread >= 1; })) << "the move was never announced";
    EXPECT_EQ (hpListener.elsewhere, 0);
    EXPECT_FLOAT_EQ (hpListener.lastValue, lastHp);
    hp->removeListener (&hpListener);

    // The tree, which the saved state is made of, holds the moved value too.
    const auto child = p.parameters.state.getChildWithProperty ("id", "hp");
    EXPECT_FLOAT_EQ ((float) child.getProperty ("value"), hp->convertFrom0to1 (lastHp));
}

// A host that saves from a thread of its own, right after a learnt controller moved: the chunk
// holds the moved value, nothing is announced on the saving thread (the tree and the listeners
// belong to the message thread) and no assertion fires; the next tick announces the move.
TEST (CarelessHostCalls, StateSavedOffTheMessageThreadHoldsAMoveNotYetAnnounced)
{
    const editortest::AssertionLog assertions;
    LofterisAudioProcessor p;
    p.prepareToPlay (hostRate, hostBlock);
    juce::AudioBuffer<float> buffer (2, hostBlock);
    const auto sendController = [&] (int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, value), 0);
        p.processBlock (buffer, midi);
    };
    p.startMidiLearn ("hp");
    sendController (0);
    ASSERT_EQ (p.ccForParam ("hp"), 30);
    auto* hp = p.parameters.getParameter ("hp");
    ASSERT_TRUE (announced (*hp)) << "the learning move was never announced";

    NotificationCounter hpListener;
    hp->addListener (&hpListener);
    sendController (100);
    const float moved = p.parameters.getRawParameterValue ("hp")->load();
    ASSERT_FLOAT_EQ (moved, hp->convertFrom0to1 (100.0f / 127.0f));

    juce::MemoryBlock chunk;
    std::thread host ([&] { p.getStateInformation (chunk); });
    host.join();
    EXPECT_EQ (hpListener.onMessageThread + hpListener.elsewhere, 0) << "announced by the saving thread";

    const auto state = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (state, nullptr);
    const auto* saved = state->getChildByAttribute ("id", "hp");
    ASSERT_NE (saved, nullptr);
    EXPECT_FLOAT_EQ ((float) saved->getDoubleAttribute ("value"), moved);

    // The same text as a save on the message thread gives once the move is announced.
    EXPECT_TRUE (testpump::pumpUntil ([&] { return hpListener.onMessageThread >= 1; })) << "the move was never announced";
    EXPECT_EQ (hpListener.elsewhere, 0);
    hp->removeListener (&hpListener);
    juce::MemoryBlock again;
    p.getStateInformation (again);
    EXPECT_EQ (again, chunk);
    EXPECT_TRUE (assertions.lines.isEmpty()) << assertions.lines.joinIntoString ("\n");
}

/*
 * Drives the processor's audio callback through a scripted play head and MIDI to check transport
 * following, trigger modes, tempo limits, handover under the engine lock, lane and parameter
 * handover, MIDI learn and melody capture. Rig owns the processor, play head, buffer and MIDI
 * buffer. Each block() runs processBlock inside an AllocationGuard scope, empties the MIDI buffer
 * and then moves a playing head on by that block's beats. The tests queue events or change the
 * head before a block, then read the processor's atomics and engine state after it. rate and
 * blockSize come from ProcessorFixtures.
 */
#include "ProcessorFixtures.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

using namespace processor_fixtures;

namespace
{

// A play head the test moves by hand.
struct ScriptedPlayHead : juce::AudioPlayHead
{
    // With hasPosition false, getPosition returns an empty optional. An unset bpm or ppq leaves
    // that field unset in the PositionInfo.
    bool hasPosition = true;
    std::optional<double> bpm = 120.0;
    std::optional<double> ppq = 0.0;
    bool playing = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        if (bpm) info.setBpm (*bpm);
        if (ppq) info.setPpqPosition (*ppq);
        info.setIsPlaying (playing);
        return info;
    }
};

struct Rig
{
    // The processor keeps the address of head, which the constructor hands it.
    std::unique_ptr<LofterisAudioProcessor> processor = std::make_unique<LofterisAudioProcessor>();
    ScriptedPlayHead head;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;

    // Passing false gives the processor a null play head, so changes to head are never seen.
    explicit Rig (bool withPlayHead = true)
    {
        processor->setPlayHead (withPlayHead ? &head : nullptr);
        processor->prepareToPlay (rate, blockSize);
    }

    void set (const char* id, float plainValue) { processor->setParam (id, plainValue); }

    // Renders one block of n samples; a playing head then moves on by the block.
    void block (int n = blockSize)
    {
        // The buffer is resized to n samples, asking JUCE not to reallocate while its capacity
        // suffices. n = 0 gives an empty block.
        buffer.setSize (2, n, false, false, true);
        {
            // Only processBlock runs inside the guard's scope; clearing MIDI and moving the head
            // happen outside it.
            AllocationGuard guard ("processBlock");
            processor->processBlock (buffer, midi);
        }
        // Clearing here means events queued by noteOn, noteOff or controller apply to exactly the
        // next block.
        midi.clear();
        // The head moves n · bpm / 60 / rate beats. At 120 bpm that is 2n / rate, the same value
        // beatsPerBlock gives.
        if (head.playing && head.ppq && head.bpm)
            *head.ppq += n * *head.bpm / 60.0 / rate;
    }

    void noteOn (int sample, int note = 60) { midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), sample); }
    void noteOff (int sample, int note = 60) { midi.addEvent (juce::MidiMessage::noteOff (1, note), sample); }
    void controller (int sample, int cc, int value, int channel = 1)
    {
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), sample);
    }

    double buildBeat() const { return processor->buildBeat.load(); }
    bool plays() const { return processor->isPlaying.load(); }
};

double beatsPerBlock (double bpm, int n = blockSize) { return n * bpm / 60.0 / rate; }
} // namespace

TEST (Transport, StoppedHostPlaysOnlyWhilePreviewingOrHoldingANote)
{
    Rig rig;
    rig.block();
    rig.block();
    EXPECT_FALSE (rig.plays());
    EXPECT_EQ (rig.buildBeat(), 0.0);

    rig.set ("preview", 1.0f);
    for (int i = 0; i < 3; ++i)
        rig.block();
    EXPECT_TRUE (rig.plays());
    EXPECT_NEAR (rig.buildBeat(), 2 * beatsPerBlock (120.0), 1.0e-9); // the last block started two blocks in

    rig.set ("preview", 0.0f);
    rig.noteOn (100);
    rig.block();
    EXPECT_TRUE (rig.plays());
    EXPECT_NEAR (rig.buildBeat(), 0.0, 1.0e-9); // a note-on restarts the free-running build
    rig.block();
    // The build started at sample 100 of the previous block, so by this block's start it has run
    // blockSize − 100 samples.
    EXPECT_NEAR (rig.buildBeat(), beatsPerBlock (120.0, blockSize - 100), 1.0e-9);

    // Controller 123 at sample 10 on channel 1, followed by two blocks.
    rig.controller (10, 123, 0);
    rig.block();
    rig.block();
    EXPECT_FALSE (rig.plays()); // all notes off lets go of the build at once
}

TEST (Transport, SyncedBuildFollowsTheSongPositionWithTheGridOffset)
{
    struct Case { int offsetIndex; double hostBeat; double buildBeat; };
    // Each case gives the offset choice's index, the host's beat, and the build beat expected from
    // them.
    const Case cases[] = { { 11, 10.0, 10.0 }, { 15, 10.0, 6.0 }, { 0, 10.0, 42.0 }, { 22, 40.0, 8.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offsetIndex);
        Rig rig;
        rig.set ("offset", (float) c.offsetIndex);
        rig.head.playing = true;
        rig.head.ppq = c.hostBeat;
        rig.block();
        EXPECT_TRUE (rig.plays());
        EXPECT_NEAR (rig.buildBeat(), c.buildBeat, 1.0e-9);
        // hostBeat holds the head's position as read at the block's start, 10 or 40, before
        // block() moves the head on.
        EXPECT_NEAR (rig.processor->hostBeat.load(), c.hostBeat, 1.0e-9);
    }
}

TEST (Transport, MidiTriggerStartsRestartsAndEndsTheBuild)
{
    Rig rig;
    rig.set ("trigMode", 1.0f);
    rig.head.playing = true;
    rig.head.ppq = 8.0;

    rig.block();
    EXPECT_FALSE (rig.plays()); // nothing until a note arrives

    rig.noteOn (200);
    rig.block();
    EXPECT_TRUE (rig.plays());
    EXPECT_NEAR (rig.buildBeat(), 0.0, 1.0e-9); // the segment from the note on starts the build
    rig.block();
    // The note came at sample 200, so the build has run blockSize − 200 samples by this block.
    EXPECT_NEAR (rig.buildBeat(), beatsPerBlock (120.0, blockSize - 200), 1.0e-9);

    rig.noteOn (0);
    rig.block();
    EXPECT_NEAR (rig.buildBeat(), 0.0, 1.0e-9); // a second note restarts it

    rig.head.ppq = 2.0; // the host goes back before the note that started it
    rig.block();
    EXPECT_FALSE (rig.plays());
}

TEST (Transport, AudioTriggerStartsOnTheSidechainTransient)
{
    Rig rig;
    // A stereo input bus 0 is set, and the processor is prepared again under the new layout. The
    // test treats this bus as the sidechain.
    auto layout = rig.processor->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (rig.processor->setBusesLayout (layout));
    rig.processor->prepareToPlay (rate, blockSize);

    rig.set ("trigMode", 2.0f);
    rig.head.playing = true;
    rig.head.ppq = 4.0;

    // Channel 0 is silent up to sample 300 and holds 1.0 from there on, a step at sample 300.
    // processBlock is called directly, so no MIDI is cleared and the head does not move.
    rig.buffer.setSize (2, blockSize);
    rig.buffer.clear();
    for (int i = 300; i < blockSize; ++i)
        rig.buffer.setSample (0, i, 1.0f);
    {
        AllocationGuard guard ("processBlock");
        rig.processor->processBlock (rig.buffer, rig.midi);
    }
    EXPECT_TRUE (rig.plays());
    EXPECT_NEAR (rig.buildBeat(), 0.0, 1.0e-9);
    // Nothing plays before the transient, and the sidechain itself is never passed on.
    EXPECT_EQ (rig.buffer.getMagnitude (0, 300), 0.0f);
}

TEST (Transport, AbsurdHostTempoFallsBackOrIsHeldInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { std::optional<double> hostBpm; double expected; };
    // Absent, zero, negative, NaN and infinite tempos all expect 126. The expected values for
    // 100000 and 5 are 999 and 20, the ends of the held range.
    const Case cases[] = {
        { 140.0, 140.0 }, { std::nullopt, 126.0 }, { 0.0, 126.0 }, { -60.0, 126.0 }, { nan, 126.0 },
        { inf, 126.0 }, { 100000.0, 999.0 }, { 5.0, 20.0 },
    };

    for (const auto& c : cases)
    {
        // value_or(−1) labels the absent-tempo case as −1 in the trace.
        SCOPED_TRACE (c.hostBpm.value_or (-1));
        Rig rig;
        rig.head.bpm = c.hostBpm;
        rig.head.playing = true;
        rig.head.ppq = 3.0;
        // The same rig renders blocks of 1, 64 and 4096 samples in turn. Every sample of both
        // channels must stay finite.
        for (int n : { 1, 64, 4096 })
        {
            rig.block (n);
            EXPECT_EQ (rig.processor->hostBpm.load(), c.expected);
            EXPECT_TRUE (std::isfinite (rig.buildBeat()));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE (std::isfinite (rig.buffer.getSample (ch, i)));
        }
    }
}

TEST (Transport, MissingOrPartialPositionCountsAsStopped)
{
    struct Case { const char* what; bool withHead; bool hasPosition; bool hasPpq; };
    const Case cases[] = {
        { "no play head", false, true, true },
        { "no position", true, false, true },
        { "no quarter-note position", true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig (c.withHead);
        rig.head.hasPosition = c.hasPosition;
        if (! c.hasPpq)
            rig.head.ppq.reset();
        rig.head.playing = true;
        rig.block();
        EXPECT_FALSE (rig.plays());
        // With a head and a position the head's 120 bpm is taken even when ppq is missing. Without
        // a head or a position, the expected tempo is 126.
        EXPECT_EQ (rig.processor->hostBpm.load(), c.hasPosition && c.withHead ? 120.0 : 126.0);
    }
}

TEST (Transport, StopAndResyncReachTheEngineOnlyUnderItsLock)
{
    Rig rig;
    rig.head.playing = true;
    rig.head.ppq = 0.0;
    rig.block();

    // A jump while the message thread holds the lock: the resync waits for the next block.
    rig.processor->engine.resyncPending = false;
    rig.head.ppq = 12.0;
    {
        // Holding engineLock across a zero-length block shows the block leaves the resync unpassed
        // while the lock is taken. The next unlocked block passes it.
        const juce::SpinLock::ScopedLockType hold (rig.processor->engineLock);
        rig.block (0);
    }
    EXPECT_FALSE (rig.processor->engine.resyncPending);
    rig.block (0);
    EXPECT_TRUE (rig.processor->engine.resyncPending);

    // A stop while the lock is held: the running voice fades only once the lock is free.
    auto& voice = rig.processor->engine.voices[0];
    // Voice 0 is forced active with no stop, so a lower stopAge afterwards can only come from the
    // stop reaching it.
    voice.active = true;
    voice.stopAge = SampleVoice::noStop;
    rig.head.playing = false;
    {
        const juce::SpinLock::ScopedLockType hold (rig.processor->engineLock);
        rig.block (0);
    }
    EXPECT_EQ (voice.stopAge, SampleVoice::noStop);
    rig.block (0);
    EXPECT_LT (voice.stopAge, SampleVoice::noStop);
}

TEST (Transport, ReleasedNotesStopTheBuildEvenInADroppedBlock)
{
    // Three releases are tried: note-off, a note-on with velocity 0, and controller 120 on channel
    // 7. Each is queued at sample 10 after a note-on started the build.
    enum Release { noteOff, zeroVelocityNoteOn, allSoundOff };
    for (bool lockHeld : { false, true })
        for (auto release : { noteOff, zeroVelocityNoteOn, allSoundOff })
        {
            SCOPED_TRACE (juce::String (lockHeld ? "dropped block, " : "rendered block, ") + juce::String ((int) release));
            Rig rig;
            rig.noteOn (0);
            rig.block();
            ASSERT_TRUE (rig.plays());

            if (release == noteOff)
                rig.noteOff (10);
            else if (release == zeroVelocityNoteOn)
                rig.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 10);
            else
                rig.controller (10, 120, 0, 7);

            // With the lock held, the block carrying the release runs while the engine is locked.
            // The unlocked block after it must still end the build.
            if (lockHeld)
            {
                const juce::SpinLock::ScopedLockType hold (rig.processor->engineLock);
                rig.block();
            }
            else
            {
                rig.block();
            }
            rig.block();
            EXPECT_FALSE (rig.plays());
        }
}

TEST (Transport, LaneEditsReachTheEngineAtTheNextBlock)
{
    Rig rig;
    auto& p = *rig.processor;
    rig.block();

    // The lane value is written directly and lane 5 is then flagged as changed, so the next block
    // copies it into engineLanes.
    p.lanes[5][100].store (0.25f);
    p.laneValuesChanged (5);
    rig.block();
    EXPECT_EQ (p.engineLanes.values[5][100], 0.25f);

    // A writer that forgets to say so is still heard within one turn of the lanes: fifteen
    // blocks of 512 samples or more, 240 of shorter ones. Every value of every lane is checked.
    struct Turn { int blockSize, blocks; };
    // No lane is flagged in these turns. The 100-sample turn takes 77 blocks, 7700 samples, just
    // over 15 × 512 = 7680.
    for (const auto turn : { Turn { 1, 240 }, Turn { 32, 240 }, Turn { 100, 77 }, Turn { 512, 15 }, Turn { 4096, 15 } })
    {
        Rig fresh;
        auto& q = *fresh.processor;
        fresh.block (turn.blockSize);
        // The marker differs by block size; for example, 512 gives 0.125 + 0.0625 = 0.1875. Any
        // entry that still holds another value counts as stale.
        const float marker = 0.125f + (float) turn.blockSize / 8192.0f;
        for (int lane = 0; lane < LofterisAudioProcessor::numLanes; ++lane)
            for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
                q.lanes[lane][i].store (marker);

        for (int b = 0; b < turn.blocks; ++b)
            fresh.block (turn.blockSize);

        int stale = 0;
        for (const auto& lane : q.engineLanes.values)
            stale += (int) std::count_if (std::begin (lane), std::end (lane), [marker] (float v) { return v != marker; });
        EXPECT_EQ (stale, 0) << turn.blockSize << "-sample blocks";
    }
}

// The audio callback takes its parameter record again only after a write; every kind of writer
// must be seen by the next block, and a block that found no write keeps rendering with the record.
TEST (Transport, ParameterWritesReachTheNextBlock)
{
    constexpr int glitchLane = 12;
    struct Writer
    {
        const char* name;
        std::function<void (Rig&)> write;
        std::function<float (const EngineParams&)> read;
        float expected;
    };
    // Five writers cover host automation, a setter, a state load, a lane LFO with no parameter
    // behind it, and a learnt controller. Each has a reader for its field in EngineParams and the
    // value expected there.
    const Writer writers[] = {
        { "host automation", [] (Rig& r) { r.processor->parameters.getParameter ("hp")->setValueNotifyingHost (0.25f); },
          [] (const EngineParams& e) { return e.hp; }, 0.25f },
        { "message-thread setter", [] (Rig& r) { r.set ("reverb", 0.7f); },
          [] (const EngineParams& e) { return e.reverb; }, 0.7f },
        { "state load", [] (Rig& r)
          {
              // A second rig makes the state chunk, which is then loaded into the rig under test.
              Rig other;
              other.set ("delay", 0.35f);
              juce::MemoryBlock chunk;
              other.processor->getStateInformation (chunk);
              r.processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
          },
          [] (const EngineParams& e) { return e.delay; }, 0.35f },
        { "lane LFO without a parameter", [] (Rig& r)
          {
              auto lfo = r.processor->getLaneLfo (glitchLane);
              lfo.depth = 0.9f;
              r.processor->setLaneLfo (glitchLane, lfo);
          },
          [] (const EngineParams& e) { return e.laneLfo[glitchLane].depth; }, 0.9f },
        { "learnt controller", [] (Rig& r)
          {
              r.processor->startMidiLearn ("lp");
              r.controller (5, 30, 64);
              r.block(); // learns and moves the parameter after the block's record was taken
          },
          [] (const EngineParams& e) { return e.lp; }, 64.0f / 127.0f },
    };

    for (const auto& writer : writers)
    {
        Rig rig;
        rig.block();
        const float before = writer.read (rig.processor->blockParams);
        // The value before the write must differ from the expected one, or the check after the
        // write would pass without the write.
        ASSERT_NE (before, writer.expected) << writer.name;

        writer.write (rig);
        rig.block();
        EXPECT_NEAR (writer.read (rig.processor->blockParams), writer.expected, 1.0e-6f) << writer.name;
    }

    // A moved controller keeps being heard, block after block.
    Rig rig;
    // The learn completes on controller 30 in the first block.
    rig.processor->startMidiLearn ("lp");
    rig.controller (0, 30, 127);
    rig.block();
    // Each value gets two blocks. The first moves the parameter after its record was taken, and
    // the second must pick it up.
    for (const int value : { 0, 64, 127, 5 })
    {
        rig.controller (3, 30, value);
        rig.block();
        rig.block();
        EXPECT_NEAR (rig.processor->blockParams.lp, rig.processor->parameters.getRawParameterValue ("lp")->load(), 1.0e-6f) << value;
        EXPECT_NEAR (rig.processor->parameters.getParameter ("lp")->getValue(), (float) value / 127.0f, 1.0e-6f) << value;
    }
}

TEST (MidiLearn, FirstControllerCompletesTheLearnAndMovesTheParameter)
{
    Rig rig;
    auto& p = *rig.processor;
    const int hp = p.indexOfParameterId ("hp");
    ASSERT_GE (hp, 0);

    p.startMidiLearn ("hp");
    EXPECT_EQ (p.learnTargetId(), "hp");
    // Controller 74 on channel 5 at value 127 is the first controller seen. It completes the
    // learn, maps 74 to hp's index, clears the target to −1 and sets hp to 1.0.
    rig.controller (5, 74, 127, 5);
    rig.block();
    EXPECT_EQ (p.ccMap[74].load(), hp);
    EXPECT_EQ (p.learnTarget.load(), -1);
    EXPECT_FLOAT_EQ (p.parameters.getParameter ("hp")->getValue(), 1.0f);

    // Learning hp again on controller 20 removes controller 74's mapping, and value 0 sets hp to
    // 0.
    p.startMidiLearn ("hp");
    rig.controller (0, 20, 0);
    rig.block();
    EXPECT_EQ (p.ccMap[74].load(), -1);
    EXPECT_EQ (p.ccForParam ("hp"), 20);
    EXPECT_FLOAT_EQ (p.parameters.getParameter ("hp")->getValue(), 0.0f);

    // All-notes-off and all-sound-off never learn or set anything.
    p.startMidiLearn ("lp");
    rig.controller (0, 123, 127);
    rig.controller (1, 120, 127);
    rig.block();
    EXPECT_EQ (p.learnTargetId(), "lp");

    // After clearMapping, ccForParam reports −1. An unknown id leaves no learn target.
    p.clearMidiMapping ("hp");
    EXPECT_EQ (p.ccForParam ("hp"), -1);
    p.startMidiLearn ("no such parameter");
    EXPECT_EQ (p.learnTarget.load(), -1);
}

TEST (MelodyCapture, RecordsFromTheBarOfTheFirstNoteForTheMelodyLength)
{
    Rig rig;
    auto& p = *rig.processor;
    p.captureBars.store (2);
    p.captureCount.store (0);
    p.captureState.store (LofterisAudioProcessor::captureArmed);

    rig.head.playing = true;
    // The first note at beat 13.5 gives a start of 12 and a recorded beat of 1.5. Two bars then
    // end at beat 20, which fits four beats a bar.
    rig.head.ppq = 13.5;
    rig.noteOff (0, 61); // ignored while armed
    rig.noteOn (0, 62);
    rig.noteOff (256, 62);
    rig.block();

    EXPECT_EQ (p.captureState.load(), LofterisAudioProcessor::captureRecording);
    EXPECT_DOUBLE_EQ (p.captureStart, 12.0);
    // Only note 62's on and off are recorded; the off of note 61 came before any note-on.
    ASSERT_EQ (p.captureCount.load(), 2);
    EXPECT_NEAR (p.capture[0].beat, 1.5, 1.0e-9);
    EXPECT_TRUE (p.capture[0].isOn);
    EXPECT_FALSE (p.capture[1].isOn);

    // Blocks run while each block's end stays short of beat 20, and recording must last through
    // all of them.
    while (*rig.head.ppq + beatsPerBlock (120.0) < 20.0)
    {
        rig.block();
        ASSERT_EQ (p.captureState.load(), LofterisAudioProcessor::captureRecording);
    }
    rig.block(); // this block's end reaches beat 20
    EXPECT_EQ (p.captureState.load(), LofterisAudioProcessor::captureDone);
}

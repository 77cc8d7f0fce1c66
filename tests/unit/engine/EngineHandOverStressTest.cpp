#include "engine/RecordHandOver.h"
#include "engine/RenderEngine.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/WatchedRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
constexpr int blockSize = 64;
constexpr int rounds = 2000;

struct RenderTally
{
    double checksum = 0.0;
    int strayVoices = 0;  // voices whose sample no slot holds any more
};

// Owns an engine the way the plug-in's processor does: records are swapped in under the
// engine lock by one thread, and blocks are rendered by another that only tries the lock.
struct EngineOwner
{
    juce::SpinLock engineLock;
    RenderEngine engine;
    std::shared_ptr<const lft::CustomPattern> hits;
    std::shared_ptr<const lft::ChopPattern> chops;
    std::shared_ptr<const lft::NotePattern> notes;
    std::array<std::shared_ptr<const lft::SampleData>, RenderEngine::numSlots> slotSamples;

    void setHits (std::shared_ptr<const lft::CustomPattern> record)
    {
        auto room = engine.makeHitListRoom (record.get());
        const auto previous = handOverRecord (engineLock, hits, std::move (record),
                                              [this, &room] (auto r) { engine.setHits (std::move (r), room); });
    }

    void setChops (std::shared_ptr<const lft::ChopPattern> record)
    {
        const auto previous = handOverRecord (engineLock, chops, std::move (record),
                                              [this] (auto r) { engine.setChops (std::move (r)); });
    }

    void setNotes (std::shared_ptr<const lft::NotePattern> record)
    {
        const auto previous = handOverRecord (engineLock, notes, std::move (record),
                                              [this] (auto r) { engine.setNotes (std::move (r)); });
    }

    void setSlotSample (int slot, std::shared_ptr<const lft::SampleData> record)
    {
        const auto previous = handOverRecord (engineLock, slotSamples[(size_t) slot], std::move (record),
                                              [this, slot] (auto r) { engine.setSlotSample (slot, std::move (r)); });
    }

    // Audio thread: one try per block. Besides rendering, it reads every record the engine
    // holds and starts a voice on a slot sample, as the full renderer does.
    bool renderBlock (juce::AudioBuffer<float>& buffer, const EngineParams& params, const LaneCurves& lanes,
                      int blockIndex, RenderTally& tally)
    {
        const juce::SpinLock::ScopedTryLockType lock (engineLock);
        if (! lock.isLocked())
            return false;

        engine.process (buffer, 0, buffer.getNumSamples(), blockIndex * 0.05, 126.0, true, params, lanes);

        if (const auto* pattern = engine.customPattern.get())
            for (const auto& hit : pattern->hits)
                tally.checksum += hit.beat;
        if (const auto* pattern = engine.chopPattern.get())
            for (const auto& step : pattern->steps)
                tally.checksum += step.action[0];
        if (const auto* pattern = engine.notePattern.get())
            for (const auto& note : pattern->notes)
                tally.checksum += note.pitch;

        for (const auto& voice : engine.voices)
        {
            if (! voice.active)
                continue;
            const bool held = std::any_of (engine.slots.begin(), engine.slots.end(),
                                           [&] (const auto& slot) { return slot.get() == voice.sample; });
            if (! held)
                ++tally.strayVoices;
            else
                tally.checksum += voice.sample->audio.getSample (0, (int) voice.position);
        }

        const auto slot = (size_t) blockIndex % RenderEngine::numSlots;
        if (const auto* sample = engine.slots[slot].get())
        {
            auto& voice = engine.voices[(size_t) blockIndex % RenderEngine::numVoices];
            voice = SampleVoice {};
            voice.active = true;
            voice.sample = sample;
            voice.position = blockIndex % sample->audio.getNumSamples();
            engine.voiceScanEnd = RenderEngine::numVoices;
        }
        return true;
    }
};

lft::CustomPattern hitsFor (int round)
{
    lft::CustomPattern pattern;
    pattern.pattern = round % 25;
    pattern.bars = 8;
    for (int i = 0; i < 16 + round % 17; ++i)
        pattern.hits.push_back ({ i * 0.5, 0.5, 1.0f, 0.0 });
    return pattern;
}

lft::ChopPattern chopsFor (int round)
{
    lft::ChopPattern pattern;
    pattern.seed = round;
    pattern.steps.resize (128);
    pattern.steps[(size_t) round % 128].action[0] = 2;
    return pattern;
}

lft::NotePattern notesFor (int round)
{
    lft::NotePattern pattern;
    for (int i = 0; i < 8; ++i)
        pattern.notes.push_back ({ i * 0.5, 0.5, (round + i) % 24 });
    return pattern;
}

lft::SampleData sampleFor (int round)
{
    lft::SampleData sample;
    sample.audio.setSize (1, 32 + round % 64);
    sample.audio.clear();
    sample.audio.setSample (0, 0, 0.5f);
    sample.name = "s" + juce::String (round);
    return sample;
}
} // namespace

// One thread swaps records in as fast as it can while another renders block after block.
// The render thread never allocates or frees (the guard), every record is released on the
// swapping thread (the watch), no voice outlives its sample, and in the ThreadSanitizer
// build no access of one thread races with the other's.
TEST (EngineHandOver, SwapsUnderLoadNeverReachTheRenderThread)
{
    auto owner = std::make_unique<EngineOwner>();
    owner->engine.prepare (48000, blockSize);

    const auto swappingThread = std::this_thread::get_id();
    std::atomic<int> foreignReleases { 0 };
    const auto watch = [&] {
        if (std::this_thread::get_id() != swappingThread)
            ++foreignReleases;
    };

    std::atomic<bool> done { false };
    std::atomic<int> rendered { 0 }, skipped { 0 };
    RenderTally tally;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        const EngineParams params;
        const auto lanes = std::make_unique<LaneCurves>();
        for (int block = 0; ! done.load(); ++block)
        {
            {
                AllocationGuard guard ("a rendered block");
                if (owner->renderBlock (buffer, params, *lanes, block, tally))
                    ++rendered;
                else
                    ++skipped;
            }
            // A host's audio thread waits for its next callback between blocks. Without that
            // pause the lock is free only for the few instructions between two blocks, and the
            // swapping thread, which yields while it waits, can starve for minutes.
            std::this_thread::sleep_for (std::chrono::microseconds (20));
        }
    });

    while (rendered.load() == 0)
        std::this_thread::yield();

    for (int round = 0; round < rounds; ++round)
    {
        owner->setHits (makeWatchedRecord (hitsFor (round), watch));
        owner->setChops (makeWatchedRecord (chopsFor (round), watch));
        owner->setNotes (makeWatchedRecord (notesFor (round), watch));
        owner->setSlotSample (round % RenderEngine::numSlots, makeWatchedRecord (sampleFor (round), watch));
    }

    const int renderedBeforeEnd = rendered.load();
    while (rendered.load() < renderedBeforeEnd + 2)
        std::this_thread::yield();
    done = true;
    audio.join();

    owner->setHits (nullptr);
    owner->setChops (nullptr);
    owner->setNotes (nullptr);
    for (int slot = 0; slot < RenderEngine::numSlots; ++slot)
        owner->setSlotSample (slot, nullptr);

    EXPECT_EQ (foreignReleases.load(), 0);
    EXPECT_EQ (tally.strayVoices, 0);
    EXPECT_GT (tally.checksum, 0.0);
    EXPECT_GE (rendered.load(), 2);
}

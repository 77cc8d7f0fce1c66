/*
 * Tests how the processor hands shared, immutable pattern and sample records to its engine.
 * setHits, setChops, setNotes and setSlotSample each store a shared pointer on the processor, pass
 * the same pointer to the engine and move version counters. Counters takes one reading of all the
 * counters, so a step's effect is the difference between two readings. Watched records call back
 * when they are released. This lets the tests check where releases happen, including while another
 * thread runs processBlock.
 */
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/WatchedRecord.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{
// engineHits reads the engine's plain hitVersion; the other fields come from atomics on the
// processor.
struct Counters
{
    int hits, chops, slots, state, lanes, engineHits;

    static Counters of (const LofterisAudioProcessor& p)
    {
        return { p.hitsVersion.load(), p.chopsVersion.load(), p.slotsVersion.load(), p.stateVersion.load(),
                 p.laneParamsVersion.load(), p.engine.hitVersion };
    }

    // A field-wise difference, so a step's expected movement can be written as small counts.
    Counters operator- (const Counters& o) const
    {
        return { hits - o.hits, chops - o.chops, slots - o.slots, state - o.state, lanes - o.lanes,
                 engineHits - o.engineHits };
    }

    bool operator== (const Counters&) const = default;
};

// gtest calls this overload to print Counters in failure messages.
void PrintTo (const Counters& c, std::ostream* os)
{
    *os << "hits " << c.hits << ", chops " << c.chops << ", slots " << c.slots << ", state " << c.state
        << ", lanes " << c.lanes << ", engine hits " << c.engineHits;
}
} // namespace

TEST (PatternHandOver, SettersPublishToProcessorAndEngineAndMoveTheirCounter)
{
    const auto p = std::make_unique<LofterisAudioProcessor>();
    const auto hits = std::make_shared<const lft::CustomPattern>();
    const auto chops = std::make_shared<const lft::ChopPattern>();
    const auto notes = std::make_shared<const lft::NotePattern>();

    struct Step
    {
        const char* what;
        std::function<void()> call;
        Counters moved;
    };
    // Each row gives how far one call moves each counter. setHits bumps hitsVersion even for the
    // same pointer, but moves the engine's hitVersion only when the pointer changes. setChops
    // bumps chopsVersion on every call. setNotes moves only the engine's hitVersion, and only for
    // a new pointer.
    const Step steps[] = {
        { "new hits", [&] { p->setHits (hits); }, { 1, 0, 0, 0, 0, 1 } },
        { "same hits", [&] { p->setHits (hits); }, { 1, 0, 0, 0, 0, 0 } },
        { "new chops", [&] { p->setChops (chops); }, { 0, 1, 0, 0, 0, 0 } },
        { "same chops", [&] { p->setChops (chops); }, { 0, 1, 0, 0, 0, 0 } },
        { "new notes", [&] { p->setNotes (notes); }, { 0, 0, 0, 0, 0, 1 } },
        { "same notes", [&] { p->setNotes (notes); }, { 0, 0, 0, 0, 0, 0 } },
        { "no hits", [&] { p->setHits (nullptr); }, { 1, 0, 0, 0, 0, 1 } },
        { "no chops", [&] { p->setChops (nullptr); }, { 0, 1, 0, 0, 0, 0 } },
    };

    for (const auto& step : steps)
    {
        const auto before = Counters::of (*p);
        step.call();
        EXPECT_EQ (Counters::of (*p) - before, step.moved) << step.what;
        // After each call the engine must hold exactly the pointers the processor holds.
        EXPECT_EQ (p->engine.customPattern, p->hits) << step.what;
        EXPECT_EQ (p->engine.chopPattern, p->chops) << step.what;
        EXPECT_EQ (p->engine.notePattern, p->notes) << step.what;
    }
    // The last two steps cleared hits and chops, while notes still holds the record set earlier.
    EXPECT_EQ (p->hits, nullptr);
    EXPECT_EQ (p->chops, nullptr);
    EXPECT_EQ (p->notes, notes);
}

TEST (PatternHandOver, ReplacedRecordIsReleasedBySetterAfterTheLock)
{
    const auto p = std::make_unique<LofterisAudioProcessor>();

    // Runs as each watched record is freed; a release counts as under the lock when tryEnter on
    // engineLock fails at that moment.
    int releases = 0, releasesUnderLock = 0;
    const auto onRelease = [&] {
        ++releases;
        if (p->engineLock.tryEnter())
            p->engineLock.exit();
        else
            ++releasesUnderLock;
    };

    p->setHits (makeWatchedRecord (lft::CustomPattern { 3, 8, { { 0.0, 1.0, 1.0f, 0.0 } } }, onRelease));
    p->setChops (makeWatchedRecord (lft::ChopPattern {}, onRelease));
    p->setNotes (makeWatchedRecord (lft::NotePattern {}, onRelease));
    EXPECT_EQ (releases, 0);

    // The editor drops its own copy first: the processor's and the engine's remain.
    auto editorCopy = p->hits;
    editorCopy.reset();
    EXPECT_EQ (releases, 0);

    // Replacing each record drops its last two references, the processor's and the engine's, so
    // all three records must be freed during these calls.
    p->setHits (nullptr);
    p->setChops (std::make_shared<const lft::ChopPattern>());
    p->setNotes (std::make_shared<const lft::NotePattern>());
    EXPECT_EQ (releases, 3);
    EXPECT_EQ (releasesUnderLock, 0);
}

// One thread swaps hits, chops, melodies and samples through the processor's setters while
// another runs the audio callback. The callback never allocates or frees, and every record
// is released on the swapping thread.
TEST (PatternHandOver, SwapsUnderLoadLeaveTheAudioCallbackAlone)
{
    constexpr int blockSize = 128;
    constexpr int rounds = 1500;
    const auto p = std::make_unique<LofterisAudioProcessor>();
    p->prepareToPlay (44100, blockSize);

    // The test body is the swapping thread; a release seen on any other thread counts as foreign.
    const auto swappingThread = std::this_thread::get_id();
    std::atomic<int> foreignReleases { 0 };
    const auto watch = [&] {
        if (std::this_thread::get_id() != swappingThread)
            ++foreignReleases;
    };

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    // Renders until done is set, with each processBlock inside an AllocationGuard.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        while (! done.load())
        {
            AllocationGuard guard ("processBlock");
            p->processBlock (buffer, midi);
            ++blocks;
        }
    });

    // Waits for the first block so the swaps overlap rendering from the start.
    while (blocks.load() == 0)
        std::this_thread::yield();

    // Each round swaps hits, chops and notes, and gives slot round % numSlots a new silent sample.
    for (int round = 0; round < rounds; ++round)
    {
        lft::CustomPattern hits { round % 25, 8, {} };
        for (int i = 0; i < 32; ++i)
            hits.hits.push_back ({ i * 1.0, 1.0, 1.0f, 0.0 });
        p->setHits (makeWatchedRecord (std::move (hits), watch));
        p->setChops (makeWatchedRecord (lft::ChopPattern { 8, 0, round, std::vector<lft::ChopStep> (128) }, watch));
        p->setNotes (makeWatchedRecord (lft::NotePattern { 1, { { 0.0, 1.0, round % 24 } } }, watch));

        lft::SampleData sample;
        sample.audio.setSize (2, 64);
        sample.audio.clear();
        p->setSlotSample (round % LofterisAudioProcessor::numSlots, makeWatchedRecord (std::move (sample), watch),
                          "file:/tmp/take" + juce::String (round) + ".wav");
    }

    // Two more blocks after the last swap let the engine take up the final records before the
    // audio thread stops.
    const int blocksBeforeEnd = blocks.load();
    while (blocks.load() < blocksBeforeEnd + 2)
        std::this_thread::yield();
    done = true;
    audio.join();

    // Each setter moved its counter once per round. slotsVersion starts at 1 for the sample loaded
    // at construction, hence rounds + 1.
    EXPECT_EQ (p->hitsVersion.load(), rounds);
    EXPECT_EQ (p->chopsVersion.load(), rounds);
    EXPECT_EQ (p->slotsVersion.load(), rounds + 1);
    // Slot 2 shows the engine ends up holding the processor's last record for that slot.
    EXPECT_EQ (p->engine.slots[2], p->slotSamples[2]);
    EXPECT_EQ (foreignReleases.load(), 0);
}

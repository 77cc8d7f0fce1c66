/*
 * Checks the test helper AllocationGuard. Inside its scope, an allocation or a release on the
 * guard's own thread must add exactly one nonfatal failure with the given message, while
 * allocations on another thread go uncounted.
 */
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Keeps the optimiser from dropping an allocation that nobody reads.
void* volatile escaped = nullptr;

// Creates a vector of 64 ints through make_unique, which allocates on the heap and releases again
// on return; the write through the volatile pointer keeps the work from being dropped.
void allocateSomething()
{
    auto block = std::make_unique<std::vector<int>> (64);
    escaped = block->data();
}
} // namespace

TEST (AllocationGuard, FailsTheTestWhenTheGuardedCodeAllocatesOrReleases)
{
    EXPECT_NONFATAL_FAILURE (
        {
            AllocationGuard guard ("the renderer");
            allocateSomething();
        },
        "the renderer allocated");

    // Allocated before the guard exists, so only the release falls inside its scope.
    auto held = std::make_unique<int> (1);
    EXPECT_NONFATAL_FAILURE (
        {
            AllocationGuard guard ("the renderer");
            held.reset();
        },
        "released 1 times");
}

TEST (AllocationGuard, WatchesOnlyTheThreadItLivesOn)
{
    std::atomic<bool> guarded { false }, allocated { false };
    // The other thread allocates only once the guard exists, and the guard stays alive until that
    // allocation is done.
    std::thread other ([&] {
        while (! guarded)
            std::this_thread::yield();
        allocateSomething();
        allocated = true;
    });
    {
        AllocationGuard guard ("this thread");
        guarded = true;
        while (! allocated)
            std::this_thread::yield();
        EXPECT_EQ (guard.allocations(), 0u);
    }
    other.join();
}

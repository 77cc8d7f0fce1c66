#pragma once

#include <cstddef>

// Turns "this code never allocates" into a failing test.
//
// The test executables replace the global operator new and delete. While a guard lives on a
// thread, every allocation and every release that thread makes through them is counted; when
// the guard ends it reports any as a test failure (allocation itself never fails or throws
// because of a guard). Guards nest; other threads are not watched. Memory taken with malloc
// directly (juce::HeapBlock) is not seen.
class AllocationGuard
{
public:
    explicit AllocationGuard (const char* watchedCode = "guarded code") noexcept;
    ~AllocationGuard();

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

    // Counted on this thread since the guard began.
    size_t allocations() const noexcept;
    size_t releases() const noexcept;

private:
    const char* watched;
    size_t allocationsAtStart, bytesAtStart, releasesAtStart;
};

/*
 * Replaces every global operator new and delete so that allocations and releases on a thread are
 * counted while at least one AllocationGuard lives on it. All new forms go through allocate or
 * allocateAligned, and all delete forms go through release; each checks the thread-local
 * guardDepth. A guard records the running totals when it is built and reports the difference when
 * it is destroyed. Because the totals only grow, nested guards each see everything their own
 * lifetime covers, including what an inner guard saw.
 */
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
// Plain thread-local integers: no constructor runs on first use inside operator new.
thread_local int guardDepth = 0;
// These are running totals for this thread. They grow only while guardDepth is above zero and are
// never reset, so guards read them as differences.
thread_local size_t allocationCount = 0;
thread_local size_t allocationBytes = 0;
thread_local size_t releaseCount = 0;

void noteAllocation (size_t size) noexcept
{
    if (guardDepth > 0)
    {
        ++allocationCount;
        allocationBytes += size;
    }
}

void noteRelease (void* pointer) noexcept
{
    // Deleting a null pointer does nothing in C++, so it is not counted as a release.
    if (pointer != nullptr && guardDepth > 0)
        ++releaseCount;
}

void* allocate (size_t size) noexcept
{
    noteAllocation (size);
    // The allocation is counted before malloc runs, so a failed request still shows up. A
    // zero-size request asks for one byte so that new gets a real pointer.
    return std::malloc (size == 0 ? 1 : size);
}

void* allocateAligned (size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation (size);
    const auto align = (size_t) alignment;
    // aligned_alloc wants a size that is a whole multiple of the alignment. At alignment 16, 10
    // bytes rounds to 16, 40 rounds to 48, and 0 becomes one unit of 16.
    const size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
    return std::aligned_alloc (align, rounded);
}

void* orThrow (void* pointer)
{
    // Only the throwing forms of new pass through here, so plain new reports failure with
    // std::bad_alloc. The nothrow forms return the null pointer instead.
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}

void release (void* pointer) noexcept
{
    noteRelease (pointer);
    std::free (pointer);
}
} // namespace

AllocationGuard::AllocationGuard (const char* watchedCode) noexcept
    : watched (watchedCode),
      allocationsAtStart (allocationCount),
      bytesAtStart (allocationBytes),
      releasesAtStart (releaseCount)
{
    ++guardDepth;
}

AllocationGuard::~AllocationGuard()
{
    // The counts are read before the depth drops, so they cover exactly this guard's lifetime.
    const size_t allocated = allocations(), bytes = allocationBytes - bytesAtStart, released = releases();
    // The depth drops before the report, so the failure message's own allocations are not counted
    // while no enclosing guard remains; an enclosing guard still counts them.
    --guardDepth;

    if (allocated > 0 || released > 0)
        ADD_FAILURE() << watched << " allocated " << allocated << " times (" << bytes << " bytes) and released "
                      << released << " times on a thread that must not";
}

// This is a difference of running totals, so it includes anything a nested guard saw as well.
size_t AllocationGuard::allocations() const noexcept { return allocationCount - allocationsAtStart; }
size_t AllocationGuard::releases() const noexcept { return releaseCount - releasesAtStart; }

//==============================================================================
// The replacements, for every test executable that compiles this file.

void* operator new (std::size_t size) { return orThrow (allocate (size)); }
void* operator new[] (std::size_t size) { return orThrow (allocate (size)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

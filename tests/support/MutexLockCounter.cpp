/*
 * Defines pthread_mutex_lock for the whole process and forwards every call to the next definition
 * found through dlsym. A call is counted only on threads where a MutexLockCounter is alive. A
 * counter records the thread's running count when built and restores the previous watching flag
 * when destroyed, so counters nest.
 */
#include "tests/support/MutexLockCounter.h"

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
using MutexLockFunction = int (*) (pthread_mutex_t*);

// Plain thread-locals and an atomic: nothing here may take a lock or allocate on first use.
thread_local bool watchingThisThread = false;
thread_local size_t locksOnThisThread = 0;
std::atomic<MutexLockFunction> libraryMutexLock { nullptr };

MutexLockFunction nextMutexLock() noexcept
{
    auto next = libraryMutexLock.load (std::memory_order_acquire);
    if (next == nullptr)
    {
        // RTLD_NEXT skips this definition and finds the C library's. It is looked up on first use
        // and kept in the atomic.
        next = reinterpret_cast<MutexLockFunction> (::dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        libraryMutexLock.store (next, std::memory_order_release);
    }
    return next;
}
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (watchingThisThread)
        ++locksOnThisThread;
    return nextMutexLock() (mutex);
}

MutexLockCounter::MutexLockCounter() noexcept
    : atStart (locksOnThisThread), wasWatching (watchingThisThread)
{
    watchingThisThread = true;
}

MutexLockCounter::~MutexLockCounter()
{
    // Restoring the flag rather than clearing it keeps an enclosing counter watching.
    watchingThisThread = wasWatching;
}

size_t MutexLockCounter::locks() const noexcept
{
    return locksOnThisThread - atStart;
}

#pragma once

#include <cstddef>

// Counts the mutex locks one thread takes. The unit test executable defines pthread_mutex_lock
// itself and passes every call on to the C library's, so every lock taken through it (the
// framework's critical sections, std::mutex, condition waits) is seen. While a counter lives on
// a thread, that thread's calls are counted; other threads are not watched.
class MutexLockCounter
{
public:
    MutexLockCounter() noexcept;
    ~MutexLockCounter();

    MutexLockCounter (const MutexLockCounter&) = delete;
    MutexLockCounter& operator= (const MutexLockCounter&) = delete;

    // Locks taken on this thread since the counter began.
    size_t locks() const noexcept;

private:
    size_t atStart;
    bool wasWatching;
};

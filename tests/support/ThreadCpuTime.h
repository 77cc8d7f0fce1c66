#pragma once

#include <ctime>

// The processor time the calling thread has spent (user and system), for bounds on what a piece
// of work costs: unlike the time on the clock, it does not grow while the thread waits for a
// core that other processes hold, so a bound on it holds on a busy machine too.
class ThreadCpuStopwatch
{
public:
    ThreadCpuStopwatch() noexcept : start (nowMs()) {}

    // Processor time of the calling thread since construction, in milliseconds.
    double elapsedMs() const noexcept { return nowMs() - start; }

private:
    static double nowMs() noexcept
    {
        timespec t {};
        ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1.0e3 + (double) t.tv_nsec * 1.0e-6;
    }

    double start;
};

// The member timer: it calls its function on the message thread until stopped or destroyed.
#include "editor/TimedCallback.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

TEST (TimedCallback, RunsUntilStoppedAndNeverAfterItIsGone)
{
    int calls = 0;
    ui::TimedCallback timer ([&calls] { ++calls; });
    EXPECT_FALSE (timer.isTimerRunning());
    timer.startTimer (10);
    EXPECT_EQ (timer.getTimerInterval(), 10);
    testpump::pump (120);
    EXPECT_GE (calls, 3);
    timer.stopTimer();
    const int stopped = calls;
    testpump::pump (60);
    EXPECT_EQ (calls, stopped);

    auto owned = std::make_unique<ui::TimedCallback> ([&calls] { calls += 1000; });
    owned->startTimer (5);
    owned.reset();
    testpump::pump (60);
    EXPECT_EQ (calls, stopped);
}

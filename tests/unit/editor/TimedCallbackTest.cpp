// The member timer: it calls its function on the message thread until stopped or destroyed.
#include "editor/TimedCallback.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Runs the message loop until a timer of `intervalMs` has ticked three times: a timer of that
// interval or a shorter one that still ran would have ticked by then too.
bool threeTicksOf (int intervalMs)
{
    int ticks = 0;
    ui::TimedCallback reference ([&ticks] { ++ticks; });
    reference.startTimer (intervalMs);
    return testpump::pumpUntil ([&] { return ticks >= 3; });
}
} // namespace

TEST (TimedCallback, RunsUntilStoppedAndNeverAfterItIsGone)
{
    int calls = 0;
    ui::TimedCallback timer ([&calls] { ++calls; });
    EXPECT_FALSE (timer.isTimerRunning());
    timer.startTimer (10);
    EXPECT_EQ (timer.getTimerInterval(), 10);
    ASSERT_TRUE (testpump::pumpUntil ([&] { return calls >= 3; })) << "the timer never ran";
    timer.stopTimer();
    const int stopped = calls;
    ASSERT_TRUE (threeTicksOf (10));
    EXPECT_EQ (calls, stopped);

    auto owned = std::make_unique<ui::TimedCallback> ([&calls] { calls += 1000; });
    owned->startTimer (5);
    owned.reset();
    ASSERT_TRUE (threeTicksOf (10));
    EXPECT_EQ (calls, stopped);
}

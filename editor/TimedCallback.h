#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace ui
{
// A message-thread timer that calls a function: an owner keeps one as a member instead of
// deriving from juce::Timer, so one component can run several. The destructor stops it, so the
// callback never runs on a half-destroyed owner. (JUCE 8 has this as juce::TimedCallback.)
class TimedCallback final : private juce::Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback (std::function<void()> callbackIn) : callback (std::move (callbackIn)) {}
    ~TimedCallback() noexcept override { stopTimer(); }

    using juce::Timer::getTimerInterval;
    using juce::Timer::isTimerRunning;
    using juce::Timer::startTimer;
    using juce::Timer::startTimerHz;
    using juce::Timer::stopTimer;

    std::function<void()> callback;

private:
    void timerCallback() override
    {
        if (callback != nullptr)
            callback();
    }
};
} // namespace ui

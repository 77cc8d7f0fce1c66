#pragma once

#include <juce_core/juce_core.h>

namespace hostkit
{
// A deadline for waiting on the message loop, the module or the X server that only a real fault
// reaches: a busy machine may take seconds to deliver, paint or tick.
constexpr int patientMs = 10000;

// Runs `step` (a turn of a message loop) until `done` holds or `timeoutMs` passes; true when it
// held.
template <typename Condition, typename Step>
bool pollUntil (Condition done, Step step, int timeoutMs = patientMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return done();
        step();
    }
    return true;
}
} // namespace hostkit

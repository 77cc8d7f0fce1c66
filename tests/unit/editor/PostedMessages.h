#pragma once

#include "MessagePump.h"

#include <memory>

namespace testqueue
{
// Runs the message loop until every message posted so far (asynchronous calls, deferred
// deletions, modal callbacks, async updates) has been delivered: the queue is first in, first
// out, so a message posted now arrives after them all. False when it never arrives.
inline bool deliverPosted()
{
    const auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return testpump::pumpUntil ([&] { return *delivered; });
}
} // namespace testqueue

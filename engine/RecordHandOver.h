#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>

// Publishes a new immutable record to its owner and to the engine.
//
// Message thread only. Under `lock` (the lock the audio thread only tries), the owner's
// pointer takes the new record and `feedEngine` hands a copy to the engine, which lets go
// of the old one. The old record comes back to the caller, so that the last reference is
// dropped on the message thread after the lock is given back: nothing is allocated or
// freed while the lock is held, and the audio thread never frees a record.
template <typename Record, typename FeedEngine>
[[nodiscard]] std::shared_ptr<const Record> handOverRecord (juce::SpinLock& lock,
                                                            std::shared_ptr<const Record>& owned,
                                                            std::shared_ptr<const Record> next,
                                                            FeedEngine&& feedEngine)
{
    std::shared_ptr<const Record> previous;
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        previous = owned;
        owned = next;
        feedEngine (std::move (next));
    }
    return previous;
}

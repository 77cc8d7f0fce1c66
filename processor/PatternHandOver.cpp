#include "engine/RecordHandOver.h"
#include "processor/LofterisAudioProcessor.h"

// Each setter publishes a finished record; the record it replaces is released at the end
// of the setter, on the message thread, after engineLock has been given back.

void LofterisAudioProcessor::setHits (std::shared_ptr<const lft::CustomPattern> pattern)
{
    // Sized before the lock, swapped in under it, and the list it replaces freed after it.
    auto swungRoom = engine.makeHitListRoom (pattern.get());
    const auto previous = handOverRecord (engineLock, hits, std::move (pattern), [this, &swungRoom] (auto record) {
        engine.setHits (std::move (record), swungRoom);
    });
    ++hitsVersion;
}

void LofterisAudioProcessor::setChops (std::shared_ptr<const lft::ChopPattern> pattern)
{
    const auto previous = handOverRecord (engineLock, chops, std::move (pattern),
                                          [this] (auto record) { engine.setChops (std::move (record)); });
    ++chopsVersion;
}

void LofterisAudioProcessor::setNotes (std::shared_ptr<const lft::NotePattern> pattern)
{
    const auto previous = handOverRecord (engineLock, notes, std::move (pattern),
                                          [this] (auto record) { engine.setNotes (std::move (record)); });
}

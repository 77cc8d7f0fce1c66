#include "engine/RenderEngine.h"

#include <cmath>

void RenderEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    maxBlock = maximumBlockSize;
}

void RenderEngine::setNotes (std::shared_ptr<const lft::NotePattern> pattern)
{
    notes = std::move (pattern);
}

void RenderEngine::setSlotSample (int slot, std::shared_ptr<const lft::SampleData> sample)
{
    if (slot >= 0 && slot < numSlots)
        slots[(size_t) slot] = std::move (sample);
}

int RenderEngine::lookAheadSamples (double rate) noexcept
{
    constexpr double lookAheadSeconds = 0.0015;
    return std::max (1, (int) std::lround (lookAheadSeconds * rate));
}

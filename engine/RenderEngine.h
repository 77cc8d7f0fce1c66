#pragma once

#include "engine/PatternRecords.h"
#include "engine/SampleData.h"

#include <array>
#include <memory>

// Renders one build. Setters run on the message thread under the processor's engine lock.
class RenderEngine
{
public:
    static constexpr int numSlots = 5;

    void prepare (double sampleRate, int maximumBlockSize);

    void setNotes (std::shared_ptr<const lft::NotePattern> pattern);
    void setSlotSample (int slot, std::shared_ptr<const lft::SampleData> sample);

    // The limiter's look-ahead, which the processor reports as its latency.
    static int lookAheadSamples (double sampleRate) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;
    int maxBlock = 512;
    std::shared_ptr<const lft::NotePattern> notes;
    std::array<std::shared_ptr<const lft::SampleData>, numSlots> slots;
};

// A block of a smoother's values against the smoother stepped sample by sample: the same values,
// the same state after the block, for ramps that end inside, at the end of and past a block.

#include "engine/BlockMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

TEST (SmoothedFill, GivesTheValuesAndStateOfStepByStep)
{
    struct RampCase { const char* name; int rampSteps; int blockSize; float from, to; };
    const RampCase cases[] = {
        { "ramp ends inside the first block", 5, 32, 0.25f, 0.9f },
        { "ramp ends on a block's last sample", 64, 32, 1.0f, 0.0f },
        { "ramp over many odd blocks", 1440, 7, 0.3f, 0.31f },
        { "settled smoother", 0, 32, 0.5f, 0.5f },
        { "single samples", 20, 1, -1.0f, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::SmoothedValue<float> filled { c.from }, stepped { c.from };
        for (auto* s : { &filled, &stepped })
        {
            s->reset (c.rampSteps);
            s->setTargetValue (c.to);
        }
        float values[32];
        for (int block = 0; block < 3 + c.rampSteps / c.blockSize; ++block)
        {
            blockmath::fillSmoothed (filled, values, c.blockSize);
            for (int i = 0; i < c.blockSize; ++i)
                ASSERT_EQ (values[i], stepped.getNextValue()) << block << ", " << i;
            ASSERT_EQ (filled.getCurrentValue(), stepped.getCurrentValue());
            ASSERT_EQ (filled.isSmoothing(), stepped.isSmoothing());
        }
        // A new target after the block starts from the same place in both.
        filled.setTargetValue (c.from);
        stepped.setTargetValue (c.from);
        blockmath::fillSmoothed (filled, values, c.blockSize);
        for (int i = 0; i < c.blockSize; ++i)
            ASSERT_EQ (values[i], stepped.getNextValue()) << "after a new target, " << i;
    }
}

// The reverb tank gives the same samples whatever the size of the blocks it is handed: a block
// of whole eight-step groups (the combs' steps and the moves of their lanes in one pass) against
// the same signal in blocks of 1, 3 and 5 samples (the steps, then the moves), through changing
// settings, freeze and lines that wrap inside a block.

#include "engine/ReverbTank.h"

#include "../StageSignals.h"

#include <gtest/gtest.h>

#include <vector>

TEST (ReverbChunkForms, WholeGroupsGiveTheSamplesOfSmallBlocks)
{
    struct SizeCase { const char* name; int groupedSize; int smallSize; double rate; };
    const SizeCase cases[] = {
        { "32 against 1 at 48 kHz", 32, 1, 48000.0 },
        { "24 against 5 at 44.1 kHz", 24, 5, 44100.0 },
        { "16 against 3 at 96 kHz", 16, 3, 96000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const size_t length = (size_t) (0.8 * c.rate);
        const auto left = stagetest::lcgNoise (length, 0.5f, 11u);
        const auto right = stagetest::lcgNoise (length, 0.5f, 13u);

        ReverbTank grouped, small;
        grouped.setSampleRate (c.rate);
        small.setSampleRate (c.rate);

        auto groupedLeft = left, groupedRight = right, smallLeft = left, smallRight = right;
        // New settings at whole multiples of both block sizes, so both runs take them at the same sample.
        const size_t period = (size_t) (c.groupedSize * c.smallSize * 50);
        const auto settingsAt = [period] (size_t i)
        {
            const int step = (int) (i / period);
            ReverbTank::Parameters p;
            p.roomSize = 0.2f + 0.1f * (float) (step % 8);
            p.damping = 0.1f + 0.2f * (float) (step % 4);
            p.wetLevel = 0.33f;
            p.dryLevel = 0.4f;
            p.width = step % 2 == 0 ? 1.0f : 0.6f;
            p.freezeMode = step == 5 ? 1.0f : 0.0f;
            return p;
        };
        const auto run = [&] (ReverbTank& tank, std::vector<float>& l, std::vector<float>& r, int blockSize)
        {
            for (size_t at = 0; at < length; at += (size_t) blockSize)
            {
                const int n = (int) std::min ((size_t) blockSize, length - at);
                tank.setParameters (settingsAt (at));
                tank.processStereo (l.data() + at, r.data() + at, n);
            }
        };
        run (grouped, groupedLeft, groupedRight, c.groupedSize);
        run (small, smallLeft, smallRight, c.smallSize);

        for (size_t i = 0; i < length; ++i)
        {
            ASSERT_EQ (groupedLeft[i], smallLeft[i]) << i;
            ASSERT_EQ (groupedRight[i], smallRight[i]) << i;
        }
    }
}

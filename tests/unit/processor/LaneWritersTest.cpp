/*
 * Checks that three editing calls that write a processor's lanes directly (randomizeChops,
 * loadLine and applyLockedSections) show up in engineLanes after the next processBlock. Each case
 * runs one block, applies its edit, runs a second block, then compares every value of the edited
 * lane between the engine copy and the atomic lanes.
 */
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The editing operations that write lane values directly must tell the audio callback, which
// otherwise copies a lane only when its turn comes round.
TEST (LaneWriters, EditsThatWriteLanesReachTheEngineAtTheNextBlock)
{
    constexpr int blockSize = 64;
    const auto p = std::make_unique<LofterisAudioProcessor>();
    p->prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto block = [&] {
        buffer.clear();
        // Each block runs inside an AllocationGuard labelled processBlock.
        AllocationGuard guard ("processBlock");
        p->processBlock (buffer, midi);
    };

    // The line file is written to a scratch folder under the home directory, which is deleted at
    // the end.
    const auto scratch = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("lane-writers");
    scratch.createDirectory();
    const auto line = scratch.getChildFile ("line.xml");
    line.replaceWithText ("<L values=\"0.1,0.3,0.6,0.2\"/>");

    struct Case { const char* what; int lane; std::function<void()> edit; };
    const Case cases[] = {
        { "random chops fill the Chop lane", 12, [&] { p->randomizeChops (4); } },
        { "a loaded line", 6, [&] { ASSERT_TRUE (p->loadLine (6, line)); } },
        { "the hit-rate lane of a lock restore", 13, [&] {
              auto before = p->stateXml (false);
              // 1023 values with trailing commas plus one more give 1024 entries of 0.420; the
              // final check reads 0.42 back from engine lane 13.
              before->setAttribute ("lane_hitRate", juce::String::repeatedString ("0.420,", 1023) + "0.420");
              // Locking group 1 makes the restore apply the pattern group, which carries
              // lane_hitRate.
              p->locks[1] = true;
              p->applyLockedSections (*before);
          } },
    };

    for (const auto& c : cases)
    {
        // The first block settles any pending copy, so a change seen after the second block can
        // only come from the edit.
        block();
        c.edit();
        block();
        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
            ASSERT_EQ (p->engineLanes.values[c.lane][i], p->lanes[c.lane][i].load()) << c.what << ", value " << i;
    }
    EXPECT_EQ (p->engineLanes.values[13][5], 0.42f);
    scratch.deleteRecursively();
}

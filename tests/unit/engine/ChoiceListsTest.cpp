/*
 * Checks the shared choice lists: key lookups clamp out-of-range indices, each name list has a
 * fixed size and lines up with its value table, every call builds a new list, and a normalised
 * rate value maps to the nearest synced rate.
 */
#include "engine/ChoiceLists.h"

#include <gtest/gtest.h>

TEST (ChoiceLists, KeysClampTheirIndex)
{
    // Negative indices give the first key and indices past the end give the last; 12 is still
    // inside the lane keys, while 9 is past the bomber keys and clamps to their last.
    EXPECT_EQ (choices::laneKey (-3), "build");
    EXPECT_EQ (choices::laneKey (40), "bomber");
    EXPECT_EQ (choices::laneKey (5), "delay");
    EXPECT_EQ (choices::laneKey (12), "glitch");
    EXPECT_EQ (choices::bomberKey (9), "glitch");
    EXPECT_EQ (choices::bomberKey (-1), "pitch");
    EXPECT_EQ (choices::bomberKey (4), "delay");
}

TEST (ChoiceLists, ListsHaveTheirFixedSizesAndMeaningTables)
{
    using namespace choices;
    // Each pair holds a list and its expected entry count; on failure the message prints the
    // list's first entry to show which list it was.
    const std::pair<juce::StringArray, int> lists[] = {
        { hitPatternNames(), 25 }, { lengthNames(), 6 }, { gridOffsetNames(), 23 }, { lineSourceNames(), 2 },
        { dropGapNames(), 6 }, { slotModeNames(), 3 }, { lfoShapeNames(), 9 }, { lfoTargetNames(), 3 },
        { tapeStopNames(), 5 }, { endFillNames(), 7 }, { chopRowNames(), 5 }, { reverbTypeNames(), 7 },
        { echoTypeNames(), 5 }, { echoTimeNames(), 8 }, { sidechainLengthNames(), 8 }, { bandNames(), 3 },
        { buildRunsNames(), 3 }, { triggerModeNames(), 3 }, { widthTypeNames(), 4 }, { swingGridNames(), 2 },
        { sequencerModeNames(), 2 }, { modTargetNames(), 13 }, { bomberTargetNames(), 8 }, { laneNames(), 15 },
        { syncedRateNames(), 10 },
    };
    for (const auto& [list, size] : lists)
        EXPECT_EQ (list.size(), size) << list[0];

    // Each value table needs one entry per name so that an index chosen from the list is valid in
    // the table; index 11 of the grid offsets is the zero offset.
    EXPECT_EQ (std::size (lengthBars), (size_t) lengthNames().size());
    EXPECT_EQ (std::size (gridOffsetBeats), (size_t) gridOffsetNames().size());
    EXPECT_EQ (gridOffsetNames()[11], "On grid");
    EXPECT_EQ (gridOffsetBeats[11], 0.0);
    EXPECT_EQ (std::size (choices::echoTimeBeats), (size_t) echoTimeNames().size());
    EXPECT_EQ (echoTimeNames()[6], "1/8 triplet");
    EXPECT_EQ (sidechainLengthNames()[7], "1/4T");
    EXPECT_EQ (hitPatternNames()[ratePatternIndex], "Rate Pattern (LFO)");
}

TEST (ChoiceLists, EachCallReturnsAFreshList)
{
    // The returned list is a copy, so editing it must leave what later calls return unchanged.
    auto first = choices::laneNames();
    first.set (0, "changed");
    EXPECT_EQ (choices::laneNames()[0], "Dry/Wet");
}

TEST (ChoiceLists, RateValuesPickTheNearestSyncedRateWithTiesToEven)
{
    // Each case pairs a value with its expected rate name: values below 0 or above 1 clamp to the
    // two ends, and 0.5 falls exactly between two rates, so it tests the tie rule.
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "1 bar" }, { 1.0f / 3.0f, "1/8" }, { 5.0f / 9.0f, "1/16" }, { 0.5f, "1/8T" }, { 1.0f, "1/64" },
        { -2.0f, "1 bar" }, { 7.0f, "1/64" },
    };
    const auto names = choices::syncedRateNames();
    for (const auto& [value, name] : cases)
        EXPECT_EQ (names[choices::syncedRateIndex (value)], name) << value;
}

/*
 * Checks the factory entry list against the preset table: 138 entries in table order, each entry's
 * source equal to its position, and a fixed count of entries per category, taken in the order
 * categories first appear. The processor's own list holds these entries one place later, at
 * positions 1 to 138.
 */
#include "content/FactoryPresetEntries.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

TEST (FactoryPresetEntries, HoldEveryFactoryPresetInTableOrder)
{
    const auto entries = factoryPresetEntries();
    ASSERT_EQ (entries.size(), 138u);
    EXPECT_EQ (entries.front().name, "Classic Snare Roll");
    EXPECT_EQ (entries.front().category, "Snare Rolls");
    EXPECT_EQ (entries.back().name, "Wide Plate");
    EXPECT_EQ (entries.back().category, "Classic");
    EXPECT_EQ (entries[118].name, "Rate Pattern Speed-Up");
    EXPECT_EQ (entries[118].category, "Rhythmic Sequencer");

    juce::StringArray categories;
    std::vector<int> counts;
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        EXPECT_EQ (entries[(size_t) i].source, i);
        const int index = categories.indexOf (entries[(size_t) i].category);
        if (index < 0)
        {
            categories.add (entries[(size_t) i].category);
            counts.push_back (1);
        }
        else
        {
            ++counts[(size_t) index];
        }
    }
    EXPECT_EQ (counts, (std::vector<int> { 7, 6, 5, 6, 16, 9, 9, 6, 5, 9, 9, 4, 4, 4, 4, 11, 6, 18 }));

    LofterisAudioProcessor p;
    EXPECT_EQ (p.presets[1].name, "Classic Snare Roll");
    EXPECT_EQ (p.presets[138].name, "Wide Plate");
}

/*
 * Tests how a processor manages its five sample slots: adding, filling, removing and clearing
 * them. It checks how slotCount, currentSlot and slotsVersion follow each change, and that slot
 * numbers outside the range change nothing. removeSlot must shift every later slot's sample,
 * reference and parameters down and tell the host through the listener. The last tests cover
 * setSlotLoop, which builds a single long hit, and setHitEvents, which drops or clips events
 * outside the pattern.
 */
#include "../engine/AudioFileFixtures.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using namespace fixtures;

namespace
{
constexpr int slots = LofterisAudioProcessor::numSlots;

// Finds a slot's parameter by the id slotParamId builds from the slot number and name.
juce::RangedAudioParameter& slotParam (LofterisAudioProcessor& p, int slot, const char* name)
{
    auto* param = p.parameters.getParameter (slotParamId (slot, name));
    EXPECT_NE (param, nullptr) << slotParamId (slot, name);
    return *param;
}

// Fills slots 0..count-1 with distinct samples and references.
void fillSlots (LofterisAudioProcessor& p, int count)
{
    // In-memory samples with made-up paths, so no file is read. Slots 0 to count-1 become filled
    // and slotCount becomes count.
    for (int s = 0; s < count; ++s)
        p.setSlotSample (s, memorySample ("s" + juce::String (s)), "file:/samples/" + juce::String (s) + ".wav");
}

// Records each parameter index the processor reports as changed, so the test can tell whether the
// host was told.
struct ParameterChanges : juce::AudioProcessorListener
{
    std::set<int> indices;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indices.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

// addSlot returns the new slot's index and selects it. When all slots are in use it returns -1 and
// leaves the count, the selection and the version unchanged.
TEST (SampleSlots, AddSlotOpensTheNextSlotUntilFiveAreInUse)
{
    LofterisAudioProcessor p;
    for (int expected = 1; expected < slots; ++expected)
    {
        const int version = p.slotsVersion.load();
        EXPECT_EQ (p.addSlot(), expected);
        EXPECT_EQ (p.currentSlot, expected);
        EXPECT_EQ (p.slotCount, expected + 1);
        EXPECT_EQ (p.slotsVersion.load(), version + 1);
    }

    p.currentSlot = 2;
    const int version = p.slotsVersion.load();
    EXPECT_EQ (p.addSlot(), -1);
    EXPECT_EQ (p.slotCount, slots);
    EXPECT_EQ (p.currentSlot, 2);
    EXPECT_EQ (p.slotsVersion.load(), version);
}

// slotCount follows the highest slot ever set: setting slot 3 opens four slots, and setting slot 1
// or emptying slot 3 keeps four.
TEST (SampleSlots, SettingASampleRaisesTheSlotCountButEmptyingOneNeverLowersIt)
{
    LofterisAudioProcessor p;
    p.setSlotSample (3, memorySample ("x"), "file:/x.wav");
    EXPECT_EQ (p.slotCount, 4);
    p.setSlotSample (1, memorySample ("y"), "file:/y.wav");
    EXPECT_EQ (p.slotCount, 4);
    p.setSlotSample (3, nullptr, {});
    EXPECT_EQ (p.slotCount, 4);
    EXPECT_EQ (p.slotSamples[3], nullptr);
    EXPECT_TRUE (p.slotRefs[3].isEmpty());
}

TEST (SampleSlots, RemoveSlotMovesEveryLaterSlotAndItsParametersDown)
{
    LofterisAudioProcessor p;
    fillSlots (p, 4);
    p.currentSlot = 3;

    // Distinct values per slot; what each parameter holds after snapping to its range is the
    // value the slot below must take over.
    for (int s = 0; s < slots; ++s)
        for (int k = 0; k < paramsPerSlot; ++k)
            slotParam (p, s, slotParamNames[k]).setValueNotifyingHost ((float) ((s * 3 + k) % 7 + 1) / 8.0f);

    // Read back with getValue after setting, so the comparison uses the snapped values.
    float before[slots][paramsPerSlot];
    std::shared_ptr<const lft::SampleData> samplesBefore[slots];
    juce::String refsBefore[slots];
    for (int s = 0; s < slots; ++s)
    {
        samplesBefore[s] = p.slotSamples[(size_t) s];
        refsBefore[s] = p.slotRefs[s];
        for (int k = 0; k < paramsPerSlot; ++k)
            before[s][k] = slotParam (p, s, slotParamNames[k]).getValue();
    }

    ParameterChanges changes;
    p.addListener (&changes);
    // The listener is attached only for the removal, so only changes made by removeSlot are
    // counted.
    p.removeSlot (1);
    p.removeListener (&changes);

    for (int s = 0; s < slots; ++s)
    {
        const int source = s < 1 ? s : s + 1;  // slot 0 stays, slots 1..3 take the next one
        for (int k = 0; k < paramsPerSlot; ++k)
        {
            auto& param = slotParam (p, s, slotParamNames[k]);
            // The top slot has nothing above it to take over, so its parameters return to their
            // defaults and its sample and reference are empty.
            const float expected = source < slots ? before[source][k] : param.getDefaultValue();
            EXPECT_FLOAT_EQ (param.getValue(), expected) << slotParamId (s, slotParamNames[k]);
            if (s >= 1)
            {
                EXPECT_TRUE (changes.indices.count (param.getParameterIndex()))
                    << slotParamId (s, slotParamNames[k]) << " changed without telling the host";
            }
        }
        EXPECT_EQ (p.slotSamples[(size_t) s], source < slots ? samplesBefore[source] : nullptr) << s;
        EXPECT_EQ (p.slotRefs[s], source < slots ? refsBefore[source] : juce::String()) << s;
    }
    EXPECT_EQ (p.slotCount, 3);
    // The selected slot 3 moves down with its content to 2.
    EXPECT_EQ (p.currentSlot, 2);
}

// Removing the only slot leaves one empty slot selected, never zero slots.
TEST (SampleSlots, RemoveSlotKeepsAtLeastOneSlot)
{
    LofterisAudioProcessor p;
    p.removeSlot (0);
    EXPECT_EQ (p.slotCount, 1);
    EXPECT_EQ (p.currentSlot, 0);
    EXPECT_EQ (p.slotSamples[0], nullptr);
    EXPECT_TRUE (p.slotRefs[0].isEmpty());
}

TEST (SampleSlots, ClearSlotShrinksToTheHighestSlotThatHoldsASample)
{
    struct Case
    {
        const char* name;
        // filled is how many slots get samples and count is how many are open before current is
        // selected and cleared is cleared.
        int filled, count, current, cleared;
        int expectedCount, expectedCurrent;
    };
    // For example, in the first case slots 0 to 2 are filled and 5 are open. Clearing slot 4
    // shrinks the count to 3, and the selection 4 is pulled down to slot 2. Clearing slot 0 below
    // other filled slots keeps the count, and the count never drops below 1.
    const Case cases[] = {
        { "gap below the cleared slot", 3, 5, 4, 4, 3, 2 },
        { "highest filled slot", 3, 3, 1, 2, 2, 1 },
        { "a slot below others", 3, 3, 2, 0, 3, 2 },
        { "the only sample", 1, 1, 0, 0, 1, 0 },
    };

    for (const auto& c : cases)
    {
        LofterisAudioProcessor p;
        fillSlots (p, c.filled);
        while (p.slotCount < c.count)
            p.addSlot();
        p.currentSlot = c.current;

        const int version = p.slotsVersion.load();
        p.clearSlot (c.cleared);

        EXPECT_EQ (p.slotSamples[(size_t) c.cleared], nullptr) << c.name;
        EXPECT_TRUE (p.slotRefs[c.cleared].isEmpty()) << c.name;
        EXPECT_EQ (p.slotCount, c.expectedCount) << c.name;
        EXPECT_EQ (p.currentSlot, c.expectedCurrent) << c.name;
        // Only an increase is required, not a particular step.
        EXPECT_GT (p.slotsVersion.load(), version) << c.name;
    }
}

TEST (SampleSlots, SlotNumbersOutsideZeroToFourAreRefused)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeWav (scratch["hit.wav"], 48000.0, 1, 0.2, tone ({ 0.5f })));

    LofterisAudioProcessor p;
    fillSlots (p, 3);
    const int version = p.slotsVersion.load();
    std::shared_ptr<const lft::SampleData> samples[slots];
    for (int s = 0; s < slots; ++s)
        samples[s] = p.slotSamples[(size_t) s];

    // Includes the int extremes, so a bounds check that adds to or subtracts from the slot number
    // would be caught.
    for (int slot : { -1, 5, 100, INT_MIN, INT_MAX })
    {
        EXPECT_FALSE (p.loadSampleFile (slot, scratch["hit.wav"])) << slot;
        p.setSlotSample (slot, memorySample ("x"), "file:/x.wav");
        p.selectBuiltinSample (slot, 0);
        p.stepSample (slot, 1);
        p.removeSlot (slot);
        p.clearSlot (slot);
    }

    // None of the five entry points may bump the version or touch any slot.
    EXPECT_EQ (p.slotsVersion.load(), version);
    EXPECT_EQ (p.slotCount, 3);
    for (int s = 0; s < slots; ++s)
        EXPECT_EQ (p.slotSamples[(size_t) s], samples[s]) << s;
}

TEST (SampleSlots, LoopingASlotPlaysItThroughOneLongHit)
{
    // lengthIndex and gapIndex are choice indexes for the "length" and "dropGap" parameters. hold
    // is in beats.
    struct Case { float lengthIndex; float gapIndex; double hold; };
    // 8 bars are 32 beats, less half a beat of gap, giving 31.5. A 4-beat gap in a 4-beat bar
    // would leave nothing, but a sixteenth (0.25) is kept.
    const Case cases[] = {
        { 3.0f, 2.0f, 31.5 },  // 8 bars, half a beat of end gap
        { 0.0f, 5.0f, 0.25 },  // 1 bar with a 4-beat gap leaves a sixteenth
    };

    for (const auto& c : cases)
    {
        LofterisAudioProcessor p;
        p.setParam ("length", c.lengthIndex);
        p.setParam ("dropGap", c.gapIndex);
        const int versionBefore = p.hitsVersion.load();

        p.setSlotLoop (2);
        EXPECT_TRUE (p.parameters.getRawParameterValue ("s2Loop")->load() > 0.5f);
        ASSERT_NE (p.hits, nullptr);
        ASSERT_EQ (p.hits->hits.size(), 1u);
        EXPECT_EQ (p.hits->hits[0].beat, 0.0);
        EXPECT_DOUBLE_EQ (p.hits->hits[0].hold, c.hold);
        EXPECT_GT (p.hitsVersion.load(), versionBefore);

        // Slot numbers out of range must leave the single hit in place.
        p.setSlotLoop (-1);
        p.setSlotLoop (5);
        EXPECT_EQ (p.hits->hits.size(), 1u);
    }
}

TEST (SampleSlots, HitEventsAreKeptInsideTheBuild)
{
    LofterisAudioProcessor p;
    p.setParam ("length", 0.0f); // one bar
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fields are beat, two more values, then hold. The dropped events start before 0, at the bar
    // end (4.0) or have a NaN beat. A NaN or negative hold becomes 0, and the kept hits come back
    // sorted by beat.
    p.setHitEvents ({ { 3.0, 0, 1, 5.0 }, { -0.5, 0, 1, 0 }, { 4.0, 0, 1, 0 }, { nan, 0, 1, 0 }, { 1.0, 0, 1, nan },
                      { 0.5, 0, 1, -2.0 } });
    ASSERT_NE (p.hits, nullptr);
    ASSERT_EQ (p.hits->hits.size(), 3u);
    EXPECT_EQ (p.hits->hits[0].beat, 0.5);
    EXPECT_EQ (p.hits->hits[0].hold, 0.0);
    EXPECT_EQ (p.hits->hits[1].hold, 0.0);
    // The hit at beat 3 asked to hold 5 beats, but only 1 beat is left before the bar ends at 4.
    EXPECT_DOUBLE_EQ (p.hits->hits[2].hold, 1.0); // cut at the end of the bar
}

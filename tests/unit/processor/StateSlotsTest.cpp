/*
 * Checks how restoring state fills the sample slots from their reference strings: which references
 * load, which keep a silent slot, which clear it, when a loaded sample is reused, and how the slot
 * count and current slot are bounded. Each case goes through restoreSlots, which edits the
 * processor's own state XML and restores it.
 */
#include "StateFixtures.h"

#include <sys/stat.h>

using namespace state_fixtures;

namespace
{
// Starts from the processor's current state, so only the named slot references and the stored slot
// count change before the restore.
void restoreSlots (LofterisAudioProcessor& p, std::initializer_list<std::pair<int, juce::String>> references,
                   int slots = 1)
{
    auto xml = p.stateXml (false);
    for (const auto& [slot, reference] : references)
        xml->setAttribute ("slot" + juce::String (slot), reference);
    xml->setAttribute ("slots", slots);
    restore (p, *xml);
}
} // namespace

TEST (StateSlots, ReferencesThatCannotBeLoadedLeaveTheSlotSilentButKeepTheReference)
{
    fixtures::ScratchFolder files;
    const auto good = files["good.wav"];
    ASSERT_TRUE (fixtures::writeWav (good, 44100.0, 1, 0.1, fixtures::tone ({ 0.5f })));
    const auto garbage = files["garbage.wav"];
    garbage.replaceWithText ("not audio at all");
    const auto folder = files["folder.wav"];
    folder.createDirectory();
    const auto pipe = files["pipe.wav"];
    // Opening a FIFO for reading blocks until something opens it for writing, so a loader that
    // tried to read it would hang the test.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const juce::String unloadable[] = {
        "file:" + files["missing.wav"].getFullPathName(),
        "file:" + garbage.getFullPathName(),
        "file:" + folder.getFullPathName(),
        "file:" + pipe.getFullPathName(),  // opening it would wait for a writer
        "file:/dev/zero",
        "file:relative/kick.wav",
        "file:C:\\Users\\someone\\kick.wav",
        "builtin:107",
        "builtin:-1",
    };

    LofterisAudioProcessor p;
    for (const auto& reference : unloadable)
    {
        // Each time a sample from the previous project sits in the slot first.
        restoreSlots (p, { { 2, "file:" + good.getFullPathName() } }, 3);
        ASSERT_NE (p.slotSamples[2], nullptr);

        restoreSlots (p, { { 2, reference } }, 3);
        EXPECT_EQ (p.slotSamples[2], nullptr) << reference;
        // The reference is kept both in the slot and in the written state, so saving the project
        // again does not lose the path.
        EXPECT_EQ (p.slotRefs[2], reference);
        EXPECT_EQ (p.stateXml (false)->getStringAttribute ("slot2"), reference);
    }
}

TEST (StateSlots, EmptyOrUnknownReferencesEmptyTheSlot)
{
    LofterisAudioProcessor p;
    for (const juce::String reference : { "", "sample:kick", "builtinx:3" })
    {
        // The slot gets a sample first so that each case proves the reference empties it rather
        // than finding it already empty.
        p.selectBuiltinSample (1, 4);
        restoreSlots (p, { { 1, reference } });
        EXPECT_EQ (p.slotSamples[1], nullptr) << reference;
        EXPECT_EQ (p.slotRefs[1], "") << reference;
    }
}

TEST (StateSlots, SameReferenceKeepsTheLoadedSample)
{
    LofterisAudioProcessor p;
    const auto before = p.slotSamples[0];
    // An unchanged version together with the same pointer shows that restoring an identical
    // reference does not reload the sample.
    const int version = p.slotsVersion.load();
    restoreSlots (p, { { 0, "builtin:0" } });
    EXPECT_EQ (p.slotSamples[0], before);
    EXPECT_EQ (p.slotsVersion.load(), version);

    restoreSlots (p, { { 0, "builtin:2" } });
    EXPECT_NE (p.slotSamples[0], before);
    EXPECT_EQ (p.slotRefs[0], "builtin:2");
}

TEST (StateSlots, SlotCountCoversTheLastLoadedSlotAndTheStoredCount)
{
    LofterisAudioProcessor p;
    p.currentSlot = 4;
    // The count becomes the larger of the last loaded slot plus one and the stored count: slot 3
    // gives 4, the stored 2 is smaller, and current slot 4 is pulled down to 3.
    restoreSlots (p, { { 3, "builtin:2" } }, 2);
    EXPECT_EQ (p.slotCount, 4);
    EXPECT_EQ (p.currentSlot, 3);

    // With slot 3 empty only the stored count matters: 99 is capped at 5 and -4 is raised to 1,
    // which also moves the current slot to 0.
    restoreSlots (p, { { 3, "" } }, 99);
    EXPECT_EQ (p.slotCount, 5);
    restoreSlots (p, { { 3, "" } }, -4);
    EXPECT_EQ (p.slotCount, 1);
    EXPECT_EQ (p.currentSlot, 0);
}

/*
 * Checks how a processor's slots take sounds from SoundLibrary. A new instance fills slot 0 with
 * sound 0 rendered at 48000 Hz. selectBuiltinSample sets both the slot's sample and its
 * "builtin:<n>" reference; for a number outside the library it changes nothing.
 */
#include "content/SoundLibrary.h"
#include "processor/LofterisAudioProcessor.h"
#include "SoundMeasures.h"

#include <gtest/gtest.h>

TEST (BuiltinSlot, NewInstanceStartsWithTheSynthesisedSnare)
{
    LofterisAudioProcessor p;
    const auto expected = SoundLibrary::render (0, 48000.0);

    ASSERT_NE (p.slotSamples[0], nullptr);
    ASSERT_NE (expected, nullptr);
    EXPECT_EQ (p.slotRefs[0], "builtin:0");
    EXPECT_EQ (p.slotSamples[0]->name, "Snare Tight");
    EXPECT_EQ (p.slotSamples[0]->sampleRate, 48000.0);
    EXPECT_TRUE (soundtest::identical (p.slotSamples[0]->audio, expected->audio));
}

TEST (BuiltinSlot, SelectingANumberOutsideTheLibraryKeepsTheSlot)
{
    LofterisAudioProcessor p;
    const auto before = p.slotSamples[0];
    const int version = p.slotsVersion.load();

    // 107 lies just past 106, the highest sound the next test accepts, and -1 lies before the
    // first. An unchanged slotsVersion shows the slot was not touched.
    for (const int sound : { 107, -1 })
    {
        p.selectBuiltinSample (0, sound);
        EXPECT_EQ (p.slotSamples[0], before) << sound;
        EXPECT_EQ (p.slotRefs[0], "builtin:0") << sound;
        EXPECT_EQ (p.slotsVersion.load(), version) << sound;
    }
}

TEST (BuiltinSlot, AnySoundOfTheLibraryFillsTheSlot)
{
    LofterisAudioProcessor p;
    // The ids are spread up to 106, and each is checked against the library's own display name.
    for (const int sound : { 55, 20, 39, 64, 93, 106 })
    {
        p.selectBuiltinSample (1, sound);
        ASSERT_NE (p.slotSamples[1], nullptr) << sound;
        EXPECT_EQ (p.slotRefs[1], "builtin:" + juce::String (sound));
        EXPECT_EQ (p.slotSamples[1]->name, SoundLibrary::displayName (sound));
        EXPECT_GT (p.slotSamples[1]->audio.getNumSamples(), 0) << sound;
    }
}

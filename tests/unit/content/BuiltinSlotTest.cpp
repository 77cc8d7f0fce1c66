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

TEST (BuiltinSlot, SelectingASoundWithoutARecipeKeepsTheSlot)
{
    LofterisAudioProcessor p;
    const auto before = p.slotSamples[0];
    const int version = p.slotsVersion.load();

    for (const int sound : { 20, 93, 107, -1 })
    {
        p.selectBuiltinSample (0, sound);
        EXPECT_EQ (p.slotSamples[0], before) << sound;
        EXPECT_EQ (p.slotRefs[0], "builtin:0") << sound;
        EXPECT_EQ (p.slotsVersion.load(), version) << sound;
    }

    p.selectBuiltinSample (0, 55);
    ASSERT_NE (p.slotSamples[0], nullptr);
    EXPECT_EQ (p.slotRefs[0], "builtin:55");
    EXPECT_EQ (p.slotSamples[0]->name, "Kick Tech");
}

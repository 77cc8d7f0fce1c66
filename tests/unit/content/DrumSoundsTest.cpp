#include "content/SoundLibrary.h"
#include "SoundMeasures.h"

#include <gtest/gtest.h>

using soundtest::renderRate;

namespace
{
} // namespace

//==============================================================================
// Details a listener hears in particular drums.

TEST (DrumSounds, LofiSnareIsHeldOnACoarseGrid)
{
    const auto raw = SoundLibrary::synthesise (74, renderRate); // Snare Lofi: held over six samples, steps of 1/96
    ASSERT_NE (raw, nullptr);
    const auto* s = raw->audio.getReadPointer (0);
    const int beforeRelease = (int) ((0.3 - 0.02) * renderRate);

    int steps = 0;
    for (int i = 0; i < beforeRelease; ++i)
    {
        const double onGrid = std::round (s[i] * 96.0);
        ASSERT_NEAR (s[i] * 96.0, onGrid, 1.0e-4) << i;
        if (i % 6 != 0)
            ASSERT_EQ (s[i], s[i - 1]) << i;
        else if (i > 0 && s[i] != s[i - 1])
            ++steps;
    }
    EXPECT_GT (steps, 100); // it does move: the grid is a crush, not silence
}

TEST (DrumSounds, GatedSnareCutsItsRoomButNotItsBody)
{
    const auto gated = SoundLibrary::synthesise (79, renderRate); // Snare Gated: gate at 0.22 s
    ASSERT_NE (gated, nullptr);
    for (int ch = 0; ch < 2; ++ch)
    {
        const double beforeGate = soundtest::rms (gated->audio, ch, 0.15, 0.22, renderRate);
        const double afterGate = soundtest::rms (gated->audio, ch, 0.40, 0.50, renderRate);
        // The room alone would keep the tail within a factor of about three; the dry
        // snare falls with its own 0.12 s decay and is still there.
        EXPECT_LT (afterGate, 0.2 * beforeGate) << ch;
        EXPECT_GT (afterGate, 0.005 * beforeGate) << ch;
    }
}

TEST (DrumSounds, ClapBurstsStartWhereTheyShould)
{
    struct Burst
    {
        int sound, channel;
        double seconds;
        bool starts; // false: nothing starts here on this channel
    };
    const Burst bursts[] = {
        { 3, 0, 0.010, true },  { 3, 0, 0.021, true },   // Clap Classic: 0, 10, 21 ms
        { 4, 0, 0.010, true },  { 4, 0, 0.021, true },  { 4, 0, 0.031, true }, // Clap Wide: four bursts
        { 4, 1, 0.012, true },  { 4, 1, 0.010, false },  // ...its right channel's second is 2 ms later
        { 51, 0, 0.007, true }, { 51, 0, 0.014, true },  // Clap Tight: 0, 7, 14 ms
        { 3, 0, 0.015, false },
    };
    const double window = 0.001, gap = 0.0002;

    for (const auto& b : bursts)
    {
        const auto raw = SoundLibrary::synthesise (b.sound, renderRate);
        ASSERT_NE (raw, nullptr);
        const double before = soundtest::rms (raw->audio, b.channel, b.seconds - gap - window, b.seconds - gap, renderRate);
        const double after = soundtest::rms (raw->audio, b.channel, b.seconds + gap, b.seconds + gap + window, renderRate);
        if (b.starts)
            EXPECT_GT (after, 2.0 * before) << b.sound << " ch " << b.channel << " at " << b.seconds;
        else
            EXPECT_LT (after, 1.2 * before) << b.sound << " ch " << b.channel << " at " << b.seconds;
    }
}

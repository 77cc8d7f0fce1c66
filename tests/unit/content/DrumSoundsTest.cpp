#include "content/SoundLibrary.h"
#include "SoundMeasures.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;

// What a listener should hear of a drum: the settled pitch of a tuned drum (measured from
// `pitchFrom` seconds, once the start's pitch sweep has died down), or the spectral
// centroid range of a noisy one; 0 where the check does not apply.
struct DrumCase
{
    int sound;
    int channels;
    double duration;
    double pitchHz = 0.0, pitchFrom = 0.0;
    double centroidLow = 0.0, centroidHigh = 0.0;
};

// Magnitude-weighted centroids: white noise sits at a quarter of the rate (12 kHz here).
constexpr double snareLow = 5500.0, snareHigh = 14500.0; // filtered noise over a low tone
constexpr double hatLow = 12500.0, hatHigh = 19000.0;    // high-passed noise and metal

constexpr DrumCase drums[] = {
    { 0, 1, 0.25, 0, 0, snareLow, snareHigh },     // Snare Tight
    { 1, 1, 0.4, 0, 0, snareLow, snareHigh },      // Snare Fat
    { 2, 1, 0.32, 0, 0, snareLow, snareHigh },     // Snare Noise
    { 3, 1, 0.3 },                                 // Clap Classic
    { 4, 2, 0.45 },                                // Clap Wide
    { 5, 1, 0.09 },                                // Rim Click
    { 6, 2, 0.08, 0, 0, hatLow, hatHigh },         // Hat Closed
    { 7, 2, 0.5, 0, 0, hatLow, hatHigh },          // Hat Open
    { 8, 2, 0.16, 0, 0, hatLow, hatHigh },         // Shaker
    { 9, 1, 0.12, 880, 0.0 },                      // Perc Wood
    { 10, 1, 0.35, 92, 0.18 },                     // Tom Low
    { 11, 1, 0.5, 48, 0.2 },                       // Kick Punch
    { 45, 1, 0.35, 330, 0.05 },                    // Conga High
    { 46, 1, 0.35, 215, 0.05 },                    // Conga Low
    { 47, 1, 0.35, 470, 0.05 },                    // Bongo
    { 48, 1, 0.35 },                               // Cowbell
    { 49, 2, 0.3, 0, 0, hatLow, hatHigh },         // Tambourine
    { 50, 1, 0.12 },                               // Finger Snap
    { 51, 1, 0.2 },                                // Clap Tight
    { 52, 1, 0.22, 0, 0, snareLow, snareHigh },    // Snare Rimshot
    { 53, 2, 0.07, 0, 0, hatLow, hatHigh },        // Hat Crisp
    { 54, 2, 1.4, 0, 0, hatLow, hatHigh },         // Ride
    { 55, 1, 0.45, 52, 0.15 },                     // Kick Tech
    { 56, 1, 0.8, 44, 0.25 },                      // Kick Deep
    { 57, 2, 1.1, 0, 0, hatLow, hatHigh },         // Crash Short
    { 65, 1, 0.28, 0, 0, snareLow, snareHigh },    // Snare Crack
    { 66, 2, 0.9, 0, 0, snareLow, snareHigh },     // Snare Room
    { 67, 1, 0.35, 0, 0, snareLow, snareHigh },    // Snare Dusty
    { 68, 1, 0.3, 0, 0, snareLow, snareHigh },     // Snare Trap
    { 69, 1, 0.38, 0, 0, snareLow, snareHigh },    // Snare 909
    { 70, 1, 0.32, 0, 0, snareLow, snareHigh },    // Snare 808
    { 71, 1, 0.22, 0, 0, snareLow, snareHigh },    // Snare Piccolo
    { 72, 2, 0.45, 0, 0, snareLow, snareHigh },    // Snare Brush
    { 73, 2, 1.4, 0, 0, snareLow, snareHigh },     // Snare Big Verb
    { 74, 1, 0.3, 0, 0, snareLow, snareHigh },     // Snare Lofi
    { 75, 1, 0.25, 0, 0, snareLow, snareHigh },    // Snare Tech
    { 76, 2, 0.4, 0, 0, snareLow, snareHigh },     // Snare House
    { 77, 1, 0.3, 0, 0, snareLow, snareHigh },     // Snare Pop
    { 78, 1, 0.2, 0, 0, snareLow, snareHigh },     // Snare Thin
    { 79, 2, 0.6, 0, 0, snareLow, snareHigh },     // Snare Gated
    { 80, 1, 0.3, 0, 0, snareLow, snareHigh },     // Snare Rim Layer
    { 81, 2, 0.6 },                                // Clap Big
    { 82, 2, 0.9 },                                // Clap Room
    { 83, 1, 0.2 },                                // Clap Dry
    { 84, 1, 0.4 },                                // Clap 909
    { 85, 1, 0.45 },                               // Clap 808
    { 86, 2, 0.5 },                                // Clap Layered
    { 87, 1, 0.3 },                                // Clap Snap
    { 88, 1, 0.35 },                               // Clap Lofi
    { 89, 2, 1.3 },                                // Clap Wide Verb
    { 90, 1, 0.14 },                               // Clap Short
    { 91, 2, 0.7 },                                // Clap Group
    { 92, 2, 0.35 },                               // Clap Trap
};

bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;
    return true;
}

std::shared_ptr<lft::SampleData> renderOrFail (int sound, double sampleRate)
{
    auto sample = SoundLibrary::render (sound, sampleRate);
    EXPECT_NE (sample, nullptr) << sound;
    return sample;
}
} // namespace

TEST (DrumSounds, SynthesiseTheirFullLengthAtAnyRate)
{
    // 20 Hz leaves a few samples, filters clamped to their lowest cutoff and one-sample rooms.
    for (const double sampleRate : { 20.0, 22050.0, 44100.0, 48000.0, 96000.0 })
        for (const auto& drum : drums)
        {
            const auto raw = SoundLibrary::synthesise (drum.sound, sampleRate);
            ASSERT_NE (raw, nullptr) << drum.sound;
            EXPECT_EQ (raw->audio.getNumChannels(), drum.channels) << drum.sound;
            EXPECT_EQ (raw->audio.getNumSamples(), (int) (drum.duration * sampleRate)) << drum.sound << " at " << sampleRate;
            EXPECT_EQ (raw->sampleRate, sampleRate);
            EXPECT_TRUE (allFinite (raw->audio)) << drum.sound;
        }
}

TEST (DrumSounds, AreAudibleAndNamed)
{
    for (const auto& drum : drums)
    {
        const auto sample = renderOrFail (drum.sound, rate);
        ASSERT_NE (sample, nullptr);
        const auto& audio = sample->audio;

        EXPECT_EQ (sample->name, SoundLibrary::displayName (drum.sound));
        EXPECT_EQ (audio.getNumChannels(), drum.channels) << drum.sound;
        EXPECT_GT (audio.getNumSamples(), (int) (0.02 * rate)) << drum.sound;
        EXPECT_LE (audio.getNumSamples(), (int) (drum.duration * rate)) << drum.sound;

        // Preparation levels every sound to a peak of at most 0.4, or to -16 dBFS RMS
        // (so the peak is at least that RMS level).
        const float peak = audio.getMagnitude (0, audio.getNumSamples());
        EXPECT_LE (peak, 0.4f + 1.0e-6f) << drum.sound;
        EXPECT_GE (peak, 0.158f) << drum.sound;
        EXPECT_TRUE (allFinite (audio)) << drum.sound;
        EXPECT_GT (sample->period, 0.0) << drum.sound;

        if (drum.channels == 2)
        {
            EXPECT_FALSE (std::equal (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples(),
                                      audio.getReadPointer (1)))
                << drum.sound << ": both channels are the same";
        }
    }
}

TEST (DrumSounds, TunedDrumsSoundAtTheirPitch)
{
    for (const auto& drum : drums)
    {
        if (drum.pitchHz <= 0.0)
            continue;
        const auto sample = renderOrFail (drum.sound, rate);
        ASSERT_NE (sample, nullptr);
        const double heard = soundtest::dominantFrequency (sample->audio, rate, drum.pitchFrom, drum.duration,
                                                           0.6 * drum.pitchHz, 1.6 * drum.pitchHz);
        EXPECT_NEAR (heard, drum.pitchHz, 0.02 * drum.pitchHz) << drum.sound;
    }
}

TEST (DrumSounds, SnaresAndHatsAreNoiseAtTheirBrightness)
{
    for (const auto& drum : drums)
    {
        if (drum.centroidHigh <= 0.0)
            continue;
        const auto sample = renderOrFail (drum.sound, rate);
        ASSERT_NE (sample, nullptr);
        const double centroid = soundtest::spectralCentroid (sample->audio, rate);
        EXPECT_GE (centroid, drum.centroidLow) << drum.sound;
        EXPECT_LE (centroid, drum.centroidHigh) << drum.sound;
    }
}

TEST (DrumSounds, RenderTheSameSamplesEveryTime)
{
    for (const auto& drum : drums)
    {
        const auto first = renderOrFail (drum.sound, rate);
        SoundLibrary::render (drum.sound + 1, rate); // nothing carries over from another render
        const auto second = renderOrFail (drum.sound, rate);
        ASSERT_TRUE (first != nullptr && second != nullptr);
        EXPECT_TRUE (soundtest::identical (first->audio, second->audio)) << drum.sound;
        EXPECT_EQ (first->period, second->period) << drum.sound;
    }
}

//==============================================================================
// Details a listener hears in particular drums.

TEST (DrumSounds, LofiSnareIsHeldOnACoarseGrid)
{
    const auto raw = SoundLibrary::synthesise (74, rate); // Snare Lofi: held over six samples, steps of 1/96
    ASSERT_NE (raw, nullptr);
    const auto* s = raw->audio.getReadPointer (0);
    const int beforeRelease = (int) ((0.3 - 0.02) * rate);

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
    const auto gated = SoundLibrary::synthesise (79, rate); // Snare Gated: gate at 0.22 s
    ASSERT_NE (gated, nullptr);
    for (int ch = 0; ch < 2; ++ch)
    {
        const double beforeGate = soundtest::rms (gated->audio, ch, 0.15, 0.22, rate);
        const double afterGate = soundtest::rms (gated->audio, ch, 0.40, 0.50, rate);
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
        const auto raw = SoundLibrary::synthesise (b.sound, rate);
        ASSERT_NE (raw, nullptr);
        const double before = soundtest::rms (raw->audio, b.channel, b.seconds - gap - window, b.seconds - gap, rate);
        const double after = soundtest::rms (raw->audio, b.channel, b.seconds + gap, b.seconds + gap + window, rate);
        if (b.starts)
            EXPECT_GT (after, 2.0 * before) << b.sound << " ch " << b.channel << " at " << b.seconds;
        else
            EXPECT_LT (after, 1.2 * before) << b.sound << " ch " << b.channel << " at " << b.seconds;
    }
}

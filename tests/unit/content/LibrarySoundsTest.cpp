#include "content/SoundLibrary.h"
#include "SoundMeasures.h"

#include <gtest/gtest.h>

// Every sound of the built-in library: its shape before preparation at any rate, its level and
// name after it, repeatability, and the pitch or brightness of the drums. The tonal and vocal
// sounds' pitches and details are checked in their own files.
using soundtest::renderRate;

namespace
{

// The settled pitch of a tuned drum (measured from `pitchFrom` seconds, once the start's pitch
// sweep has died down), or the spectral centroid range of a noisy one; 0 where the check does
// not apply.
struct SoundCase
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

constexpr SoundCase sounds[] = {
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
    { 12, 2, 0.45 },                              // Synth Stab
    { 13, 1, 0.6 },                               // Synth Pluck
    { 14, 2, 0.7 },                               // Supersaw Hit
    { 15, 1, 0.75 },                              // Vox Ah
    { 16, 1, 0.75 },                              // Vox Oh
    { 17, 1, 0.5 },                               // Vox Hey
    { 18, 2, 1.2 },                               // Noise Sweep
    { 19, 1, 0.2 },                               // Zap
    { 20, 2, 1.6 },                               // Piano C
    { 21, 2, 2.0 },                               // Piano Low C
    { 22, 2, 1.8 },                               // Piano Chord Minor
    { 23, 2, 1.8 },                               // Piano Chord Maj7
    { 24, 2, 1.8 },                               // Piano Chord Sus2
    { 25, 2, 1.4 },                               // E-Piano
    { 26, 1, 0.6 },                               // Organ Stab
    { 27, 1, 2.2 },                               // Bell
    { 28, 1, 0.6 },                               // Marimba
    { 29, 1, 1.2 },                               // Kalimba
    { 30, 2, 0.35 },                              // Pluck Thin
    { 31, 2, 0.7 },                               // Pluck Soft
    { 32, 2, 0.35 },                              // Acid Blip
    { 33, 2, 0.5 },                               // Bass Stab
    { 34, 2, 0.9 },                               // Reese Hit
    { 35, 2, 0.8 },                               // Dub Chord
    { 36, 2, 0.6 },                               // Brass Stab
    { 37, 2, 1.2 },                               // String Hit
    { 38, 2, 0.25 },                              // Square Arp
    { 39, 2, 0.9 },                               // Hoover Hit
    { 40, 1, 0.7 },                               // Vox Ee
    { 41, 1, 0.7 },                               // Vox Uh
    { 42, 1, 0.55 },                              // Vox Yeah
    { 43, 1, 0.9 },                               // Vox Oh-Ah
    { 44, 1, 0.8 },                               // Vox Hum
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
    { 58, 1, 0.25 },                              // Laser
    { 59, 2, 1.8 },                               // Impact Boom
    { 60, 2, 1.0 },                               // Riser Short
    { 61, 2, 1.2 },                               // Downlifter
    { 62, 2, 0.35 },                              // Noise Hit
    { 63, 1, 0.08 },                              // Glitch Blip
    { 64, 1, 0.05 },                              // Vinyl Tick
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
    { 93, 2, 0.55 },                              // Vox Hey Shout
    { 94, 1, 0.7 },                               // Vox Yeah Up
    { 95, 1, 0.9 },                               // Vox Oh Low
    { 96, 2, 0.8 },                               // Vox Ah High
    { 97, 1, 0.6 },                               // Vox Uh Chop
    { 98, 2, 0.8 },                               // Vox Woo
    { 99, 1, 0.55 },                              // Vox Ay
    { 100, 1, 0.45 },                            // Vox Na
    { 101, 1, 0.5 },                             // Vox Hoo
    { 102, 2, 0.3 },                             // Vox Ee Stab
    { 103, 2, 1.4 },                             // Vox Oh Choir
    { 104, 2, 1.4 },                             // Vox Ah Choir
    { 105, 2, 0.5 },                             // Vox Hey Chop
    { 106, 1, 0.6 },                             // Vox Breath
};
static_assert (std::size (sounds) == SoundLibrary::numSounds);

// Stereo sounds whose channels are the same by recipe: one centred piano note, and the impact.
constexpr int equalChannelSounds[] = { 20, 21, 59 };

bool channelsEqual (const juce::AudioBuffer<float>& audio)
{
    return std::equal (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples(), audio.getReadPointer (1));
}

std::shared_ptr<lft::SampleData> renderOrFail (int sound, double sampleRate)
{
    auto sample = SoundLibrary::render (sound, sampleRate);
    EXPECT_NE (sample, nullptr) << sound;
    return sample;
}
} // namespace

TEST (LibrarySounds, SynthesiseTheirFullLengthAtAnyRate)
{
    // 20 Hz leaves a few samples, filters clamped to their lowest cutoff, one-sample rooms and
    // resonators far above the Nyquist frequency.
    for (const double sampleRate : { 20.0, 22050.0, 44100.0, 48000.0, 96000.0 })
        for (const auto& c : sounds)
        {
            const auto raw = SoundLibrary::synthesise (c.sound, sampleRate);
            ASSERT_NE (raw, nullptr) << c.sound;
            EXPECT_EQ (raw->audio.getNumChannels(), c.channels) << c.sound;
            EXPECT_EQ (raw->audio.getNumSamples(), (int) (c.duration * sampleRate)) << c.sound << " at " << sampleRate;
            EXPECT_EQ (raw->sampleRate, sampleRate);
            EXPECT_TRUE (soundtest::allFinite (raw->audio)) << c.sound << " at " << sampleRate;
        }
}

TEST (LibrarySounds, StayFiniteAtOddRates)
{
    for (const double sampleRate : { 1.0, 7.0, 100.0, 1000.0, 5000.0, 8000.0, 11025.0, 192000.0 })
        for (const auto& c : sounds)
        {
            const auto sample = SoundLibrary::render (c.sound, sampleRate);
            ASSERT_NE (sample, nullptr) << c.sound;
            EXPECT_TRUE (soundtest::allFinite (sample->audio)) << c.sound << " at " << sampleRate;
        }
}

TEST (LibrarySounds, AreAudibleAndNamed)
{
    for (const auto& c : sounds)
    {
        const auto sample = renderOrFail (c.sound, renderRate);
        ASSERT_NE (sample, nullptr);
        const auto& audio = sample->audio;

        EXPECT_EQ (sample->name, SoundLibrary::displayName (c.sound));
        EXPECT_EQ (audio.getNumChannels(), c.channels) << c.sound;
        EXPECT_GT (audio.getNumSamples(), (int) (0.02 * renderRate)) << c.sound;
        EXPECT_LE (audio.getNumSamples(), (int) (c.duration * renderRate)) << c.sound;

        // Preparation levels every sound to a peak of at most 0.4, or to -16 dBFS RMS
        // (so the peak is at least that RMS level).
        const float peak = audio.getMagnitude (0, audio.getNumSamples());
        EXPECT_LE (peak, 0.4f + 1.0e-6f) << c.sound;
        EXPECT_GE (peak, 0.158f) << c.sound;
        EXPECT_TRUE (soundtest::allFinite (audio)) << c.sound;
        EXPECT_GT (sample->period, 0.0) << c.sound;

        if (c.channels == 2)
        {
            const bool equalByRecipe = std::find (std::begin (equalChannelSounds), std::end (equalChannelSounds), c.sound)
                                       != std::end (equalChannelSounds);
            EXPECT_EQ (channelsEqual (audio), equalByRecipe) << c.sound;
        }
    }
}

TEST (LibrarySounds, TunedDrumsSoundAtTheirPitch)
{
    for (const auto& c : sounds)
    {
        if (c.pitchHz <= 0.0)
            continue;
        const auto sample = renderOrFail (c.sound, renderRate);
        ASSERT_NE (sample, nullptr);
        const double heard = soundtest::dominantFrequency (sample->audio, renderRate, c.pitchFrom, c.duration,
                                                           0.6 * c.pitchHz, 1.6 * c.pitchHz);
        EXPECT_NEAR (heard, c.pitchHz, 0.02 * c.pitchHz) << c.sound;
    }
}

TEST (LibrarySounds, SnaresAndHatsAreNoiseAtTheirBrightness)
{
    for (const auto& c : sounds)
    {
        if (c.centroidHigh <= 0.0)
            continue;
        const auto sample = renderOrFail (c.sound, renderRate);
        ASSERT_NE (sample, nullptr);
        const double centroid = soundtest::spectralCentroid (sample->audio, renderRate);
        EXPECT_GE (centroid, c.centroidLow) << c.sound;
        EXPECT_LE (centroid, c.centroidHigh) << c.sound;
    }
}

TEST (LibrarySounds, RenderTheSameSamplesEveryTime)
{
    for (const auto& c : sounds)
    {
        const auto first = renderOrFail (c.sound, renderRate);
        SoundLibrary::render ((c.sound + 1) % SoundLibrary::numSounds, renderRate); // nothing carries over
        const auto second = renderOrFail (c.sound, renderRate);
        ASSERT_TRUE (first != nullptr && second != nullptr);
        EXPECT_TRUE (soundtest::identical (first->audio, second->audio)) << c.sound;
        EXPECT_EQ (first->period, second->period) << c.sound;
    }
}

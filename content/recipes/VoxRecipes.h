#pragma once

#include "engine/SampleData.h"

#include <array>

// The sung vowels of the built-in library: a decaying pulse per pitch period and a little noise
// through two-pole formant resonators. Each recipe sizes the sample's buffer and writes it at the
// sample's rate; `noise` is the render's generator (seeded by sound number).
namespace recipes
{
// Formant filters are re-tuned every this many samples.
inline constexpr int retuneSamples = 32;

// F1, F2, F3 in Hz.
using Formants = std::array<double, 3>;

namespace vowels
{
inline constexpr Formants ah { 800, 1150, 2900 }, oh { 450, 800, 2830 }, uh { 640, 1190, 2390 },
                          ee { 270, 2290, 3010 }, eh { 480, 1720, 2520 }, oo { 325, 700, 2530 },
                          ay { 660, 1700, 2400 };
}

// One sound of the vox table (sounds 93..106).
struct VoxRecipe
{
    const Formants* vowelStart;
    const Formants* vowelEnd;
    double morphStart;  // s
    double morphTime;   // s
    double duration;    // s
    double pitchStart;  // Hz
    double pitchEnd;    // Hz
    double scoop;       // semitones below the pitch at the onset
    double vibrato;     // semitones
    double breath;      // noise level
    int mode;           // 0 plain, 1 breathy onset, 2 nasal onset
    int voices;
    int chopCount;
    double attack;      // s
};

inline constexpr int firstTableVox = 93, numTableVox = 14;

// The row of sound 93 + k; any other k gives the last row.
VoxRecipe voxRecipe (int k) noexcept;

// Mono with one voice, stereo with several.
void renderVoxRecipe (lft::SampleData& sample, const VoxRecipe& recipe, juce::Random& noise);

// Mono: a vowel morphing linearly from `start` to `end` formants, with a light vibrato.
void renderVowel (lft::SampleData& sample, const Formants& start, const Formants& end, double morphStart,
                  double morphTime, double pitch, double duration, double breath, juce::Random& noise);

// The library's vocal recipes, by the sounds they make.
void renderFixedVowel (lft::SampleData&, int sound, juce::Random& noise);   // 15, 16, 17
void renderGlidingVowel (lft::SampleData&, int sound, juce::Random& noise); // 40..44
void renderVoxTable (lft::SampleData&, int sound, juce::Random& noise);     // 93..106
} // namespace recipes

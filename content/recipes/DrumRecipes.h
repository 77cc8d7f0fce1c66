#pragma once

#include "engine/SampleData.h"

// Snares, claps, hats, metals, membranes and kicks of the built-in library. Each recipe
// sizes the sample's buffer and writes it at the sample's rate; `noise` is the render's
// generator (seeded by sound number), `sound` picks the variant where a recipe has several.
namespace recipes
{
// One row of the snare table (sounds 65..80).
struct SnareRecipe
{
    double duration;    // s
    double toneHz;
    double overtone;    // ratio of the second partial
    double toneDecay;   // s
    double pitchDrop;   // extra pitch at the start, as a fraction
    double toneLevel;
    double noiseHz;     // band-pass centre
    double noiseQ;
    double noiseDecay;  // s
    double noiseLevel;
    double highPassHz;
    double click;
    double reverb;      // send level
    double reverbFeedback;
    double drive;
    double crush;
    double gate;        // s; 0 = no gate
    bool stereo;
};

// One row of the clap table (sounds 81..92).
struct ClapRecipe
{
    double duration;    // s
    int bursts;
    double spacing;     // s
    double burstDecay;  // s
    double bandHz;
    double bandQ;
    double tailDecay;   // s
    double tailLevel;
    double reverb;
    double reverbFeedback;
    double body;
    double crush;
    bool stereo;
    int layers;         // clappers
};

inline constexpr int firstTableSnare = 65, numTableSnares = 16;
inline constexpr int firstTableClap = 81, numTableClaps = 12;

// Rows by index 0..15 and 0..11; an index outside the table gives its last row.
const SnareRecipe& snareRecipe (int index) noexcept;
const ClapRecipe& clapRecipe (int index) noexcept;

void renderSnareRecipe (lft::SampleData& sample, const SnareRecipe& recipe, juce::Random& noise);
void renderClapRecipe (lft::SampleData& sample, const ClapRecipe& recipe, juce::Random& noise);

// The library's drum and percussion recipes, by the sounds they make.
void renderToneNoiseSnare (lft::SampleData&, int sound, juce::Random& noise);   // 0, 1, 2
void renderClapBursts (lft::SampleData&, int sound, juce::Random& noise);       // 3, 4
void renderRimClick (lft::SampleData&, int sound, juce::Random& noise);         // 5
void renderSquareBankHats (lft::SampleData&, int sound, juce::Random& noise);   // 6, 7, 8
void renderWoodPerc (lft::SampleData&, int sound, juce::Random& noise);         // 9
void renderTomAndPunchKick (lft::SampleData&, int sound, juce::Random& noise);  // 10, 11
void renderConga (lft::SampleData&, int sound, juce::Random& noise);            // 45, 46, 47
void renderCowbell (lft::SampleData&, int sound, juce::Random& noise);          // 48
void renderSquareBankMetals (lft::SampleData&, int sound, juce::Random& noise); // 49, 53, 54, 57
void renderSnapAndTightClap (lft::SampleData&, int sound, juce::Random& noise); // 50, 51
void renderRimshot (lft::SampleData&, int sound, juce::Random& noise);          // 52
void renderKick (lft::SampleData&, int sound, juce::Random& noise);             // 55, 56
void renderSnareTable (lft::SampleData&, int sound, juce::Random& noise);       // 65..80
void renderClapTable (lft::SampleData&, int sound, juce::Random& noise);        // 81..92
} // namespace recipes

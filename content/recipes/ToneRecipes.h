#pragma once

#include "engine/SampleData.h"

#include <vector>

// Keys, synths and effects of the built-in library. Each recipe sizes the sample's buffer and
// writes it at the sample's rate; `noise` is the render's generator (seeded by sound number),
// `sound` picks the variant where a recipe has several.
namespace recipes
{
// One sound of the subtractive synth (sounds 30..39): saws or squares through a swept,
// resonant low-pass.
struct SynthRecipe
{
    std::vector<double> frequencies;  // Hz, one oscillator each
    bool square = false;              // square instead of saw
    double detune = 0.0;              // semitones between the two channels
    double cutoffStart = 6000.0;      // Hz
    double cutoffEnd = 400.0;         // Hz
    double cutoffDecay = 0.1;         // s
    double resonance = 0.9;           // filter Q
    double attack = 0.002;            // s
    double decay = 0.4;               // s
    double sustain = 0.0;             // level 0..1
    double duration = 0.6;            // s
    double drive = 0.0;
    double pitchEnv = 0.0;            // octaves at the start
    double pitchDecay = 0.05;         // s
};

inline constexpr int firstTableSynth = 30, numTableSynths = 10;

// Rows by index 0..9; an index outside the table gives its last row.
const SynthRecipe& synthRecipe (int index);

// Stereo: the channels are detuned apart by the recipe's `detune`.
void renderSubtractive (lft::SampleData& sample, const SynthRecipe& recipe, juce::Random& noise);

// Stereo: a chord of MIDI notes spread across the field, each a stretched series of decaying
// partials over a short hammer noise; `upper` is the level of the partials above the first.
void renderPiano (lft::SampleData& sample, const std::vector<int>& notes, double duration, double upper,
                  juce::Random& noise);

// The library's tonal and effect recipes, by the sounds they make.
void renderChordStab (lft::SampleData&, int sound, juce::Random& noise);    // 12
void renderAdditivePluck (lft::SampleData&, int sound, juce::Random& noise); // 13
void renderSupersaw (lft::SampleData&, int sound, juce::Random& noise);     // 14
void renderPianoSound (lft::SampleData&, int sound, juce::Random& noise);   // 20..24
void renderElectricPiano (lft::SampleData&, int sound, juce::Random& noise); // 25
void renderOrgan (lft::SampleData&, int sound, juce::Random& noise);        // 26
void renderModal (lft::SampleData&, int sound, juce::Random& noise);        // 27, 28, 29
void renderSynthTable (lft::SampleData&, int sound, juce::Random& noise);   // 30..39

void renderNoiseSweep (lft::SampleData&, int sound, juce::Random& noise);   // 18
void renderZap (lft::SampleData&, int sound, juce::Random& noise);          // 19
void renderLaser (lft::SampleData&, int sound, juce::Random& noise);        // 58
void renderImpact (lft::SampleData&, int sound, juce::Random& noise);       // 59
void renderRiserAndDownlifter (lft::SampleData&, int sound, juce::Random& noise); // 60, 61
void renderNoiseHit (lft::SampleData&, int sound, juce::Random& noise);     // 62
void renderGlitchBlip (lft::SampleData&, int sound, juce::Random& noise);   // 63
void renderVinylTick (lft::SampleData&, int sound, juce::Random& noise);    // 64
} // namespace recipes

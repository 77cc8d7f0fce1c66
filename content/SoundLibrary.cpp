/*
 * Turns a sound number into a one-shot sample and into the texts the browser shows. The number
 * indexes the name table and, through recipeOfSound, a recipe function in recipeTable. synthesise
 * checks the number and rate, creates and names the sample, and runs the recipe with a generator
 * seeded from the sound number; render adds prepare. Display names append the label from keyLabel,
 * which tries the fixed labels, then the listed vox pitches, then the vox recipe table, and
 * returns the first match.
 */
#include "content/SoundLibrary.h"

#include "content/recipes/DrumRecipes.h"
#include "content/recipes/ToneRecipes.h"
#include "content/recipes/VoxRecipes.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace SoundLibrary
{
namespace
{
// Rates beyond any audio interface's are refused rather than allocated for.
constexpr double highestSampleRate = 768000.0;

// The array index of an entry is its sound number, so entries may only be appended, never
// reordered.
struct SoundEntry
{
    const char* category;
    const char* name;
};

constexpr std::array<SoundEntry, numSounds> sounds { {
    { "Snares", "Snare Tight" },   { "Snares", "Snare Fat" },     { "Snares", "Snare Noise" },       // 0..2
    { "Claps", "Clap Classic" },   { "Claps", "Clap Wide" },      { "Drums", "Rim Click" },          // 3..5
    { "Drums", "Hat Closed" },     { "Drums", "Hat Open" },       { "Drums", "Shaker" },             // 6..8
    { "Drums", "Perc Wood" },      { "Drums", "Tom Low" },        { "Drums", "Kick Punch" },         // 9..11
    { "Synth", "Synth Stab" },     { "Synth", "Synth Pluck" },    { "Synth", "Supersaw Hit" },       // 12..14
    { "Vox", "Vox Ah" },           { "Vox", "Vox Oh" },           { "Vox", "Vox Hey" },              // 15..17
    { "FX", "Noise Sweep" },       { "FX", "Zap" },               { "Keys", "Piano C" },             // 18..20
    { "Keys", "Piano Low C" },     { "Keys", "Piano Chord Minor" }, { "Keys", "Piano Chord Maj7" },  // 21..23
    { "Keys", "Piano Chord Sus2" }, { "Keys", "E-Piano" },         { "Keys", "Organ Stab" },         // 24..26
    { "Keys", "Bell" },            { "Keys", "Marimba" },         { "Keys", "Kalimba" },             // 27..29
    { "Synth", "Pluck Thin" },     { "Synth", "Pluck Soft" },     { "Synth", "Acid Blip" },          // 30..32
    { "Synth", "Bass Stab" },      { "Synth", "Reese Hit" },      { "Synth", "Dub Chord" },          // 33..35
    { "Synth", "Brass Stab" },     { "Synth", "String Hit" },     { "Synth", "Square Arp" },         // 36..38
    { "Synth", "Hoover Hit" },     { "Vox", "Vox Ee" },           { "Vox", "Vox Uh" },               // 39..41
    { "Vox", "Vox Yeah" },         { "Vox", "Vox Oh-Ah" },        { "Vox", "Vox Hum" },              // 42..44
    { "Drums", "Conga High" },     { "Drums", "Conga Low" },      { "Drums", "Bongo" },              // 45..47
    { "Drums", "Cowbell" },        { "Drums", "Tambourine" },     { "Drums", "Finger Snap" },        // 48..50
    { "Claps", "Clap Tight" },     { "Snares", "Snare Rimshot" }, { "Drums", "Hat Crisp" },          // 51..53
    { "Drums", "Ride" },           { "Drums", "Kick Tech" },      { "Drums", "Kick Deep" },          // 54..56
    { "Drums", "Crash Short" },    { "FX", "Laser" },             { "FX", "Impact Boom" },           // 57..59
    { "FX", "Riser Short" },       { "FX", "Downlifter" },        { "FX", "Noise Hit" },             // 60..62
    { "FX", "Glitch Blip" },       { "FX", "Vinyl Tick" },        { "Snares", "Snare Crack" },       // 63..65
    { "Snares", "Snare Room" },    { "Snares", "Snare Dusty" },   { "Snares", "Snare Trap" },        // 66..68
    { "Snares", "Snare 909" },     { "Snares", "Snare 808" },     { "Snares", "Snare Piccolo" },     // 69..71
    { "Snares", "Snare Brush" },   { "Snares", "Snare Big Verb" }, { "Snares", "Snare Lofi" },       // 72..74
    { "Snares", "Snare Tech" },    { "Snares", "Snare House" },   { "Snares", "Snare Pop" },         // 75..77
    { "Snares", "Snare Thin" },    { "Snares", "Snare Gated" },   { "Snares", "Snare Rim Layer" },   // 78..80
    { "Claps", "Clap Big" },       { "Claps", "Clap Room" },      { "Claps", "Clap Dry" },           // 81..83
    { "Claps", "Clap 909" },       { "Claps", "Clap 808" },       { "Claps", "Clap Layered" },       // 84..86
    { "Claps", "Clap Snap" },      { "Claps", "Clap Lofi" },      { "Claps", "Clap Wide Verb" },     // 87..89
    { "Claps", "Clap Short" },     { "Claps", "Clap Group" },     { "Claps", "Clap Trap" },          // 90..92
    { "Vox", "Vox Hey Shout" },    { "Vox", "Vox Yeah Up" },      { "Vox", "Vox Oh Low" },           // 93..95
    { "Vox", "Vox Ah High" },      { "Vox", "Vox Uh Chop" },      { "Vox", "Vox Woo" },              // 96..98
    { "Vox", "Vox Ay" },           { "Vox", "Vox Na" },           { "Vox", "Vox Hoo" },              // 99..101
    { "Vox", "Vox Ee Stab" },      { "Vox", "Vox Oh Choir" },     { "Vox", "Vox Ah Choir" },         // 102..104
    { "Vox", "Vox Hey Chop" },     { "Vox", "Vox Breath" },                                          // 105..106
} };

//==============================================================================
// Labels

struct FixedLabel
{
    int sound;
    const char* label;
};

// Searched first, in listed order, so a sound listed here never gets a pitch-derived label.
constexpr FixedLabel fixedLabels[] = {
    { 12, "Am" }, { 22, "Am" }, { 37, "Am" },
    { 13, "C" }, { 20, "C" }, { 21, "C" }, { 25, "C" }, { 26, "C" }, { 27, "C" }, { 33, "C" }, { 36, "C" }, { 38, "C" },
    { 14, "A" }, { 29, "A" }, { 30, "A" }, { 32, "A" }, { 39, "A" },
    { 28, "E" }, { 31, "E" },
    { 34, "D" },
    { 23, "Fmaj7" },
    { 24, "Gsus2" },
    { 35, "Am7" },
};

// The sung pitch (Hz) of the early vox sounds, shown as its note name.
constexpr std::pair<int, double> voxPitches[] = {
    { 15, 220.0 }, { 16, 220.0 }, { 42, 220.0 }, { 17, 225.0 }, { 40, 230.0 },
    { 41, 196.0 }, { 43, 207.0 }, { 44, 175.0 },
};

// The table-driven vox sounds 93..105 show the note of the geometric mean of their recipe's
// start and end pitch; "Vox Breath" (106) shows none.
constexpr int lastLabelledTableVox = 105;

//==============================================================================
// Recipes

using Recipe = void (*) (lft::SampleData&, int sound, juce::Random& noise);

// Counts recipe slots, not distinct functions: slots 12..16 all hold renderPianoSound, and each
// call also receives the sound number.
constexpr int numRecipes = 41;

// Sound number -> recipe number.
constexpr std::array<std::uint8_t, numSounds> recipeOfSound {
    0, 0, 0, 1, 1, 2, 3, 3, 3, 4, 5, 5,                    // 0..11
    6, 7, 8, 9, 9, 9, 10, 11,                              // 12..19
    12, 13, 14, 15, 16, 17, 18, 19, 19, 19,                // 20..29
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20,                // 30..39
    21, 22, 23, 24, 25,                                    // 40..44
    26, 26, 26, 27, 28, 29, 29, 30, 28, 28, 31, 31, 28,    // 45..57
    32, 33, 34, 34, 35, 36, 37,                            // 58..64
    38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38,   // 65..80
    39, 39, 39, 39, 39, 39, 39, 39, 39, 39, 39, 39,                   // 81..92
    40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40,           // 93..106
};

// Indexed by the values in recipeOfSound, so every value there must stay below numRecipes. For
// example, sound 22 maps to slot 14, renderPianoSound.
constexpr std::array<Recipe, numRecipes> recipeTable {
    recipes::renderToneNoiseSnare,     // 0
    recipes::renderClapBursts,         // 1
    recipes::renderRimClick,           // 2
    recipes::renderSquareBankHats,     // 3
    recipes::renderWoodPerc,           // 4
    recipes::renderTomAndPunchKick,    // 5
    recipes::renderChordStab,          // 6
    recipes::renderAdditivePluck,      // 7
    recipes::renderSupersaw,           // 8
    recipes::renderFixedVowel,         // 9
    recipes::renderNoiseSweep,         // 10
    recipes::renderZap,                // 11
    recipes::renderPianoSound,         // 12
    recipes::renderPianoSound,         // 13
    recipes::renderPianoSound,         // 14
    recipes::renderPianoSound,         // 15
    recipes::renderPianoSound,         // 16
    recipes::renderElectricPiano,      // 17
    recipes::renderOrgan,              // 18
    recipes::renderModal,              // 19
    recipes::renderSynthTable,         // 20
    recipes::renderGlidingVowel,       // 21
    recipes::renderGlidingVowel,       // 22
    recipes::renderGlidingVowel,       // 23
    recipes::renderGlidingVowel,       // 24
    recipes::renderGlidingVowel,       // 25
    recipes::renderConga,              // 26
    recipes::renderCowbell,            // 27
    recipes::renderSquareBankMetals,   // 28
    recipes::renderSnapAndTightClap,   // 29
    recipes::renderRimshot,            // 30
    recipes::renderKick,               // 31
    recipes::renderLaser,              // 32
    recipes::renderImpact,             // 33
    recipes::renderRiserAndDownlifter, // 34
    recipes::renderNoiseHit,           // 35
    recipes::renderGlitchBlip,         // 36
    recipes::renderVinylTick,          // 37
    recipes::renderSnareTable,         // 38
    recipes::renderClapTable,          // 39
    recipes::renderVoxTable,           // 40
};

// The unsigned cast turns a negative number into a huge one, so one comparison rejects numbers
// below 0 and numbers at or above numSounds.
bool isSound (int sound) noexcept
{
    return (unsigned int) sound < (unsigned int) numSounds;
}

// Rejects NaN, infinities, zero and negative rates, and anything above highestSampleRate.
bool isUsableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0 && sampleRate <= highestSampleRate;
}
} // namespace

// Returns null, not a silent sample, for a bad number or rate. The rate and display name are set
// on the sample before the recipe runs.
std::shared_ptr<lft::SampleData> synthesise (int sound, double sampleRate)
{
    if (! isSound (sound) || ! isUsableRate (sampleRate))
        return nullptr;

    const auto recipe = recipeTable[recipeOfSound[(size_t) sound]];
    auto sample = std::make_shared<lft::SampleData>();
    sample->sampleRate = sampleRate;
    sample->name = displayName (sound);

    // Seed sound + 1000 gives each sound its own fixed noise sequence, so rendering the same sound
    // at the same rate again yields the same samples; sound 0 uses seed 1000.
    juce::Random noise ((juce::int64) sound + 1000);
    recipe (*sample, sound, noise);
    return sample;
}

std::shared_ptr<lft::SampleData> render (int sound, double sampleRate)
{
    // Preparation runs only on a synthesised sample; a refused number or rate passes through as
    // null.
    auto sample = synthesise (sound, sampleRate);
    if (sample != nullptr)
        sample->prepare();
    return sample;
}

// Index n of the result is sound n, with its key label appended as in displayName.
juce::StringArray names()
{
    juce::StringArray result;
    for (int n = 0; n < numSounds; ++n)
        result.add (displayName (n));
    return result;
}

juce::String displayName (int sound)
{
    if (! isSound (sound))
        return {};

    const juce::String name (sounds[(size_t) sound].name);
    const auto label = keyLabel (sound);
    // Sound 20 has the name "Piano C" and the fixed label "C", giving "Piano C C". A sound with no
    // label gets no trailing space.
    return label.isEmpty() ? name : name + " " + label;
}

juce::String category (int sound)
{
    return isSound (sound) ? juce::String (sounds[(size_t) sound].category) : juce::String();
}

// Order matters: fixed labels first, then the listed vox pitches, then the vox table. A number
// outside 0..106 matches none of them and gives empty text.
juce::String keyLabel (int sound)
{
    for (const auto& fixed : fixedLabels)
        if (fixed.sound == sound)
            return fixed.label;

    for (const auto& [vox, hz] : voxPitches)
        if (vox == sound)
            return noteNameForFrequency (hz);

    // Only table vox sounds up to lastLabelledTableVox get a label; Vox Breath falls through to
    // empty.
    if (sound >= recipes::firstTableVox && sound <= lastLabelledTableVox)
    {
        const auto vox = recipes::voxRecipe (sound - recipes::firstTableVox);
        // Geometric mean of the glide: a start of 200 Hz and an end of 300 Hz give about 244.9 Hz.
        // That is note 58.86, rounded to 59, "B".
        return noteNameForFrequency (std::sqrt (vox.pitchStart * vox.pitchEnd));
    }
    return {};
}
} // namespace SoundLibrary

// Converts to a MIDI note number, where 69 is A at 440 Hz, rounds it and takes the note within the
// octave. Vox 40 at 230 Hz gives 12 × log2 (230 / 440) + 69, about 57.77, rounded to 58; 58 mod 12
// = 10, "A#".
juce::String noteNameForFrequency (double hz)
{
    static constexpr const char* noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    if (! std::isfinite (hz) || hz <= 0.0)
        return {};

    // Round half to even, independent of the floating-point rounding mode.
    const double note = 12.0 * std::log2 (hz / 440.0) + 69.0;
    double nearest = std::floor (note);
    const double fraction = note - nearest;
    // Half-way cases: 60.5 stays at 60 ("C") because 60 is even, while 61.5 goes up to 62 ("D").
    // fmod keeps the sign, so a negative odd note such as -3 also counts as odd.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod (nearest, 2.0) != 0.0))
        nearest += 1.0;

    // Finite positive doubles keep the note within about +-13000, well inside int.
    const auto index = (((long long) nearest % 12) + 12) % 12;
    // Adding 12 before the second modulo maps the negative notes of very low frequencies into
    // 0..11: -3 gives index 9, "A".
    return noteNames[index];
}

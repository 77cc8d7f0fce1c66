/*
 * Checks the built-in sound library's numbering, categories, display names, key labels and render
 * limits against a hand-kept table, along with the free function that names notes. The table's row
 * order equals the sound number, so each row is compared through the per-number lookups and
 * through the names() list alike. Numbers outside the library and unusable sample rates must yield
 * an empty string or a null sound rather than audio.
 */
#include "content/SoundLibrary.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{
// One expected library entry: sound number, category and display name.
struct SoundRow
{
    int sound;
    const char* category;
    const char* displayName;
};

// Rows run from 0 to 106 with no gaps, so a row's index equals its sound number.
constexpr SoundRow library[] = {
    { 0, "Snares", "Snare Tight" },
    { 1, "Snares", "Snare Fat" },
    { 2, "Snares", "Snare Noise" },
    { 3, "Claps", "Clap Classic" },
    { 4, "Claps", "Clap Wide" },
    { 5, "Drums", "Rim Click" },
    { 6, "Drums", "Hat Closed" },
    { 7, "Drums", "Hat Open" },
    { 8, "Drums", "Shaker" },
    { 9, "Drums", "Perc Wood" },
    { 10, "Drums", "Tom Low" },
    { 11, "Drums", "Kick Punch" },
    { 12, "Synth", "Synth Stab Am" },
    { 13, "Synth", "Synth Pluck C" },
    { 14, "Synth", "Supersaw Hit A" },
    { 15, "Vox", "Vox Ah A" },
    { 16, "Vox", "Vox Oh A" },
    { 17, "Vox", "Vox Hey A" },
    { 18, "FX", "Noise Sweep" },
    { 19, "FX", "Zap" },
    { 20, "Keys", "Piano C C" },
    { 21, "Keys", "Piano Low C C" },
    { 22, "Keys", "Piano Chord Minor Am" },
    { 23, "Keys", "Piano Chord Maj7 Fmaj7" },
    { 24, "Keys", "Piano Chord Sus2 Gsus2" },
    { 25, "Keys", "E-Piano C" },
    { 26, "Keys", "Organ Stab C" },
    { 27, "Keys", "Bell C" },
    { 28, "Keys", "Marimba E" },
    { 29, "Keys", "Kalimba A" },
    { 30, "Synth", "Pluck Thin A" },
    { 31, "Synth", "Pluck Soft E" },
    { 32, "Synth", "Acid Blip A" },
    { 33, "Synth", "Bass Stab C" },
    { 34, "Synth", "Reese Hit D" },
    { 35, "Synth", "Dub Chord Am7" },
    { 36, "Synth", "Brass Stab C" },
    { 37, "Synth", "String Hit Am" },
    { 38, "Synth", "Square Arp C" },
    { 39, "Synth", "Hoover Hit A" },
    { 40, "Vox", "Vox Ee A#" },
    { 41, "Vox", "Vox Uh G" },
    { 42, "Vox", "Vox Yeah A" },
    { 43, "Vox", "Vox Oh-Ah G#" },
    { 44, "Vox", "Vox Hum F" },
    { 45, "Drums", "Conga High" },
    { 46, "Drums", "Conga Low" },
    { 47, "Drums", "Bongo" },
    { 48, "Drums", "Cowbell" },
    { 49, "Drums", "Tambourine" },
    { 50, "Drums", "Finger Snap" },
    { 51, "Claps", "Clap Tight" },
    { 52, "Snares", "Snare Rimshot" },
    { 53, "Drums", "Hat Crisp" },
    { 54, "Drums", "Ride" },
    { 55, "Drums", "Kick Tech" },
    { 56, "Drums", "Kick Deep" },
    { 57, "Drums", "Crash Short" },
    { 58, "FX", "Laser" },
    { 59, "FX", "Impact Boom" },
    { 60, "FX", "Riser Short" },
    { 61, "FX", "Downlifter" },
    { 62, "FX", "Noise Hit" },
    { 63, "FX", "Glitch Blip" },
    { 64, "FX", "Vinyl Tick" },
    { 65, "Snares", "Snare Crack" },
    { 66, "Snares", "Snare Room" },
    { 67, "Snares", "Snare Dusty" },
    { 68, "Snares", "Snare Trap" },
    { 69, "Snares", "Snare 909" },
    { 70, "Snares", "Snare 808" },
    { 71, "Snares", "Snare Piccolo" },
    { 72, "Snares", "Snare Brush" },
    { 73, "Snares", "Snare Big Verb" },
    { 74, "Snares", "Snare Lofi" },
    { 75, "Snares", "Snare Tech" },
    { 76, "Snares", "Snare House" },
    { 77, "Snares", "Snare Pop" },
    { 78, "Snares", "Snare Thin" },
    { 79, "Snares", "Snare Gated" },
    { 80, "Snares", "Snare Rim Layer" },
    { 81, "Claps", "Clap Big" },
    { 82, "Claps", "Clap Room" },
    { 83, "Claps", "Clap Dry" },
    { 84, "Claps", "Clap 909" },
    { 85, "Claps", "Clap 808" },
    { 86, "Claps", "Clap Layered" },
    { 87, "Claps", "Clap Snap" },
    { 88, "Claps", "Clap Lofi" },
    { 89, "Claps", "Clap Wide Verb" },
    { 90, "Claps", "Clap Short" },
    { 91, "Claps", "Clap Group" },
    { 92, "Claps", "Clap Trap" },
    { 93, "Vox", "Vox Hey Shout C#" },
    { 94, "Vox", "Vox Yeah Up A#" },
    { 95, "Vox", "Vox Oh Low C" },
    { 96, "Vox", "Vox Ah High A" },
    { 97, "Vox", "Vox Uh Chop G" },
    { 98, "Vox", "Vox Woo F#" },
    { 99, "Vox", "Vox Ay C#" },
    { 100, "Vox", "Vox Na B" },
    { 101, "Vox", "Vox Hoo A#" },
    { 102, "Vox", "Vox Ee Stab F" },
    { 103, "Vox", "Vox Oh Choir G" },
    { 104, "Vox", "Vox Ah Choir A" },
    { 105, "Vox", "Vox Hey Chop D" },
    { 106, "Vox", "Vox Breath" },
};
} // namespace

TEST (SoundLibrary, NumbersEverySoundWithCategoryNameAndLabel)
{
    // Compile-time check that the table and the library agree in size, so a sound added without a
    // row stops the build.
    static_assert (std::size (library) == SoundLibrary::numSounds);
    const auto names = SoundLibrary::names();
    ASSERT_EQ (names.size(), SoundLibrary::numSounds);

    for (const auto& row : library)
    {
        EXPECT_EQ (SoundLibrary::category (row.sound), row.category) << row.sound;
        EXPECT_EQ (SoundLibrary::displayName (row.sound), row.displayName) << row.sound;
        // names() is indexed by sound number, so entry n must match row n.
        EXPECT_EQ (names[row.sound], row.displayName) << row.sound;
    }
}

TEST (SoundLibrary, CountsSoundsPerCategory)
{
    // The per-category totals add up to 107, the size of the table.
    const std::map<juce::String, int> expected { { "Snares", 20 }, { "Claps", 15 }, { "Drums", 18 }, { "Synth", 13 },
                                                 { "Vox", 22 },    { "FX", 9 },      { "Keys", 10 } };
    std::map<juce::String, int> counted;
    for (int n = 0; n < SoundLibrary::numSounds; ++n)
        ++counted[SoundLibrary::category (n)];
    EXPECT_EQ (counted, expected);
}

TEST (SoundLibrary, LabelIsTheDisplayNamesSuffix)
{
    // Only names ending in a key give a label: sound 20 "Piano C C" gives "C", sound 0 "Snare
    // Tight" gives nothing, and 107 and -1, outside the library, give nothing.
    EXPECT_EQ (SoundLibrary::keyLabel (0), "");
    EXPECT_EQ (SoundLibrary::keyLabel (20), "C");
    EXPECT_EQ (SoundLibrary::keyLabel (23), "Fmaj7");
    EXPECT_EQ (SoundLibrary::keyLabel (44), "F");
    EXPECT_EQ (SoundLibrary::keyLabel (93), "C#");
    EXPECT_EQ (SoundLibrary::keyLabel (106), "");
    EXPECT_EQ (SoundLibrary::keyLabel (107), "");
    EXPECT_EQ (SoundLibrary::keyLabel (-1), "");
}

TEST (SoundLibrary, RefusesNumbersOutsideTheLibrary)
{
    // Covers one past each end of the library and both extremes of int.
    for (const int n : { -1, 107, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
    {
        EXPECT_EQ (SoundLibrary::render (n, 48000.0), nullptr) << n;
        EXPECT_TRUE (SoundLibrary::displayName (n).isEmpty()) << n;
        EXPECT_TRUE (SoundLibrary::category (n).isEmpty()) << n;
    }
}

TEST (SoundLibrary, RefusesUnusableSampleRates)
{
    // Zero, negative, NaN, infinite and an absurdly large finite rate are all refused with null.
    for (const double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 1.0e12 })
        EXPECT_EQ (SoundLibrary::render (0, rate), nullptr) << rate;
}

TEST (SoundLibrary, RateTooLowForAnySampleGivesAnEmptySound)
{
    // A tiny positive rate is accepted, unlike those refused above, yet yields a sound of zero
    // samples rather than null.
    for (const int n : { 0, 4, 7, 54, 73, 89 })
    {
        const auto sample = SoundLibrary::render (n, 1.0e-3);
        ASSERT_NE (sample, nullptr) << n;
        EXPECT_EQ (sample->audio.getNumSamples(), 0) << n;
    }
}

TEST (SoundLibrary, NamesNotesOfFrequencies)
{
    // Names carry no octave: 230 Hz gives 12 log2 (230 / 440) + 69 ≈ 57.77, which rounds to 58,
    // A#, and 3 Hz gives about -17.36, rounding to -17, which wraps to G.
    const std::pair<double, const char*> cases[] = {
        { 440.0, "A" },   { 220.0, "A" },  { 261.63, "C" }, { 230.0, "A#" }, { 207.0, "G#" }, { 175.0, "F" },
        { 27.5, "A" },    { 8.18, "C" },   { 3.0, "G" },    // below MIDI note 0 still names a note
        // 12 log2 (f / 440) + 69 = 60.5 and 61.5 exactly: halves go to the even note.
        { 440.0 * std::pow (2.0, -8.5 / 12.0), "C" },       { 440.0 * std::pow (2.0, -7.5 / 12.0), "D" },
    };
    for (const auto& [hz, name] : cases)
        EXPECT_EQ (noteNameForFrequency (hz), name) << hz;

    // Zero, negative and non-finite frequencies give an empty name instead of a note.
    for (const double bad : { 0.0, -440.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_TRUE (noteNameForFrequency (bad).isEmpty()) << bad;
}

/*
 * Checks the factory content tables against copies written out again as pipe-separated text, and
 * checks the curves, step rows and melodies that the content code builds. Each table test splits
 * an expected line into fields with fieldsOf and into words with wordsOf. It then compares the
 * result field by field with lfoPresets, shaperPresets, melodyPatternNames or seqPatternRow, and
 * SCOPED_TRACE names the line on failure. Curve tests go through curvesOf, which prefills every
 * band with -5 before makeShaperCurves, so any value the generator skips fails the 0 to 1 range
 * check. Indices outside each table are checked too: sequence rows clamp, melodies fall back to
 * the last entry, and shapes come out flat.
 */
#include "content/FactoryMelodies.h"
#include "content/LfoPresets.h"
#include "content/SequenceRows.h"
#include "content/ShaperPresets.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The factory tables written out a second time, field by field, as one line of text per entry.
// LFO: name | shape | rate index | s(ynced) or f(ree) | depth | free rate | stretch or -
constexpr const char* expectedLfoPresets[] = {
    "Sine 1/4|0|2|s|0.6|0|-",
    "Sine 1 Bar|0|0|s|0.5|0|-",
    "Tri 1/8|1|3|s|0.5|0|-",
    "Gate 1/16|2|5|s|0.9|0|-",
    "Gate 1/8|2|3|s|0.9|0|-",
    "Pump 1/4|8|2|s|0.8|0|-",
    "Pump 1/8|8|3|s|0.7|0|-",
    "Saw Up 1/4|4|2|s|0.6|0|-",
    "Saw Down 1/8|3|3|s|0.6|0|-",
    "Scratch 1/8|5|3|s|0.7|0|-",
    "Stairs 1 Bar|6|0|s|0.7|0|-",
    "Random 1/16|7|5|s|0.6|0|-",
    "Random 1/8|7|3|s|0.5|0|-",
    "Wobble 1/8T|0|4|s|0.7|0|-",
    "Flutter 1/32|1|7|s|0.4|0|-",
    "Drift 0.3 Hz|0|0|f|0.35|0.35|-",
    "Vibrato 6 Hz|0|0|f|0.2|0.72|-",
    "Stretch 2 kHz|0|0|f|0.9|0.3|stretch",
};

// Shapes: category | name | cycle length | single or multi | band low | band high | depths
constexpr const char* expectedShaperPresets[] = {
    "Sidechain|Classic Pump|2|single|150|2500|1 1 1",
    "Sidechain|Soft Pump|2|single|150|2500|0.7 1 1",
    "Sidechain|Hard Duck|2|single|150|2500|1 1 1",
    "Sidechain|Kick Duck Short|2|single|150|2500|1 1 1",
    "Sidechain|Long Pump 1/2|3|single|150|2500|1 1 1",
    "Sidechain|Pump 1/8|1|single|150|2500|0.8 1 1",
    "Sidechain|Triplet Pump|6|single|150|2500|0.8 1 1",
    "Sidechain|Swing Pump|3|single|150|2500|0.9 1 1",
    "Sidechain|Half-Time Pump|3|single|150|2500|1 1 1",
    "Multiband|Varlo SC (Low + Mid)|2|multi|110|2500|1 1 0",
    "Multiband|Low Only Duck|2|multi|150|2500|1 0 0",
    "Multiband|Bass Duck, Mids Breathe|2|multi|140|3000|1 0.5 0.2",
    "Multiband|Low to High (2 bars)|5|multi|160|2500|1 1 0",
    "Multiband|Highs Pump Only|2|multi|200|3500|0 0.3 1",
    "Gate|Offbeat Gate|2|single|150|2500|1 1 1",
    "Gate|Trance Gate 1|4|single|150|2500|1 1 1",
    "Gate|Trance Gate 2|4|single|150|2500|1 1 1",
    "Gate|Stutter Gate 1/32|2|single|150|2500|1 1 1",
    "Gate|Afro Gate 3-3-2|3|single|150|2500|1 1 1",
    "Tremolo|Tremolo 1/8|1|single|150|2500|0.6 1 1",
    "Tremolo|Tremolo 1/16|0|single|150|2500|0.5 1 1",
    "Tremolo|Slow Swell 1 Bar|4|single|150|2500|0.7 1 1",
};

// Sequencer rows: name | 16 steps
constexpr const char* expectedSeqRows[] = {
    "Off|0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
    "Fixed Note|0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
    "Octave Bounce|0 12 0 12 0 12 0 12 0 12 0 12 0 12 0 12",
    "Minor Arp Up|0 3 7 12 0 3 7 12 0 3 7 12 0 3 7 12",
    "Minor Arp Down|12 7 3 0 12 7 3 0 12 7 3 0 12 7 3 0",
    "Pendulum|0 3 7 10 12 10 7 3 0 3 7 10 12 10 7 3",
    "Pedal Arp|0 12 7 12 0 12 8 12 0 12 7 12 0 15 12 10",
    "Fifths|0 7 0 7 12 7 0 7 0 7 0 7 12 7 0 7",
    "Afro Steps|0 7 3 7 0 7 5 3 0 7 3 7 10 7 5 3",
    "Rising Thirds|0 3 5 7 10 12 15 12 10 7 5 3 0 3 5 7",
    "Trance Arp|0 7 12 7 3 7 12 7 -2 5 10 5 0 7 12 15",
    "Dark Rolling|0 0 12 0 0 10 0 0 12 0 0 7 0 0 10 0",
    "3-3-2 Rise|0 0 0 3 0 0 7 0 12 0 0 10 0 0 7 0",
    "3-3-2 Fall|12 0 0 10 0 0 7 0 5 0 0 3 0 0 0 0",
    "3-3-2 Call|0 0 0 0 0 0 7 0 0 0 0 0 0 0 10 0",
    "3-3-2 Dorian|0 0 0 5 0 0 9 0 7 0 0 5 0 0 2 0",
    "3-3-2 Octave Hook|0 0 0 12 0 0 7 0 0 0 0 12 0 0 15 0",
    "Minor Pluck|0 0 7 0 3 0 7 10 0 0 7 0 12 10 7 3",
    "Octave Climb|0 12 0 12 3 15 3 15 5 17 5 17 7 19 7 19",
    "Tech Stab Hook|0 0 0 10 0 0 7 0 0 0 0 10 0 0 12 0",
    "Melodic Techno Arp|0 7 12 15 0 7 12 15 -2 5 10 14 -2 5 10 14",
    "Progressive Rise|0 3 7 0 3 7 0 3 7 0 3 7 12 15 19 24",
    "Phrygian|0 1 0 7 0 1 0 5 0 1 0 7 8 7 5 1",
    "Arabic Hook|0 1 4 5 7 5 4 1 0 1 4 5 7 8 7 5",
    "Afro House Hook|0 0 3 0 5 0 3 0 7 0 5 0 3 0 0 0",
    "Sus Pluck|0 5 7 12 0 5 7 12 0 5 7 14 0 5 7 12",
    "Major Lift|0 4 7 12 0 4 7 12 2 5 9 14 4 7 11 16",
    "Call & Response|0 0 3 5 0 0 0 0 7 0 5 3 0 0 0 0",
    "Trance Gate Arp|0 12 7 12 0 12 7 12 -4 8 3 8 -2 10 5 10",
    "Bassline Octaves|0 0 12 0 0 12 0 10 0 0 12 0 0 12 15 12",
    "Descending Run|24 22 19 17 15 12 10 7 5 3 0 -2 -5 -7 -9 -12",
    "Pentatonic Run|0 3 5 7 10 12 10 7 5 3 0 3 5 7 10 15",
    "Deep Minor Seventh|0 3 7 10 7 3 0 10 0 3 7 10 14 10 7 3",
};

// Splits on '|' with no quote characters, so f[0] is the name and later fields follow the column
// order given above each table.
juce::StringArray fieldsOf (const char* line) { return juce::StringArray::fromTokens (line, "|", ""); }
// Splits a space-separated list, such as the three band depths or the 16 step values, into
// separate tokens.
juce::StringArray wordsOf (const juce::String& text) { return juce::StringArray::fromTokens (text, " ", ""); }

constexpr int curveSize = LaneCurves::sidechainShapeSize;

// Holds one set of band curves as a single value, so curvesOf can return a preset's output and
// tests can index it as c[band][i].
struct Curves
{
    ShaperCurves c;
};

// Returns the curves for one preset index, passed unchecked to makeShaperCurves so out-of-range
// indices can be tested as well.
Curves curvesOf (int preset)
{
    Curves out;
    for (auto& band : out.c)
        std::fill (std::begin (band), std::end (band), -5.0f);  // so that an unwritten value shows
    // Whatever the generator leaves at -5 falls outside 0 to 1 and is caught by the range test
    // below.
    makeShaperCurves (preset, out.c);
    return out;
}

// True only when every value is exactly 1.0, meaning full level; any value changed by the
// generator, even one just below 1, counts as drawn.
bool isFlat (const ShaperCurve& curve)
{
    return std::all_of (std::begin (curve), std::end (curve), [] (float v) { return v == 1.0f; });
}
} // namespace

TEST (FactoryTables, LfoPresetsMatchTheTableWrittenOutAgain)
{
    const auto& presets = lfoPresets();
    // Asserted rather than expected, so the loop never indexes past the shorter of the two tables.
    ASSERT_EQ (presets.size(), std::size (expectedLfoPresets));
    for (size_t i = 0; i < presets.size(); ++i)
    {
        SCOPED_TRACE (expectedLfoPresets[i]);
        const auto f = fieldsOf (expectedLfoPresets[i]);
        const auto& p = presets[i];
        EXPECT_EQ (juce::String (p.name), f[0]);
        EXPECT_EQ (p.shape, f[1].getIntValue());
        EXPECT_EQ (p.rateIndex, f[2].getIntValue());
        // The fourth field is "s" for synced and "f" for free; anything other than "s" expects
        // synced to be false.
        EXPECT_EQ (p.synced, f[3] == "s");
        EXPECT_FLOAT_EQ (p.depth, f[4].getFloatValue());
        EXPECT_FLOAT_EQ (p.freeRate, f[5].getFloatValue());
        // Only an entry whose last field is the word "stretch" expects stretchRate; "-" expects it
        // off.
        EXPECT_EQ (p.stretchRate, f[6] == "stretch");
    }

    // A free preset applies its free rate, a synced one its step over 9.
    EXPECT_FLOAT_EQ (presets[15].rateValue(), 0.35f);
    // Wobble 1/8T is synced with rate index 4, giving 4/9, about 0.444; Drift 0.3 Hz above is
    // free, so its 0.35 comes straight from freeRate.
    EXPECT_FLOAT_EQ (presets[13].rateValue(), 4.0f / 9.0f);
}

TEST (FactoryTables, ShaperPresetsMatchTheTableWrittenOutAgain)
{
    const auto& presets = shaperPresets();
    ASSERT_EQ (presets.size(), std::size (expectedShaperPresets));
    for (size_t i = 0; i < presets.size(); ++i)
    {
        SCOPED_TRACE (expectedShaperPresets[i]);
        const auto f = fieldsOf (expectedShaperPresets[i]);
        const auto& p = presets[i];
        EXPECT_EQ (juce::String (p.category), f[0]);
        EXPECT_EQ (juce::String (p.name), f[1]);
        EXPECT_EQ (p.cycleLength, f[2].getIntValue());
        // Only the word "multi" expects a multiband preset; "single" expects false.
        EXPECT_EQ (p.multiband, f[3] == "multi");
        EXPECT_FLOAT_EQ (p.bandLow, f[4].getFloatValue());
        EXPECT_FLOAT_EQ (p.bandHigh, f[5].getFloatValue());
        const auto depths = wordsOf (f[6]);
        // Every line lists exactly three depths, one each for the low, mid and high bands, read in
        // that order.
        ASSERT_EQ (depths.size(), 3);
        for (int band = 0; band < 3; ++band)
            EXPECT_FLOAT_EQ (p.depths[band], depths[band].getFloatValue()) << "band " << band;
    }
}

TEST (FactoryTables, SequenceRowsMatchTheTableWrittenOutAgainAndClampTheRow)
{
    // Ties the 33 written-out rows to numSeqRows, so adding a row without a matching line fails
    // here first.
    ASSERT_EQ (std::size (expectedSeqRows), (size_t) numSeqRows);
    const auto names = melodyPatternNames();
    ASSERT_EQ (names.size(), numSeqRows);
    for (int row = 0; row < numSeqRows; ++row)
    {
        SCOPED_TRACE (expectedSeqRows[row]);
        const auto f = fieldsOf (expectedSeqRows[row]);
        EXPECT_EQ (names[row], f[0]);
        const auto steps = wordsOf (f[1]);
        // Each row must have numSeqSteps values; a short row would otherwise index past the parsed
        // words.
        ASSERT_EQ (steps.size(), numSeqSteps);
        const auto got = seqPatternRow (row);
        for (int i = 0; i < numSeqSteps; ++i)
            EXPECT_EQ (got[(size_t) i], steps[i].getIntValue()) << "step " << i;
    }

    // Row 40 clamps to the last row, 32 (Deep Minor Seventh). Its steps 0 and 12 are 0 and 14,
    // matching the final table line.
    EXPECT_EQ (seqPatternRow (40), seqPatternRow (32));
    // A negative row clamps to row 0, "Off", whose steps are all 0.
    EXPECT_EQ (seqPatternRow (-3), seqPatternRow (0));
    EXPECT_EQ (seqPatternRow (40)[0], 0);
    EXPECT_EQ (seqPatternRow (40)[12], 14);
}

TEST (FactoryTables, ShapeCurvesFollowTheirPointsStepsAndCosines)
{
    // Classic Pump: ducked at the beat, back to full level halfway and held there.
    {
        const auto pump = curvesOf (0);
        EXPECT_EQ (pump.c[0][0], 0.0f);
        // At index 64, a quarter of the way through, the low band is expected at 0.5^0.55, about
        // 0.683.
        EXPECT_NEAR (pump.c[0][64], std::pow (0.5f, 0.55f), 1e-6f);
        EXPECT_LT (pump.c[0][127], 1.0f);
        for (int i = 128; i < curveSize; ++i)
            ASSERT_EQ (pump.c[0][i], 1.0f) << i;
        // Classic Pump is single-band, so only band 0 is drawn and the mid and high bands stay at
        // 1.
        EXPECT_TRUE (isFlat (pump.c[1]));
        EXPECT_TRUE (isFlat (pump.c[2]));
    }

    // Trance Gate 1, "x.xx.x.xx.xx.x.x": 16 values per step.
    {
        // Preset 15 has 16 steps, each covering 16 values, so step s spans indices 16s to 16s+15.
        const auto gate = curvesOf (15);
        for (int i = 0; i <= 14; ++i)
            EXPECT_EQ (gate.c[0][i], 1.0f) << i;  // follows the last step, which is open: no fade-in
        // The last value of an open step followed by a closed one drops to 0.78125; step 3 ends
        // the same way at index 63.
        EXPECT_FLOAT_EQ (gate.c[0][15], 0.78125f);
        // Closed step 1 covers 16 to 31, and index 32, the first value of open step 2, is still 0
        // before the curve reaches 1 at 33.
        for (int i = 16; i <= 32; ++i)
            EXPECT_EQ (gate.c[0][i], 0.0f) << i;
        EXPECT_EQ (gate.c[0][33], 1.0f);
        EXPECT_FLOAT_EQ (gate.c[0][63], 0.78125f);
    }

    // Stutter Gate 1/32 follows a closed last step, so it fades in from 0.
    {
        // Preset 17 starts at 0 and is strictly between 0 and 1 on the next value, a ramp rather
        // than a jump.
        const auto stutter = curvesOf (17);
        EXPECT_EQ (stutter.c[0][0], 0.0f);
        EXPECT_GT (stutter.c[0][1], 0.0f);
        EXPECT_LT (stutter.c[0][1], 1.0f);
    }

    // Tremolo 1/8: one cosine cycle from full level to silence at the middle.
    {
        // For a cosine from 1 at index 0 to 0 at index 128, index 64 gives (1 + cos(pi/2)) / 2 =
        // 0.5.
        const auto tremolo = curvesOf (19);
        EXPECT_NEAR (tremolo.c[0][0], 1.0f, 1e-6f);
        EXPECT_NEAR (tremolo.c[0][128], 0.0f, 1e-6f);
        EXPECT_NEAR (tremolo.c[0][64], 0.5f, 1e-5f);
    }

    // Values worked out by hand from the point lists.
    struct Spot { int preset, band, index; float value; };
    // The expected values take index i as position i/256. For example, Hard Duck's index 80 is
    // position 0.3125, which is 0.0625 into a rise of length 0.11, giving about 0.568. Slow
    // Swell's index 128 gives (0.5/0.85)^2, about 0.346.
    const Spot spots[] = {
        { 2, 0, 64, 0.0f },              // Hard Duck holds its duck to a quarter
        { 2, 0, 80, 0.0625f / 0.11f },   // then rises straight
        { 7, 0, 153, 1.0f - 0.75f * (0.59765625f - 0.58f) / 0.02f }, // Swing Pump's second dip
        { 12, 0, 128, 0.5f },            // Low to High: the low band falls, the mid band rises
        { 12, 1, 128, 0.5f },
        { 21, 0, 128, (0.5f / 0.85f) * (0.5f / 0.85f) },
        { 21, 0, 255, 1.0f - (0.99609375f - 0.85f) / 0.15f },
        { 11, 2, 0, 0.6f },
        { 1, 0, 0, 0.3f },
    };
    // Each spot rebuilds its preset's curves through curvesOf, so spots do not share state.
    for (const auto& s : spots)
        EXPECT_NEAR (curvesOf (s.preset).c[s.band][s.index], s.value, 1e-5f)
            << "preset " << s.preset << " band " << s.band << " value " << s.index;
}

TEST (FactoryTables, EveryShapeCurveStaysInRangeAndOnlyNamedBandsAreDrawn)
{
    // Which bands each preset draws: L low, M mid, H high.
    constexpr const char* drawnBands[] = {
        "L", "L", "L", "L", "L", "L", "L", "L", "L", "LM", "L", "LMH", "LM", "MH",
        "L", "L", "L", "L", "L", "L", "L", "L",
    };
    // Keeps the band list in step with the preset table, so every preset gets checked.
    ASSERT_EQ (std::size (drawnBands), shaperPresets().size());

    for (int n = 0; n < (int) std::size (drawnBands); ++n)
    {
        const auto curves = curvesOf (n);
        const juce::String drawn (drawnBands[n]);
        for (int band = 0; band < 3; ++band)
        {
            for (int i = 0; i < curveSize; ++i)
                ASSERT_TRUE (curves.c[band][i] >= 0.0f && curves.c[band][i] <= 1.0f)
                    << "preset " << n << " band " << band << " value " << i << ": " << curves.c[band][i];
            // "LMH"[band] picks L, M or H for bands 0, 1 and 2; a band must be flat exactly when
            // its letter is absent from the preset's entry.
            EXPECT_EQ (isFlat (curves.c[band]), ! drawn.containsChar ("LMH"[band])) << "preset " << n << " band " << band;
        }
    }

    // Index 22 is one past the 22 presets. For these indices, all three bands must be overwritten
    // to 1, not left at the -5 fill.
    for (const int outside : { 22, -1, 1000 })
    {
        const auto flat = curvesOf (outside);
        for (const auto& band : flat.c)
            EXPECT_TRUE (isFlat (band)) << outside;
    }
}

TEST (FactoryTables, EmptyPointListsAndStepTextsLeaveTheCurve)
{
    ShaperCurve curve;
    std::fill (std::begin (curve), std::end (curve), 0.25f);
    // An empty point list, an empty step string and a null pointer must each leave the prefilled
    // 0.25 untouched.
    rasterisePoints (curve, {});
    rasteriseStepPattern (curve, "");
    rasteriseStepPattern (curve, nullptr);
    for (const float v : curve)
        ASSERT_EQ (v, 0.25f);

    // A single point is a flat line at its value.
    rasterisePoints (curve, { { 0.4f, 0.7f, 1.0f } });
    for (const float v : curve)
        ASSERT_EQ (v, 0.7f);
}

TEST (FactoryTables, MelodiesHoldTheirNotes)
{
    // Notes are compared by start and length as doubles and by pitch as a semitone offset, where
    // 12 is an octave up.
    struct N { double start, length; int pitch; };
    struct MelodyCase { int type; const char* name; int bars; std::vector<N> notes; };

    // The two runs and the bounce, worked out note by note from their rules.
    std::vector<N> risingArp, tranceRun, bounce;
    const int triad[] = { 0, 3, 7, 12 };
    const int minorScale[] = { 0, 2, 3, 5, 7, 8, 10, 12 };
    for (int i = 0; i < 16; ++i)
    {
        // Notes sit 0.25 apart and cycle the four triad pitches, with the second eight raised an
        // octave; for example, i = 9 gives start 2.25 and pitch 3 + 12 = 15.
        risingArp.push_back ({ i * 0.25, 0.25, triad[i % 4] + (i >= 8 ? 12 : 0) });
        // Walks the eight-note minor scale twice, the second pass an octave up; i = 10 gives pitch
        // 3 + 12 = 15.
        tranceRun.push_back ({ i * 0.25, 0.25, minorScale[i % 8] + (i >= 8 ? 12 : 0) });
    }
    // Eight notes of length 0.25 every 0.5, alternating between the root and the octave above.
    for (int i = 0; i < 8; ++i)
        bounce.push_back ({ i * 0.5, 0.25, i % 2 == 0 ? 0 : 12 });

    // Types -1 and 1000 are expected to fall back to type 9, Octave Bounce, as the index mapping
    // in the name check below also assumes.
    const MelodyCase cases[] = {
        { 0, "Minor Hook", 1, { { 0, 0.5, 0 }, { 0.75, 0.25, 3 }, { 1.5, 0.5, 7 }, { 2.5, 0.5, 10 }, { 3, 0.5, 7 }, { 3.5, 0.5, 3 } } },
        { 1, "Long Notes (2 bars)", 2, { { 0, 2, 0 }, { 2, 2, 3 }, { 4, 2, 7 }, { 6, 2, 5 } } },
        { 2, "Afro Call (2 bars)", 2, { { 0, 0.75, 0 }, { 0.75, 0.75, 3 }, { 1.5, 0.5, 5 }, { 3, 0.5, 3 },
                                        { 4, 0.75, 7 }, { 4.75, 0.75, 5 }, { 5.5, 0.5, 3 }, { 7, 0.5, 0 } } },
        { 3, "Techno Stabs", 1, { { 0, 0.25, 0 }, { 0.75, 0.25, 0 }, { 1.5, 0.25, 10 }, { 2.25, 0.25, 7 },
                                  { 3, 0.25, 0 }, { 3.5, 0.25, 12 } } },
        { 4, "Rising Arp", 1, risingArp },
        { 5, "Melodic Lead (2 bars)", 2, { { 0, 0.5, 12 }, { 0.5, 0.5, 15 }, { 1, 1, 14 }, { 2, 0.5, 10 }, { 2.5, 1.5, 12 },
                                           { 4, 0.5, 7 }, { 4.5, 0.5, 10 }, { 5, 1, 12 }, { 6, 0.5, 15 }, { 6.5, 1.5, 14 } } },
        { 6, "Offbeat Bass", 1, { { 0.5, 0.4, 0 }, { 1.5, 0.4, 0 }, { 2.5, 0.4, 0 }, { 3.5, 0.4, 3 } } },
        { 7, "Trance Run", 1, tranceRun },
        { 8, "Deep Chord Hits", 2, { { 0, 0.5, 0 }, { 1.5, 0.5, 0 }, { 2.5, 0.5, -2 }, { 4, 0.5, 3 }, { 5.5, 0.5, 3 }, { 6.5, 0.5, 5 } } },
        { 9, "Octave Bounce", 1, bounce },
        { -1, "Octave Bounce", 1, bounce },
        { 1000, "Octave Bounce", 1, bounce },
    };

    const auto names = melodyPresetNames();
    ASSERT_EQ (names.size(), 10);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        // Names are looked up with the same fallback, so an out-of-range type expects the
        // ninth-index name.
        EXPECT_EQ (names[c.type >= 0 && c.type <= 9 ? c.type : 9], c.name);
        const auto m = melodyPattern (c.type);
        EXPECT_EQ (m.bars, c.bars);
        // Asserted so the note loop never reads past the shorter list.
        ASSERT_EQ (m.notes.size(), c.notes.size());
        for (size_t i = 0; i < c.notes.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (m.notes[i].start, c.notes[i].start) << "note " << i;
            EXPECT_DOUBLE_EQ (m.notes[i].length, c.notes[i].length) << "note " << i;
            EXPECT_EQ (m.notes[i].pitch, c.notes[i].pitch) << "note " << i;
        }
    }

    // The ninth note of the rising arp starts the second octave on beat 2.
    EXPECT_DOUBLE_EQ (melodyPattern (4).notes[8].start, 2.0);
    // Index 8 gives start 8 × 0.25 = 2.0 and pitch triad[0] + 12 = 12, checked here directly
    // against melodyPattern rather than through the built vector.
    EXPECT_EQ (melodyPattern (4).notes[8].pitch, 12);
}

/*
 * Checks the text codecs that turn float lists, hit lists, melodies and chop patterns into comma-,
 * colon- and semicolon-separated text and read them back. Fixed cases pin the exact written text
 * and how each reader treats empty, partial, non-finite and out-of-range fields. Round trips check
 * that what is written reads back within the precision of its decimals. A seeded fuzz loop mangles
 * sample texts and checks that every reader still gives finite values inside the clamped ranges.
 */
#include "content/FactoryMelodies.h"
#include "engine/ChopPatterns.h"
#include "processor/TextCodecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Non-finite inputs, which both the writers and the readers are expected to turn into zero.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Adapts a vector to floatListText, which takes an index-to-value callback and a count rather than
// a container.
juce::String listText (const std::vector<float>& values)
{
    return floatListText ([&] (int i) { return values[(size_t) i]; }, (int) values.size());
}

// Builds a Hit with only beat and hold set, the two fields the hit codec carries.
lft::Hit hitAt (double beat, double hold)
{
    lft::Hit hit;
    hit.beat = beat;
    hit.hold = hold;
    return hit;
}
} // namespace

TEST (TextCodecs, NumberListsWriteThreeDecimalsAndReadEveryField)
{
    // Three decimals with rounding: -1/3 becomes -0.333, -0.0001 becomes -0.000 and keeps its
    // sign, an empty list writes an empty string, and NaN or infinity writes 0.000.
    const std::pair<std::vector<float>, const char*> written[] = {
        { { 0.5f, -1.0f / 3.0f }, "0.500,-0.333" },
        { {}, "" },
        { { -0.0001f, 1.0f, 0.0f }, "-0.000,1.000,0.000" },
        { { notANumber, inf, -inf }, "0.000,0.000,0.000" },
    };
    for (const auto& [values, text] : written)
        EXPECT_EQ (listText (values), text);

    // Every comma-separated field yields one value, so '1,2,' gives three values and ',' gives
    // two. Empty fields and text that does not start a number read as 0. Leading spaces are
    // skipped and letters after a number are ignored. Non-finite results and values beyond float
    // range, such as 1e39, read as 0.
    const std::pair<const char*, std::vector<float>> read[] = {
        { "", {} },
        { "1,,2", { 1.0f, 0.0f, 2.0f } },
        { "1,2,", { 1.0f, 2.0f, 0.0f } },
        { ",", { 0.0f, 0.0f } },
        { "  0.25,x,-3.5abc", { 0.25f, 0.0f, -3.5f } },
        { "nan,inf,-inf,NaN,1e39,-1e300", { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f } },
    };
    for (const auto& [text, values] : read)
        EXPECT_EQ (parseFloatList (text), values) << text;
}

TEST (TextCodecs, HitListsCarryBeatAndHoldOnly)
{
    // Hits are written with four decimals. The hold follows a colon only when it does not round to
    // 0.0000, as the 0.0000005 case shows.
    EXPECT_EQ (hitsText ({ hitAt (0.0, 0.0), hitAt (1.5, 0.25) }), "0.0000,1.5000:0.2500");
    EXPECT_EQ (hitsText ({ hitAt (2.0, 0.0000005) }), "2.0000");
    EXPECT_EQ (hitsText ({}), "");

    struct ReadCase { const char* text; std::vector<std::pair<double, double>> hits; };
    // Records keep the text's order without sorting. A part that is not a number reads as 0, parts
    // after the second are dropped, an empty record still gives a zero hit, and non-finite parts
    // read as 0.
    const ReadCase cases[] = {
        { "", {} },
        { "2:x", { { 2.0, 0.0 } } },
        { "3,1.25:0.5", { { 3.0, 0.0 }, { 1.25, 0.5 } } },   // kept in the text's order
        { "1:2:3", { { 1.0, 2.0 } } },
        { ",", { { 0.0, 0.0 }, { 0.0, 0.0 } } },
        { "nan:inf,-inf:nan", { { 0.0, 0.0 }, { 0.0, 0.0 } } },
    };
    for (const auto& c : cases)
    {
        const auto hits = parseHits (c.text);
        ASSERT_EQ (hits.size(), c.hits.size()) << c.text;
        for (size_t i = 0; i < hits.size(); ++i)
        {
            EXPECT_EQ (hits[i].beat, c.hits[i].first) << c.text;
            EXPECT_EQ (hits[i].hold, c.hits[i].second) << c.text;
            // Length and velocity are not in the text, so a parsed hit leaves them at zero.
            EXPECT_EQ (hits[i].length, 0.0);
            EXPECT_EQ (hits[i].velocity, 0.0f);
        }
    }
}

TEST (TextCodecs, MelodiesReadBarsAndThreePartNotes)
{
    lft::NotePattern melody;
    melody.bars = 2;
    melody.notes = { { 1.0, 0.5, -3 } };
    // The layout is bars, a semicolon, then start:length:pitch records with four-decimal times; a
    // melody with no notes leaves just '2;'.
    EXPECT_EQ (notesText (melody), "2;1.0000:0.5000:-3");
    melody.notes.clear();
    EXPECT_EQ (notesText (melody), "2;");

    // Empty text gives the factory melody of index 0, not an empty pattern.
    const auto factory = melodyPattern (0);
    const auto fromEmpty = parseNotes ("");
    ASSERT_NE (fromEmpty, nullptr);
    EXPECT_EQ (fromEmpty->bars, factory.bars);
    EXPECT_EQ (notesText (*fromEmpty), notesText (factory));

    struct Expected { double start; double length; int pitch; };
    struct ReadCase { const char* text; int bars; std::vector<Expected> notes; };
    // Bars are read as an integer that stops at a point and are clamped to 1..8, so '12' gives 8,
    // ' -4' gives 1 and '3.9' gives 3. Lengths are raised to at least 0.03125 and pitches clamped
    // to -24..24, as '0:0.01:30' shows. Only three-part records are kept. Non-finite starts read
    // as 0 and non-finite lengths take the minimum.
    const ReadCase cases[] = {
        { "0;", 1, {} },
        { "4", 4, {} },
        { "12;0:0.01:30", 8, { { 0.0, 0.03125, 24 } } },
        { "2;1:2,3:0.5:-30,,1:1:1:1", 2, { { 3.0, 0.5, -24 } } },     // two- and four-part records skipped
        { "3.9;9:1:2.7,0.5:0.25:x", 3, { { 9.0, 1.0, 2 }, { 0.5, 0.25, 0 } } }, // integers stop at the point
        { " -4;", 1, {} },
        { "+5;", 5, {} },
        { "nan;nan:inf:5,inf:-inf:1", 1, { { 0.0, 0.03125, 5 }, { 0.0, 0.03125, 1 } } },
    };
    for (const auto& c : cases)
    {
        const auto parsed = parseNotes (c.text);
        ASSERT_NE (parsed, nullptr);
        EXPECT_EQ (parsed->bars, c.bars) << c.text;
        ASSERT_EQ (parsed->notes.size(), c.notes.size()) << c.text;
        for (size_t i = 0; i < c.notes.size(); ++i)
        {
            EXPECT_EQ (parsed->notes[i].start, c.notes[i].start) << c.text;
            EXPECT_EQ (parsed->notes[i].length, c.notes[i].length) << c.text;
            EXPECT_EQ (parsed->notes[i].pitch, c.notes[i].pitch) << c.text;
        }
    }
}

TEST (TextCodecs, ChopPatternsReadHeaderAndCheckedCells)
{
    struct Cell { int step; int row; int action; float threshold; };
    struct ReadCase { const char* text; bool valid; int bars; int preset; int32_t seed; std::vector<Cell> cells; };
    // The header bars;preset;seed needs all three fields or no pattern is returned. Bars clamp to
    // 1..32 ('40' gives 32, '0' gives 1) while the preset is kept as read. The seed is read as
    // unsigned 32-bit and stored as int32, so 4294967295 becomes -1; a non-numeric seed reads as
    // 0. Cells with a step outside bars x 16, or with fewer than three parts, are dropped. An
    // action of zero or below sets no row but still sets the threshold. A later cell on the same
    // step overwrites its threshold.
    const ReadCase cases[] = {
        { "", false, 0, 0, 0, {} },
        { "8;3", false, 0, 0, 0, {} },
        { "40;3;7", true, 32, 3, 7, {} },
        { "1;0;4294967295;2:13:0.5", true, 1, 0, -1, { { 2, 3, 12, 0.5f } } },
        { "1;0;0;16:1:0,-1:1:0.2,3:1", true, 1, 0, 0, {} },              // out of range, too few parts
        { "1;0;0;3:0:0.4", true, 1, 0, 0, { { 3, -1, 0, 0.4f } } },       // no action, threshold kept
        { "1;0;0;2:1:0.1,2:5:0.3", true, 1, 0, 0, { { 2, 0, 1, 0.3f }, { 2, 1, 5, 0.3f } } },
        { "1;0;0;2:1:0.1;3:1:0.1", true, 1, 0, 0, { { 2, 0, 1, 0.1f } } }, // fields after the fourth ignored
        { "3.000; +5 ;-1;", true, 3, 5, -1, {} },
        { "0;-7;x", true, 1, -7, 0, {} },
        { "2;1;1;20:-4:nan,21:7:inf", true, 2, 1, 1, { { 20, -1, 0, 0.0f }, { 21, 2, 7, 0.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto p = parseChopPattern (c.text);
        ASSERT_EQ (p != nullptr, c.valid);
        if (! c.valid)
            continue;

        EXPECT_EQ (p->bars, c.bars);
        EXPECT_EQ (p->preset, c.preset);
        EXPECT_EQ (p->seed, c.seed);
        ASSERT_EQ (p->steps.size(), (size_t) c.bars * 16);

        // A row of -1 in the table means only the threshold is expected to be set on that step.
        std::vector<lft::ChopStep> expected ((size_t) c.bars * 16);
        for (const auto& cell : c.cells)
        {
            if (cell.row >= 0)
                expected[(size_t) cell.step].action[cell.row] = (uint8_t) cell.action;
            expected[(size_t) cell.step].threshold = cell.threshold;
        }
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // Compares all eight action rows of a step at once.
            EXPECT_EQ (std::memcmp (p->steps[i].action, expected[i].action, 8), 0) << "step " << i;
            EXPECT_EQ (p->steps[i].threshold, expected[i].threshold) << "step " << i;
        }
    }
}

TEST (TextCodecs, ChopPatternsWriteOneCellPerAction)
{
    lft::ChopPattern p;
    p.bars = 1;
    p.preset = 4;
    p.seed = -2;
    p.steps.resize (16);
    p.steps[2].action[0] = 3;
    p.steps[2].action[3] = 9;
    p.steps[2].threshold = 0.25f;
    p.steps[15].action[4] = 10;
    p.steps[15].threshold = -0.0001f;

    // Each non-zero action becomes its own step:action:threshold cell, repeating the step's
    // threshold. The seed -2 is written as its unsigned 32-bit value.
    EXPECT_EQ (chopPatternText (p), "1;4;4294967294;2:3:0.250,2:9:0.250,15:10:-0.000");

    p.steps.assign (16, {});
    // A pattern without actions writes only the header with its trailing semicolon.
    EXPECT_EQ (chopPatternText (p), "1;4;4294967294;");
}

TEST (TextCodecs, WrittenTextsReadBackTheSameRecords)
{
    // Every generated chop pattern keeps its actions in their rows and bars x 16 steps.
    for (int preset = 0; preset < numChopPresets; ++preset)
        for (const int bars : { 1, 3, 8, 32 })
            for (const int32_t seed : { 1, 4, -1, 987654321 })
            {
                lft::ChopPattern original;
                generateChopPattern (preset, bars, seed, original);
                const auto back = parseChopPattern (chopPatternText (original));
                ASSERT_NE (back, nullptr);
                EXPECT_EQ (back->bars, original.bars);
                EXPECT_EQ (back->preset, original.preset);
                EXPECT_EQ (back->seed, original.seed);
                ASSERT_EQ (back->steps.size(), original.steps.size());
                for (size_t i = 0; i < original.steps.size(); ++i)
                {
                    const auto& a = original.steps[i];
                    const auto& b = back->steps[i];
                    EXPECT_EQ (std::memcmp (a.action, b.action, 8), 0);
                    // A step without actions writes no cell, so its threshold is not kept.
                    if (std::any_of (a.action, a.action + 8, [] (auto x) { return x != 0; }))
                    {
                        // 0.0005 is the most that rounding to three written decimals can move a
                        // threshold.
                        EXPECT_NEAR (b.threshold, a.threshold, 0.0005f);
                    }
                }
            }

    std::vector<float> values;
    // 1024 values of 2 sin(0.37 i) cover -2..2 with varied fractions.
    for (int i = 0; i < 1024; ++i)
        values.push_back ((float) std::sin (i * 0.37) * 2.0f);
    const auto parsedValues = parseFloatList (listText (values));
    ASSERT_EQ (parsedValues.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (parsedValues[i], values[i], 0.0005f);

    const std::vector<lft::Hit> hits = { hitAt (0.0, 0.0), hitAt (0.33333, 0.125), hitAt (127.75, 0.00001) };
    const auto parsedHits = parseHits (hitsText (hits));
    ASSERT_EQ (parsedHits.size(), hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        // Four decimals bound the error by 0.00005. The 0.00001 hold rounds to zero, is left out
        // of the text, and still reads back within tolerance.
        EXPECT_NEAR (parsedHits[i].beat, hits[i].beat, 0.00005);
        EXPECT_NEAR (parsedHits[i].hold, hits[i].hold, 0.00005);
    }

    lft::NotePattern melody;
    melody.bars = 8;
    melody.notes = { { 0.0, 0.25, -24 }, { 3.3333, 1.5, 24 }, { 31.75, 0.03125, 0 } };
    const auto parsedMelody = parseNotes (notesText (melody));
    EXPECT_EQ (notesText (*parsedMelody), notesText (melody));
    EXPECT_EQ (parsedMelody->notes.size(), melody.notes.size());
}

TEST (TextCodecs, MangledTextsNeverGiveNonFiniteOrOutOfRangeRecords)
{
    // Edits draw from digits, separators, signs, a space and the letters of nan and inf, so
    // mangled texts reach the number, separator and non-finite paths.
    const juce::String alphabet = "0123456789.,;:-+ enainfx";
    const juce::String seedsOfText[] = { "8;5;12;0:1:0.5,17:7:0.25,100:9:0.1", "2;0:0.5:3,1:0.25:-7",
                                         "0.5,1.0,0.25", "1.5:0.25,3.0000" };
    // The fixed seed makes the 3000 rounds produce the same texts on every run.
    juce::Random random (77);

    for (int round = 0; round < 3000; ++round)
    {
        auto text = seedsOfText[round % 4];
        // nextInt (6) + 1 gives 1 to 6 edits. Each edit either overwrites one character or inserts
        // the same character three times, and an index equal to the length appends.
        for (int edits = random.nextInt (6) + 1; --edits >= 0;)
        {
            const int at = random.nextInt (text.length() + 1);
            const auto c = alphabet.substring (random.nextInt (alphabet.length())).substring (0, 1);
            text = random.nextBool() ? text.replaceSection (at, 1, c) : text.replaceSection (at, 0, c + c + c);
        }
        SCOPED_TRACE (text);

        // Each mangled text goes to every reader, whatever format it started from.
        for (const float v : parseFloatList (text))
            ASSERT_TRUE (std::isfinite (v));
        for (const auto& hit : parseHits (text))
            ASSERT_TRUE (std::isfinite (hit.beat) && std::isfinite (hit.hold));

        const auto melody = parseNotes (text);
        // parseNotes is dereferenced without a null check, so for any text it is expected to
        // return a melody.
        ASSERT_TRUE (melody->bars >= 1 && melody->bars <= 8);
        for (const auto& note : melody->notes)
        {
            ASSERT_TRUE (std::isfinite (note.start) && std::isfinite (note.length));
            ASSERT_GE (note.length, 0.03125);
            ASSERT_TRUE (note.pitch >= -24 && note.pitch <= 24);
        }

        // A chop pattern may be refused, so only a returned one is checked.
        if (const auto chops = parseChopPattern (text))
        {
            ASSERT_TRUE (chops->bars >= 1 && chops->bars <= 32);
            ASSERT_EQ (chops->steps.size(), (size_t) chops->bars * 16);
            for (const auto& step : chops->steps)
            {
                ASSERT_TRUE (std::isfinite (step.threshold));
                for (int row = 0; row < 8; ++row)
                    ASSERT_TRUE (step.action[row] == 0 || chopActionRow (step.action[row]) == row);
            }
        }
    }
}

TEST (TextCodecs, NumbersAreWrittenInFullAtAnyMagnitude)
{
    // Hit beats and note starts are not clamped by the codecs; huge ones still read back.
    const auto text = hitsText ({ hitAt (1.0e300, 0.0), hitAt (-123456789012.5, 2.0) });
    // Both beats must read back exactly. The text check below shows the full integer part followed
    // by four decimals.
    const auto hits = parseHits (text);
    ASSERT_EQ (hits.size(), 2u);
    EXPECT_DOUBLE_EQ (hits[0].beat, 1.0e300);
    EXPECT_EQ (hits[1].beat, -123456789012.5);
    EXPECT_TRUE (text.endsWith (",-123456789012.5000:2.0000"));
}

/*
 * Tests the chop vocabulary, the preset names and generateChopPattern. The vocabulary tests map
 * each action code to its row, repeat length, names and grid character. The generator tests
 * require that preset, bar count and seed alone fix every step and threshold, that each step holds
 * at most one action and only in its own row, that bar counts clamp, and that known outputs never
 * change. The helpers turn a pattern into one character per step so that layouts compare as
 * strings.
 */
#include "engine/ChopPatterns.h"
#include "engine/ChoiceLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace
{
// The seeds include zero, a large value and -1; later casts turn -1 into a large unsigned number.
constexpr int32_t seeds[] = { 0, 1, 4, 7, 2024, 123456789, -1 };
// The bar counts run from one to the 32-bar limit and include the odd count 3.
constexpr int barCounts[] = { 1, 2, 3, 4, 8, 16, 32 };

// generateChopPattern fills an existing pattern through a reference, so each call here starts from
// an empty one.
lft::ChopPattern chopsOf (int preset, int bars, int32_t seed)
{
    lft::ChopPattern pattern;
    generateChopPattern (preset, bars, seed, pattern);
    return pattern;
}

// The one action a step holds (0 when none); fails the test when a step holds two.
int onlyAction (const lft::ChopStep& step)
{
    // All eight rows are scanned; if two rows hold actions the expectation fails and the later
    // row's code is returned.
    int found = 0;
    for (int row = 0; row < 8; ++row)
        if (step.action[row] != 0)
        {
            EXPECT_EQ (found, 0) << "two actions in one step";
            found = step.action[row];
        }
    return found;
}

// One character per step: '.' for none, else the action code in base 36.
std::string actionString (const lft::ChopPattern& p, int from, int count)
{
    std::string s;
    for (int i = from; i < from + count; ++i)
    {
        const int a = onlyAction (p.steps[(size_t) i]);
        // The lookup string covers codes 0 to 12, one character each.
        s += a == 0 ? '.' : "0123456789abc"[a];
    }
    return s;
}

bool sameSteps (const lft::ChopPattern& a, const lft::ChopPattern& b)
{
    if (a.steps.size() != b.steps.size())
        return false;
    // All eight action bytes and the exact threshold float are compared, so determinism checks
    // catch a change in either.
    for (size_t i = 0; i < a.steps.size(); ++i)
        if (std::memcmp (a.steps[i].action, b.steps[i].action, 8) != 0 || a.steps[i].threshold != b.steps[i].threshold)
            return false;
    return true;
}
} // namespace

TEST (ChopVocabulary, ActionsKnowTheirRowRepeatLengthLabelAndGridCharacter)
{
    // Each case lists a code, its row, its repeat length in beats, its long and short names and
    // its grid character; 0 marks actions that have no grid character and skips that lookup.
    struct ActionCase { int code; int row; double beats; const char* name; const char* shortName; char gridChar; };
    constexpr ActionCase cases[] = {
        { 1, 0, 0.5, "Repeat 1/8", "1/8", '8' },      { 2, 0, 0.25, "Repeat 1/16", "1/16", 'r' },
        { 3, 0, 0.125, "Repeat 1/32", "1/32", 't' },  { 4, 0, 0.0625, "Repeat 1/64", "1/64", 's' },
        { 5, 1, 0.0, "Pitch -12", "-12", 'd' },       { 6, 1, 0.0, "Pitch +12", "+12", 'u' },
        { 7, 2, 0.0, "Reverse", "REV", 'v' },         { 8, 3, 0.0, "Short Decay", "DEC", 'k' },
        { 9, 3, 0.0, "Mute", "MUTE", 'm' },           { 10, 4, 0.0, "Tape Slow", "TAPE", 'p' },
        { 11, 3, 0.0, "Release (fade out)", "REL", 0 }, { 12, 3, 0.0, "Swell (fade in)", "SWELL", 0 },
    };

    const auto names = chopActionNames();
    const auto shortNames = chopActionShortNames();
    // Both name lists hold one extra entry at index 0 for erasing, so action code n indexes name n
    // directly.
    ASSERT_EQ (names.size(), numChopActions + 1);
    ASSERT_EQ (shortNames.size(), numChopActions + 1);
    EXPECT_EQ (names[0], "Erase");
    EXPECT_EQ (shortNames[0], "");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        EXPECT_EQ (chopActionRow (c.code), c.row);
        // Only codes 1 to 4 have a repeat length, halving from 0.5 beats down to 0.0625; every
        // other action gives 0.
        EXPECT_EQ (repeatBeats (c.code), c.beats);
        EXPECT_EQ (names[c.code], c.name);
        EXPECT_EQ (shortNames[c.code], c.shortName);
        if (c.gridChar != 0)
        {
            EXPECT_EQ (chopActionForChar ((juce::juce_wchar) c.gridChar), c.code);
        }
    }

    // Codes outside 1 to 12 have no row (-1) and no repeat length.
    for (const int code : { -1, 0, 13, 255 })
    {
        EXPECT_EQ (chopActionRow (code), -1) << code;
        EXPECT_EQ (repeatBeats (code), 0.0) << code;
    }
    // Unmapped characters give 0, including upper-case 'R', even though lower-case 'r' maps to
    // code 2.
    for (const char c : { '.', 'x', 'R', '0', '9', ' ' })
        EXPECT_EQ (chopActionForChar ((juce::juce_wchar) c), 0) << c;

    EXPECT_EQ (choices::chopRowNames()[chopActionRow (11)], "DECAY / MUTE / RELEASE");
}

TEST (ChopVocabulary, PresetNamesAndMelodicRange)
{
    const auto names = chopPresetNames();
    ASSERT_EQ (names.size(), numChopPresets);
    EXPECT_EQ (names[0], "None");
    EXPECT_EQ (names[8], "Fill End");
    EXPECT_EQ (names[13], "Melodic Techno Chop");
    EXPECT_EQ (names[22], "Glitch Groove");

    // The loop also tests -1 and numChopPresets, one past each end of the preset range.
    for (int preset = -1; preset <= numChopPresets; ++preset)
        EXPECT_EQ (isMelodicChopPreset (preset), preset >= 13 && preset <= 22) << preset;
}

TEST (ChopGenerator, EveryPresetIsDeterministicWellFormedAndInItsRows)
{
    for (int preset = 0; preset < numChopPresets; ++preset)
        for (const int bars : barCounts)
            for (const auto seed : seeds)
            {
                SCOPED_TRACE (testing::Message() << "preset " << preset << " bars " << bars << " seed " << seed);
                const auto p = chopsOf (preset, bars, seed);

                EXPECT_EQ (p.bars, bars);
                EXPECT_EQ (p.preset, preset);
                EXPECT_EQ (p.seed, seed);
                // Steps are sixteenths: 16 per bar.
                ASSERT_EQ (p.steps.size(), (size_t) bars * 16);
                EXPECT_TRUE (sameSteps (p, chopsOf (preset, bars, seed)));

                for (const auto& step : p.steps)
                {
                    for (int row = 0; row < 8; ++row)
                    {
                        if (step.action[row] != 0)
                        {
                            EXPECT_EQ (chopActionRow (step.action[row]), row);
                        }
                    }
                    // The result is dropped; the call only checks that a step holds at most one
                    // action.
                    onlyAction (step);

                    // Preset 0 and the melodic presets leave every threshold at 0; the others keep
                    // thresholds between 0 and 0.70.
                    if (isMelodicChopPreset (preset) || preset == 0)
                        EXPECT_EQ (step.threshold, 0.0f);
                    else
                    {
                        EXPECT_GE (step.threshold, 0.0f);
                        EXPECT_LE (step.threshold, 0.70f);
                    }
                }
            }
}

TEST (ChopGenerator, EmptyPresetsAndBarCountLimits)
{
    // Preset 0 and the out-of-range indices 23, 40 and -1 all give empty steps but still allocate
    // 4 bars, 64 steps.
    for (const int preset : { 0, 23, 40, -1 })
    {
        const auto p = chopsOf (preset, 4, 9);
        ASSERT_EQ (p.steps.size(), 64u);
        EXPECT_EQ (actionString (p, 0, 64), std::string (64, '.')) << preset;
    }

    // Zero or negative bar counts become one bar of 16 steps.
    for (const int bars : { 0, -5 })
    {
        const auto p = chopsOf (8, bars, 1);
        EXPECT_EQ (p.bars, 1);
        EXPECT_EQ (p.steps.size(), 16u);
    }

    // Past the longest build the bar count stops at 32 instead of allocating without limit.
    EXPECT_EQ (chopsOf (1, 1 << 30, 1).steps.size(), 512u);
}

TEST (ChopGenerator, GeneratingReplacesEveryPreviousStep)
{
    // Preset 8 over 2 bars replaces a denser 8-bar pattern: the steps shrink to 32, and the first
    // bar, which preset 8 leaves empty, must keep nothing from before.
    auto p = chopsOf (20, 8, 3);
    generateChopPattern (8, 2, 3, p);
    EXPECT_EQ (p.steps.size(), 32u);
    EXPECT_EQ (actionString (p, 0, 16), "................");
}

TEST (ChopGenerator, FillEndRollsThroughTheLastBarOnly)
{
    for (const auto seed : seeds)
    {
        const auto p = chopsOf (8, 8, seed);
        // Of the 8 bars, the first 7 (112 steps) stay empty.
        EXPECT_EQ (actionString (p, 0, 112), std::string (112, '.'));
        // The last bar is the same for every seed: eight steps of code 2 in two runs of four, then
        // four of code 3, two of code 4 and two of code 6. That makes five fills, starting at
        // steps 112, 116, 120, 124 and 126.
        EXPECT_EQ (actionString (p, 112, 16), "2222222233334466");
    }
}

TEST (ChopGenerator, ThresholdsFollowTheDrawOrderAndFallAlongTheBuild)
{
    // Fill End over 8 bars makes five fills in the last bar, each drawing once.
    for (const auto seed : seeds)
    {
        // The generator's random stream is rebuilt here from the seed read as unsigned, so each
        // fill must take exactly one draw, in step order.
        juce::Random random ((int64_t) (uint32_t) seed * 7919 + 8 * 104729);
        const auto p = chopsOf (8, 8, seed);
        for (const int start : { 112, 116, 120, 124, 126 })
        {
            // The threshold is a linear fall across the build plus up to 0.15 of randomness; for
            // step 112 the fall part is (1 - 112/128) × 0.55 = 0.06875.
            const float expected = (1.0f - (float) start / 128.0f) * 0.55f + random.nextFloat() * 0.15f;
            EXPECT_FLOAT_EQ (p.steps[(size_t) start].threshold, expected) << start;
        }
        // At step 126 the fall part is only 0.55 × 2/128 ≈ 0.0086, so the whole threshold stays
        // below about 0.159.
        EXPECT_LT (p.steps[126].threshold, 0.15f + 0.55f * 2.0f / 128.0f);
    }

    // Drop Switch's last bar starts at its first step: a one-bar build needs 0.55..0.70.
    for (const auto seed : seeds)
    {
        // In a one-bar build step 0 keeps the full 0.55 fall part, so only the random 0 to 0.15 is
        // added.
        const float t = chopsOf (12, 1, seed).steps[0].threshold;
        EXPECT_GE (t, 0.55f);
        EXPECT_LT (t, 0.70f);
    }
}

TEST (ChopGenerator, GateLabUsesAGridForItsOnlyBarAndARollForALastBar)
{
    const char* grids[] = { "x.x.x.x.x.x.x.x.", "xx.xx.xx.xx.x.x.", "x..x..x..x..x.x.", "xxx.xxx.xxx.x.x.",
                            "x.xxx.xxx.xxx.xx", "xx..xx..xx..xxxx", "x.x.xx.xx.x.xx.x" };

    for (const auto seed : seeds)
    {
        // The grid is chosen by the unsigned seed mod 7; -1 becomes 4294967295, which gives grid
        // 3.
        const std::string grid = grids[(uint32_t) seed % 7];
        for (const int bars : { 1, 2 })
        {
            const auto bar0 = actionString (chopsOf (4, bars, seed), 0, 16);
            // A '.' in the grid requires a mute (code 9); an 'x' allows an empty step or a short
            // decay (code 8).
            for (int j = 0; j < 16; ++j)
                EXPECT_TRUE (grid[(size_t) j] == '.' ? bar0[(size_t) j] == '9' : (bar0[(size_t) j] == '.' || bar0[(size_t) j] == '8'))
                    << "seed " << seed << " bars " << bars << " step " << j;
        }
        // With two bars the second bar is the last one: it is empty except for a four-step run of
        // code 3 at its end.
        EXPECT_EQ (actionString (chopsOf (4, 2, seed), 16, 16), "............3333");
    }
}

TEST (ChopGenerator, MelodicPresetsRepeatTheirCycleWithoutThresholds)
{
    // Over 8 bars the first 64 steps must repeat exactly in the next 64.
    for (int preset = 13; preset <= 22; ++preset)
        for (const auto seed : seeds)
        {
            const auto p = chopsOf (preset, 8, seed);
            for (size_t i = 0; i < 64; ++i)
                EXPECT_EQ (std::memcmp (p.steps[i].action, p.steps[i + 64].action, 8), 0);
        }
}

TEST (ChopGenerator, MelodicSeedPicksTheCycleOrder)
{
    // "Afro Gate" variants differ in their last three groups; substitutions touch about a
    // fifth of the groups, so most groups show the variant that the order row names.
    const std::string variants[] = { "kmmkmmkmkmmkmmkm", "kmmkmmkmkmkmkmkm", "kmkmmkmkmmkmkmmk", "kmmkmmkmrrrrkmkm" };
    // Each row gives the variant for each of the four bars; the seeds in one pass all share the
    // same remainder mod 6, and the test expects that remainder to pick the row.
    const int orders[6][4] = { { 0, 1, 0, 2 }, { 0, 1, 0, 3 }, { 0, 2, 1, 3 }, { 1, 0, 1, 2 }, { 0, 0, 1, 1 }, { 2, 1, 2, 3 } };

    for (int row = 0; row < 6; ++row)
    {
        int matches = 0, total = 0;
        for (uint32_t seed = (uint32_t) row; seed < 600; seed += 6)
        {
            const auto p = chopsOf (16, 4, (int32_t) seed);
            for (int b = 0; b < 4; ++b)
            {
                std::string bar;
                for (int j = 0; j < 16; ++j)
                {
                    const int a = onlyAction (p.steps[(size_t) (b * 16 + j)]);
                    // Only short decay (8), mute (9) and repeat 1/16 (2) may appear; any other
                    // code becomes '?' and fails the check below.
                    bar += a == 8 ? 'k' : a == 9 ? 'm' : a == 2 ? 'r' : '?';
                }
                EXPECT_EQ (bar.find ('?'), std::string::npos);
                // Group 0 is skipped because all four variants share their first group.
                for (int g = 1; g < 4; ++g)
                {
                    ++total;
                    matches += bar.substr ((size_t) g * 4, 4) == variants[orders[row][b]].substr ((size_t) g * 4, 4);
                }
            }
        }
        // More than three quarters must match, which leaves room for the substitutions.
        EXPECT_GT (matches, total * 3 / 4) << "order row " << row;
    }
}

TEST (ChopGenerator, SeedsChangeGridsChoicesAndThresholds)
{
    // Gate Lab over one bar: seeds 0..6 walk through all seven grids.
    std::set<std::string> muteLayouts;
    // Seeds 0 to 6 cover each remainder mod 7 once; short decays are blanked so that only the mute
    // layout counts.
    for (int32_t seed = 0; seed < 7; ++seed)
    {
        auto bar = actionString (chopsOf (4, 1, seed), 0, 16);
        std::replace (bar.begin(), bar.end(), '8', '.');
        muteLayouts.insert (bar);
    }
    EXPECT_EQ (muteLayouts.size(), 7u);

    // Random choices: Vocal Chop and Glitch Mix differ between most pairs of seeds.
    for (const int preset : { 5, 10 })
    {
        std::set<std::string> layouts;
        for (int32_t seed = 1; seed <= 10; ++seed)
            layouts.insert (actionString (chopsOf (preset, 8, seed), 0, 128));
        // Ten seeds must give at least eight distinct layouts.
        EXPECT_GE (layouts.size(), 8u) << preset;
    }

    // Thresholds: Fill End's steps stay, its thresholds move.
    const auto a = chopsOf (8, 4, 1), b = chopsOf (8, 4, 2);
    // Fill End places the same steps for every seed; only the thresholds follow the seed, as step
    // 48 shows.
    EXPECT_EQ (actionString (a, 0, 64), actionString (b, 0, 64));
    EXPECT_NE (a.steps[48].threshold, b.steps[48].threshold);
}

TEST (ChopGenerator, KnownPatternsStayFixed)
{
    // Factory presets and saved states recreate their chops from preset, bars and seed, so
    // these steps (checked against a separate implementation of the rules) must never move.
    struct KnownCase { int preset; int bars; int32_t seed; const char* steps; float firstThreshold; };
    // Each case gives preset, bar count, seed, the expected step string and the threshold of the
    // first step that holds an action.
    const KnownCase cases[] = {
        { 1, 8, 1, "............................1111............................1111............2222........11112222........222233332222222233334444", 0.443361223f },
        { 4, 1, 0, ".9.9.9.9.989.989", 0.530705571f },
        { 5, 4, 1, "..............11........................9...3333..22..3344442222", 0.45757255f },
        { 10, 4, 7, "...9...9...9..............55..77..........55..772222222233334444", 0.672261119f },
        { 15, 4, 4, "8..855..8..822..8..8..8.....22......55..8..8..77....55..8..8..77", 0.0f },
        { 22, 4, 2024, "2222..7744443333....66..2222..552222....444433333333..882222..99", 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto p = chopsOf (c.preset, c.bars, c.seed);
        EXPECT_EQ (actionString (p, 0, c.bars * 16), c.steps) << "preset " << c.preset;
        // The first non-empty step carries the first threshold the generator set; for the melodic
        // presets it is 0.
        const auto first = std::find_if (p.steps.begin(), p.steps.end(), [] (const auto& s) { return onlyAction (s) != 0; });
        ASSERT_NE (first, p.steps.end());
        EXPECT_FLOAT_EQ (first->threshold, c.firstThreshold) << "preset " << c.preset;
    }
}

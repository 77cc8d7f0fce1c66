/*
 * Turns a chop preset, a bar count and a seed into a repeatable step list, one ChopStep per
 * sixteenth, and supplies the names and row table of the twelve actions. generateChopPattern sizes
 * the steps and seeds one juce::Random from seed and preset. Presets 1..12 then run a per-bar rule
 * through ChopWriter, which stamps runs of one action with a threshold that falls toward the end.
 * Presets 13..22 splice a four-bar cycle from fixed action strings and repeat it. Every write goes
 * through setOnlyAction, so a later run on a step replaces an earlier one.
 */
#include "engine/ChopPatterns.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace
{
constexpr int stepsPerBar = 16;
constexpr int maxBars = 32; // the longest build
// Mixed with the preset into the generator's seed, so one seed gives a different stream per
// preset.
constexpr int64_t seedFactor = 7919;
constexpr int64_t presetFactor = 104729;

// Early fills need a chop amount of about 0.55..0.70, the last steps almost none.
constexpr float thresholdSpan = 0.55f;
constexpr float thresholdJitter = 0.15f;

// Gate Lab grids, one character per sixteenth: '.' steps are muted, the others may get a short
// decay.
constexpr std::array<std::string_view, 7> chopGateGrids {
    "x.x.x.x.x.x.x.x.", "xx.xx.xx.xx.x.x.", "x..x..x..x..x.x.", "xxx.xxx.xxx.x.x.",
    "x.xxx.xxx.xxx.xx", "xx..xx..xx..xxxx", "x.x.xx.xx.x.xx.x",
};

// Which of a melodic preset's four variants plays in bars 0..3 of its cycle; the row is picked by
// seed modulo 6, not by the generator.
constexpr std::array<std::array<int, 4>, 6> chopBarOrder { {
    { 0, 1, 0, 2 }, { 0, 1, 0, 3 }, { 0, 2, 1, 3 }, { 1, 0, 1, 2 }, { 0, 0, 1, 1 }, { 2, 1, 2, 3 },
} };

// Four one-bar variants per melodic preset 13..22, one character per sixteenth.
constexpr std::array<std::array<std::string_view, 4>, 10> chopMelodicBars { {
    { "....rrrr......vv", "........dd..rrrr", "..kk..kk....vvvv", "....8888....tttt" },
    { "rrrr....rrrr..vv", "....tttt....rrrr", "rrrrrrrr....vvvv", "..rr..rr..tttt.." },
    { "k..k..k.....rr..", "....dd..k..k..vv", "k..k..k...rr..mm", "..vv..k..k..rrrr" },
    { "kmmkmmkmkmmkmmkm", "kmmkmmkmkmkmkmkm", "kmkmmkmkmmkmkmmk", "kmmkmmkmrrrrkmkm" },
    { "rrrr....m.m.rrrr", "....dd......tttt", "rr..rr..rr..vvvv", "....8888..m.tttt" },
    { "..r...r...r...tt", "..r...r...tttt..", "..rr..rr..rr..ss", "..t...t...rrrrrr" },
    { "8888....vvvv....", "....8888....dddd", "8888..kk..kkvvvv", "rrrr....uu..8888" },
    { "kmkmkmkmkmkmkmkm", "kkmkkmkmkkmkkmkm", "kmkkmkkmkmkkmkkm", "kkkmkkkmkkkmkmkm" },
    { "dddddddd........", "........dddddddd", "dddd....vvvv....", "dddddddd....pppp" },
    { "rrrr..vv....tttt", "kmkm....ssss..dd", "....uu..rrrrvvvv", "tttt..kk..rr..mm" },
} };

juce::StringArray list (std::initializer_list<const char*> items)
{
    juce::StringArray result;
    for (auto* item : items)
        result.add (juce::String::fromUTF8 (item));
    return result;
}

// Clears rows 0..4 first, so a step keeps only the newest action; code 0 leaves it empty.
void setOnlyAction (lft::ChopStep& step, int action)
{
    std::fill_n (step.action, numChopRowsUsed, uint8_t { 0 });
    if (const int row = chopActionRow (action); row >= 0)
        step.action[row] = (uint8_t) action;
}

// Writes runs of steps for the rule-based presets. Every fill draws once from the
// generator, even when its run lies outside the pattern, so the draw order never changes.
class ChopWriter
{
public:
    ChopWriter (std::vector<lft::ChopStep>& stepsToFill, juce::Random& randomToUse)
        : steps (stepsToFill), random (randomToUse), total ((int) stepsToFill.size())
    {
    }

    void fill (int start, int action, int count)
    {
        const float r = random.nextFloat();
        // Falls from 0.55 at the first step toward 0 at the end, plus up to 0.15 of jitter: with
        // 64 steps, start 48 gives 0.1375 plus r x 0.15.
        const float threshold = (1.0f - (float) start / (float) total) * thresholdSpan + r * thresholdJitter;

        for (int i = std::max (start, 0); i < std::min (start + count, total); ++i)
        {
            setOnlyAction (steps[(size_t) i], action);
            steps[(size_t) i].threshold = threshold;
        }
    }

    // Repeat 1/16 twice, then 1/32, then 1/64: the closing roll of several presets.
    void roll (int h)
    {
        fill (h, 2, 4);
        fill (h + 4, 2, 4);
        fill (h + 8, 3, 4);
        fill (h + 12, 4, 4);
    }

    juce::Random& rng() noexcept { return random; }

private:
    std::vector<lft::ChopStep>& steps;
    juce::Random& random;
    const int total;
};

struct Bar
{
    int index = 0;
    int h = 0;         // first step of the bar
    float u = 0.0f;    // index / bars
    bool last = false;
    bool odd = false;
    uint32_t seed = 0;
};

void stutterClimb (ChopWriter& w, const Bar& b)
{
    // Grows with u: 1/8 on odd bars' last quarter before half way, then 1/16 there, then 1/16 and
    // 1/32 over the second half; the last bar rolls.
    if (b.last)
        w.roll (b.h);
    else if (b.u < 0.5f)
    {
        if (b.odd)
            w.fill (b.h + 12, 1, 4);
    }
    else if (b.u < 0.75f)
    {
        w.fill (b.h + 12, 2, 4);
        if (b.odd)
            w.fill (b.h + 8, 1, 4);
    }
    else
    {
        w.fill (b.h + 8, 2, 4);
        w.fill (b.h + 12, 3, 4);
    }
}

void pitchDrops (ChopWriter& w, const Bar& b)
{
    // Pitch -12 on steps 6..7 of every bar; in the last bar the -12 over 12..15 replaces the
    // odd-bar drop on 14..15.
    w.fill (b.h + 6, 5, 2);
    if (b.odd)
        w.fill (b.h + 14, 5, 2);
    if (b.u >= 0.75f)
        w.fill (b.h + 10, 6, 2);
    if (b.last)
        w.fill (b.h + 12, 5, 4);
}

void reverseTails (ChopWriter& w, const Bar& b)
{
    w.fill (b.h + 14, 7, 2);
    if (b.index % 4 == 3)
        w.fill (b.h + 12, 7, 4);
    if (b.last)
        w.fill (b.h + 8, 7, 8);
}

void gateLab (ChopWriter& w, const Bar& b, int bars)
{
    // A single bar is also the last one, so it gets a grid rather than the closing 1/32 run.
    if (b.last && bars > 1)
    {
        w.fill (b.h + 12, 3, 4);
        return;
    }

    // index / 2 holds each grid for two bars; the seed shifts which of the seven grids comes
    // first.
    const uint32_t gridIndex = ((uint32_t) (b.index / 2) + b.seed) % (uint32_t) chopGateGrids.size();
    const auto grid = chopGateGrids[gridIndex];
    for (int j = 0; j < stepsPerBar; ++j)
    {
        if (grid[(size_t) j] == '.')
            w.fill (b.h + j, 9, 1);
        else if (w.rng().nextFloat() < 0.18f)
            w.fill (b.h + j, 8, 1);
    }
}

void glitchMix (ChopWriter& w, const Bar& b)
{
    constexpr int offsetChoices[] = { 0, 0, 2 };
    constexpr int actions[] = { 2, 3, 3, 5, 7, 8, 9, 6, 1, 4 };

    // The chance per quarter bar rises from 0.15 toward 0.80 across the build and is 0.95 in the
    // last bar.
    const float chance = b.last ? 0.95f : b.u * 0.65f + 0.15f;
    for (const int o : { 0, 4, 8, 12 })
    {
        if (! (w.rng().nextFloat() < chance))
            continue;

        // Offset 0 comes twice as often as 2; h and o are multiples of 4, so c % 4 is 0 only when
        // k is 0, and a shifted start gets 2 steps instead of 4.
        const int k = offsetChoices[w.rng().nextInt (3)];
        const int a = actions[w.rng().nextInt (10)];
        const int c = b.h + o + k;

        if (a == 8 || a == 9)
        {
            w.fill (c, a, 1);
            if (a == 8)
                w.fill (c + 2, 8, 1);
        }
        else if (a == 5 || a == 6)
            w.fill (c, a, 2);
        else
            w.fill (c, a, c % 4 == 0 ? 4 : 2);
    }
}

void tapeWobble (ChopWriter& w, const Bar& b)
{
    // Odd bars slow the tape on 12..15; even bars from a quarter on drop pitch on 6..7; the last
    // bar adds a drop on 4..5 and slows 8..15.
    if (b.odd)
        w.fill (b.h + 12, 10, 4);
    else if (b.u >= 0.25f)
        w.fill (b.h + 6, 5, 2);

    if (b.last)
    {
        w.fill (b.h + 4, 5, 2);
        w.fill (b.h + 8, 10, 8);
    }
}

void decayChops (ChopWriter& w, const Bar& b)
{
    // Short decays on the odd steps 1..15 from a quarter on; the reverse and mute written after
    // them replace the decay on steps 15 and 7.
    if (b.u >= 0.25f || b.last)
        for (int k = 0; k < 8; ++k)
            w.fill (b.h + 1 + 2 * k, 8, 1);
    if (b.odd)
        w.fill (b.h + 14, 7, 2);
    if (b.index % 4 == 2)
        w.fill (b.h + 7, 9, 1);
}

void fillEnd (ChopWriter& w, const Bar& b)
{
    // Only the last bar acts: a roll whose 1/64 steps 14..15 then become pitch +12.
    if (! b.last)
        return;
    w.roll (b.h);
    w.fill (b.h + 14, 6, 2);
}

void halfStutter (ChopWriter& w, const Bar& b)
{
    if (b.odd)
        w.fill (b.h + 8, 1, 8);
    else if (b.u >= 0.5f)
        w.fill (b.h + 4, 5, 4);

    if (b.last)
    {
        w.fill (b.h + 8, 2, 4);
        w.fill (b.h + 12, 3, 4);
    }
}

void vocalChop (ChopWriter& w, const Bar& b)
{
    if (b.last)
    {
        w.roll (b.h);
        return;
    }

    switch (w.rng().nextInt (6))
    {
        case 0: w.fill (b.h + 4, 2, 4); break;
        case 1: w.fill (b.h + 10, 5, 2); w.fill (b.h + 14, 7, 2); break;
        case 2: for (const int o : { 0, 2, 4, 6 }) w.fill (b.h + o, 8, 1); break;
        case 3: w.fill (b.h + 12, 3, 4); break;
        case 4: for (const int o : { 3, 7, 11 }) w.fill (b.h + o, 9, 1); break;
        default: w.fill (b.h + 8, 6, 2); w.fill (b.h + 12, 2, 4); break;
    }
}

void offbeatRepeat (ChopWriter& w, const Bar& b)
{
    if (b.u >= 0.5f || b.last)
    {
        // From half way, and always in the last bar, the four off-beat pairs repeat 1/16, or 1/32
        // from three quarters on.
        const int action = b.u >= 0.75f ? 3 : 2;
        for (const int o : { 2, 6, 10, 14 })
            w.fill (b.h + o, action, 2);
    }
    else
        w.fill (b.h + 14, 2, 2);
}

void dropSwitch (ChopWriter& w, const Bar& b)
{
    // The last bar alternates -12, +12, -12 by beat, then 1/32 on 12..13 and mute on 14..15; every
    // fourth bar before it repeats 1/8 on 12..15.
    if (b.last)
    {
        w.fill (b.h, 5, 4);
        w.fill (b.h + 4, 6, 4);
        w.fill (b.h + 8, 5, 4);
        w.fill (b.h + 12, 3, 2);
        w.fill (b.h + 14, 9, 2);
    }
    else if (b.index % 4 == 3)
        w.fill (b.h + 12, 1, 4);
}

void applyRuleForBar (int preset, ChopWriter& w, const Bar& b, int bars)
{
    switch (preset)
    {
        case 1: stutterClimb (w, b); break;
        case 2: pitchDrops (w, b); break;
        case 3: reverseTails (w, b); break;
        case 4: gateLab (w, b, bars); break;
        case 5: glitchMix (w, b); break;
        case 6: tapeWobble (w, b); break;
        case 7: decayChops (w, b); break;
        case 8: fillEnd (w, b); break;
        case 9: halfStutter (w, b); break;
        case 10: vocalChop (w, b); break;
        case 11: offbeatRepeat (w, b); break;
        case 12: dropSwitch (w, b); break;
        default: break;
    }
}

void generateRuleBased (int preset, int bars, uint32_t seed, std::vector<lft::ChopStep>& steps, juce::Random& random)
{
    ChopWriter writer (steps, random);
    for (int i = 0; i < bars; ++i)
    {
        // u = i / bars stays below 1: with 8 bars, bar 6 has u 0.75; odd marks the second bar of
        // each pair.
        const Bar bar { i, i * stepsPerBar, (float) i / (float) bars, i == bars - 1, i % 2 == 1, seed };
        applyRuleForBar (preset, writer, bar, bars);
    }
}

void generateMelodic (int preset, uint32_t seed, std::vector<lft::ChopStep>& steps, juce::Random& random)
{
    const auto& variants = chopMelodicBars[(size_t) (preset - firstMelodicChopPreset)];
    const auto& order = chopBarOrder[seed % (uint32_t) chopBarOrder.size()];

    std::array<std::array<char, stepsPerBar>, 4> cycle {};
    for (size_t b = 0; b < cycle.size(); ++b)
    {
        std::copy_n (variants[(size_t) order[b]].begin(), stepsPerBar, cycle[b].begin());
        for (int g = 0; g < 4; ++g)
        {
            // Each quarter bar has a 20% chance of being taken from the same quarter of a randomly
            // drawn variant, which may be the same one.
            if (random.nextFloat() < 0.2f)
            {
                const auto& substitute = variants[(size_t) random.nextInt (4)];
                std::copy_n (substitute.begin() + 4 * g, 4, cycle[b].begin() + 4 * g);
            }
        }
    }

    // Steps repeat the four-bar cycle, bar (i / 16) mod 4; thresholds keep ChopStep's defaults.
    for (size_t i = 0; i < steps.size(); ++i)
        setOnlyAction (steps[i], chopActionForChar ((juce::juce_wchar) cycle[(i / stepsPerBar) % 4][i % stepsPerBar]));
}
} // namespace

int chopActionRow (int action) noexcept
{
    constexpr int rows[numChopActions + 1] = { -1, 0, 0, 0, 0, 1, 1, 2, 3, 3, 4, 3, 3 };
    return action >= 1 && action <= numChopActions ? rows[action] : -1;
}

double repeatBeats (int action) noexcept
{
    constexpr double beats[] = { 0.5, 0.25, 0.125, 0.0625 };
    return action >= 1 && action <= 4 ? beats[action - 1] : 0.0;
}

bool isMelodicChopPreset (int preset) noexcept
{
    return preset >= firstMelodicChopPreset && preset < numChopPresets;
}

int chopActionForChar (juce::juce_wchar c) noexcept
{
    // No character maps to release (11) or swell (12), so the melodic strings never use them.
    switch (c)
    {
        case '8': return 1;
        case 'r': return 2;
        case 't': return 3;
        case 's': return 4;
        case 'd': return 5;
        case 'u': return 6;
        case 'v': return 7;
        case 'k': return 8;
        case 'm': return 9;
        case 'p': return 10;
        default: return 0;
    }
}

juce::StringArray chopPresetNames()
{
    return list ({ "None", "Stutter Climb", "Pitch Drops", "Reverse Tails", "Gate Lab", "Glitch Mix", "Tape Wobble",
                   "Decay Chops", "Fill End", "Half Stutter", "Vocal Chop", "Offbeat Repeat", "Drop Switch",
                   "Melodic Techno Chop", "Melodic Roll Chop", "Afro Chop", "Afro Gate", "Tech House Chop",
                   "Tech Stutter", "House Vocal Chop", "Trance Gate", "Half-Time Chop", "Glitch Groove" });
}

juce::StringArray chopActionNames()
{
    return list ({ "Erase", "Repeat 1/8", "Repeat 1/16", "Repeat 1/32", "Repeat 1/64", "Pitch -12", "Pitch +12",
                   "Reverse", "Short Decay", "Mute", "Tape Slow", "Release (fade out)", "Swell (fade in)" });
}

juce::StringArray chopActionShortNames()
{
    return list ({ "", "1/8", "1/16", "1/32", "1/64", "-12", "+12", "REV", "DEC", "MUTE", "TAPE", "REL", "SWELL" });
}

void generateChopPattern (int preset, int bars, int32_t seed, lft::ChopPattern& out)
{
    bars = std::clamp (bars, 1, maxBars);
    const auto unsignedSeed = (uint32_t) seed;

    out.bars = bars;
    out.preset = preset;
    out.seed = seed;
    out.steps.assign ((size_t) bars * stepsPerBar, lft::ChopStep {});

    // One generator serves the whole pattern and is drawn from in a fixed order, so equal
    // arguments give equal steps.
    juce::Random random ((int64_t) unsignedSeed * seedFactor + (int64_t) preset * presetFactor);

    // Preset 0 and any preset outside 1..22 keep the default steps.
    if (isMelodicChopPreset (preset))
        generateMelodic (preset, unsignedSeed, out.steps, random);
    else if (preset >= 1 && preset < firstMelodicChopPreset)
        generateRuleBased (preset, bars, unsignedSeed, out.steps, random);
}

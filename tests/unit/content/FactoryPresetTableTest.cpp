/*
 * Checks the factory preset table: category order and sizes, the exact records of a few telling
 * presets, value ranges and cross-field invariants on every record, per-category conventions,
 * links between names and content, that presets sharing a category differ audibly, and that
 * FactoryPreset's chained builders fill slots as expected. Helpers look presets up by name,
 * compare curve and LFO slots field by field, and build expected records from the leading fields,
 * leaving the rest at FactoryPreset defaults. Several tests rely on fixed table indices, so
 * inserting or reordering presets means updating those numbers.
 */
#include "content/FactoryPresets.h"
#include "content/SoundLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace
{
// A null name compares as the empty string.
std::string text (const char* s) { return s != nullptr ? s : ""; }

// Linear search by name; a miss adds a nonfatal failure and returns a default-constructed static
// record, so the caller's checks still run and fail against defaults.
const FactoryPreset& byName (const std::string& name)
{
    for (const auto& p : factoryPresets())
        if (text (p.name) == name)
            return p;
    ADD_FAILURE() << "no preset " << name;
    static const FactoryPreset none;
    return none;
}

int tableIndexOf (const std::string& name)
{
    const auto& table = factoryPresets();
    for (size_t i = 0; i < table.size(); ++i)
        if (text (table[i].name) == name)
            return (int) i;
    // -1 lets an EXPECT_EQ on an index report the missing name as a mismatch.
    return -1;
}

bool sameCurve (const PresetLaneCurve& a, const PresetLaneCurve& b)
{
    // Floats compare exactly, so an expected slot has to use the same expression as the table,
    // e.g. third rather than a rounded literal.
    return a.lane == b.lane && a.shape == b.shape && a.from == b.from && a.to == b.to;
}

bool sameLfo (const PresetLaneLfo& a, const PresetLaneLfo& b)
{
    return a.lane == b.lane && a.shape == b.shape && a.rateStep == b.rateStep && a.depth == b.depth;
}

// a is the table's record, e the expected one; every field and every curve and LFO slot is
// compared, and the trace labels failures with e's name.
void expectSameRecord (const FactoryPreset& a, const FactoryPreset& e)
{
    SCOPED_TRACE (text (e.name));
    EXPECT_EQ (text (a.category), text (e.category));
    EXPECT_EQ (text (a.name), text (e.name));
    EXPECT_EQ (a.pattern, e.pattern);
    EXPECT_EQ (a.pitch, e.pitch);
    EXPECT_EQ (a.glide, e.glide);
    EXPECT_EQ (a.hp, e.hp);
    EXPECT_EQ (a.lp, e.lp);
    EXPECT_EQ (a.reverb, e.reverb);
    EXPECT_EQ (a.delay, e.delay);
    EXPECT_EQ (a.volStart, e.volStart);
    EXPECT_EQ (a.gate, e.gate);
    EXPECT_EQ (a.width, e.width);
    EXPECT_EQ (a.dropGap, e.dropGap);
    EXPECT_EQ (a.buildShape, e.buildShape);
    EXPECT_EQ (a.bomberTargets, e.bomberTargets);
    EXPECT_EQ (a.length, e.length);
    EXPECT_EQ (a.lfoDepth, e.lfoDepth);
    EXPECT_EQ (a.lfoFrom, e.lfoFrom);
    EXPECT_EQ (a.lfoTo, e.lfoTo);
    EXPECT_EQ (a.lfoShape, e.lfoShape);
    EXPECT_EQ (a.lfoTarget, e.lfoTarget);
    EXPECT_EQ (a.lfoDepthLane, e.lfoDepthLane);
    EXPECT_EQ (a.lfoFree, e.lfoFree);
    EXPECT_EQ (a.glitch, e.glitch);
    EXPECT_EQ (a.pan, e.pan);
    EXPECT_EQ (a.tapeStop, e.tapeStop);
    EXPECT_EQ (a.chopPreset, e.chopPreset);
    for (int i = 0; i < FactoryPreset::numLaneCurves; ++i)
        EXPECT_TRUE (sameCurve (a.laneCurves[i], e.laneCurves[i])) << "curve slot " << i;
    for (int i = 0; i < FactoryPreset::numLaneLfos; ++i)
        EXPECT_TRUE (sameLfo (a.laneLfos[i], e.laneLfos[i])) << "LFO slot " << i;
    EXPECT_EQ (a.seqRow, e.seqRow);
    EXPECT_EQ (a.sound, e.sound);
    EXPECT_EQ (a.shaper, e.shaper);
    EXPECT_EQ (a.endFill, e.endFill);
    EXPECT_EQ (a.dropGapOn, e.dropGapOn);
    EXPECT_EQ (a.hitFrom, e.hitFrom);
    EXPECT_EQ (a.hitTo, e.hitTo);
    EXPECT_EQ (a.hitSync, e.hitSync);
    EXPECT_EQ (a.revType, e.revType);
    EXPECT_EQ (a.echoType, e.echoType);
    EXPECT_EQ (a.echoTime, e.echoTime);
}

// Sets only the leading fields; all others keep FactoryPreset's defaults, which expectSameRecord
// then requires of the table record too.
FactoryPreset stated (const char* category, const char* name, int pattern, float pitch, bool glide, float hp,
                      float lp, float reverb, float delay, float volStart, float gate, float width, int dropGap,
                      int buildShape, int bomberTargets)
{
    FactoryPreset p;
    p.category = category;
    p.name = name;
    p.pattern = pattern;
    p.pitch = pitch;
    p.glide = glide;
    p.hp = hp;
    p.lp = lp;
    p.reverb = reverb;
    p.delay = delay;
    p.volStart = volStart;
    p.gate = gate;
    p.width = width;
    p.dropGap = dropGap;
    p.buildShape = buildShape;
    p.bomberTargets = bomberTargets;
    return p;
}

// Whether two presets of one category would render differently. The sequencer row and the
// sidechain shape alone do not count: neither reaches the rendered build.
bool differAudibly (const FactoryPreset& a, const FactoryPreset& b)
{
    // The gap is inclusive: hp 0 against 0.1 counts as apart, 0 against 0.05 does not.
    const auto apart = [] (float x, float y, float by) { return std::abs (x - y) >= by; };
    bool curves = false, lfos = false;
    // Any differing slot, in either list, makes the presets differ.
    for (int i = 0; i < FactoryPreset::numLaneCurves; ++i)
        curves = curves || ! sameCurve (a.laneCurves[i], b.laneCurves[i]);
    for (int i = 0; i < FactoryPreset::numLaneLfos; ++i)
        lfos = lfos || ! sameLfo (a.laneLfos[i], b.laneLfos[i]);

    // Fields that are not listed here, such as glide, pan, shaper and seqRow, never make two
    // presets differ.
    return a.pattern != b.pattern || a.length != b.length || a.sound != b.sound || a.buildShape != b.buildShape
           || curves || lfos || a.chopPreset != b.chopPreset || a.tapeStop != b.tapeStop || a.endFill != b.endFill
           || a.revType != b.revType || a.echoType != b.echoType || a.echoTime != b.echoTime
           || a.bomberTargets != b.bomberTargets || a.lfoShape != b.lfoShape || a.lfoTarget != b.lfoTarget
           || a.lfoFree != b.lfoFree || a.lfoDepthLane != b.lfoDepthLane || a.hitSync != b.hitSync
           || (a.dropGapOn && b.dropGapOn ? a.dropGap != b.dropGap : a.dropGapOn != b.dropGapOn)
           || apart (a.lfoDepth, b.lfoDepth, 0.1f) || apart (a.lfoFrom, b.lfoFrom, 0.1f) || apart (a.lfoTo, b.lfoTo, 0.1f)
           || apart (a.hp, b.hp, 0.1f) || apart (a.lp, b.lp, 0.1f) || apart (a.reverb, b.reverb, 0.1f)
           || apart (a.delay, b.delay, 0.1f) || apart (a.gate, b.gate, 0.1f) || apart (a.width, b.width, 0.1f)
           || apart (a.glitch, b.glitch, 0.1f) || apart (a.hitFrom, b.hitFrom, 0.1f) || apart (a.hitTo, b.hitTo, 0.1f)
           || apart (a.pitch, b.pitch, 1.0f) || apart (a.volStart, b.volStart, 1.0f);
}

bool isChopGrooveCategory (const std::string& c)
{
    return c == "Melodic Techno Chops" || c == "Afro Chops" || c == "Tech House Chops" || c == "Vocal Groove Chops";
}

// Rate values lie on ninths, see the range test, so these name the steps 3/9 and 5/9.
constexpr float third = 3.0f / 9.0f, fiveNinths = 5.0f / 9.0f;
} // namespace

TEST (FactoryPresetTable, HoldsTheCategoriesInTableOrder)
{
    const auto& table = factoryPresets();
    // The expected counts below add up to 7 + 6 + 5 + 6 + 16 + 9 + 9 + 6 + 5 + 9 + 9 + 4 + 4 + 4 +
    // 4 + 11 + 6 + 18 = 138.
    ASSERT_EQ (table.size(), 138u);
    // A second call returning the same address shows factoryPresets hands out one shared table.
    EXPECT_EQ (&table, &factoryPresets()); // built once

    EXPECT_EQ (text (table.front().name), "Classic Snare Roll");
    EXPECT_EQ (text (table.front().category), "Snare Rolls");
    EXPECT_EQ (text (table.back().name), "Wide Plate");
    EXPECT_EQ (text (table.back().category), "Classic");

    std::vector<std::string> order;
    std::map<std::string, int> counts;
    for (const auto& p : table)
    {
        // The post-increment is 0 only at a category's first record, so order holds first
        // appearances and counts still totals every run.
        if (counts[text (p.category)]++ == 0)
            order.push_back (text (p.category));
    }
    const std::vector<std::pair<std::string, int>> expected {
        { "Snare Rolls", 7 }, { "Risers", 6 }, { "Bouncing", 5 }, { "Vocal", 6 }, { "Quenlith", 16 },
        { "Tech House", 9 }, { "Melodic Techno", 9 }, { "Afro House", 6 }, { "Trance / Festival", 5 },
        { "Fills", 9 }, { "FX / Experimental", 9 }, { "Melodic Techno Chops", 4 }, { "Afro Chops", 4 },
        { "Tech House Chops", 4 }, { "Vocal Groove Chops", 4 }, { "Rhythmic Sequencer", 11 }, { "Melodic", 6 },
        { "Classic", 18 } };
    ASSERT_EQ (order.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (order[i], expected[i].first);
        EXPECT_EQ (counts[order[i]], expected[i].second) << order[i];
    }

    // "Rhythmic Sequencer" stands in two runs, around "Melodic".
    EXPECT_EQ (tableIndexOf ("Pedal Arp Bend"), 103);
    EXPECT_EQ (tableIndexOf ("3-3-2 Pluck Rise"), 112);
    EXPECT_EQ (tableIndexOf ("Rate Pattern Speed-Up"), 118);
    EXPECT_EQ (tableIndexOf ("Classic Pump"), 120);
}

TEST (FactoryPresetTable, TellingPresetsHoldTheirStatedValues)
{
    // Bit flags combined with | to give the bomberTargets values of the expected records below.
    constexpr int hp = 2, lp = 4, reverb = 8, delay = 16, glitch = 128;

    auto snare = stated ("Snare Rolls", "Classic Snare Roll", 0, 12, true, 0.55f, 0.2f, 0.4f, 0.1f, -9, 0.25f, 0.3f, 2, 1, hp | reverb);
    snare.laneCurves[0] = { 4, 9, 0, 1 };

    auto pitchDrop = stated ("Quenlith", "Pitch Drop Chops", 18, 5, false, 0.4f, 0.2f, 0.3f, 0.2f, -7, 0.3f, 0.3f, 2, 0, hp | glitch);
    pitchDrop.glitch = 0.8f;
    pitchDrop.chopPreset = 2;
    pitchDrop.dropGapOn = true;

    auto lfoDrop = stated ("Melodic Techno", "Melodic LFO Drop", 12, 0, true, 0.3f, 0.3f, 0.5f, 0.25f, -9, 0, 0.5f, 2, 3, reverb | delay);
    lfoDrop.length = 4;
    lfoDrop.lfoDepth = 0.85f;
    lfoDrop.lfoTo = 7.0f / 9.0f;
    lfoDrop.lfoDepthLane = true;
    lfoDrop.laneCurves[0] = { 11, 6, third, 7.0f / 9.0f };

    auto tapeStop = stated ("Fills", "Tape Stop Fill", 1, 0, true, 0.2f, 0.1f, 0.3f, 0.1f, -2, 0.3f, 0.2f, 0, 16, hp | reverb);
    tapeStop.length = 0;
    tapeStop.tapeStop = 2;

    auto stretch = stated ("FX / Experimental", "Stretch LFO 2k", 12, 0, true, 0.3f, 0.2f, 0.4f, 0.1f, -9, 0, 0.4f, 2, 3, reverb);
    stretch.length = 4;
    stretch.lfoDepth = 0.9f;
    stretch.lfoFrom = stretch.lfoTo = 0.0f;
    stretch.lfoDepthLane = true;
    stretch.lfoFree = true;
    stretch.laneCurves[0] = { 11, 26, 0, 1 };

    auto pedal = stated ("Rhythmic Sequencer", "Pedal Arp Bend", 1, 1, true, 0.5f, 0.45f, 0.35f, 0.2f, -6, 0.35f, 0.4f, 2, 0, lp | reverb);
    pedal.length = 4;
    pedal.laneCurves[0] = { 2, 22, 0, 1 };
    pedal.laneCurves[1] = { 3, 0, 0, 1 };
    pedal.laneLfos[0] = { 1, 0, 0, 0.35f };
    pedal.laneLfos[1] = { 3, 1, 1, 0.45f };
    pedal.seqRow = 6;
    pedal.sound = 30;

    auto pump = stated ("Classic", "Classic Pump", 1, 0, true, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0);
    pump.length = 2;
    pump.shaper = 0;

    // Each expected record is checked against the table record found by its own name.
    for (const auto* e : { &snare, &pitchDrop, &lfoDrop, &tapeStop, &stretch, &pedal, &pump })
        expectSameRecord (byName (e->name), *e);
    EXPECT_EQ (tableIndexOf ("Classic Snare Roll"), 0);
}

TEST (FactoryPresetTable, EveryRecordStaysInRangeAndKeepsTheInvariants)
{
    // Inclusive [0, 1] test shared by the normalised fields and the curve and LFO slots.
    const auto unit = [] (float v) { return v >= 0.0f && v <= 1.0f; };
    for (const auto& p : factoryPresets())
    {
        SCOPED_TRACE (text (p.name));
        const auto category = text (p.category);
        EXPECT_FALSE (category.empty());
        EXPECT_FALSE (text (p.name).empty());

        EXPECT_GE (p.pattern, 0);          EXPECT_LE (p.pattern, 24);
        EXPECT_GE (p.pitch, 0.0f);         EXPECT_LE (p.pitch, 48.0f);
        EXPECT_GE (p.volStart, -30.0f);    EXPECT_LE (p.volStart, 0.0f);
        for (const float v : { p.hp, p.lp, p.reverb, p.delay, p.gate, p.width, p.glitch, p.lfoDepth, p.lfoFrom,
                               p.lfoTo, p.hitFrom, p.hitTo })
            EXPECT_TRUE (unit (v)) << v;
        EXPECT_GE (p.dropGap, 0);          EXPECT_LE (p.dropGap, 5);
        EXPECT_GE (p.buildShape, 0);       EXPECT_LE (p.buildShape, 28);
        EXPECT_GE (p.bomberTargets, 0);    EXPECT_LE (p.bomberTargets, 255);
        EXPECT_GE (p.length, 0);           EXPECT_LE (p.length, 5);
        EXPECT_GE (p.lfoShape, 0);         EXPECT_LE (p.lfoShape, 8);
        EXPECT_GE (p.lfoTarget, 0);        EXPECT_LE (p.lfoTarget, 2);
        EXPECT_GE (p.tapeStop, 0);         EXPECT_LE (p.tapeStop, 4);
        EXPECT_GE (p.chopPreset, 0);       EXPECT_LE (p.chopPreset, 22);
        EXPECT_GE (p.seqRow, 0);           EXPECT_LE (p.seqRow, 32);
        EXPECT_GE (p.sound, -1);           EXPECT_LE (p.sound, 106);
        EXPECT_GE (p.shaper, -1);          EXPECT_LE (p.shaper, 21);
        EXPECT_GE (p.endFill, 0);          EXPECT_LE (p.endFill, 6);
        EXPECT_GE (p.revType, 0);          EXPECT_LE (p.revType, 6);
        EXPECT_GE (p.echoType, 0);         EXPECT_LE (p.echoType, 4);
        EXPECT_GE (p.echoTime, 0);         EXPECT_LE (p.echoTime, 7);
        // A rate value is one of the ten synced steps.
        for (const float v : { p.lfoFrom, p.lfoTo })
            EXPECT_NEAR (v * 9.0f, std::round (v * 9.0f), 1.0e-5f);

        int curves = 0, lfos = 0;
        for (const auto& c : p.laneCurves)
        {
            // A slot with a negative lane is empty and is neither counted nor range-checked.
            if (c.lane < 0)
                continue;
            ++curves;
            EXPECT_LE (c.lane, 14);
            EXPECT_GE (c.shape, 0);        EXPECT_LE (c.shape, 28);
            EXPECT_TRUE (unit (c.from) && unit (c.to));
        }
        for (const auto& l : p.laneLfos)
        {
            if (l.lane < 0)
                continue;
            ++lfos;
            EXPECT_LE (l.lane, 14);
            EXPECT_GE (l.shape, 0);        EXPECT_LE (l.shape, 8);
            EXPECT_GE (l.rateStep, 0);     EXPECT_LE (l.rateStep, 9);
            EXPECT_TRUE (unit (l.depth));
        }
        // Table records use at most three curves and two LFOs.
        EXPECT_LE (curves, 3);
        EXPECT_LE (lfos, 2);
        EXPECT_EQ (p.pan, 0.0f);
        // A chop pattern and a nonzero chop amount appear together or not at all.
        EXPECT_EQ (p.chopPreset != 0, p.glitch > 0.0f); // chops and the chop amount come together
        // The drop-gap switch, the free-running LFO and hit pattern 24 each belong to one named
        // preset or name family.
        if (p.dropGapOn)
        {
            EXPECT_EQ (text (p.name), "Pitch Drop Chops");
        }
        if (p.lfoFree)
        {
            EXPECT_EQ (text (p.name), "Stretch LFO 2k");
        }
        if (p.pattern == 24)
        {
            EXPECT_NE (text (p.name).find ("Rate Pattern"), std::string::npos);
        }
    }
}

TEST (FactoryPresetTable, CategoriesUseTheirFields)
{
    const auto& table = factoryPresets();
    // The first "Melodic Techno" preset has no LFO depth; every later one has some.
    bool firstMelodicTechno = true;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& p = table[i];
        SCOPED_TRACE (text (p.name));
        const auto category = text (p.category);
        const auto name = text (p.name);

        if (category == "Quenlith")
        {
            EXPECT_GT (p.chopPreset, 0);
            EXPECT_EQ (p.glitch, 0.8f);
        }
        if (isChopGrooveCategory (category))
        {
            EXPECT_GE (p.chopPreset, 13);
            EXPECT_LE (p.chopPreset, 22);
            EXPECT_EQ (p.glitch, 1.0f);
        }
        if (category == "Melodic Techno")
        {
            EXPECT_EQ (p.lfoDepth > 0.0f, ! firstMelodicTechno);
            firstMelodicTechno = false;
        }

        // Index 112 is where "Melodic" starts, so i < 112 picks only the first sequencer run, 103
        // to 111.
        const bool firstSequencerRun = category == "Rhythmic Sequencer" && i < 112;
        if (firstSequencerRun || category == "Melodic")
        {
            EXPECT_GT (p.seqRow, 0);
            const auto kind = SoundLibrary::category (p.sound);
            EXPECT_TRUE (kind == "Synth" || kind == "Keys") << kind;
        }
        // rfind at position 0 is a prefix test, so "Rate Pattern Speed-Up" matches.
        if (name.rfind ("Rate Pattern", 0) == 0)
        {
            EXPECT_EQ (p.pattern, 24);
            // A rate-pattern preset must not combine exactly that hit range with hit sync.
            EXPECT_FALSE (p.hitFrom == third && p.hitTo == fiveNinths && p.hitSync);
        }

        if (category == "Classic")
        {
            EXPECT_EQ (p.length, 2);
            EXPECT_EQ (p.buildShape, 16);
            EXPECT_EQ (p.bomberTargets, 0);
            // These fields add up to zero for every "Classic" preset.
            EXPECT_EQ (p.hp + p.lp + p.gate + p.glitch + p.lfoDepth + p.pitch + p.volStart, 0.0f);
        }
    }

    // The first sixteen "Classic" presets select the sidechain shape of their name, the last two
    // only reverb, echo and width with a type.
    EXPECT_EQ (byName ("Classic Pump").shaper, 0);
    EXPECT_EQ (byName ("Soft Pump").shaper, 1);
    EXPECT_EQ (byName ("Swing Pump").shaper, 7);
    EXPECT_EQ (byName ("Varlo SC (Low + Mid)").shaper, 9);
    EXPECT_EQ (byName ("Offbeat Gate").shaper, 14);
    EXPECT_EQ (byName ("Afro Gate 3-3-2").shaper, 18);
    EXPECT_EQ (byName ("Tremolo 1/8").shaper, 19);
    // Indices 120 to 135 are the first sixteen "Classic" presets; 136 and 137 are the two checked
    // after the loop.
    for (int i = 120; i < 136; ++i)
    {
        const auto& p = table[(size_t) i];
        EXPECT_GE (p.shaper, 0) << p.name;
        EXPECT_EQ (p.reverb + p.delay + p.width, 0.0f) << p.name;
    }
    for (const auto* name : { "Dub Echo Throw", "Wide Plate" })
    {
        const auto& p = byName (name);
        EXPECT_EQ (p.shaper, -1);
        EXPECT_GT (p.reverb + p.delay + p.width, 0.0f);
    }
    EXPECT_EQ (byName ("Dub Echo Throw").echoType, 3); // "Tape"
    EXPECT_EQ (byName ("Wide Plate").revType, 2);      // "Plate"
}

TEST (FactoryPresetTable, NamesPointToTheirContent)
{
    // field is a pointer to an int member, so only int fields can be listed; the float pitch is
    // checked separately after the loop.
    struct Expect { const char* preset; int FactoryPreset::* field; int value; };
    const Expect cases[] = {
        // chop presets
        { "Stutter Climb", &FactoryPreset::chopPreset, 1 },       { "Reverse Tails", &FactoryPreset::chopPreset, 3 },
        { "Gate Lab", &FactoryPreset::chopPreset, 4 },            { "Gate Lab Long", &FactoryPreset::chopPreset, 4 },
        { "Glitch Mix", &FactoryPreset::chopPreset, 5 },          { "Tape Wobble Chops", &FactoryPreset::chopPreset, 6 },
        { "Decay Chops", &FactoryPreset::chopPreset, 7 },         { "Half Stutter", &FactoryPreset::chopPreset, 9 },
        { "Vocal Chop Builder", &FactoryPreset::chopPreset, 10 }, { "Offbeat Repeat", &FactoryPreset::chopPreset, 11 },
        { "Drop Switch", &FactoryPreset::chopPreset, 12 },        { "Melodic Chop Loop", &FactoryPreset::chopPreset, 13 },
        { "Melodic Roll Chop", &FactoryPreset::chopPreset, 14 },  { "Afro Chop Loop", &FactoryPreset::chopPreset, 15 },
        { "Afro Gate Groove", &FactoryPreset::chopPreset, 16 },   { "Tech House Chop", &FactoryPreset::chopPreset, 17 },
        { "Tech Stutter Loop", &FactoryPreset::chopPreset, 18 },  { "House Vocal Chop", &FactoryPreset::chopPreset, 19 },
        { "Trance Gate Vocal", &FactoryPreset::chopPreset, 20 },  { "Dark Half-Time Chop", &FactoryPreset::chopPreset, 21 },
        { "Half-Time Vocal", &FactoryPreset::chopPreset, 21 },    { "Glitch Groove", &FactoryPreset::chopPreset, 22 },
        // sequencer rows and sounds
        { "Octave Bounce Seq", &FactoryPreset::seqRow, 2 },       { "Minor Arp Rise", &FactoryPreset::seqRow, 3 },
        { "Pendulum E-Piano", &FactoryPreset::seqRow, 5 },        { "Pendulum E-Piano", &FactoryPreset::sound, 25 },
        { "Afro Kalimba Steps", &FactoryPreset::seqRow, 8 },      { "Afro Kalimba Steps", &FactoryPreset::sound, 29 },
        { "Trance Arp Lift", &FactoryPreset::seqRow, 10 },        { "Dark Rolling Seq", &FactoryPreset::seqRow, 11 },
        { "Piano Chord Rhythm", &FactoryPreset::sound, 22 },      { "Dub Chord Steps", &FactoryPreset::sound, 35 },
        { "3-3-2 Pluck Rise", &FactoryPreset::seqRow, 12 },       { "3-3-2 Kalimba Fall", &FactoryPreset::seqRow, 13 },
        { "3-3-2 Kalimba Fall", &FactoryPreset::sound, 29 },      { "3-3-2 E-Piano Call", &FactoryPreset::seqRow, 14 },
        { "3-3-2 E-Piano Call", &FactoryPreset::sound, 25 },      { "3-3-2 Dorian Marimba", &FactoryPreset::seqRow, 15 },
        { "3-3-2 Dorian Marimba", &FactoryPreset::sound, 28 },    { "3-3-2 Octave Hook Rise", &FactoryPreset::seqRow, 16 },
        { "3-3-2 Bell Tape Build", &FactoryPreset::sound, 27 },   { "Afro Shaker Bounce", &FactoryPreset::sound, 8 },
        { "Afro Shaker Gate", &FactoryPreset::sound, 8 },         { "Rim Gallop", &FactoryPreset::sound, 5 },
        // lengths and hit patterns
        { "Long Bounce 16", &FactoryPreset::length, 4 },          { "Long Bounce 16", &FactoryPreset::pattern, 16 },
        { "Filter Emerge 16", &FactoryPreset::length, 4 },        { "32 Bar Epic", &FactoryPreset::length, 5 },
        { "Snare Fill 1 Bar", &FactoryPreset::length, 0 },        { "Chop Fill 1 Bar", &FactoryPreset::length, 0 },
        { "Chop Fill 2 Bars", &FactoryPreset::length, 1 },        { "2 Bar Roll Fill", &FactoryPreset::length, 1 },
        { "Triplet Tension", &FactoryPreset::pattern, 2 },        { "Roll & Break", &FactoryPreset::pattern, 10 },
        { "Half-Time Lift", &FactoryPreset::pattern, 13 },        { "Bouncing Rise", &FactoryPreset::pattern, 11 },
        { "Double Bounce", &FactoryPreset::pattern, 14 },         { "Reverse Bounce", &FactoryPreset::pattern, 15 },
        { "Vocal Echo Tunnel", &FactoryPreset::pattern, 7 },      { "Afro Tresillo", &FactoryPreset::pattern, 4 },
        { "Clave Build", &FactoryPreset::pattern, 9 },            { "Gallop Melodic", &FactoryPreset::pattern, 6 },
        { "Quarter Pump", &FactoryPreset::pattern, 12 },          { "Break Fill", &FactoryPreset::pattern, 17 },
        // tape stops, ending fills and effect types
        { "Tape Stop Drop", &FactoryPreset::tapeStop, 3 },        { "Chop Tape Drop", &FactoryPreset::tapeStop, 3 },
        { "Stutter Pan Fill", &FactoryPreset::endFill, 4 },       { "Vocal Tape Rise", &FactoryPreset::echoType, 3 },
        { "Desert Echo", &FactoryPreset::echoType, 3 },           { "Ping Pong Chaos", &FactoryPreset::echoType, 0 },
        { "Freeze Wash", &FactoryPreset::revType, 5 },            { "Underwater Lift", &FactoryPreset::revType, 3 },
        { "Two Octave Launch", &FactoryPreset::bomberTargets, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (byName (c.preset).*c.field, c.value) << c.preset;
    EXPECT_EQ (byName ("Two Octave Launch").pitch, 24.0f);
}

TEST (FactoryPresetTable, PresetsOfACategoryDifferAudibly)
{
    const auto& table = factoryPresets();
    // Every pair is visited once, 138 * 137 / 2 = 9453 pairs; names must be unique across the
    // table, audible difference only within a category.
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j)
        {
            EXPECT_NE (text (table[i].name), text (table[j].name));
            if (text (table[i].category) == text (table[j].category))
            {
                EXPECT_TRUE (differAudibly (table[i], table[j])) << table[i].name << " / " << table[j].name;
            }
        }

    // The check itself: the sequencer row and the sidechain shape alone are no difference.
    auto copy = table[120];
    copy.seqRow = 5;
    copy.shaper = 7;
    EXPECT_FALSE (differAudibly (table[120], copy));
    // 0.05 is under the 0.1 threshold, so still no difference; 0.1 reaches it.
    copy.hp = 0.05f;
    EXPECT_FALSE (differAudibly (table[120], copy));
    copy.hp = 0.1f;
    EXPECT_TRUE (differAudibly (table[120], copy));
}

TEST (FactoryPresetTable, BuildersFillFreeSlotsAndChain)
{
    FactoryPreset p;
    // Each call fills the next free slot and returns the preset, so calls chain.
    p.withLaneCurve (4, 9, 0, 1).withLaneCurve (5, 1, 0.2f, 0.8f).withLaneCurve (6, 2, 0, 1).withLaneCurve (7, 3, 0, 1);
    const auto full = p;
    // With the slots full, a further curve is dropped and the earlier slots stay as they were.
    p.withLaneCurve (8, 4, 0, 1);
    for (int i = 0; i < FactoryPreset::numLaneCurves; ++i)
        EXPECT_TRUE (sameCurve (p.laneCurves[i], full.laneCurves[i]));
    // The second call landed in slot 1.
    EXPECT_TRUE (sameCurve (p.laneCurves[1], { 5, 1, 0.2f, 0.8f }));

    p.withLaneLfo (1, 0, 0, 0.35f).withLaneLfo (3, 1, 1, 0.45f).withLaneLfo (9, 2, 4, 0.5f);
    const auto lfosFull = p;
    // A fourth LFO is likewise dropped once the earlier calls have filled the LFO slots.
    p.withLaneLfo (10, 3, 5, 0.9f);
    for (int i = 0; i < FactoryPreset::numLaneLfos; ++i)
        EXPECT_TRUE (sameLfo (p.laneLfos[i], lfosFull.laneLfos[i]));

    FactoryPreset q;
    // The builder returns the preset itself, not a copy.
    EXPECT_EQ (&q.withLfo (0.5f, 2, 8, 3, 1, true), &q);
    EXPECT_EQ (q.lfoFrom, rateFromStep (2));
    // The rate argument 8 is stored as 8/9, one of the ninths the range test expects.
    EXPECT_EQ (q.lfoTo, 8.0f / 9.0f);
    EXPECT_EQ (q.lfoShape, 3);
    EXPECT_EQ (q.lfoTarget, 1);
    EXPECT_TRUE (q.lfoDepthLane);
    q.withChops (7, 0.8f).withLength (1).withSeqRow (4).withSound (12).withShaper (3).withReverbType (5)
        .withTapeStop (2).withEndFill (6).withEcho (4, 7);
    EXPECT_EQ (q.chopPreset, 7);
    EXPECT_EQ (q.glitch, 0.8f);
    EXPECT_EQ (q.length, 1);
    EXPECT_EQ (q.seqRow, 4);
    EXPECT_EQ (q.sound, 12);
    EXPECT_EQ (q.shaper, 3);
    EXPECT_EQ (q.revType, 5);
    EXPECT_EQ (q.tapeStop, 2);
    EXPECT_EQ (q.endFill, 6);
    EXPECT_EQ (q.echoType, 4);
    EXPECT_EQ (q.echoTime, 7);
}

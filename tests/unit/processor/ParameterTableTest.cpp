/*
 * Pins down the static parameter table: its size, the index of landmark ids, display names,
 * defaults and the skew of time controls. It also covers the helpers slotParamId and decayText.
 * indexOf searches the table linearly by id and returns -1 when the id is absent. row looks a spec
 * up by id and expects it to be present.
 */
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
int indexOf (const juce::String& id)
{
    const auto& table = parameterTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].id == id)
            return (int) i;
    return -1;
}

// Callers must pass an id the table holds, since indexOf's -1 is not checked before the cast.
const ParamSpec& row (const juce::String& id) { return parameterTable()[(size_t) indexOf (id)]; }
} // namespace

TEST (ParameterTable, HoldsEveryParameterOnceInItsFixedOrder)
{
    const auto& table = parameterTable();
    ASSERT_EQ ((int) table.size(), numParameters);

    juce::StringArray ids;
    for (const auto& spec : table)
        ids.add (spec.id);
    // Removing duplicates and counting again proves no id appears twice, because any repeat would
    // leave fewer than numParameters.
    ids.removeDuplicates (false);
    EXPECT_EQ (ids.size(), numParameters);

    // The indices fix the table order; lfo_hitRate_on, for example, sits at 172 + 8 * 12 = 268.
    const std::pair<const char*, int> landmarks[] = {
        { "transition", 0 }, { "tempo", 22 }, { "s0Level", 23 }, { "smpStart", 24 }, { "reverse", 26 },
        { "s1Start", 34 }, { "s4Dec", 72 }, { "lfoDepth", 73 }, { "chopRow0", 82 }, { "chopRow4", 86 },
        { "revBand0", 109 }, { "scDepth2", 120 }, { "tk_on_pitch", 131 }, { "tk_hi_glitch", 154 },
        { "masterOn", 160 }, { "on_pitch", 161 }, { "on_bomber", 171 }, { "lfo_build_on", 172 },
        { "lfo_hitRate_on", 172 + 8 * 12 }, { "lfo_bomber_curve", 283 }, { "mod1On", 284 },
        { "mod3Target", 301 }, { "gateMix", 302 }, { "gateR", 306 },
    };
    for (const auto& [id, index] : landmarks)
        EXPECT_EQ (indexOf (id), index) << id;

    // These lanes have no on switch, and the glitch lane has no LFO entries, so none of these ids
    // may exist.
    EXPECT_EQ (indexOf ("on_build"), -1);
    EXPECT_EQ (indexOf ("on_lfoRate"), -1);
    EXPECT_EQ (indexOf ("on_glitch"), -1);
    EXPECT_EQ (indexOf ("on_hitRate"), -1);
    EXPECT_EQ (indexOf ("lfo_glitch_on"), -1);
}

TEST (ParameterTable, NamesFollowTheFamilyRules)
{
    const std::pair<const char*, const char*> names[] = {
        { "s0Level", "Slot 1 Level" }, { "s4Dec", "Slot 5 Decay" }, { "reverse", "Slot 1 Reverse" },
        { "s2Mode", "Slot 3 Pitch Mode" }, { "chopRow3", "Chop Row DECAY / MUTE / RELEASE" },
        { "widthBand2", "Width High" }, { "tk_on_pitch", "Bomber > Pitch" }, { "tk_lo_pitch", "Bomber Pitch From" },
        { "tk_hi_delay", "Bomber Echo To" }, { "on_delay", "Echo Lane On" }, { "on_lfoDepth", "LFO Depth Lane On" },
        { "lfo_build_on", "LFO Dry/Wet On" }, { "lfo_pitch_ramp", "LFO Pitch From > To" },
        { "lfo_hitRate_to", "LFO Hit Rate Rate To" }, { "mod2Depth", "MOD 2 Depth" },
    };
    for (const auto& [id, name] : names)
        EXPECT_EQ (row (id).name, name) << id;
}

TEST (ParameterTable, DefaultsOfTheFamilies)
{
    // The bomber family starts at 131 with on, from and to entries per target, so 131 + 3 * target
    // lands on each target's on switch. Only targets 1 and 3 default on, and the last entry,
    // tk_hi_glitch, falls at 131 + 23 = 154.
    for (int target = 0; target < 8; ++target)
    {
        const auto& spec = parameterTable()[(size_t) (131 + 3 * target)];
        EXPECT_EQ (spec.defaultValue, (target == 1 || target == 3) ? 1.0f : 0.0f) << spec.id;
    }
    EXPECT_EQ (row ("tk_hi_width").defaultValue, 0.8f);
    EXPECT_EQ (row ("mod1Target").defaultValue, 0.0f);
    // Choice defaults are stored as item indices, so the default is cast to int to look up its
    // label.
    EXPECT_EQ (row ("mod2Target").items[(int) row ("mod2Target").defaultValue], "Pan");
    EXPECT_EQ (row ("mod3Target").items[(int) row ("mod3Target").defaultValue], "Reverb");
    EXPECT_EQ (row ("lfoFrom").defaultValue, 0.33333334f);
    EXPECT_EQ (row ("lfo_bomber_to").defaultValue, 0.5555556f);
}

TEST (ParameterTable, TimeControlsCentreOnTheirMidTime)
{
    // The skewed ranges put these middle times at normalised 0.5; for gateA that is 30.
    const std::pair<const char*, float> cases[] = { { "gateA", 30.0f }, { "gateD", 150.0f }, { "gateR", 150.0f } };
    for (const auto& [id, mid] : cases)
        EXPECT_NEAR (row (id).range().convertFrom0to1 (0.5f), mid, 1.0e-3f) << id;

    EXPECT_NEAR (row ("gateA").skew, 0.24500f, 1.0e-5f);
    EXPECT_NEAR (row ("gateD").skew, 0.26696f, 1.0e-5f);
}

TEST (ParameterTable, SlotParameterIds)
{
    const std::tuple<int, const char*, const char*> cases[] = {
        { 0, "Start", "smpStart" }, { 0, "Length", "smpLength" }, { 0, "Rev", "reverse" }, { 0, "Level", "s0Level" },
        { 2, "Rev", "s2Rev" }, { 1, "Start", "s1Start" }, { 3, "Dec", "s3Dec" }, { 0, "start", "s0start" },
    };
    // Slot 0 maps Start, Length and Rev to ids of their own. Every other case is the slot number
    // joined to the name as given, so "start" becomes s0start.
    for (const auto& [slot, name, id] : cases)
        EXPECT_EQ (slotParamId (slot, name), id);
}

TEST (ParameterTable, DecayText)
{
    // 9.99 and 9.985 read as Off and 9.98 does not; the rest print with two decimals and an s
    // suffix.
    const std::pair<float, const char*> cases[] = {
        { 9.99f, "Off" }, { 9.985f, "Off" }, { 9.98f, "9.98 s" }, { 0.5f, "0.50 s" }, { 0.02f, "0.02 s" },
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ (decayText (seconds, 2), text) << seconds;
}

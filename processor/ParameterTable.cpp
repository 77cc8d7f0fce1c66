/*
 * Defines every parameter as one row of a table built once: id, display name, kind, range, step,
 * skew, default, unit label, choice items, and whether decay text applies. TableBuilder's helpers
 * fill in the fields each kind needs, and family functions add repeated groups for slots, chop
 * rows, bands, bomber targets, lane switches, lane LFOs and modulators. Rows keep the order they
 * are added, which is the order the layout creates the parameters, so it fixes each parameter's
 * index in getParameters(). parameterTable hands out the one shared copy.
 */
#include "processor/ParameterTable.h"

#include "engine/ChoiceLists.h"
#include "processor/ModelConstants.h"

#include <cmath>

namespace
{
constexpr float third = 1.0f / 3.0f;
constexpr float fiveNinths = 5.0f / 9.0f;

// Puts the time `mid` at the centre of a control running from min to max.
float centringSkew (float min, float max)
{
    // Low-ranged times centre on 30 ms and others on 150 ms. The skew solves
    // ((mid-min)/(max-min))^(1/skew) = 0.5, so the control's midpoint lands on mid. Chop Attack
    // (0.5 to 500) gives log 0.5 / log(29.5/499.5) ≈ 0.245.
    const float mid = min < 1.0f ? 30.0f : 150.0f;
    return std::log (0.5f) / std::log ((mid - min) / (max - min));
}

struct TableBuilder
{
    // Rows are appended in call order. ParamSpec fields run id, name, kind, min, max, step, skew,
    // default, label, items, usesDecayText.
    std::vector<ParamSpec> rows;

    void unit (const juce::String& id, const juce::String& name, float def)
    {
        // A continuous 0 to 1 control, with step 0 and linear skew.
        rows.push_back ({ id, name, ParamKind::unit, 0.0f, 1.0f, 0.0f, 1.0f, def, {}, {}, false });
    }

    void level (const juce::String& id, const juce::String& name, float min, float max, float def)
    {
        // Decibel controls move in 0.1 dB steps with a linear skew.
        rows.push_back ({ id, name, ParamKind::level, min, max, 0.1f, 1.0f, def, "dB", {}, false });
    }

    void time (const juce::String& id, const juce::String& name, float min, float max, float def)
    {
        rows.push_back ({ id, name, ParamKind::time, min, max, 0.0f, centringSkew (min, max), def, "ms", {}, false });
    }

    void toggle (const juce::String& id, const juce::String& name, bool def)
    {
        // Stored as 0 or 1 with step 1.
        rows.push_back ({ id, name, ParamKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, def ? 1.0f : 0.0f, {}, {}, false });
    }

    void choice (const juce::String& id, const juce::String& name, const juce::StringArray& items, int def)
    {
        // Values run 0 to items-1 in whole steps, one per item.
        ParamSpec spec { id, name, ParamKind::choice, 0.0f, (float) (items.size() - 1), 1.0f, 1.0f, (float) def, {}, items, false };
        rows.push_back (spec);
    }

    void integer (const juce::String& id, const juce::String& name, int min, int max, int def)
    {
        rows.push_back ({ id, name, ParamKind::integer, (float) min, (float) max, 1.0f, 1.0f, (float) def, {}, {}, false });
    }

    void custom (const juce::String& id, const juce::String& name, float min, float max, float step, float skew,
                 const juce::String& label, float def, bool usesDecayText = false)
    {
        rows.push_back ({ id, name, ParamKind::custom, min, max, step, skew, def, label, {}, usesDecayText });
    }
};

void addSlotFamily (TableBuilder& t)
{
    for (int s = 0; s < numSlots; ++s)
    {
        // Display names count slots from 1 while ids count from 0: slot index 1 is named "Slot 2
        // Level".
        const auto name = [s] (const char* suffix) { return "Slot " + juce::String (s + 1) + " " + suffix; };
        const auto id = [s] (const char* shortName) { return slotParamId (s, shortName); };

        t.unit (id ("Level"), name ("Level"), 0.8f);
        t.unit (id ("Start"), name ("Start"), 0.0f);
        t.unit (id ("Length"), name ("Length"), 1.0f);
        t.toggle (id ("Rev"), name ("Reverse"), false);
        t.toggle (id ("Loop"), name ("Loop"), false);
        t.custom (id ("Pitch"), name ("Pitch"), -24.0f, 24.0f, 1.0f, 1.0f, "st", 0.0f);
        t.choice (id ("Mode"), name ("Pitch Mode"), choices::slotModeNames(), 0);
        t.custom (id ("Att"), name ("Attack"), 0.0f, 2.0f, 0.001f, 0.35f, "s", 0.0f);
        t.custom (id ("Rel"), name ("Release"), 0.004f, 4.0f, 0.001f, 0.35f, "s", 0.005f);
        // Decay defaults to its top, 9.99 s, which decayText shows as "Off" and the snapshot hands
        // to the engine as 0.
        t.custom (id ("Dec"), name ("Decay"), 0.02f, 9.99f, 0.001f, 0.35f, "s", 9.99f, true);
    }
}

void addChopRowSwitches (TableBuilder& t)
{
    const auto rowNames = choices::chopRowNames();
    // One switch per chop row name, all on by default, with ids "chopRow0" upward.
    for (int r = 0; r < rowNames.size(); ++r)
        t.toggle ("chopRow" + juce::String (r), "Chop Row " + rowNames[r], true);
}

void addBandFamily (TableBuilder& t)
{
    const char* bandWords[] = { "Low", "Mid", "High" };
    // Three bands, ids 0 to 2, each with reverb, echo and width switches on by default and a
    // sidechain depth at full.
    for (int b = 0; b < 3; ++b)
    {
        const juce::String n (b), word (bandWords[b]);
        t.toggle ("revBand" + n, "Reverb " + word, true);
        t.toggle ("echoBand" + n, "Echo " + word, true);
        t.toggle ("widthBand" + n, "Width " + word, true);
        t.unit ("scDepth" + n, "Sidechain " + word, 1.0f);
    }
}

void addBomberTargetFamily (TableBuilder& t)
{
    // One "To" default per bomber target, in target order; the array's size must equal
    // choices::numBomberTargets.
    constexpr float toDefaults[choices::numBomberTargets] = { 0.5f, 0.5f, 0.5f, 0.7f, 0.6f, 0.5f, 0.8f, 0.6f };
    const auto names = choices::bomberTargetNames();
    for (int target = 0; target < choices::numBomberTargets; ++target)
    {
        const auto key = choices::bomberKey (target);
        const auto& name = names[target];
        // Only targets 1 and 3 are switched on by default.
        t.toggle ("tk_on_" + key, "Bomber > " + name, target == 1 || target == 3);
        t.unit ("tk_lo_" + key, "Bomber " + name + " From", 0.0f);
        t.unit ("tk_hi_" + key, "Bomber " + name + " To", toDefaults[target]);
    }
}

constexpr int glitchLane = 12;

void addLaneSwitchFamily (TableBuilder& t)
{
    const auto names = choices::laneNames();
    // One "on_" switch per lane listed in switchedLanes, all off by default.
    for (const int lane : switchedLanes)
        t.toggle ("on_" + choices::laneKey (lane), names[lane] + " Lane On", false);
}

void addLaneLfoFamily (TableBuilder& t)
{
    const auto names = choices::laneNames();
    for (int lane = 0; lane < choices::numLanes; ++lane)
    {
        // Lane 12 gets no LFO parameters; every other lane gets eight, named "lfo_<lane
        // key>_<field>".
        if (lane == glitchLane)
            continue;

        const auto id = [&] (const char* field) { return "lfo_" + choices::laneKey (lane) + "_" + field; };
        const auto name = [&] (const char* suffix) { return "LFO " + names[lane] + " " + suffix; };

        t.toggle (id ("on"), name ("On"), false);
        t.toggle (id ("sync"), name ("Sync"), true);
        t.choice (id ("shape"), name ("Shape"), choices::lfoShapeNames(), 0);
        t.unit (id ("rate"), name ("Rate"), third);
        t.unit (id ("depth"), name ("Depth"), 0.5f);
        t.toggle (id ("ramp"), name ("From > To"), false);
        t.unit (id ("to"), name ("Rate To"), fiveNinths);
        // Curve runs from -1 to 1 continuously, centred at 0.
        t.custom (id ("curve"), name ("Curve"), -1.0f, 1.0f, 0.0f, 1.0f, {}, 0.0f);
    }
}

void addModulatorFamily (TableBuilder& t)
{
    // Default targets for modulators 1 to 3, indexed n-1.
    constexpr int targetDefaults[] = { 0, 5, 2 };
    for (int n = 1; n <= 3; ++n)
    {
        const auto id = [n] (const char* field) { return "mod" + juce::String (n) + field; };
        const auto name = [n] (const char* field) { return "MOD " + juce::String (n) + " " + field; };

        t.toggle (id ("On"), name ("On"), false);
        t.choice (id ("Shape"), name ("Shape"), choices::lfoShapeNames(), 0);
        t.toggle (id ("Sync"), name ("Sync"), true);
        t.unit (id ("Rate"), name ("Rate"), third);
        // Depth is bipolar, from -1 to 1, defaulting to 0.5.
        t.custom (id ("Depth"), name ("Depth"), -1.0f, 1.0f, 0.0f, 1.0f, {}, 0.5f);
        t.choice (id ("Target"), name ("Target"), choices::modTargetNames(), targetDefaults[n - 1]);
    }
}

std::vector<ParamSpec> buildTable()
{
    using namespace choices;
    TableBuilder t;

    // The order of the calls below is the parameter order. Inserting or moving a row shifts the
    // index of every later parameter, including the indices MIDI learn keeps in ccMap.
    t.unit ("transition", "BOMBER", 0.0f);
    t.unit ("dryWet", "Dry/Wet", 1.0f);
    t.choice ("pattern", "Pattern", hitPatternNames(), 0);
    t.choice ("length", "Length", lengthNames(), 3);
    t.choice ("offset", "Grid Offset", gridOffsetNames(), 11);
    t.choice ("macroMode", "Line Source", lineSourceNames(), 0);
    t.unit ("build", "Host Build", 0.0f);
    t.custom ("pitch", "Bend Range", 1.0f, 48.0f, 1.0f, 1.0f, "st", 12.0f);
    t.toggle ("glide", "Pitch Glide", true);
    t.unit ("hp", "HP Sweep", 1.0f);
    t.unit ("lp", "LP Open", 1.0f);
    t.unit ("reverb", "Reverb", 1.0f);
    t.unit ("delay", "Echo", 1.0f);
    t.level ("volStart", "Vol", -30.0f, 0.0f, -9.0f);
    t.unit ("gate", "Gate", 0.25f);
    t.unit ("width", "Width", 1.0f);
    t.custom ("pan", "Pan", -1.0f, 1.0f, 0.01f, 1.0f, {}, 0.0f);
    t.choice ("dropGap", "Drop Gap", dropGapNames(), 2);
    t.toggle ("gapTail", "Drop Gap Tail", false);
    t.toggle ("midiOnly", "MIDI Only", false);
    t.level ("out", "Output", -24.0f, 6.0f, 0.0f);
    t.toggle ("preview", "Preview", false);
    // Tempo used when there is no host, from 60 to 200 BPM in 0.01 steps.
    t.custom ("tempo", "Tempo (no host)", 60.0f, 200.0f, 0.01f, 1.0f, "BPM", 126.0f);
    addSlotFamily (t);
    t.unit ("lfoDepth", "LFO Depth", 0.0f);
    t.unit ("lfoFrom", "LFO Rate From", third);
    t.unit ("lfoTo", "LFO Rate To", fiveNinths);
    t.toggle ("lfoSync", "LFO Sync", true);
    t.choice ("lfoShape", "LFO Shape", lfoShapeNames(), 0);
    t.choice ("lfoTarget", "LFO Target", lfoTargetNames(), 0);
    t.unit ("glitch", "Chop", 0.0f);
    t.choice ("tapeStop", "Tape Stop", tapeStopNames(), 0);
    t.choice ("endFill", "End Fill", endFillNames(), 0);
    addChopRowSwitches (t);
    t.toggle ("compOn", "Compressor", true);
    t.level ("compThresh", "Comp Threshold", -36.0f, 0.0f, -18.0f);
    t.custom ("compRatio", "Comp Ratio", 1.0f, 10.0f, 0.1f, 0.5f, ":1", 3.0f);
    t.toggle ("limOn", "Limiter", true);
    t.level ("ceiling", "Limiter Ceiling", -6.0f, 0.0f, -1.0f);
    t.unit ("hitFrom", "Hit Rate From", third);
    t.unit ("hitTo", "Hit Rate To", fiveNinths);
    t.toggle ("hitSync", "Hit Rate Sync", true);
    t.toggle ("seqOn", "Sequencer", false);
    t.integer ("seqLen", "Sequencer Steps", 1, 16, 16);
    t.choice ("revType", "Reverb Type", reverbTypeNames(), 1);
    t.unit ("revSize", "Reverb Size", 0.5f);
    t.unit ("revTone", "Reverb Tone", 0.5f);
    t.custom ("revPre", "Reverb Pre-Delay", 0.0f, 150.0f, 1.0f, 1.0f, "ms", 0.0f);
    t.choice ("echoType", "Echo Type", echoTypeNames(), 0);
    t.choice ("echoTime", "Echo Time", echoTimeNames(), 2);
    t.custom ("echoFb", "Echo Feedback", 0.0f, 0.85f, 0.0f, 1.0f, {}, 0.15f);
    t.unit ("echoTone", "Echo Tone", 1.0f);
    t.custom ("echoHp", "Echo Low Cut", 20.0f, 2000.0f, 1.0f, 0.35f, "Hz", 220.0f);
    t.custom ("echoLp", "Echo High Cut", 1000.0f, 20000.0f, 1.0f, 0.35f, "Hz", 8000.0f);
    t.custom ("bandLow", "Band Low / Mid", 40.0f, 1000.0f, 1.0f, 0.4f, "Hz", 150.0f);
    t.custom ("bandHigh", "Band Mid / High", 800.0f, 12000.0f, 1.0f, 0.4f, "Hz", 2500.0f);
    addBandFamily (t);
    t.toggle ("scOn", "Sidechain", false);
    t.toggle ("scMulti", "Sidechain Multiband", false);
    t.toggle ("scFollow", "Sidechain Follows BOMBER", false);
    t.choice ("scLen", "Sidechain Length", sidechainLengthNames(), 2);
    t.custom ("input", "Input", 0.0f, 2.0f, 0.0f, 1.0f, {}, 0.0f);
    t.choice ("fxMode", "Build Runs", buildRunsNames(), 0);
    t.integer ("startBar", "Start Bar", 1, 999, 1);
    t.toggle ("buildOn", "Build On", false);
    t.choice ("trigMode", "Trigger", triggerModeNames(), 0);
    t.level ("trigThresh", "Audio Trigger Threshold", -60.0f, 0.0f, -24.0f);
    addBomberTargetFamily (t);
    t.unit ("pitchAmt", "Pitch", 1.0f);
    t.choice ("widthType", "Width Type", widthTypeNames(), 0);
    t.unit ("swing", "Swing", 0.0f);
    t.choice ("swingGrid", "Swing Grid", swingGridNames(), 0);
    t.choice ("seqMode", "Sequencer Mode", sequencerModeNames(), 0);
    t.toggle ("masterOn", "Dry/Wet Line", false);
    addLaneSwitchFamily (t);
    addLaneLfoFamily (t);
    addModulatorFamily (t);
    t.unit ("gateMix", "Pattern Envelope Dry/Wet", 0.0f);
    t.time ("gateA", "Chop Attack", 0.5f, 500.0f, 4.5f);
    t.time ("gateD", "Chop Decay", 1.0f, 2000.0f, 300.0f);
    t.unit ("gateS", "Chop Sustain", 1.0f);
    t.time ("gateR", "Chop Release", 1.0f, 2000.0f, 18.0f);

    // Debug builds stop here if the row count differs from numParameters.
    jassert ((int) t.rows.size() == numParameters);
    return std::move (t.rows);
}
} // namespace

juce::NormalisableRange<float> ParamSpec::range() const
{
    return { min, max, step, skew };
}

const std::vector<ParamSpec>& parameterTable()
{
    // Built on first use; C++ makes this static initialisation happen once even with concurrent
    // callers.
    static const std::vector<ParamSpec> table = buildTable();
    return table;
}

juce::String slotParamId (int slot, const juce::String& name)
{
    // Slot 0 keeps plain ids for Start, Length and Rev. Every other case is "s" plus slot plus
    // name: slot 2 Level gives "s2Level", and slot 0 Level gives "s0Level".
    if (slot == 0)
    {
        if (name == "Start")  return "smpStart";
        if (name == "Length") return "smpLength";
        if (name == "Rev")    return "reverse";
    }
    return "s" + juce::String (slot) + name;
}

juce::String decayText (float seconds, int /*maximumLength*/)
{
    // Any value that would print as 9.99 at two decimals shows as "Off". Others show two decimals,
    // so 0.5 shows as "0.50 s".
    if (seconds >= 9.985f)
        return "Off";
    return juce::String (seconds, 2) + " s";
}

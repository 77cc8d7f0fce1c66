/*
 * Builds the display lists for the choice parameters as juce::StringArray values, with one name
 * per choice in index order. It also maps lane and bomber-target indices to short keys. Every list
 * call builds a new array from UTF-8 literals, while the keys come from fixed tables read at a
 * clamped index.
 */
#include "engine/ChoiceLists.h"

#include <cmath>

namespace choices
{
namespace
{
// Each literal goes through fromUTF8, so names outside ASCII come through intact; the order of
// `items` is the order of the choices.
juce::StringArray list (std::initializer_list<const char*> items)
{
    juce::StringArray result;
    for (auto* item : items)
        result.add (juce::String::fromUTF8 (item));
    return result;
}

// Entry i pairs with entry i of laneNames, e.g. "build" with "Dry/Wet" and "glitch" with "Chop";
// both lists hold 15 names.
constexpr const char* laneKeys[numLanes] = { "build", "pitch", "hp", "lp", "reverb", "delay", "vol", "gate",
                                             "width", "pan", "lfoDepth", "lfoRate", "glitch", "hitRate", "bomber" };
// Entry i pairs with entry i of bomberTargetNames, e.g. "delay" with "Echo" and "glitch" with
// "Chop".
constexpr const char* bomberKeys[numBomberTargets] = { "pitch", "hp", "lp", "reverb", "delay", "gate", "width", "glitch" };
} // namespace

juce::StringArray hitPatternNames()
{
    // 25 patterns, where each name's position is its choice index, so reordering changes what
    // every index selects.
    return list ({ "Roll Accelerate", "Straight 1/16", "Triplet Roll", "Exponential Rush", "Tresillo Build",
                   "Offbeat Build", "Gallop", "Echo Tunnel", "Swing 1/16", "Clave Build", "Roll & Break",
                   "Bouncing Ball", "Quarter Pump", "Half-Time Lift", "Double Bounce", "Reverse Bounce",
                   "Long Bounce", "Fill Break", "Straight 1/8", "Steady 1/8", "Steady 1/4", "Steady Offbeat",
                   "Steady 3-3-2", "Steady Clave", "Rate Pattern (LFO)" });
}

juce::StringArray lengthNames()
{
    return list ({ "1 Bar (fill)", "2 Bars (fill)", "4 Bars", "8 Bars", "16 Bars", "32 Bars" });
}

juce::StringArray gridOffsetNames()
{
    // 23 offsets, symmetric about "On grid" at index 11: whole bars from -8, then beats, then
    // whole bars up to +8.
    return list ({ "-8 bars", "-7 bars", "-6 bars", "-5 bars", "-4 bars", "-3 bars", "-2 bars", "-1 bar",
                   "-3 beats", "-2 beats", "-1 beat", "On grid", "+1 beat", "+2 beats", "+3 beats", "+1 bar",
                   "+2 bars", "+3 bars", "+4 bars", "+5 bars", "+6 bars", "+7 bars", "+8 bars" });
}

juce::StringArray lineSourceNames() { return list ({ "Drawn Line", "Host Automation" }); }
juce::StringArray dropGapNames() { return list ({ "Off", "1/16", "1/8", "1/4", "1/2 Bar", "1 Bar" }); }
juce::StringArray slotModeNames() { return list ({ "Repitch", "Warp", "Formant" }); }

juce::StringArray lfoShapeNames()
{
    return list ({ "Sine", "Triangle", "Square", "Saw Down", "Saw Up", "Scratch", "Stairs", "Random (S&H)", "Pump" });
}

juce::StringArray lfoTargetNames() { return list ({ "Volume", "Filter", "Pan" }); }
juce::StringArray tapeStopNames() { return list ({ "Off", "1/4", "1/2", "1 Bar", "2 Bars" }); }

juce::StringArray endFillNames()
{
    return list ({ "Off", "Tape stop (last bar)", "+12 then -12 (last bar)", "Roll 1/32 (last bar)",
                   "Stutter 1/16 (last 2 beats)", "Reverse (last beat)", "Break (mute last beat)" });
}

juce::StringArray chopRowNames() { return list ({ "REPEAT", "PITCH", "REVERSE", "DECAY / MUTE / RELEASE", "TAPE" }); }

juce::StringArray reverbTypeNames()
{
    return list ({ "Room", "Hall", "Plate", "Dark Hall", "Bright Hall", "Huge Space", "Slap Room" });
}

juce::StringArray echoTypeNames() { return list ({ "Ping-Pong", "Stereo", "Mono", "Tape", "Filtered" }); }

juce::StringArray echoTimeNames()
{
    return list ({ "1/16", "1/8", "1/8 dotted", "1/4", "1/4 dotted", "1/2", "1/8 triplet", "1/4 triplet" });
}

juce::StringArray sidechainLengthNames()
{
    return list ({ "1/16", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "1/8T", "1/4T" });
}

juce::StringArray bandNames() { return list ({ "LOW", "MID", "HIGH" }); }

juce::StringArray buildRunsNames()
{
    return list ({ "Loop (every N bars)", "Once from Start Bar", "When Build On is switched on" });
}

juce::StringArray triggerModeNames()
{
    return list ({ "Synced (song position)", "MIDI Trigger", "Audio Trigger (sidechain)" });
}

juce::StringArray widthTypeNames() { return list ({ "Stereo (M/S)", "Haas", "Chorus", "Dimension" }); }
juce::StringArray swingGridNames() { return list ({ "1/16", "1/8" }); }
juce::StringArray sequencerModeNames() { return list ({ "Steps", "MIDI" }); }

juce::StringArray modTargetNames()
{
    return list ({ "HP Sweep", "LP (darker)", "Reverb", "Echo", "Width", "Pan", "Volume", "Pitch", "Gate", "Chop",
                   "BOMBER", "Echo Feedback", "Reverb Decay" });
}

juce::StringArray bomberTargetNames()
{
    return list ({ "Pitch", "HP Filter", "LP Filter", "Reverb", "Echo", "Gate", "Width", "Chop" });
}

juce::StringArray laneNames()
{
    return list ({ "Dry/Wet", "Pitch", "HP", "LP", "Reverb", "Echo", "Vol", "Gate", "Width", "Pan", "LFO Depth",
                   "LFO Rate", "Chop", "Hit Rate", "Bomber" });
}

juce::StringArray syncedRateNames()
{
    // Ten rates ordered from slowest to fastest; syncedRateIndex maps a 0..1 value onto indices 0
    // to 9.
    return list ({ "1 bar", "1/2", "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T", "1/64" });
}

// An out-of-range lane clamps to the first or last key instead of reading past the table, e.g. -3
// gives "build".
juce::String laneKey (int lane) { return laneKeys[juce::jlimit (0, numLanes - 1, lane)]; }
juce::String bomberKey (int target) { return bomberKeys[juce::jlimit (0, numBomberTargets - 1, target)]; }

int syncedRateIndex (float rateValue) noexcept
{
    // Not-a-number and the infinities give index 0; any other value is clamped to 0..1 and scaled
    // onto the nine steps between the ten rates. E.g. 0.6 gives 5.4, which is index 5 ("1/16"),
    // and 0.5 gives 4.5, which rounds to even, index 4 ("1/8T").
    const float v = std::isfinite (rateValue) ? juce::jlimit (0.0f, 1.0f, rateValue) : 0.0f;
    return (int) std::nearbyint (v * 9.0f); // default rounding mode: ties to even
}
} // namespace choices

/*
 * Builds the content the processor starts from: a lane block for the first factory preset, and the
 * factory entries of the preset list, flattened from a static table of names grouped into category
 * runs. Lane 0 ramps from 0 to 1, lane 13 ramps from 1/3 to 5/9, and every other lane holds a
 * constant from neutralValue. Each factory entry's source index is its position in the flattened
 * table, so reordering runs or names changes which index each name gets.
 */
#include "content/FactoryStandIns.h"

#include "content/ShaperPresets.h"

namespace
{
// Lanes not listed below read 0, including 2, 4, 5, 7, 11, 12 and 13. Lane 0 and lane 13 are later
// overwritten with ramps, so their values here never survive.
constexpr float neutralValue (int lane)
{
    switch (lane)
    {
        case 1: case 8: case 9: return 0.5f;   // pitch, width, pan: centred
        case 3: case 6: case 10: case 14: return 1.0f; // lp, vol, lfoDepth, bomber: fully open
        default: return 0.0f;
    }
}
} // namespace

void initialLaneCurves (LaneCurves& out)
{
    // Resets the whole block first, so the custom flags start cleared and only the two lanes set
    // further down end up marked.
    out = {};
    // Lane 0 is a straight ramp, i / (laneSize - 1): with 5 points it reads 0, 0.25, 0.5, 0.75, 1,
    // so the first point is exactly 0 and the last exactly 1.
    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
        for (int i = 0; i < LaneCurves::laneSize; ++i)
            out.values[lane][i] = lane == 0 ? (float) i / (float) (LaneCurves::laneSize - 1) : neutralValue (lane);

    // The factory conversion leaves every preset with a drawn hit-rate lane holding the line it
    // would play by default (hit rate 1/3 .. 5/9 along the build).
    constexpr int hitRateLane = 13;
    // Linear between the two ends: the first point is 1/3, the last is 5/9, and the middle point
    // is 1/3 + (2/9) / 2 = 4/9.
    constexpr float hitFrom = 1.0f / 3.0f, hitTo = 5.0f / 9.0f;
    for (int i = 0; i < LaneCurves::laneSize; ++i)
        out.values[hitRateLane][i] = hitFrom + (hitTo - hitFrom) * ((float) i / (float) (LaneCurves::laneSize - 1));

    // Only lanes 0 and 13 are marked as drawn; every other lane keeps the cleared flag from the
    // reset above.
    out.custom[0] = true;
    out.custom[hitRateLane] = true;

    // The first factory preset has no shape preset of its own and takes "Classic Pump".
    makeShaperCurves (0, out.sidechainShapes);
}

namespace
{
// A category paired with a block of consecutive names in table order; one category may appear in
// more than one run.
struct FactoryCategoryRun
{
    const char* category;
    std::vector<const char*> names;
};

// The factory presets' names by category, in table order ("Rhythmic Sequencer" has two runs).
const std::vector<FactoryCategoryRun>& factoryNameRuns()
{
    // Built once on the first call as a function-local static, so every call returns the same
    // table.
    static const std::vector<FactoryCategoryRun> runs {
        { "Snare Rolls",
          { "Classic Snare Roll", "Tight Club Roll", "Big Room Snare", "Triplet Tension", "Roll & Break",
            "Half-Time Lift", "Layered Snare Build" } },
        { "Risers",
          { "Festival Riser", "Two Octave Launch", "Dark Filter Rise", "Sky Lift", "Slow Burn",
            "Swell & Dip Riser" } },
        { "Bouncing",
          { "Bouncing Rise", "Double Bounce", "Reverse Bounce", "Long Bounce 16", "Bounce Pump" } },
        { "Vocal",
          { "Vocal Echo Tunnel", "Vocal Stutter Lift", "Vocal Chop Climb", "Ghost Voice", "Vocal Tape Rise",
            "Shout Repeater" } },
        { "Quenlith",
          { "Stutter Climb", "Vocal Chop Builder", "Pitch Drop Chops", "Reverse Tails", "Gate Lab",
            "Gate Lab Long", "Glitch Mix", "Tape Wobble Chops", "Decay Chops", "Half Stutter",
            "Offbeat Repeat", "Drop Switch", "Chop Tape Drop", "Chop Fill 1 Bar", "Chop Fill 2 Bars",
            "Vocal Chop Fill" } },
        { "Tech House",
          { "Tech House Clap", "Swing Clap Climb", "Offbeat Pump", "Quarter Pump", "Rim Gallop",
            "Minimal Tick", "Long Build Tech House", "Filter Emerge 16", "Pump & Clap" } },
        { "Melodic Techno",
          { "Gallop Melodic", "Melodic LFO Drop", "Hypnotic Tremolo", "Filter Wobble Rise",
            "Saw Pump Breakdown", "Long Melodic Build", "Auto-Pan Arp Rise", "Scratch LFO Build",
            "LFO On / Off" } },
        { "Afro House",
          { "Afro Tresillo", "Clave Build", "Desert Echo", "Organic Swing", "Afro Shaker Bounce",
            "Afro Long Tresillo" } },
        { "Trance / Festival",
          { "Trance 16th Classic", "Uplifter Triplets", "Psy Rush", "Hands Up", "32 Bar Epic" } },
        { "Fills",
          { "Snare Fill 1 Bar", "Break Fill", "Triplet Fill", "Bounce Fill", "Glitch Fill", "Tape Stop Fill",
            "2 Bar Roll Fill", "Echo Throw Fill", "Stutter Pan Fill" } },
        { "FX / Experimental",
          { "Ping Pong Chaos", "Stepped Ladder", "Underwater Lift", "Freeze Wash", "Glitch Gate",
            "Glitch Riser", "Tape Stop Drop", "Tremolo Ramp", "Stretch LFO 2k" } },
        { "Melodic Techno Chops",
          { "Melodic Chop Loop", "Melodic Roll Chop", "Dark Half-Time Chop", "Reverse Tail Groove" } },
        { "Afro Chops",
          { "Afro Chop Loop", "Afro Gate Groove", "Afro Clave Chop", "Afro Shaker Gate" } },
        { "Tech House Chops",
          { "Tech House Chop", "Tech Stutter Loop", "Tech Vocal Stab", "Glitch Groove" } },
        { "Vocal Groove Chops",
          { "House Vocal Chop", "Trance Gate Vocal", "Half-Time Vocal", "Glitch Vocal Loop" } },
        { "Rhythmic Sequencer",
          { "Pedal Arp Bend", "Octave Bounce Seq", "Minor Arp Rise", "Piano Chord Rhythm", "Dub Chord Steps",
            "Pendulum E-Piano", "Afro Kalimba Steps", "Trance Arp Lift", "Dark Rolling Seq" } },
        { "Melodic",
          { "3-3-2 Pluck Rise", "3-3-2 Kalimba Fall", "3-3-2 E-Piano Call", "3-3-2 Dorian Marimba",
            "3-3-2 Octave Hook Rise", "3-3-2 Bell Tape Build" } },
        { "Rhythmic Sequencer",
          { "Rate Pattern Speed-Up", "Rate Pattern Stretch" } },
        { "Classic",
          { "Classic Pump", "Soft Pump", "Hard Duck", "Kick Duck Short", "Long Pump 1/2", "Pump 1/8",
            "Swing Pump", "Varlo SC (Low + Mid)", "Low Only Duck", "Bass Duck, Mids Breathe",
            "Low to High (2 bars)", "Offbeat Gate", "Trance Gate 1", "Trance Gate 2", "Afro Gate 3-3-2",
            "Tremolo 1/8", "Dub Echo Throw", "Wide Plate" } },
    };
    return runs;
}
} // namespace

// Source indices count across all runs without restarting: the first "Snare Rolls" name gets 0,
// and the first "Risers" name gets 7 because seven snare names come before it.
std::vector<PresetEntry> factoryPresetEntries()
{
    std::vector<PresetEntry> entries;
    for (const auto& run : factoryNameRuns())
        for (const auto* name : run.names)
            entries.push_back ({ name, run.category, (int) entries.size(), {} });
    return entries;
}

/*
 * Builds the factory preset table, one vector filled on first use by one builder per category in a
 * fixed order. Each builder binds a Category to the table and a category string. Its call operator
 * fills the fields every record needs from a long positional argument list, the chained with calls
 * add the optional parts, and add appends the result. A record's position in the table is its
 * identity elsewhere: it becomes the entry source, it feeds the chop seed, and for a preset
 * without its own sound it picks from the category's sound list.
 */
#include "content/FactoryPresets.h"

#include <array>

namespace
{
// BOMBER target bits, in the order of the target switches.
enum : int { bPitch = 1, bHp = 2, bLp = 4, bRev = 8, bDly = 16, bGate = 32, bWidth = 64, bChop = 128 };

// Lanes of the lane store.
enum : int { lPitch = 1, lHp = 2, lLp = 3, lRev = 4, lDly = 5, lVol = 6, lGate = 7, lWidth = 8, lPan = 9,
             // Lane numbers run from 1 to 11 here. The conversion skips any lane slot outside the
             // lane store's range.
             lDepth = 10, lRate = 11 };

// Hit patterns.
enum : int { rollAccelerate, straight16, tripletRoll, exponentialRush, tresilloBuild, offbeatBuild, gallop,
             // Pattern ids count up from 0 in listing order, from rollAccelerate at 0 to
             // ratePattern at 24. A record stores only the number, so inserting a name here
             // renumbers every pattern after it.
             echoTunnel, swing16, claveBuild, rollAndBreak, bouncingBall, quarterPump, halfTimeLift, doubleBounce,
             reverseBounce, longBounce, fillBreak, straight8, steady8, steady4, steadyOffbeat, steady332,
             steadyClave, ratePattern };

// Curve shapes.
enum : int { linear, exponential, logarithmic, sCurve, lateSurge, steps8, stairs4, doubleRise, swellAndDip,
             // Shape ids follow listing order, from linear at 0 to stretch at 26, and go to
             // curveShapeValue, which draws the linear shape for any id outside 0..28.
             lateClimb, pumpRise, tremoloRise, bounceRise, sawWaves, waveRise, plateau, flatFull, onOffPerBar,
             onOffPerHalfBar, throwOnBeat4, leftRightSwap, sawPerBar, fallOff, onOffPerBeat, scratch,
             gateHalfBarRising, stretch };

// Lengths, LFO shapes and targets, tape stops, ending fills, reverb and echo types, echo times.
enum : int { oneBar, twoBars, fourBars, eightBars, sixteenBars, thirtyTwoBars };
// LFO shapes and LFO targets are stored as plain numbers counted from 0, so their listing order is
// their meaning.
enum : int { sine, triangle, square, sawDown, sawUp, scratchLfo, stairs, sampleHold, pump };
enum : int { toVolume, toFilter, toPan };
// Tape stop ids index the conversion's stop table: stopQuarter gives 1 beat, stopHalf 2, stopBar 4
// and stopTwoBars 8, while id 0 gives 0 beats.
enum : int { stopQuarter = 1, stopHalf, stopBar, stopTwoBars };
// Fill ids start at 1 and pass through presetToSettings unchanged.
enum : int { endTapeStop = 1, endOctaves, endRoll, endStutter, endReverse, endBreak };
// Reverb types count from 0 and are copied straight into the settings and then into the revType
// parameter.
enum : int { room, hall, plate, darkHall, brightHall, hugeSpace, slapRoom };
// Echo types count from 0 and are copied straight into the settings and then into the echoType
// parameter.
enum : int { pingPong, stereo, mono, tape, filtered };
// Echo time ids run from 0 to 7 and are stored as given.
enum : int { t16, t8, t8d, t4, t4d, t2, t8t, t4t };

// These are the chop amounts the builders pass to withChops: the Quenlith records use 0.8 and the
// groove loops use 1.
constexpr float quenlithChop = 0.8f;
constexpr float grooveChop = 1.0f;

using Table = std::vector<FactoryPreset>;

// Makes the records of one category: the call states the fields every record states.
struct Category
{
    // This refers to the table buildTable owns, which outlives every builder's Category.
    Table& table;
    // This string is copied into every record. hitLists and the embedded file lookup find the
    // category only when it matches their text exactly, so a rename here changes both lookups.
    const char* category;

    // The arguments map one to one onto the fields in the order of the body. Every field not
    // listed here keeps FactoryPreset's default until a chained call changes it.
    FactoryPreset operator() (const char* name, int pattern, float pitch, bool glide, float hp, float lp,
                              float reverb, float delay, float volStart, float gate, float width, int dropGap,
                              int buildShape, int targetBits) const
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
        // Bit k switches BOMBER target k in presetToSettings, so bHp | bRev = 2 | 8 = 10 turns on
        // targets 1 and 3, and 0 leaves them all off.
        p.bomberTargets = targetBits;
        return p;
    }

    // Appends a copy, so a record's table position is the order of add calls across all builders.
    void add (const FactoryPreset& p) const { table.push_back (p); }
};

void snareRolls (Table& t)
{
    const Category c { t, "Snare Rolls" };
    // Read the positional arguments as: pattern rollAccelerate, pitch 12, glide on, hp 0.55, lp
    // 0.2, reverb 0.4, delay 0.1, volStart -9, gate 0.25, width 0.3, dropGap 2, build shape
    // exponential, and targets hp and reverb.
    c.add (c ("Classic Snare Roll", rollAccelerate, 12, true, 0.55f, 0.2f, 0.4f, 0.1f, -9, 0.25f, 0.3f, 2, exponential, bHp | bRev)
               .withLaneCurve (lRev, lateClimb, 0, 1));
    c.add (c ("Tight Club Roll", straight16, 7, true, 0.45f, 0.15f, 0.25f, 0.05f, -8, 0.4f, 0.2f, 1, linear, bHp | bGate)
               .withLaneCurve (lGate, lateSurge, 0, 1).withReverbType (room));
    c.add (c ("Big Room Snare", exponentialRush, 24, true, 0.6f, 0.25f, 0.6f, 0.15f, -12, 0.2f, 0.5f, 3, exponential, bHp | bRev | bWidth)
               .withReverbType (hugeSpace).withLaneCurve (lWidth, linear, 0, 1));
    c.add (c ("Triplet Tension", tripletRoll, 12, true, 0.5f, 0.3f, 0.35f, 0.2f, -9, 0.3f, 0.3f, 2, sCurve, bHp | bLp)
               .withLaneCurve (lHp, lateSurge, 0, 1));
    c.add (c ("Roll & Break", rollAndBreak, 12, true, 0.5f, 0.2f, 0.4f, 0.2f, -9, 0.2f, 0.3f, 2, exponential, bHp | bRev)
               .withEndFill (endBreak));
    c.add (c ("Half-Time Lift", halfTimeLift, 5, false, 0.4f, 0.35f, 0.45f, 0.15f, -6, 0.15f, 0.35f, 3, logarithmic, bLp | bRev)
               .withLaneCurve (lLp, logarithmic, 0, 1));
    c.add (c ("Layered Snare Build", rollAccelerate, 12, true, 0.55f, 0.2f, 0.45f, 0.15f, -10, 0.25f, 0.4f, 2, doubleRise, bHp | bRev | bWidth)
               .withLaneCurve (lRev, doubleRise, 0, 1).withLaneLfo (lWidth, sine, 3, 0.3f));
}

void risers (Table& t)
{
    const Category c { t, "Risers" };
    // The pitch argument becomes the settings' bendRange and then the pitch parameter, so 24 here
    // is the largest pitch value used in this category.
    c.add (c ("Festival Riser", exponentialRush, 24, true, 0.6f, 0.3f, 0.5f, 0.2f, -12, 0.1f, 0.5f, 3, exponential, bHp | bRev | bWidth)
               .withLaneCurve (lRev, lateClimb, 0, 1));
    c.add (c ("Two Octave Launch", straight16, 24, true, 0.5f, 0.2f, 0.4f, 0.1f, -9, 0.1f, 0.4f, 2, exponential, bPitch | bHp)
               .withLaneCurve (lPitch, exponential, 0, 1));
    c.add (c ("Dark Filter Rise", straight8, 0, false, 0.2f, 0.7f, 0.5f, 0.1f, -9, 0, 0.3f, 2, sCurve, bLp | bRev)
               .withReverbType (darkHall).withLaneCurve (lLp, sCurve, 0, 1));
    c.add (c ("Sky Lift", straight16, 12, true, 0.7f, 0.1f, 0.6f, 0.25f, -9, 0, 0.6f, 2, logarithmic, bHp | bRev | bWidth)
               .withReverbType (brightHall));
    // sixteenBars is length id 4, which both the settings and the lane drawing read as 16 bars, so
    // the build shape stretches over the longer span.
    c.add (c ("Slow Burn", steady4, 7, true, 0.4f, 0.3f, 0.4f, 0.2f, -15, 0.1f, 0.3f, 3, lateSurge, bHp | bLp)
               .withLength (sixteenBars));
    c.add (c ("Swell & Dip Riser", exponentialRush, 12, true, 0.5f, 0.25f, 0.45f, 0.15f, -9, 0.15f, 0.4f, 2, swellAndDip, bHp | bRev));
}

void bouncing (Table& t)
{
    const Category c { t, "Bouncing" };
    c.add (c ("Bouncing Rise", bouncingBall, 12, true, 0.5f, 0.2f, 0.35f, 0.15f, -9, 0.2f, 0.3f, 2, bounceRise, bHp | bRev));
    c.add (c ("Double Bounce", doubleBounce, 7, true, 0.45f, 0.2f, 0.3f, 0.2f, -8, 0.25f, 0.3f, 2, exponential, bHp | bDly));
    c.add (c ("Reverse Bounce", reverseBounce, 12, true, 0.4f, 0.3f, 0.4f, 0.1f, -9, 0.2f, 0.35f, 2, logarithmic, bLp | bRev)
               .withEndFill (endReverse));
    c.add (c ("Long Bounce 16", longBounce, 12, true, 0.55f, 0.2f, 0.4f, 0.1f, -12, 0.2f, 0.4f, 3, exponential, bHp | bRev | bWidth)
               .withLength (sixteenBars));
    c.add (c ("Bounce Pump", bouncingBall, 5, false, 0.4f, 0.2f, 0.3f, 0.1f, -6, 0.3f, 0.3f, 2, pumpRise, bHp | bGate)
               .withLaneLfo (lVol, pump, 3, 0.5f));
}

void vocal (Table& t)
{
    const Category c { t, "Vocal" };
    c.add (c ("Vocal Echo Tunnel", echoTunnel, 7, true, 0.4f, 0.2f, 0.45f, 0.5f, -9, 0.1f, 0.4f, 2, exponential, bRev | bDly)
               .withLaneCurve (lDly, lateClimb, 0, 1));
    c.add (c ("Vocal Stutter Lift", straight16, 12, true, 0.5f, 0.2f, 0.3f, 0.1f, -9, 0.3f, 0.3f, 2, exponential, bHp | bGate)
               .withEndFill (endStutter));
    c.add (c ("Vocal Chop Climb", rollAccelerate, 12, true, 0.45f, 0.2f, 0.35f, 0.1f, -9, 0.25f, 0.3f, 2, lateSurge, bHp | bRev)
               .withChops (10, 0.6f));
    c.add (c ("Ghost Voice", halfTimeLift, 5, true, 0.3f, 0.5f, 0.7f, 0.3f, -12, 0, 0.5f, 3, sCurve, bLp | bRev)
               .withReverbType (darkHall).withLaneLfo (lPan, sine, 2, 0.4f));
    c.add (c ("Vocal Tape Rise", exponentialRush, 12, true, 0.5f, 0.2f, 0.4f, 0.2f, -9, 0.15f, 0.3f, 2, exponential, bHp | bRev)
               .withTapeStop (stopBar).withEcho (tape, t8d));
    // The third argument, 7, is the pitch value; glide is off here, unlike the other records in
    // this category.
    c.add (c ("Shout Repeater", straight8, 7, false, 0.4f, 0.15f, 0.3f, 0.35f, -8, 0.3f, 0.3f, 2, linear, bDly | bGate)
               .withSound (93).withEcho (mono, t8));
}

void quenlith (Table& t)
{
    const Category c { t, "Quenlith" };
    c.add (c ("Stutter Climb", straight16, 12, true, 0.5f, 0.2f, 0.3f, 0.1f, -9, 0.2f, 0.3f, 2, exponential, bHp | bChop)
               .withChops (1, quenlithChop));
    c.add (c ("Vocal Chop Builder", rollAccelerate, 7, true, 0.45f, 0.2f, 0.35f, 0.15f, -9, 0.2f, 0.3f, 2, sCurve, bHp | bRev)
               .withChops (10, quenlithChop).withSound (105));
    // Built into a local first because dropGapOn is set directly. presetToSettings then reads its
    // dropGap of 2 as a 0.5-beat gap.
    auto pitchDrop = c ("Pitch Drop Chops", straight8, 5, false, 0.4f, 0.2f, 0.3f, 0.2f, -7, 0.3f, 0.3f, 2, linear, bHp | bChop)
                         .withChops (2, quenlithChop);
    pitchDrop.dropGapOn = true;
    c.add (pitchDrop);
    c.add (c ("Reverse Tails", steady8, 7, true, 0.35f, 0.3f, 0.5f, 0.2f, -9, 0.2f, 0.4f, 2, logarithmic, bRev | bChop)
               .withChops (3, quenlithChop).withEndFill (endReverse));
    c.add (c ("Gate Lab", straight16, 0, false, 0.4f, 0.2f, 0.3f, 0.1f, -8, 0.5f, 0.3f, 2, linear, bGate | bChop)
               .withChops (4, quenlithChop));
    c.add (c ("Gate Lab Long", straight16, 0, false, 0.45f, 0.2f, 0.35f, 0.1f, -10, 0.5f, 0.3f, 2, exponential, bGate | bChop)
               .withChops (4, quenlithChop).withLength (sixteenBars));
    c.add (c ("Glitch Mix", exponentialRush, 12, true, 0.5f, 0.25f, 0.3f, 0.2f, -9, 0.2f, 0.3f, 2, exponential, bHp | bChop)
               .withChops (5, quenlithChop));
    c.add (c ("Tape Wobble Chops", straight8, 5, true, 0.35f, 0.3f, 0.3f, 0.15f, -8, 0.2f, 0.3f, 2, sCurve, bLp | bChop)
               .withChops (6, quenlithChop).withEcho (tape, t8d));
    c.add (c ("Decay Chops", steady8, 0, false, 0.4f, 0.2f, 0.25f, 0.1f, -8, 0.4f, 0.25f, 2, linear, bGate | bChop)
               .withChops (7, quenlithChop));
    c.add (c ("Half Stutter", halfTimeLift, 7, true, 0.4f, 0.25f, 0.35f, 0.1f, -9, 0.2f, 0.3f, 2, logarithmic, bHp | bChop)
               .withChops (9, quenlithChop));
    c.add (c ("Offbeat Repeat", steadyOffbeat, 5, false, 0.45f, 0.2f, 0.3f, 0.25f, -8, 0.25f, 0.3f, 2, exponential, bDly | bChop)
               .withChops (11, quenlithChop));
    c.add (c ("Drop Switch", straight16, 12, true, 0.5f, 0.2f, 0.35f, 0.1f, -9, 0.2f, 0.3f, 2, lateSurge, bHp | bChop)
               .withChops (12, quenlithChop));
    c.add (c ("Chop Tape Drop", straight8, 7, true, 0.4f, 0.2f, 0.3f, 0.15f, -8, 0.2f, 0.3f, 2, exponential, bHp | bChop)
               .withChops (6, quenlithChop).withTapeStop (stopBar));
    // Records with dropGap 0 map to the first gap entry, which is 0 beats.
    c.add (c ("Chop Fill 1 Bar", straight16, 12, true, 0.3f, 0.1f, 0.3f, 0.1f, -4, 0.2f, 0.2f, 0, flatFull, bHp | bChop)
               .withChops (8, quenlithChop).withLength (oneBar));
    c.add (c ("Chop Fill 2 Bars", straight16, 12, true, 0.4f, 0.1f, 0.3f, 0.1f, -6, 0.2f, 0.25f, 0, linear, bHp | bChop)
               .withChops (8, quenlithChop).withLength (twoBars));
    c.add (c ("Vocal Chop Fill", straight8, 7, true, 0.3f, 0.1f, 0.3f, 0.1f, -4, 0.2f, 0.2f, 0, flatFull, bChop)
               .withChops (10, quenlithChop).withLength (oneBar).withSound (17));
}

void techHouse (Table& t)
{
    const Category c { t, "Tech House" };
    // Each record in this category passes its build shape and targets positionally; the reverb
    // type is one of the chained extras.
    c.add (c ("Tech House Clap", straight16, 5, false, 0.45f, 0.15f, 0.3f, 0.1f, -8, 0.3f, 0.25f, 2, exponential, bHp | bGate)
               .withReverbType (room));
    c.add (c ("Swing Clap Climb", swing16, 7, true, 0.5f, 0.2f, 0.3f, 0.15f, -9, 0.25f, 0.3f, 2, lateSurge, bHp | bRev));
    c.add (c ("Offbeat Pump", offbeatBuild, 0, false, 0.4f, 0.2f, 0.25f, 0.1f, -8, 0.35f, 0.2f, 2, pumpRise, bHp | bGate)
               .withLaneLfo (lVol, pump, 3, 0.4f));
    c.add (c ("Quarter Pump", quarterPump, 0, false, 0.35f, 0.2f, 0.25f, 0.1f, -6, 0.3f, 0.2f, 3, linear, bGate)
               .withLaneLfo (lVol, pump, 2, 0.5f));
    c.add (c ("Rim Gallop", gallop, 5, false, 0.4f, 0.2f, 0.3f, 0.15f, -8, 0.3f, 0.25f, 2, exponential, bHp | bDly)
               .withSound (5));
    c.add (c ("Minimal Tick", steady8, 0, false, 0.3f, 0.1f, 0.2f, 0.2f, -6, 0.4f, 0.2f, 1, sCurve, bGate | bDly)
               .withEcho (mono, t16));
    c.add (c ("Long Build Tech House", straight16, 12, true, 0.55f, 0.2f, 0.35f, 0.1f, -12, 0.25f, 0.3f, 3, exponential, bHp | bRev)
               .withLength (sixteenBars));
    c.add (c ("Filter Emerge 16", straight8, 0, false, 0.2f, 0.7f, 0.3f, 0.1f, -9, 0.2f, 0.3f, 2, sCurve, bLp)
               .withLength (sixteenBars).withLaneCurve (lLp, logarithmic, 0, 1));
    c.add (c ("Pump & Clap", quarterPump, 5, false, 0.4f, 0.2f, 0.3f, 0.1f, -8, 0.3f, 0.25f, 2, pumpRise, bHp | bGate)
               .withSound (3).withLaneLfo (lVol, pump, 3, 0.5f));
}

void melodicTechno (Table& t)
{
    const Category c { t, "Melodic Techno" };
    c.add (c ("Gallop Melodic", gallop, 7, true, 0.4f, 0.3f, 0.4f, 0.2f, -9, 0.2f, 0.4f, 2, sCurve, bLp | bRev));
    // The rate lane is drawn between two rate values taken from rateFromStep, so the stairs4 shape
    // steps from the step-3 rate to the step-7 rate across the sixteen bars.
    c.add (c ("Melodic LFO Drop", quarterPump, 0, true, 0.3f, 0.3f, 0.5f, 0.25f, -9, 0, 0.5f, 2, sCurve, bRev | bDly)
               .withLength (sixteenBars).withLfo (0.85f, 3, 7, sine, toVolume, true)
               .withLaneCurve (lRate, stairs4, rateFromStep (3), rateFromStep (7)));
    c.add (c ("Hypnotic Tremolo", steady8, 0, true, 0.3f, 0.3f, 0.45f, 0.2f, -9, 0.1f, 0.4f, 2, sCurve, bRev)
               .withLfo (0.6f, 5, 5, sine, toVolume, false));
    c.add (c ("Filter Wobble Rise", straight8, 5, true, 0.35f, 0.4f, 0.4f, 0.2f, -9, 0.1f, 0.4f, 2, exponential, bLp | bRev)
               .withLfo (0.7f, 2, 6, triangle, toFilter, false));
    c.add (c ("Saw Pump Breakdown", steady4, 0, true, 0.3f, 0.35f, 0.5f, 0.2f, -9, 0, 0.45f, 3, sCurve, bRev | bWidth)
               .withLfo (0.8f, 3, 3, sawDown, toVolume, false));
    c.add (c ("Long Melodic Build", steady8, 7, true, 0.45f, 0.3f, 0.5f, 0.25f, -12, 0.1f, 0.5f, 3, exponential, bHp | bRev | bWidth)
               .withLength (thirtyTwoBars).withLfo (0.4f, 2, 6, sine, toFilter, false));
    c.add (c ("Auto-Pan Arp Rise", straight16, 12, true, 0.4f, 0.3f, 0.4f, 0.25f, -9, 0.15f, 0.4f, 2, exponential, bHp | bDly)
               .withLfo (0.7f, 3, 7, sine, toPan, true).withSound (38));
    c.add (c ("Scratch LFO Build", straight8, 5, true, 0.4f, 0.3f, 0.35f, 0.15f, -9, 0.15f, 0.35f, 2, lateSurge, bHp | bLp)
               .withLfo (0.75f, 4, 8, scratchLfo, toFilter, false));
    c.add (c ("LFO On / Off", steady8, 0, true, 0.35f, 0.3f, 0.4f, 0.2f, -9, 0.1f, 0.4f, 2, sCurve, bRev)
               .withLfo (0.8f, 5, 5, square, toVolume, false).withLaneCurve (lDepth, onOffPerBar, 0, 1));
}

void afroHouse (Table& t)
{
    const Category c { t, "Afro House" };
    // Records here that pass no sound fall back, by their table position, on the five-entry "Afro
    // House" list.
    c.add (c ("Afro Tresillo", tresilloBuild, 5, false, 0.4f, 0.2f, 0.35f, 0.2f, -9, 0.2f, 0.3f, 2, exponential, bHp | bRev));
    c.add (c ("Clave Build", claveBuild, 7, false, 0.45f, 0.2f, 0.3f, 0.15f, -9, 0.2f, 0.3f, 2, sCurve, bHp | bDly));
    c.add (c ("Desert Echo", steadyClave, 0, false, 0.3f, 0.3f, 0.35f, 0.55f, -8, 0.1f, 0.4f, 2, sCurve, bDly | bRev)
               .withEcho (tape, t4d).withLaneCurve (lDly, waveRise, 0, 1));
    c.add (c ("Organic Swing", swing16, 5, false, 0.35f, 0.25f, 0.4f, 0.15f, -8, 0.2f, 0.35f, 2, logarithmic, bLp | bRev)
               .withReverbType (room));
    c.add (c ("Afro Shaker Bounce", bouncingBall, 0, false, 0.5f, 0.15f, 0.3f, 0.1f, -8, 0.3f, 0.3f, 2, bounceRise, bHp | bGate)
               .withSound (8));
    c.add (c ("Afro Long Tresillo", tresilloBuild, 7, false, 0.5f, 0.2f, 0.4f, 0.2f, -12, 0.2f, 0.35f, 3, exponential, bHp | bRev)
               .withLength (sixteenBars));
}

void tranceFestival (Table& t)
{
    const Category c { t, "Trance / Festival" };
    // The last argument packs three targets: bHp | bRev | bWidth = 2 + 8 + 64 = 74.
    c.add (c ("Trance 16th Classic", straight16, 12, true, 0.55f, 0.2f, 0.45f, 0.15f, -9, 0.25f, 0.4f, 2, exponential, bHp | bRev | bWidth));
    c.add (c ("Uplifter Triplets", tripletRoll, 12, true, 0.6f, 0.2f, 0.5f, 0.2f, -10, 0.2f, 0.45f, 2, sCurve, bHp | bRev)
               .withLaneCurve (lPitch, exponential, 0, 1));
    c.add (c ("Psy Rush", exponentialRush, 7, false, 0.5f, 0.3f, 0.3f, 0.1f, -9, 0.3f, 0.3f, 1, lateSurge, bHp | bLp | bGate)
               .withLaneLfo (lLp, triangle, 5, 0.4f));
    c.add (c ("Hands Up", straight8, 12, true, 0.5f, 0.15f, 0.5f, 0.2f, -9, 0.15f, 0.5f, 2, linear, bHp | bRev | bWidth)
               .withReverbType (brightHall));
    c.add (c ("32 Bar Epic", rollAccelerate, 24, true, 0.6f, 0.25f, 0.55f, 0.2f, -15, 0.2f, 0.5f, 4, sCurve, bPitch | bHp | bRev | bWidth)
               .withLength (thirtyTwoBars));
}

void fills (Table& t)
{
    const Category c { t, "Fills" };
    // The fill records use oneBar, id 0, which reads as a single bar, and start with a volume of
    // -4 or quieter, as the volStart argument shows.
    c.add (c ("Snare Fill 1 Bar", rollAccelerate, 12, true, 0.3f, 0.1f, 0.3f, 0.1f, -4, 0.2f, 0.2f, 0, linear, bHp | bRev)
               .withLength (oneBar));
    c.add (c ("Break Fill", fillBreak, 7, true, 0.3f, 0.1f, 0.3f, 0.1f, -3, 0.2f, 0.2f, 0, flatFull, bHp)
               .withLength (oneBar).withEndFill (endBreak));
    c.add (c ("Triplet Fill", tripletRoll, 12, true, 0.35f, 0.1f, 0.35f, 0.1f, -4, 0.2f, 0.2f, 0, linear, bHp | bRev)
               .withLength (oneBar));
    c.add (c ("Bounce Fill", bouncingBall, 7, true, 0.3f, 0.1f, 0.3f, 0.15f, -3, 0.2f, 0.2f, 0, linear, bHp)
               .withLength (oneBar));
    c.add (c ("Glitch Fill", straight16, 12, true, 0.3f, 0.1f, 0.3f, 0.1f, -3, 0.2f, 0.2f, 0, flatFull, bChop)
               .withLength (oneBar).withChops (5, 0.7f));
    c.add (c ("Tape Stop Fill", straight16, 0, true, 0.2f, 0.1f, 0.3f, 0.1f, -2, 0.3f, 0.2f, 0, flatFull, bHp | bRev)
               .withLength (oneBar).withTapeStop (stopHalf));
    c.add (c ("2 Bar Roll Fill", rollAccelerate, 12, true, 0.4f, 0.15f, 0.35f, 0.1f, -6, 0.2f, 0.25f, 0, exponential, bHp | bRev)
               .withLength (twoBars));
    c.add (c ("Echo Throw Fill", echoTunnel, 0, true, 0.3f, 0.1f, 0.3f, 0.6f, -3, 0.1f, 0.3f, 0, flatFull, bDly)
               .withLength (oneBar).withLaneCurve (lDly, throwOnBeat4, 0, 1));
    c.add (c ("Stutter Pan Fill", straight16, 7, true, 0.3f, 0.1f, 0.3f, 0.1f, -3, 0.2f, 0.3f, 0, flatFull, bHp)
               .withLength (oneBar).withEndFill (endStutter).withLaneCurve (lPan, leftRightSwap, 0, 1));
}

void fxExperimental (Table& t)
{
    const Category c { t, "FX / Experimental" };
    c.add (c ("Ping Pong Chaos", straight8, 12, false, 0.4f, 0.2f, 0.3f, 0.7f, -9, 0.1f, 0.4f, 2, exponential, bDly | bWidth)
               .withEcho (pingPong, t16).withLaneLfo (lPan, sampleHold, 5, 0.6f));
    c.add (c ("Stepped Ladder", straight16, 12, false, 0.5f, 0.2f, 0.3f, 0.1f, -9, 0.2f, 0.3f, 2, steps8, bHp | bLp)
               .withLaneCurve (lPitch, steps8, 0, 1));
    c.add (c ("Underwater Lift", steady8, 5, true, 0.1f, 0.85f, 0.5f, 0.2f, -9, 0, 0.3f, 2, sCurve, bLp | bRev)
               .withReverbType (darkHall).withLaneLfo (lLp, sine, 2, 0.3f));
    c.add (c ("Freeze Wash", steady4, 0, true, 0.3f, 0.3f, 0.9f, 0.2f, -9, 0, 0.6f, 3, plateau, bRev | bWidth)
               .withReverbType (hugeSpace));
    c.add (c ("Glitch Gate", straight16, 0, false, 0.4f, 0.2f, 0.3f, 0.1f, -8, 0.6f, 0.3f, 2, linear, bGate | bChop)
               .withLaneCurve (lGate, onOffPerBeat, 0, 1).withChops (5, 0.6f));
    c.add (c ("Glitch Riser", exponentialRush, 24, true, 0.5f, 0.25f, 0.4f, 0.15f, -10, 0.2f, 0.4f, 2, exponential, bPitch | bHp | bChop)
               .withChops (5, 0.7f));
    c.add (c ("Tape Stop Drop", straight8, 7, true, 0.4f, 0.2f, 0.35f, 0.15f, -8, 0.2f, 0.3f, 2, exponential, bHp | bRev)
               .withTapeStop (stopBar).withEndFill (endTapeStop));
    c.add (c ("Tremolo Ramp", steady8, 0, true, 0.3f, 0.2f, 0.35f, 0.15f, -9, 0, 0.3f, 2, sCurve, bRev)
               .withLaneCurve (lVol, tremoloRise, 0, 1));
    // Built into a local so lfoFree can be set, which presetToSettings turns into lfoSync off.
    auto stretchLfo = c ("Stretch LFO 2k", quarterPump, 0, true, 0.3f, 0.2f, 0.4f, 0.1f, -9, 0, 0.4f, 2, sCurve, bRev)
                          .withLength (sixteenBars).withLfo (0.9f, 0, 0, sine, toVolume, true)
                          .withLaneCurve (lRate, stretch, 0, 1);
    stretchLfo.lfoFree = true;
    c.add (stretchLfo);
}

// The four groove-chop categories: loops of a chop preset at full chop amount.
void grooveChops (Table& t)
{
    // Four Category objects share one table here, so these records land in the order the four
    // groups are written.
    const Category mt { t, "Melodic Techno Chops" };
    mt.add (mt ("Melodic Chop Loop", steady8, 0, true, 0.2f, 0.2f, 0.4f, 0.2f, -6, 0.1f, 0.4f, 2, flatFull, bRev)
                .withLength (fourBars).withChops (13, grooveChop));
    mt.add (mt ("Melodic Roll Chop", straight16, 5, true, 0.25f, 0.2f, 0.35f, 0.2f, -6, 0.1f, 0.4f, 2, flatFull, bRev | bChop)
                .withLength (fourBars).withChops (14, grooveChop));
    mt.add (mt ("Dark Half-Time Chop", halfTimeLift, 0, true, 0.1f, 0.5f, 0.5f, 0.2f, -6, 0.1f, 0.35f, 2, flatFull, bLp | bRev)
                .withLength (fourBars).withChops (21, grooveChop).withReverbType (darkHall));
    mt.add (mt ("Reverse Tail Groove", steady8, 0, true, 0.2f, 0.3f, 0.55f, 0.25f, -6, 0.1f, 0.4f, 2, flatFull, bRev)
                .withLength (fourBars).withChops (13, grooveChop).withEndFill (endReverse));

    const Category af { t, "Afro Chops" };
    // All four groups here use category names that appear in hitLists, so a record without its own
    // sound picks one from its group's list.
    af.add (af ("Afro Chop Loop", tresilloBuild, 0, false, 0.2f, 0.2f, 0.3f, 0.2f, -6, 0.1f, 0.3f, 2, flatFull, bRev)
                .withLength (fourBars).withChops (15, grooveChop));
    af.add (af ("Afro Gate Groove", steady332, 0, false, 0.25f, 0.2f, 0.3f, 0.15f, -6, 0.4f, 0.3f, 2, flatFull, bGate)
                .withLength (fourBars).withChops (16, grooveChop));
    af.add (af ("Afro Clave Chop", steadyClave, 0, false, 0.2f, 0.25f, 0.35f, 0.2f, -6, 0.1f, 0.3f, 2, flatFull, bRev)
                .withLength (fourBars).withChops (15, grooveChop));
    af.add (af ("Afro Shaker Gate", steady8, 0, false, 0.3f, 0.1f, 0.25f, 0.1f, -6, 0.4f, 0.3f, 2, flatFull, bGate)
                .withLength (fourBars).withChops (16, grooveChop).withSound (8));

    const Category th { t, "Tech House Chops" };
    th.add (th ("Tech House Chop", steady8, 0, false, 0.25f, 0.15f, 0.25f, 0.1f, -6, 0.2f, 0.25f, 2, flatFull, bHp)
                .withLength (fourBars).withChops (17, grooveChop));
    th.add (th ("Tech Stutter Loop", straight16, 0, false, 0.3f, 0.15f, 0.25f, 0.1f, -6, 0.2f, 0.25f, 2, flatFull, bHp | bChop)
                .withLength (fourBars).withChops (18, grooveChop));
    th.add (th ("Tech Vocal Stab", steadyOffbeat, 0, false, 0.25f, 0.2f, 0.3f, 0.15f, -6, 0.2f, 0.3f, 2, flatFull, bRev)
                .withLength (fourBars).withChops (17, grooveChop).withSound (102));
    th.add (th ("Glitch Groove", straight8, 0, false, 0.3f, 0.2f, 0.25f, 0.15f, -6, 0.25f, 0.3f, 2, flatFull, bChop)
                .withLength (fourBars).withChops (22, grooveChop));

    const Category vg { t, "Vocal Groove Chops" };
    vg.add (vg ("House Vocal Chop", steady8, 0, false, 0.25f, 0.15f, 0.3f, 0.15f, -6, 0.2f, 0.3f, 2, flatFull, bRev)
                .withLength (fourBars).withChops (19, grooveChop));
    vg.add (vg ("Trance Gate Vocal", straight16, 0, false, 0.3f, 0.15f, 0.4f, 0.15f, -6, 0.5f, 0.4f, 2, flatFull, bGate)
                .withLength (fourBars).withChops (20, grooveChop));
    vg.add (vg ("Half-Time Vocal", halfTimeLift, 0, false, 0.2f, 0.3f, 0.45f, 0.2f, -6, 0.1f, 0.35f, 2, flatFull, bRev)
                .withLength (fourBars).withChops (21, grooveChop));
    vg.add (vg ("Glitch Vocal Loop", straight8, 0, false, 0.3f, 0.2f, 0.3f, 0.2f, -6, 0.25f, 0.3f, 2, flatFull, bChop)
                .withLength (fourBars).withChops (22, grooveChop));
}

void rhythmicSequencer (Table& t)
{
    // "Rhythmic Sequencer" has no entry in hitLists, so categoryHitIndex returns -1 for a record
    // here that has no sound of its own.
    const Category c { t, "Rhythmic Sequencer" };
    // Two lane curves and two lane LFOs stack on one record. renderPresetLanes draws the curves in
    // order, and presetToSettings sets up each LFO slot in turn.
    c.add (c ("Pedal Arp Bend", straight16, 1, true, 0.5f, 0.45f, 0.35f, 0.2f, -6, 0.35f, 0.4f, 2, linear, bLp | bRev)
               .withLength (sixteenBars).withLaneCurve (lHp, fallOff, 0, 1).withLaneCurve (lLp, linear, 0, 1)
               .withLaneLfo (lPitch, sine, 0, 0.35f).withLaneLfo (lLp, triangle, 1, 0.45f).withSeqRow (6).withSound (30));
    c.add (c ("Octave Bounce Seq", straight8, 0, true, 0.45f, 0.3f, 0.35f, 0.2f, -6, 0.3f, 0.35f, 2, linear, bHp | bRev)
               .withSeqRow (2).withSound (13));
    c.add (c ("Minor Arp Rise", straight16, 0, true, 0.5f, 0.35f, 0.4f, 0.2f, -8, 0.3f, 0.4f, 2, exponential, bHp | bLp)
               .withSeqRow (3).withSound (38));
    c.add (c ("Piano Chord Rhythm", steady8, 0, false, 0.35f, 0.3f, 0.35f, 0.15f, -6, 0.4f, 0.3f, 2, linear, bLp | bGate)
               .withSeqRow (1).withSound (22));
    c.add (c ("Dub Chord Steps", steadyOffbeat, 0, false, 0.3f, 0.4f, 0.45f, 0.45f, -6, 0.3f, 0.35f, 2, sCurve, bDly | bRev)
               .withSeqRow (7).withSound (35).withEcho (tape, t8d));
    c.add (c ("Pendulum E-Piano", steady8, 0, true, 0.35f, 0.3f, 0.4f, 0.2f, -6, 0.2f, 0.35f, 2, sCurve, bLp | bRev)
               .withSeqRow (5).withSound (25));
    c.add (c ("Afro Kalimba Steps", steady332, 0, false, 0.3f, 0.3f, 0.35f, 0.2f, -6, 0.2f, 0.3f, 2, linear, bRev | bDly)
               .withSeqRow (8).withSound (29));
    c.add (c ("Trance Arp Lift", straight16, 0, true, 0.55f, 0.2f, 0.45f, 0.2f, -9, 0.3f, 0.45f, 2, exponential, bHp | bRev | bWidth)
               .withSeqRow (10).withSound (31));
    c.add (c ("Dark Rolling Seq", straight8, 0, false, 0.3f, 0.55f, 0.35f, 0.15f, -8, 0.3f, 0.3f, 2, sCurve, bLp)
               .withSeqRow (11).withSound (33).withReverbType (darkHall));
}

void melodic (Table& t)
{
    // "Melodic" has no entry in hitLists either, so only a record's own sound selects a sample
    // here.
    const Category c { t, "Melodic" };
    c.add (c ("3-3-2 Pluck Rise", steady332, 0, true, 0.45f, 0.3f, 0.4f, 0.2f, -8, 0.2f, 0.35f, 2, exponential, bHp | bRev)
               .withSeqRow (12).withSound (30));
    c.add (c ("3-3-2 Kalimba Fall", steady332, 12, false, 0.3f, 0.3f, 0.35f, 0.2f, -6, 0.2f, 0.3f, 2, sCurve, bLp | bRev)
               .withLaneCurve (lPitch, linear, 0.5f, 0.25f).withSeqRow (13).withSound (29));
    c.add (c ("3-3-2 E-Piano Call", steady332, 0, true, 0.35f, 0.3f, 0.45f, 0.3f, -6, 0.15f, 0.35f, 2, sCurve, bRev | bDly)
               .withSeqRow (14).withSound (25));
    c.add (c ("3-3-2 Dorian Marimba", steady332, 0, false, 0.4f, 0.25f, 0.35f, 0.2f, -6, 0.2f, 0.3f, 2, linear, bHp | bRev)
               .withSeqRow (15).withSound (28));
    c.add (c ("3-3-2 Octave Hook Rise", steady332, 0, true, 0.5f, 0.3f, 0.4f, 0.2f, -8, 0.2f, 0.4f, 2, exponential, bHp | bRev | bWidth)
               .withSeqRow (16).withSound (13));
    c.add (c ("3-3-2 Bell Tape Build", steady332, 0, true, 0.4f, 0.3f, 0.45f, 0.25f, -8, 0.15f, 0.35f, 2, lateSurge, bHp | bRev)
               .withSeqRow (12).withSound (27).withTapeStop (stopBar).withEcho (tape, t8d));
}

void ratePatterns (Table& t)
{
    // This uses the same category string as rhythmicSequencer. Because it runs after melodic,
    // these two records sit apart from the other "Rhythmic Sequencer" records in the table.
    const Category c { t, "Rhythmic Sequencer" };
    auto speedUp = c ("Rate Pattern Speed-Up", ratePattern, 0, true, 0.5f, 0.2f, 0.35f, 0.15f, -9, 0.2f, 0.3f, 2, exponential, bHp | bRev);
    // drawHitRateLane spreads hitFrom..hitTo along the build line or a ramp and clamps the result
    // to 0..1, so these two rate steps set the lane's ends.
    speedUp.hitFrom = rateFromStep (2);
    speedUp.hitTo = rateFromStep (7);
    c.add (speedUp);

    auto stretched = c ("Rate Pattern Stretch", ratePattern, 0, true, 0.45f, 0.25f, 0.4f, 0.15f, -9, 0.2f, 0.35f, 2, sCurve, bHp | bLp);
    // These are plain 0..1 values, with hitSync turned off, instead of rate steps.
    stretched.hitFrom = 0.15f;
    stretched.hitTo = 0.95f;
    stretched.hitSync = false;
    c.add (stretched);
}

// Four-bar loops that each present one sidechain shape preset over a different hit pattern,
// then two effect throws.
void classic (Table& t)
{
    const Category c { t, "Classic" };
    // Each entry pairs a name and hit pattern with the sidechain shape preset the record loads.
    struct Pump { const char* name; int pattern; int shaper; };
    // The shaper ids listed here are 0..5, 7, 9..12, 14..16, 18 and 19. Every one is at most 21,
    // so applyFactoryPreset switches the sidechain on for each.
    constexpr std::array<Pump, 16> pumps { {
        { "Classic Pump", straight16, 0 },           { "Soft Pump", steady4, 1 },
        { "Hard Duck", quarterPump, 2 },             { "Kick Duck Short", steady8, 3 },
        { "Long Pump 1/2", halfTimeLift, 4 },        { "Pump 1/8", straight8, 5 },
        { "Swing Pump", swing16, 7 },                { "Varlo SC (Low + Mid)", rollAccelerate, 9 },
        { "Low Only Duck", offbeatBuild, 10 },       { "Bass Duck, Mids Breathe", bouncingBall, 11 },
        { "Low to High (2 bars)", exponentialRush, 12 }, { "Offbeat Gate", steadyOffbeat, 14 },
        { "Trance Gate 1", tripletRoll, 15 },        { "Trance Gate 2", doubleBounce, 16 },
        { "Afro Gate 3-3-2", steady332, 18 },        { "Tremolo 1/8", gallop, 19 },
    } };
    for (const auto& p : pumps)
        c.add (c (p.name, p.pattern, 0, true, 0, 0, 0, 0, 0, 0, 0, 0, flatFull, 0).withLength (fourBars).withShaper (p.shaper));

    // These two closing records are effect throws, with only delay or reverb and width set.
    c.add (c ("Dub Echo Throw", echoTunnel, 0, true, 0, 0, 0.2f, 0.6f, 0, 0, 0.3f, 0, flatFull, 0)
               .withLength (fourBars).withEcho (tape, t4));
    c.add (c ("Wide Plate", claveBuild, 0, true, 0, 0, 0.6f, 0, 0, 0, 0.7f, 0, flatFull, 0)
               .withLength (fourBars).withReverbType (plate));
}

// The call order below fixes every record's table position, and with it the entry sources, chop
// seeds and category sound picks of every later record.
Table buildTable()
{
    Table t;
    // The sixteen builders add 138 records, so the vector never grows past this reservation.
    t.reserve (138);
    snareRolls (t);
    risers (t);
    bouncing (t);
    vocal (t);
    quenlith (t);
    techHouse (t);
    melodicTechno (t);
    afroHouse (t);
    tranceFestival (t);
    fills (t);
    fxExperimental (t);
    grooveChops (t);
    rhythmicSequencer (t);
    melodic (t);
    ratePatterns (t);
    classic (t);
    return t;
}
} // namespace

const std::vector<FactoryPreset>& factoryPresets()
{
    // A function-local static is built once on the first call, and later calls return the same
    // vector.
    static const std::vector<FactoryPreset> table = buildTable();
    return table;
}

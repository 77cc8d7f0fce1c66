#pragma once

#include "engine/LaneCurves.h"

#include <cstdint>
#include <limits>

// The LFO of one lane.
struct LaneLfo
{
    bool on = false;
    bool sync = true;
    int32_t shape = 0;           // 0..8
    float rate = 1.0f / 3.0f;    // rate value 0..1, turned into cycles by cyclesPerBeat
    float depth = 0.5f;
    bool ramp = false;           // the rate glides from `rate` to `rateTo` over the build
    float rateTo = 5.0f / 9.0f;
    float curve = 0.0f;          // bend of the rate glide, -1..1

    static constexpr float inactiveDepth = 0.001f; // this depth and less changes nothing

    // True when `apply` can change a value: the LFO is on and deeper than inactiveDepth.
    bool acts() const noexcept { return on && depth > inactiveDepth; }

    double cyclesPerBeat (float rateValue, double bpm) const;
    float valueAt (double beat, double bpm, double buildBeats) const;
    float apply (int lane, float value, double beat, double bpm, double buildBeats) const;

    // The powers of a free rate (its Hz) and of the glide's curve, worked out once by
    // `preparePowers` instead of at every evaluation. Each is used only while its key still
    // equals its field, so a record changed afterwards works them out again: the values are
    // the same either way. Keys that are not a number match nothing.
    struct Powers
    {
        float rate = std::numeric_limits<float>::quiet_NaN();
        float rateTo = std::numeric_limits<float>::quiet_NaN();
        float curve = std::numeric_limits<float>::quiet_NaN();
        double rateHz = 0.0, rateToHz = 0.0, glideExponent = 1.0;
    };
    Powers powers;

    // For an LFO that acts with a free rate or a glide; others have nothing to keep.
    void preparePowers() noexcept;

private:
    double hzOf (float rateValue) const noexcept;
    double glideExponent() const noexcept;
};

// Settings of one sample slot.
struct SlotParams
{
    float level = 0.0f;
    float start = 0.0f;
    float length = 1.0f;
    float pitch = 0.0f;          // semitones
    bool reverse = false;
    int32_t mode = 0;            // 0 Repitch, 1 Warp, 2 Formant
    float attack = 0.0f;         // seconds
    float release = 0.005f;      // seconds
    float decay = 0.0f;          // seconds, 0 = off
    bool loop = false;
};

// One BOMBER target: its value at BOMBER level 0 and 1.
struct BomberPair
{
    bool on = false;
    float lo = 0.0f;
    float hi = 1.0f;
};

// One of the three modulation LFOs.
struct ModLfo
{
    bool on = false;
    bool sync = true;
    int32_t shape = 0;
    int32_t target = 0;          // 0..12
    float rate = 1.0f / 3.0f;
    float depth = 0.5f;
};

// Everything the engine reads of the parameters, already in engine units. Rebuilt every block.
struct EngineParams
{
    static constexpr int numSlots = 5;
    static constexpr int numLanes = LaneCurves::numLanes;
    static constexpr int numChopRows = 5;
    static constexpr int numBands = 3;
    static constexpr int numBomberTargets = 8;
    static constexpr int numModLfos = 3;

    EngineParams() { slots[0].level = 0.8f; }

    int32_t pattern = 0;         // 0..23 factory patterns, 24 the rate pattern
    int32_t bars = 8;
    bool hostMacro = false;      // the build value follows `buildValue` instead of lane 0
    float buildValue = 0.0f;     // host-automated build value 0..1
    float bendRange = 12.0f;     // semitones
    float pitchAmount = 1.0f;
    bool glide = true;
    float hp = 0.55f;
    float lp = 0.2f;
    float reverb = 0.4f;
    float delay = 0.1f;
    float volStart = -9.0f;      // dB
    float gate = 0.25f;
    float width = 0.3f;
    int32_t widthType = 0;       // 0 Stereo, 1 Haas, 2 Chorus, 3 Dimension
    float pan = 0.0f;            // -1..1
    double gapBeats = 0.5;
    bool gapTail = false;
    float outDb = 0.0f;
    float dryWet = 1.0f;
    SlotParams slots[numSlots];
    float lfoDepth = 0.0f;
    float lfoFrom = 0.3f;
    float lfoTo = 0.7f;
    bool lfoSync = true;
    int32_t lfoShape = 0;
    int32_t lfoTarget = 0;       // 0 volume, 1 filter, 2 pan
    LaneLfo laneLfo[numLanes];
    float hitFrom = 1.0f / 3.0f;
    float hitTo = 5.0f / 9.0f;
    bool hitSync = true;
    float swing = 0.0f;
    int32_t swingGrid = 0;       // 1 eighths, anything else sixteenths
    float glitch = 0.0f;
    double tapeStopBeats = 0.0;
    bool chopRowOn[numChopRows] { true, true, true, true, true };
    int32_t endFill = 0;
    int32_t revType = 1;
    float revSize = 0.5f;
    float revTone = 0.5f;
    float revPre = 0.0f;         // ms
    int32_t echoType = 0;
    int32_t echoTime = 2;
    float echoFb = 0.15f;
    float echoTone = 1.0f;
    float echoHp = 220.0f;       // Hz
    float echoLp = 8000.0f;      // Hz
    float bandLow = 150.0f;      // Hz
    float bandHigh = 2500.0f;    // Hz
    bool revBand[numBands] { true, true, true };
    bool echoBand[numBands] { true, true, true };
    bool widthBand[numBands] { true, true, true };
    float gateAttack = 0.0045f;  // seconds
    float gateDecay = 0.3f;
    float gateSustain = 1.0f;
    float gateRelease = 0.018f;
    float gateMix = 0.0f;
    bool compOn = true;
    bool limOn = true;
    float compThresh = -18.0f;   // dB
    float compRatio = 3.0f;
    float ceiling = -1.0f;       // dB
    float transition = 0.0f;     // BOMBER knob, used while lane 14 is off
    BomberPair bomber[numBomberTargets];
    ModLfo mod[numModLfos];

    // The build length in beats: `bars` bars of four beats.
    double buildBeats() const noexcept { return (bars > 1 ? bars : 1) * 4.0; }

    // The build (Dry/Wet) value at build position x. Named apart from the `buildValue` field.
    float buildValueAt (const LaneCurves& lanes, double x, double bpm) const;
    float laneValue (const LaneCurves& lanes, int lane, double x, float buildValue, double bpm) const;

    // Older layouts' volume lane reached silence at 0; it now bottoms out at 0.04 and the
    // range in dB widens to match (at most 30 dB).
    void migrateVolumeLane (LaneCurves& lanes);
};

#pragma once

#include <cstdint>
#include <vector>

// One lane drawn from a curve shape: shape value x (to - from) + from. Lane -1 = slot empty.
struct PresetLaneCurve
{
    int32_t lane = -1;
    int32_t shape = 0;
    float from = 0.0f;
    float to = 1.0f;
};

// One lane LFO, synced at rate step / 9. Lane -1 = slot empty.
struct PresetLaneLfo
{
    int32_t lane = -1;
    int32_t shape = 0;
    int32_t rateStep = 3;
    float depth = 0.5f;
};

// A factory preset: the build's main settings in one compact record. The fields up to
// `bomberTargets` are stated by every record; the rest start from the defaults below.
struct FactoryPreset
{
    static constexpr int numLaneCurves = 4;
    static constexpr int numLaneLfos = 3;

    const char* category = nullptr;
    const char* name = nullptr;
    int32_t pattern = 0;          // hit pattern 0..24
    float pitch = 0.0f;           // bend range, semitones
    bool glide = true;
    float hp = 0.0f;
    float lp = 0.0f;
    float reverb = 0.0f;
    float delay = 0.0f;
    float volStart = 0.0f;        // dB, 0 or below
    float gate = 0.0f;
    float width = 0.0f;
    int32_t dropGap = 0;          // index into the drop-gap choices, used only with `dropGapOn`
    int32_t buildShape = 0;       // curve shape of the build lane
    int32_t bomberTargets = 0;    // bit k switches BOMBER target k on (pitch, hp, lp, reverb, delay, gate, width, chop)

    int32_t length = 3;           // index into {1, 2, 4, 8, 16, 32} bars
    float lfoDepth = 0.0f;
    float lfoFrom = 3.0f / 9.0f;
    float lfoTo = 5.0f / 9.0f;
    int32_t lfoShape = 0;
    int32_t lfoTarget = 0;        // 0 volume, 1 filter, 2 pan
    bool lfoDepthLane = false;    // the LFO-depth lane is drawn flat at full depth
    bool lfoFree = false;
    float glitch = 0.0f;
    float pan = 0.0f;
    int32_t tapeStop = 0;
    int32_t chopPreset = 0;       // 1..22; 0 = no chops
    PresetLaneCurve laneCurves[numLaneCurves] {};
    PresetLaneLfo laneLfos[numLaneLfos] {};
    int32_t seqRow = 0;
    int32_t sound = -1;           // built-in sound for slot 1; -1 = the category's one-shot
    int32_t shaper = -1;          // sidechain shape preset; -1 = none
    int32_t endFill = 0;
    bool dropGapOn = false;
    float hitFrom = 3.0f / 9.0f;
    float hitTo = 5.0f / 9.0f;
    bool hitSync = true;
    int32_t revType = 1;          // "Hall"
    int32_t echoType = 0;         // "Ping-Pong"
    int32_t echoTime = 2;         // "1/8 dotted"

    // Builders: each returns the record so that calls chain.
    FactoryPreset& withLaneCurve (int lane, int shape, float from, float to);   // first empty slot; none left: no change
    FactoryPreset& withLaneLfo (int lane, int shape, int rateStep, float depth); // first empty slot; none left: no change
    FactoryPreset& withLfo (float depth, int fromStep, int toStep, int shape, int target, bool depthLane);
    FactoryPreset& withChops (int preset, float amount);
    FactoryPreset& withLength (int index);
    FactoryPreset& withSeqRow (int row);
    FactoryPreset& withSound (int number);
    FactoryPreset& withShaper (int preset);
    FactoryPreset& withReverbType (int type);
    FactoryPreset& withTapeStop (int index);
    FactoryPreset& withEndFill (int fill);
    FactoryPreset& withEcho (int type, int time);
};

// The value 0..1 of a synced rate parameter for rate step n (of ten).
constexpr float rateFromStep (int n) noexcept { return (float) n / 9.0f; }

// The 138 factory presets in menu order; built on first use (thread-safe), never changed.
const std::vector<FactoryPreset>& factoryPresets();

#pragma once

#include <vector>

// A factory LFO setting, applied to a lane's LFO or to the main LFO.
struct LfoPreset
{
    const char* name;
    int shape;         // 0..8, as the LFO shape list
    int rateIndex;     // synced rate step 0..9, "1 bar" .. "1/64"
    bool synced;
    float depth;
    float freeRate;    // 0..1 rate value used when not synced
    bool stretchRate;  // on the main LFO, also draws the LFO-rate lane with the "Stretch" shape

    // The 0..1 rate value the preset applies.
    float rateValue() const noexcept { return synced ? (float) rateIndex / 9.0f : freeRate; }
};

// The 18 factory LFO presets in menu order; built on first use, never changed.
const std::vector<LfoPreset>& lfoPresets();

#pragma once

#include "engine/StereoBlock.h"

#include <vector>

// Width types as the engine reads `widthType`.
namespace widthType
{
enum : int
{
    midSide,
    haas,
    chorus,
    dimension
};
} // namespace widthType

// The delay-based width types: Haas, Chorus and Dimension share one 60 ms line that only
// they write. The mid/side type and the narrowing need no state (see `widen`, `narrow`).
struct Width
{
    static constexpr double lineSeconds = 0.06;
    static constexpr double chorusHz = 0.6;

    std::vector<float> widthLeft;
    std::vector<float> widthRight;
    int widthWrite = 0;
    double chorusPhase = 0.0;
    float haasAmount = 0.0f;

    // Message thread, processing stopped: sizes the line.
    void prepare (double sampleRate);
    void reset() noexcept;

    // Audio thread. Call once per sub-block that runs a delay type; when the line went unwritten
    // since it was last used, it is cleared first so it never replays stale audio.
    void beginDelayType() noexcept;
    // Marks a sub-block in which no delay type ran.
    void pauseDelayType() noexcept { lineLive = false; }

    // One sample of a delay type (1..3) on the selected signal s at widening wPlus 0..1.
    Frame process (int type, Frame s, float wPlus) noexcept;

    // The line `ms` milliseconds behind the write index, interpolated.
    float readWidthDelay (const std::vector<float>& line, double ms) const noexcept;

private:
    // The chorus phase's sine and cosine, rotated on by a fixed step each sample and worked out
    // afresh every `resyncSamples`, so they stay the library's values up to rounding.
    static constexpr int resyncSamples = 32;

    double sampleRate = 44100.0;
    bool lineLive = false;
    double phaseSine = 0.0, phaseCosine = 1.0, stepSine = 0.0, stepCosine = 1.0;
    int rotationsLeft = 0;

    void advanceChorus() noexcept;
};

// Mid/side widening: the side grows by 1 + 1.5 wPlus.
inline Frame widen (Frame s, float wPlus) noexcept
{
    const float mid = (s.left + s.right) * 0.5f;
    const float side = (s.left - s.right) * 0.5f * (1.0f + 1.5f * wPlus);
    return { mid + side, mid - side };
}

// Narrowing: the side shrinks by 1 - wMinus; 1 leaves mono.
inline Frame narrow (Frame s, float wMinus) noexcept
{
    const float mid = (s.left + s.right) * 0.5f;
    const float side = (s.left - s.right) * 0.5f * (1.0f - wMinus);
    return { mid + side, mid - side };
}

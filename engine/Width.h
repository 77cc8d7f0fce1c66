#pragma once

#include "engine/StereoBlock.h"

#include <algorithm>
#include <cmath>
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

    // One sample of the delay type `type` (1..3) on the selected signal s at widening wPlus 0..1.
    // A template so the stage picks the type once per piece and the frame loop inlines it.
    template <int type>
    Frame process (Frame s, float wPlus) noexcept;

    // The longest run of frames `processBlock` takes at once.
    static constexpr int maxBlockFrames = 32;

    // Whether `processBlock` can take numFrames frames at widening wPlus: at most `maxBlockFrames`,
    // and every read lies further back than the samples the block writes after it.
    bool takesBlock (int numFrames, float wPlus) const noexcept;

    // `process<type>` on numFrames frames at once (see `takesBlock`): the block's samples go into
    // the line first, then the chorus phase steps through the block, then every frame reads.
    // The same arithmetic per frame, so the same samples and state as frame by frame.
    template <int type>
    void processBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numFrames,
                       float wPlus) noexcept;

    // The line `ms` milliseconds behind the write index, interpolated.
    float readWidthDelay (const std::vector<float>& line, double ms) const noexcept
    {
        return readBehind (line.data(), (int) line.size(), widthWrite, ms);
    }

private:
    // The chorus phase's sine and cosine, rotated on by a fixed step each sample and worked out
    // afresh every `resyncSamples`, so they stay the library's values up to rounding.
    static constexpr int resyncSamples = 32;
    static constexpr double twoPiForChorus = 6.283185307179586;
    static constexpr float haasGlide = 0.0005f;
    static constexpr double haasMinMs = 0.5;
    static constexpr double haasRangeMs = 19.5;

    double sampleRate = 44100.0;
    bool lineLive = false;
    double phaseStep = chorusHz / 44100.0;   // chorusHz / sampleRate, worked out once in prepare
    double phaseSine = 0.0, phaseCosine = 1.0, stepSine = 0.0, stepCosine = 1.0;
    int rotationsLeft = 0;

    void advanceChorus() noexcept;

    // The chorus phase and its rotation in locals, stepped as `advanceChorus` steps the members.
    struct ChorusSteps
    {
        double phase, sine, cosine;
        int rotationsLeft;

        void advance (const Width& w) noexcept;
    };
    ChorusSteps chorusSteps() const noexcept { return { chorusPhase, phaseSine, phaseCosine, rotationsLeft }; }
    void keepChorusSteps (const ChorusSteps& c) noexcept
    {
        chorusPhase = c.phase;
        phaseSine = c.sine;
        phaseCosine = c.cosine;
        rotationsLeft = c.rotationsLeft;
    }
    // readBehind for frames 0..n of a block written from `firstWrite` on, frame i `ms[i]` behind
    // its own write index.
    void readBlock (const float* line, int firstWrite, const double* ms, float* out, int n) const noexcept;
    // The line `ms` milliseconds behind `write`, interpolated.
    float readBehind (const float* line, int length, int write, double ms) const noexcept;
};

// Where a read `ms` milliseconds behind `write` falls in a line of `length` samples: the index
// before it and the fraction towards the next. The distance stays inside the line.
struct LinePlace
{
    int index;
    float fraction;
};

inline LinePlace linePlaceBehind (int write, double ms, double sampleRate, int length) noexcept
{
    const double distance = std::clamp (ms * 0.001 * sampleRate, 1.0, (double) (length - 3));
    double position = write - distance;
    if (position < 0.0)
        position += length;
    const int i0 = std::min ((int) position, length - 1);
    return { i0, (float) (position - i0) };
}

inline void Width::advanceChorus() noexcept
{
    ChorusSteps chorus = chorusSteps();
    chorus.advance (*this);
    keepChorusSteps (chorus);
}

inline void Width::ChorusSteps::advance (const Width& w) noexcept
{
    phase += w.phaseStep;
    if (phase >= 1.0)
        phase -= 1.0;

    if (rotationsLeft == 0)
    {
        sine = std::sin (twoPiForChorus * phase);
        cosine = std::cos (twoPiForChorus * phase);
        rotationsLeft = resyncSamples;
    }
    else
    {
        const double nextSine = sine * w.stepCosine + cosine * w.stepSine;
        cosine = cosine * w.stepCosine - sine * w.stepSine;
        sine = nextSine;
    }
    --rotationsLeft;
}

inline float Width::readBehind (const float* line, int length, int write, double ms) const noexcept
{
    const auto [i0, fraction] = linePlaceBehind (write, ms, sampleRate, length);
    const int i1 = i0 + 1 < length ? i0 + 1 : 0;
    return line[i0] + (line[i1] - line[i0]) * fraction;
}

// Audio thread: no allocation.
template <int type>
Frame Width::process (Frame s, float wPlus) noexcept
{
    static_assert (type == widthType::haas || type == widthType::chorus || type == widthType::dimension);
    widthLeft[(size_t) widthWrite] = s.left;
    widthRight[(size_t) widthWrite] = s.right;
    advanceChorus();

    Frame out = s;
    if constexpr (type == widthType::haas)
    {
        haasAmount += (wPlus - haasAmount) * haasGlide;
        out.right = readWidthDelay (widthRight, haasMinMs + haasRangeMs * haasAmount);
    }
    else if constexpr (type == widthType::chorus)
    {
        const float m = 0.7f * wPlus;
        const auto swing = 3.5 * phaseSine;
        out.left = (readWidthDelay (widthLeft, 9.0 + swing) * m + s.left) / (1.0f + 0.35f * m);
        out.right = (readWidthDelay (widthRight, 9.0 - swing) * m + s.right) / (1.0f + 0.35f * m);
    }
    else
    {
        const float d = (readWidthDelay (widthLeft, 14.0 + 2.0 * phaseCosine)
                         + readWidthDelay (widthRight, 17.0 - 2.0 * phaseSine))
                      / 2.0f * 0.55f * wPlus;
        out.left = s.left + d;
        out.right = s.right - d;
    }

    if (++widthWrite >= (int) widthLeft.size())
        widthWrite = 0;
    return out;
}

// Audio thread: no allocation. Each frame's arithmetic is that of `process`: the reads' delays
// frame by frame (the chorus and the Haas glide are chains from frame to frame), their places in
// the line as one pass, then the reads and the mix.
template <int type>
void Width::processBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numFrames,
                          float wPlus) noexcept
{
    static_assert (type == widthType::haas || type == widthType::chorus || type == widthType::dimension);
    const int n = std::min (numFrames, maxBlockFrames);
    const auto length = (int) widthLeft.size();
    float* const lineLeft = widthLeft.data();
    float* const lineRight = widthRight.data();
    const int firstWrite = widthWrite;

    int write = firstWrite;
    for (int i = 0; i < n; ++i)
    {
        lineLeft[write] = inLeft[i];
        lineRight[write] = inRight[i];
        if (++write >= length)
            write = 0;
    }

    // The delay of each frame's left and right read in milliseconds (Haas reads the right alone).
    double msLeft[maxBlockFrames], msRight[maxBlockFrames];
    ChorusSteps chorus = chorusSteps();
    float amount = haasAmount;
    for (int i = 0; i < n; ++i)
    {
        chorus.advance (*this);
        if constexpr (type == widthType::haas)
        {
            amount += (wPlus - amount) * haasGlide;
            msRight[i] = haasMinMs + haasRangeMs * amount;
        }
        else if constexpr (type == widthType::chorus)
        {
            const auto swing = 3.5 * chorus.sine;
            msLeft[i] = 9.0 + swing;
            msRight[i] = 9.0 - swing;
        }
        else
        {
            msLeft[i] = 14.0 + 2.0 * chorus.cosine;
            msRight[i] = 17.0 - 2.0 * chorus.sine;
        }
    }
    keepChorusSteps (chorus);
    haasAmount = amount;

    float readLeft[maxBlockFrames], readRight[maxBlockFrames];
    if constexpr (type != widthType::haas)
        readBlock (lineLeft, firstWrite, msLeft, readLeft, n);
    readBlock (lineRight, firstWrite, msRight, readRight, n);

    for (int i = 0; i < n; ++i)
    {
        const Frame s { inLeft[i], inRight[i] };
        Frame out = s;
        if constexpr (type == widthType::haas)
        {
            out.right = readRight[i];
        }
        else if constexpr (type == widthType::chorus)
        {
            const float m = 0.7f * wPlus;
            out.left = (readLeft[i] * m + s.left) / (1.0f + 0.35f * m);
            out.right = (readRight[i] * m + s.right) / (1.0f + 0.35f * m);
        }
        else
        {
            const float d = (readLeft[i] + readRight[i]) / 2.0f * 0.55f * wPlus;
            out.left = s.left + d;
            out.right = s.right - d;
        }
        outLeft[i] = out.left;
        outRight[i] = out.right;
    }
    widthWrite = write;
}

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

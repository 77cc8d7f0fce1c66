#pragma once

// What the voice players share (SampleVoices.cpp, FormantVoices.cpp): a voice's per-call values,
// its reads, the envelope and stepping loop. Audio thread: nothing here allocates or locks.

#include "engine/SampleVoice.h"

#include <algorithm>
#include <cmath>

namespace voiceplay
{
constexpr double edgeFadeSeconds = 0.0015;
constexpr float decayEndGain = 0.0001f;
constexpr double loopFadeShare = 0.25, loopFadeSeconds = 0.03, shortestLoopFade = 32.0;
constexpr double shortestPeriod = 16.0, fallbackPeriodSeconds = 0.01;
constexpr double slowestFormantRatio = 0.05;
constexpr double maxFormantGain = 2.0;
constexpr double pi = 3.14159265358979323846;

struct Frame
{
    float left = 0.0f, right = 0.0f;
};

// What one voice needs for one call, worked out once before its samples.
struct VoiceCall
{
    const float* channel0 = nullptr;
    const float* channel1 = nullptr;  // channel 0 again for a mono sample
    int frames = 0;                   // N
    double regionFirst = 0.0;         // region reads lie in [regionFirst, regionLast)
    double regionLast = 0.0;
    double lastFrame = 0.0;           // N - 1: the voice reads below it
    double ratio = 1.0;               // pitch ratio c
    double grainFrames = 16.0;        // Formant grain size m
    double formantGain = 1.0;
    double region = 0.0;              // R
    double loopFade = 0.0;            // X
    bool loops = false;
    double endFadeScale = 1.0;        // 1 / E, the end fade in frames
    double step = 1.0;                // t, frames per output sample
    double fadeInScale = 1.0;         // 1 / the fade-in in output samples
    double attackScale = 0.0;         // 1 / attack in output samples
    double tailScale = 0.0;           // 1 / (|t| x tail in output samples): the tail fade in frames
};

inline VoiceCall prepareCall (const SampleVoice& v, double engineRate, double glideRatio, double chopPitchFactor) noexcept
{
    const auto& sample = *v.sample;
    const auto& audio = sample.audio;
    const double rate = sample.sampleRate;

    VoiceCall c;
    c.channel0 = audio.getReadPointer (0);
    c.channel1 = audio.getReadPointer (std::min (1, audio.getNumChannels() - 1));
    c.frames = audio.getNumSamples();
    c.regionFirst = v.startFrame;
    c.regionLast = std::min (std::floor (v.endFrame), (double) c.frames) - 1.0;
    c.lastFrame = c.frames - 1.0;

    c.ratio = (glideRatio > 0.0 ? v.slotPitchRatio * glideRatio : v.rate / v.baseRate) * chopPitchFactor;

    const double period = sample.period > 0.0 ? sample.period : fallbackPeriodSeconds * rate;
    c.grainFrames = std::max (period, shortestPeriod);
    c.formantGain = c.ratio >= 1.0 ? 1.0 / c.ratio : std::min (1.0 / std::sqrt (c.ratio), maxFormantGain);

    c.region = v.endFrame - 1.0 - v.startFrame;
    c.loopFade = std::min (loopFadeShare * c.region, loopFadeSeconds * rate);
    c.loops = v.loop && c.loopFade >= shortestLoopFade;
    c.endFadeScale = 1.0 / (edgeFadeSeconds * rate);

    c.step = (v.mode == 0 ? v.baseRate * c.ratio : v.baseRate) * v.direction;
    c.fadeInScale = 1.0 / (edgeFadeSeconds * engineRate);
    c.attackScale = v.attackSamples > 1.0 ? 1.0 / v.attackSamples : 0.0;
    c.tailScale = v.tailSamples > 0.0 && ! c.loops ? 1.0 / (std::max (std::abs (c.step), 1.0e-9) * v.tailSamples) : 0.0;
    return c;
}

// Linear interpolation at x; the caller has checked that x and the next frame lie in the sample.
inline Frame interpolate (const VoiceCall& c, double x) noexcept
{
    const auto j = (int) x;
    const auto frac = (float) (x - j);
    return { c.channel0[j] + frac * (c.channel0[j + 1] - c.channel0[j]),
             c.channel1[j] + frac * (c.channel1[j + 1] - c.channel1[j]) };
}

// Both channels of SampleVoice::sampleAt: silent outside the voice's region. With whole-frame
// limits, floor(x) >= first and floor(x) + 1 < limit are x >= first and x < limit - 1.
inline Frame regionRead (const VoiceCall& c, double x) noexcept
{
    if (! (x >= c.regionFirst && x < c.regionLast))
        return {};
    return interpolate (c, x);
}

// sin(pi w) and cos(pi w) of a Hann window stepped by a fixed amount each sample: a rotation in
// place of a sine per sample, exact up to rounding (in doubles, far below a float's step even
// over the thousands of samples of a Formant grain's life).
struct WindowPhase
{
    double sine = 0.0, cosine = 1.0;

    void set (double w) noexcept
    {
        sine = std::sin (pi * w);
        cosine = std::cos (pi * w);
    }

    double weight() const noexcept { return sine * sine; }

    void advance (double stepSine, double stepCosine) noexcept
    {
        const double s = sine * stepCosine + cosine * stepSine;
        cosine = cosine * stepCosine - sine * stepSine;
        sine = s;
    }
};

struct Rotation
{
    double sine, cosine;
    explicit Rotation (double angle) noexcept : sine (std::sin (angle)), cosine (std::cos (angle)) {}
};

// Frames from the playing edge of the region (F, for the loop) and to its far end (I).
inline double framesIn (const SampleVoice& v) noexcept
{
    return v.direction > 0.0 ? v.position - v.startFrame : v.endFrame - 1.0 - v.position;
}

inline double framesLeft (const SampleVoice& v) noexcept
{
    return v.direction > 0.0 ? v.endFrame - 1.0 - v.position : v.position - v.startFrame;
}

inline double regionFrame (const SampleVoice& v, double framesFromEdge) noexcept
{
    return v.direction > 0.0 ? v.startFrame + framesFromEdge : v.endFrame - 1.0 - framesFromEdge;
}

// Adds a voice's frame at gain `out` to output sample i; a mono output takes the mean.
inline void addFrame (float* left, float* right, int i, Frame value, float out) noexcept
{
    if (right != nullptr)
    {
        left[i] += out * value.left;
        right[i] += out * value.right;
    }
    else
    {
        left[i] += (value.left + value.right) * 0.5f * out;
    }
}

// Whether a voice plainly plays all of the next `available` samples: a decay (if any) past the
// attack, its release not begun, every fade and ramp already at 1, and its position (with a frame
// to spare for the rounding of its steps) inside the region, short of the region's end fades (or,
// looping, of the loop's wrap and of a Repitch voice's crossfade into it), and inside the sample.
// Over those samples every check of playVoice's full step but the decay's end passes, the loop
// distance plays no part and the envelope is exactly 1, so a lighter step gives the same samples.
inline bool playsSteadily (const SampleVoice& v, const VoiceCall& c, int available) noexcept
{
    constexpr double spareFrames = 1.0;
    if (available <= 0)
        return false;
    if (v.decayCoef < 1.0f && ! (v.age >= v.attackSamples))
        return false;
    if (! (v.stopAge - v.age > available + 1.0))
        return false;
    if (v.fadeIn && ! (v.age * c.fadeInScale >= 1.0))
        return false;
    if (c.attackScale > 0.0 && ! (v.age * c.attackScale >= 1.0))
        return false;

    const double last = v.position + c.step * available;
    const double lowest = std::min (v.position, last) - spareFrames;
    const double highest = std::max (v.position, last) + spareFrames;
    if (! (lowest >= 0.0 && highest < c.lastFrame))
        return false;
    const double fewestLeft = v.direction > 0.0 ? v.endFrame - 1.0 - highest : lowest - v.startFrame;
    if (! (fewestLeft > 0.0))
        return false;
    if (c.loops)
    {
        const double mostIn = v.direction > 0.0 ? highest - v.startFrame : v.endFrame - 1.0 - lowest;
        const double firstLoopEffect = v.mode == 0 ? c.region - c.loopFade : c.region;
        if (! (mostIn < firstLoopEffect))
            return false;
    }
    else if (v.fadeOut && ! (fewestLeft * c.endFadeScale >= 1.0))
    {
        return false;
    }
    if (c.tailScale > 0.0 && ! (fewestLeft * c.tailScale >= 1.0))
        return false;
    return true;
}

// A steady run goes in pieces of at most this many samples, their positions and gains on the stack.
constexpr int steadyPieceSamples = 32;

// Plays samples [from, to) of a voice that playsSteadily over them: the envelope is the level
// (under the decay, if any), so only the decay's end can stop the voice. Per piece, first the
// decay and the positions sample by sample (each position the previous one plus the step, as the
// per-sample step adds them), then `readAt (position)` for each sample in order, which gives the
// value there as playVoice's `read` would with the voice at that position (the voice's age moves
// on once per piece).
template <typename ReaderAt>
void playSteadily (SampleVoice& v, const VoiceCall& c, float* left, float* right, int from, int to,
                   ReaderAt&& readAt) noexcept
{
    const float level = v.releaseGain * v.gain;
    const bool decays = v.decayCoef < 1.0f;
    double position = v.position;
    float decayGain = v.decayGain;
    bool decayed = false;
    for (int first = from; first < to && ! decayed; first += steadyPieceSamples)
    {
        const int n = std::min (steadyPieceSamples, to - first);
        double positions[steadyPieceSamples];
        float outs[steadyPieceSamples];
        int played = 0;
        for (; played < n; ++played)
        {
            if (decays)
            {
                decayGain *= v.decayCoef;
                if (decayGain < decayEndGain)
                {
                    decayed = true;
                    break;
                }
            }
            outs[played] = (float) ((double) level * decayGain);
            positions[played] = position;
            position += c.step;
        }
        for (int k = 0; k < played; ++k)
            addFrame (left, right, first + k, readAt (positions[k]), outs[k]);
        v.age += (double) played;  // whole ages: the same as adding 1 per sample
    }
    v.position = position;
    v.decayGain = decayGain;
    if (decayed)
        v.active = false;
}

// Plays one voice into count samples. `read` gives the value at the current position for the
// loop distance F and moves the mode's grains on; the envelope and the stepping are shared.
// `steady (from, to)` plays the samples from `from` on when the voice playsSteadily over all of
// them, as playSteadily would.
template <typename Reader, typename SteadyRun>
void playVoice (SampleVoice& v, const VoiceCall& c, float* left, float* right, int count, Reader&& read,
                SteadyRun&& steady) noexcept
{
    int i = 0;
    if (v.delay >= 1)
    {
        const int waited = std::min (v.delay, count);
        v.delay -= waited;
        i = waited;
    }

    if (playsSteadily (v, c, count - i))
    {
        steady (i, count);
        return;
    }

    for (; i < count; ++i)
    {
        double loopDistance = 0.0;
        if (c.loops)
        {
            loopDistance = framesIn (v);
            if (loopDistance >= c.region)
            {
                loopDistance -= c.region - c.loopFade;
                v.position = regionFrame (v, loopDistance);
            }
        }

        const double remaining = framesLeft (v);
        if (! (remaining > 0.0))
            break;

        // floor(position) < 0 or floor(position) + 1 >= N
        if (! (v.position >= 0.0 && v.position < c.lastFrame))
            break;

        if (v.age >= v.stopAge)
        {
            v.releaseGain -= (float) v.releaseStep;
            if (v.releaseGain <= 0.0f)
                break;
        }

        const double fadeIn = v.fadeIn ? std::min (v.age * c.fadeInScale, 1.0) : 1.0;
        double shape = fadeIn;
        if (! c.loops && v.fadeOut)
            shape = std::min (std::min (remaining * c.endFadeScale, 1.0), fadeIn);
        if (c.attackScale > 0.0)
            shape *= std::min (v.age * c.attackScale, 1.0);
        if (c.tailScale > 0.0)
            shape *= std::min (remaining * c.tailScale, 1.0);

        if (v.decayCoef < 1.0f && v.age >= v.attackSamples)
        {
            v.decayGain *= v.decayCoef;
            if (v.decayGain < decayEndGain)
                break;
        }

        const Frame value = read (loopDistance);
        const auto out = (float) (v.releaseGain * v.gain * shape * v.decayGain);
        addFrame (left, right, i, value, out);

        v.position += c.step;
        v.age += 1.0;
    }

    if (i < count)
        v.active = false;
}

template <typename Reader>
void playVoice (SampleVoice& v, const VoiceCall& c, float* left, float* right, int count, Reader&& read) noexcept
{
    const auto readAt = [&] (double position) noexcept {
        v.position = position;
        return read (0.0);
    };
    playVoice (v, c, left, right, count, read,
               [&] (int from, int to) noexcept { playSteadily (v, c, left, right, from, to, readAt); });
}

// The Formant player (FormantVoices.cpp).
void playFormant (SampleVoice& v, const VoiceCall& c, float* left, float* right, int count) noexcept;
} // namespace voiceplay

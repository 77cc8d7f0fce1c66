#pragma once

// Test signals, sub-block drivers and listener-side measurements shared by the effect tests.

#include "engine/LaneCurves.h"
#include "engine/StereoBlock.h"
#include "engine/SubBlock.h"
#include "tests/support/AllocationGuard.h"

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace fxtest
{
constexpr double rate = 48000.0;
constexpr double bpm = 120.0;
constexpr double beatsPerSample = bpm / 60.0 / rate;
constexpr size_t beat = 24000; // samples at `bpm` and `rate`
constexpr size_t sixteenth = beat / 4;
// Where the fill ends in a one-bar build with a one-beat end gap (beat 3).
constexpr size_t oneBarGapFillEnd = 3 * beat;
constexpr size_t impulseAt = 100; // where a test impulse sits, after a little silence
constexpr double twoPi = juce::MathConstants<double>::twoPi;

using Signal = std::vector<float>;

// A stereo signal as two equal-length channels.
struct Stereo
{
    Signal left;
    Signal right;

    explicit Stereo (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
    Stereo (Signal l, Signal r) : left (std::move (l)), right (std::move (r)) {}
    size_t size() const { return left.size(); }
};

inline size_t samples (double seconds) { return (size_t) std::lround (seconds * rate); }

inline Signal noise (size_t n, int seed, float level = 0.5f)
{
    juce::Random random (seed);
    Signal x (n);
    for (auto& v : x)
        v = level * (2.0f * random.nextFloat() - 1.0f);
    return x;
}

inline Signal sine (size_t n, double hz, float level = 0.5f)
{
    Signal x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = level * (float) std::sin (twoPi * hz * (double) i / rate);
    return x;
}

inline Signal impulse (size_t n, size_t at = 0, float level = 1.0f)
{
    Signal x (n, 0.0f);
    x[at] = level;
    return x;
}

inline Signal constant (size_t n, float level) { return Signal (n, level); }

// Runs `process` on every sub-block of `SubBlock::maxSamples` samples: (offset, block).
inline void forEachSubBlock (Stereo& io, bool stereo, const std::function<void (size_t, StereoBlock)>& process)
{
    AllocationGuard guard ("sub-block processing");
    for (size_t offset = 0; offset < io.size(); offset += SubBlock::maxSamples)
    {
        const int n = (int) std::min ((size_t) SubBlock::maxSamples, io.size() - offset);
        process (offset, { io.left.data() + offset, stereo ? io.right.data() + offset : nullptr, n });
    }
}

// The sub-block at `offset` samples into a build that started at sample 0 (no samples attached).
inline SubBlock termsAt (size_t offset, double tempo, int bars, double gapBeats, bool playing = true)
{
    SubBlock t;
    t.playing = playing;
    t.tempo = tempo;
    t.beatsPerSample = tempo / 60.0 / rate;
    t.buildLength = bars * 4.0;
    t.fillEnd = t.buildLength - gapBeats;
    t.position = std::fmod ((double) offset * t.beatsPerSample, t.buildLength);
    t.fraction = t.position / t.buildLength;
    return t;
}

// The same sub-block with its samples.
inline SubBlock withSamples (SubBlock t, StereoBlock io)
{
    t.left = io.left;
    t.right = io.right;
    t.numSamples = io.numSamples;
    return t;
}

// Lanes that are all off, with one or more lanes switched on and drawn by the caller.
inline std::unique_ptr<LaneCurves> offLanes() { return std::make_unique<LaneCurves>(); }

inline void drawLane (LaneCurves& lanes, int lane, const std::function<float (double)>& curve)
{
    lanes.enabled[lane] = true;
    lanes.custom[lane] = true;
    for (int i = 0; i < LaneCurves::laneSize; ++i)
        lanes.values[lane][i] = curve ((double) i / (LaneCurves::laneSize - 1));
}

inline double rms (const Signal& x, size_t begin, size_t end)
{
    end = std::min (end, x.size());
    if (end <= begin)
        return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (end - begin));
}

inline double peak (const Signal& x, size_t begin = 0, size_t end = SIZE_MAX)
{
    double p = 0.0;
    for (size_t i = begin; i < std::min (end, x.size()); ++i)
        p = std::max (p, (double) std::abs (x[i]));
    return p;
}

// Index of the largest magnitude in [begin, end).
inline size_t peakIndex (const Signal& x, size_t begin, size_t end)
{
    end = std::min (end, x.size());
    size_t best = begin;
    for (size_t i = begin; i < end; ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return best;
}

// First index at or after `from` whose magnitude exceeds `threshold`; x.size() when none.
inline size_t firstAbove (const Signal& x, double threshold, size_t from = 0)
{
    for (size_t i = from; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return i;
    return x.size();
}

// Last index whose magnitude exceeds `threshold`; 0 when none.
inline size_t lastAbove (const Signal& x, double threshold)
{
    for (size_t i = x.size(); i-- > 0;)
        if (std::abs (x[i]) > threshold)
            return i;
    return 0;
}

// Magnitude-weighted mean frequency of [begin, end) under a Hann window, from 20 Hz up.
inline double spectralCentroid (const Signal& x, size_t begin, size_t end)
{
    end = std::min (end, x.size());
    const size_t span = end - begin;
    int order = 8;
    while ((size_t) (1 << order) < span)
        ++order;
    const int size = 1 << order;
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (size_t i = 0; i < span; ++i)
        data[i] = x[begin + i] * (float) (0.5 - 0.5 * std::cos (twoPi * (double) i / (double) span));
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data(), true);

    double weighted = 0.0, total = 0.0;
    for (int bin = 1; bin <= size / 2; ++bin)
    {
        const double hz = bin * rate / size;
        if (hz < 20.0)
            continue;
        weighted += hz * data[(size_t) bin];
        total += data[(size_t) bin];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

inline Signal difference (const Signal& a, const Signal& b)
{
    Signal d (a.size());
    for (size_t i = 0; i < a.size(); ++i)
        d[i] = a[i] - b[i];
    return d;
}
} // namespace fxtest

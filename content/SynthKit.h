#pragma once

#include "engine/SampleData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

// Building blocks of the built-in sound recipes. Everything computes in double precision;
// the recipes store 32-bit floats. Message thread only: renders allocate freely.
namespace synth
{
inline constexpr double pi = juce::MathConstants<double>::pi;
inline constexpr double twoPi = juce::MathConstants<double>::twoPi;

//==============================================================================
// Noise. A generator is a juce::Random: the recipes rely on its exact sequence for a seed.

// One noise value in -1..1.
inline double nextNoise (juce::Random& generator) noexcept
{
    return 2.0 * (double) generator.nextFloat() - 1.0;
}

// One raw step of the generator as a fraction 0..1 (nextInt read unsigned, over 2^32).
inline double rawDraw (juce::Random& generator) noexcept
{
    return (double) (juce::uint32) generator.nextInt() / 4294967296.0;
}

// The seed of a private generator: the next int of `generator` plus `offset`, wrapped
// as a signed 32-bit sum and widened with its sign.
inline juce::int64 derivedSeed (juce::Random& generator, int offset) noexcept
{
    return (juce::int64) (juce::int32) ((juce::uint32) generator.nextInt() + (juce::uint32) offset);
}

// A noise source that remembers its last two values (for differences of successive draws).
struct NoiseTrail
{
    juce::Random& generator;
    double current = 0.0, previous = 0.0, beforePrevious = 0.0;

    double next() noexcept
    {
        beforePrevious = previous;
        previous = current;
        current = nextNoise (generator);
        return current;
    }

    double difference() const noexcept { return current - previous; }
};

//==============================================================================
// Trapezoidal state-variable filter.

struct SvfState
{
    double ic1 = 0.0, ic2 = 0.0, low = 0.0, band = 0.0, high = 0.0;
};

struct SvfCoefficients
{
    double g = 0.0, k = 1.0, a = 1.0;
};

// Damping k = 1 / Q; the cutoff is clamped to 10 Hz .. 0.45 x rate.
SvfCoefficients svfCoefficients (double cutoff, double k, double sampleRate) noexcept;

// One sample through the filter; returns the band output, the state keeps low and high.
double svfStep (SvfState& state, double x, const SvfCoefficients& c) noexcept;
double svfStep (SvfState& state, double x, double cutoff, double q, double sampleRate) noexcept;

//==============================================================================
// Band-limited oscillators; phases in cycles (0..1), dt = frequency / rate.

double polyBlep (double t, double dt) noexcept;
double polyBlepSaw (double phase, double dt) noexcept;
double polyBlepSquare (double phase, double dt) noexcept;

// Advances a phase in cycles by `increment`, wrapped into 0..1.
inline double advanceCycles (double phase, double increment) noexcept
{
    phase += increment;
    return phase - std::floor (phase);
}

//==============================================================================
// Two-pole band resonance at f with bandwidth B Hz.

struct ResonatorCoefficients
{
    double a1 = 0.0, a2 = 0.0, gain = 0.0;
};

struct ResonatorState
{
    double y1 = 0.0, y2 = 0.0;
};

ResonatorCoefficients resonatorCoefficients (double frequency, double bandwidth, double sampleRate) noexcept;
inline double resonatorStep (ResonatorState& s, const ResonatorCoefficients& c, double input) noexcept
{
    const double y = c.gain * input - c.a1 * s.y1 - c.a2 * s.y2;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

//==============================================================================
// A small Schroeder room: four damped combs into two all-passes, one per channel.

struct RoomReverb
{
    struct Line
    {
        std::vector<double> data;
        size_t position = 0;
        double damping = 0.0; // one-pole state of a comb

        double read() const noexcept { return data[position]; }
        void writeAndAdvance (double value) noexcept
        {
            data[position] = value;
            position = position + 1 < data.size() ? position + 1 : 0;
        }
    };

    std::array<Line, 4> combs;
    std::array<Line, 2> allPasses;

    // The second channel's lines are slightly longer, which decorrelates a stereo pair.
    void prepare (double sampleRate, int channel);
};

// One sample through the room: comb feedback, comb damping weight w; returns the wet signal.
double roomReverbStep (RoomReverb& room, double x, double feedback, double w) noexcept;

//==============================================================================
inline double midiToHz (double note) noexcept
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

// Envelope pieces: t and the durations in seconds.
inline double decay (double t, double timeConstant) noexcept { return std::exp (-t / timeConstant); }
inline double attack (double t, double attackTime) noexcept { return std::min (t / attackTime, 1.0); }
inline double release (double t, double duration, double releaseTime) noexcept
{
    return t > duration - releaseTime ? (duration - t) / releaseTime : 1.0;
}

//==============================================================================
// Sizes the sample's audio to `channels` x trunc(duration x rate) zeroed samples and
// returns the length.
int sizeAudio (lft::SampleData& sample, int channels, double duration);

//==============================================================================
// A sum of sines amplitude x sin (2 pi f t + phase) x exp (-t / T), each panned by its own pair of
// channel gains. Every partial is a phasor that turns and shrinks by a fixed factor per sample and
// is set back onto its exact value every few hundred samples, so the sum matches direct evaluation
// up to rounding while costing no sin or exp per sample.
class PartialBank
{
public:
    // A time constant of 0 (or below) means no decay.
    void add (double frequency, double amplitude, double phase, double timeConstant, double leftGain,
              double rightGain = 0.0);

    int size() const noexcept { return (int) partials.size(); }

    // Fixes the per-sample steps at this rate; call after the last `add`.
    void prepare (double sampleRate);

    // Adds the sum over samples [begin, begin + count) at t = i / rate to left[0..count) and,
    // unless null, right[0..count). Exact values are taken at `begin` and every
    // `anchorSpacing` samples after it.
    void addRange (double* left, double* right, int begin, int count) const;

    // prepare, then the whole sound from sample 0.
    void addTo (double* left, double* right, int length, double sampleRate);

    static constexpr int anchorSpacing = 256;

private:
    struct Partial
    {
        double frequency, amplitude, phase, timeConstant, leftGain, rightGain;
    };

    // Four partials advance side by side so that their phasor updates overlap in the pipeline.
    static constexpr size_t lanes = 4;
    struct PhasorGroup
    {
        std::array<double, lanes> stepRe {}, stepIm {}, left {}, right {};
    };

    std::vector<Partial> partials;
    std::vector<PhasorGroup> groups;
    double rate = 48000.0;
};

//==============================================================================
// Writes a mono sound of `duration`: `sampleAt (t)` is called once per sample, in order.
template <typename SampleAt>
void renderMono (lft::SampleData& sample, double duration, SampleAt&& sampleAt)
{
    const int length = sizeAudio (sample, 1, duration);
    auto* out = sample.audio.getWritePointer (0);
    for (int i = 0; i < length; ++i)
        out[i] = (float) sampleAt (i / sample.sampleRate);
}

// Writes a stereo sound of `duration`: `framesAt (t)` returns {left, right} once per sample, in order.
template <typename FrameAt>
void renderStereo (lft::SampleData& sample, double duration, FrameAt&& frameAt)
{
    const int length = sizeAudio (sample, 2, duration);
    auto* left = sample.audio.getWritePointer (0);
    auto* right = sample.audio.getWritePointer (1);
    for (int i = 0; i < length; ++i)
    {
        const auto [l, r] = frameAt (i / sample.sampleRate);
        left[i] = (float) l;
        right[i] = (float) r;
    }
}

// Stores a channel computed in double precision.
void storeChannel (lft::SampleData& sample, int channel, const std::vector<double>& values);
} // namespace synth

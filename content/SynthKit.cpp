/*
 * Implements the signal pieces the sound recipes are built from: a trapezoidal state-variable
 * filter, polyBLEP-corrected saw and square oscillators, two-pole resonator coefficients, a
 * four-comb two-all-pass room, and a bank of decaying sine partials. Filter and resonator
 * coefficients come from calls separate from the per-sample steps, so fixed settings can be
 * computed once. A PartialBank needs three stages in order: add every partial, prepare at a rate,
 * then addRange, which uses the steps prepare stored; addTo runs the last two.
 */
#include "content/SynthKit.h"

#include <algorithm>
#include <cmath>

namespace synth
{
namespace
{
constexpr double lowestCutoff = 10.0;
// 0.45 × rate keeps pi × fc / rate below pi / 2, where the tan in svfCoefficients would blow up.
constexpr double highestCutoffRatio = 0.45;

constexpr std::array<double, 4> combSeconds { 0.0297, 0.0371, 0.0411, 0.0437 };
constexpr std::array<double, 2> allPassSeconds { 0.005, 0.0017 };
constexpr double combSpreadSeconds = 0.0011;
constexpr double allPassSpreadSeconds = 0.0003;

// A delay line is never shorter than one sample, so even absurdly low rates stay in bounds.
void resetLine (RoomReverb::Line& line, double seconds, double sampleRate)
{
    const auto length = std::max ((size_t) (seconds * sampleRate), (size_t) 1);
    line.data.assign (length, 0.0);
    line.position = 0;
    line.damping = 0.0;
}
} // namespace

SvfCoefficients svfCoefficients (double cutoff, double k, double sampleRate) noexcept
{
    // Upper bound last: at rates below ~22 Hz it wins over the lower one.
    const double fc = std::min (std::max (cutoff, lowestCutoff), highestCutoffRatio * sampleRate);
    SvfCoefficients c;
    c.g = std::tan (pi * fc / sampleRate);
    c.k = k;
    // fc = 1000 Hz at 48 kHz gives g = tan (0.0654), about 0.0655; with k = 1, a is about 0.935.
    c.a = 1.0 / (1.0 + c.g * (c.g + c.k));
    return c;
}

double svfStep (SvfState& s, double x, const SvfCoefficients& c) noexcept
{
    // Solves both trapezoidal integrators for this sample, then sets each state to 2 × output −
    // state, which the next call reads.
    s.band = c.a * s.ic1 + c.a * c.g * (x - s.ic2);
    s.low = s.ic2 + c.g * s.band;
    s.high = x - c.k * s.band - s.low;
    s.ic1 = 2.0 * s.band - s.ic1;
    s.ic2 = 2.0 * s.low - s.ic2;
    return s.band;
}

double svfStep (SvfState& state, double x, double cutoff, double q, double sampleRate) noexcept
{
    return svfStep (state, x, svfCoefficients (cutoff, 1.0 / q, sampleRate));
}

double polyBlep (double t, double dt) noexcept
{
    // Within one sample interval after the wrap the correction runs from −1 at t = 0 toward 0.
    // Within one interval before it, it runs from 0 up to +1 at t = 1. Elsewhere it is 0.
    if (t < dt)
    {
        const double x = t / dt;
        return 2.0 * x - x * x - 1.0;
    }
    if (t > 1.0 - dt)
    {
        const double x = (t - 1.0) / dt;
        return x * x + 2.0 * x + 1.0;
    }
    return 0.0;
}

double polyBlepSaw (double phase, double dt) noexcept
{
    return (2.0 * phase - 1.0) - polyBlep (phase, dt);
}

double polyBlepSquare (double phase, double dt) noexcept
{
    const double naive = phase < 0.5 ? 1.0 : -1.0;
    // The rising edge at phase 0 gets the correction added. The falling edge at phase 0.5 gets it
    // subtracted, read through the half-cycle-shifted phase.
    return naive + polyBlep (phase, dt) - polyBlep (std::fmod (phase + 0.5, 1.0), dt);
}

ResonatorCoefficients resonatorCoefficients (double frequency, double bandwidth, double sampleRate) noexcept
{
    // Pole radius from the bandwidth: 100 Hz at 48 kHz gives r = exp (−0.00654), about 0.9935, and
    // an input gain of 1 − r, about 0.0065.
    const double r = std::exp (-pi * bandwidth / sampleRate);
    return { -2.0 * r * std::cos (twoPi * frequency / sampleRate), r * r, 1.0 - r };
}

void RoomReverb::prepare (double sampleRate, int channel)
{
    for (size_t i = 0; i < combs.size(); ++i)
        resetLine (combs[i], combSpreadSeconds * channel + combSeconds[i], sampleRate);
    for (size_t i = 0; i < allPasses.size(); ++i)
        resetLine (allPasses[i], allPassSpreadSeconds * channel + allPassSeconds[i], sampleRate);
}

double roomReverbStep (RoomReverb& room, double x, double feedback, double w) noexcept
{
    double sum = 0.0;
    for (auto& comb : room.combs)
    {
        const double y = comb.read();
        // One-pole lowpass on the comb output: w = 1 passes it unchanged, and smaller w darkens
        // each repeat.
        comb.damping += (y - comb.damping) * w;
        comb.writeAndAdvance (comb.damping * feedback + x);
        sum += y;
    }

    auto& first = room.allPasses[0];
    const double z1 = first.read();
    const double v1 = 0.5 * z1 + 0.25 * sum;
    first.writeAndAdvance (v1);
    const double out1 = z1 - 0.5 * v1;

    auto& second = room.allPasses[1];
    const double z2 = second.read();
    const double v2 = 0.5 * z2 + out1;
    second.writeAndAdvance (v2);
    return z2 - 0.5 * v2;
}

int sizeAudio (lft::SampleData& sample, int channels, double duration)
{
    const auto length = (int) (duration * sample.sampleRate);
    sample.audio.setSize (channels, length, false, true, false);
    sample.audio.clear();
    return length;
}

//==============================================================================
void PartialBank::add (double frequency, double amplitude, double phase, double timeConstant, double leftGain,
                       double rightGain)
{
    partials.push_back ({ frequency, amplitude, phase, timeConstant, leftGain, rightGain });
}

void PartialBank::prepare (double sampleRate)
{
    rate = sampleRate;
    // One group per four partials, rounded up: 10 partials need 3 groups, and lanes 2 and 3 of the
    // last group keep zero steps and gains.
    groups.assign ((partials.size() + lanes - 1) / lanes, {});
    for (size_t p = 0; p < partials.size(); ++p)
    {
        const auto& partial = partials[p];
        auto& group = groups[p / lanes];
        const auto k = p % lanes;
        // Per-sample decay factor: T = 0.5 s at 48 kHz gives exp (−1 / 24000), about 0.99996. With
        // no decay the phasor keeps its length.
        const double shrink = partial.timeConstant > 0.0 ? std::exp (-1.0 / (partial.timeConstant * sampleRate)) : 1.0;
        const double turn = twoPi * partial.frequency / sampleRate;
        group.stepRe[k] = shrink * std::cos (turn);
        group.stepIm[k] = shrink * std::sin (turn);
        group.left[k] = partial.leftGain;
        group.right[k] = partial.rightGain;
    }
}

void PartialBank::addRange (double* left, double* right, int begin, int count) const
{
    for (int start = 0; start < count; start += anchorSpacing)
    {
        const int end = std::min (start + anchorSpacing, count);
        // Absolute time of this anchor, counted from sample 0 rather than from begin, so
        // consecutive ranges continue one sound without a seam.
        const double t0 = (begin + start) / rate;

        for (size_t g = 0; g < groups.size(); ++g)
        {
            const auto& group = groups[g];
            // Rounding drift within a stretch stays near 1e-13 of a partial's amplitude.
            std::array<double, lanes> re {}, im {};
            for (size_t k = 0; k < lanes && g * lanes + k < partials.size(); ++k)
            {
                const auto& partial = partials[g * lanes + k];
                const double angle = twoPi * partial.frequency * t0 + partial.phase;
                const double magnitude = partial.amplitude * (partial.timeConstant > 0.0 ? std::exp (-t0 / partial.timeConstant) : 1.0);
                re[k] = magnitude * std::cos (angle);
                im[k] = magnitude * std::sin (angle);
            }

            for (int i = start; i < end; ++i)
            {
                double l = 0.0, r = 0.0;
                for (size_t k = 0; k < lanes; ++k)
                {
                    // The sine part is summed before the phasor turns, so sample i gets the value
                    // at its own time.
                    l += im[k] * group.left[k];
                    r += im[k] * group.right[k];
                    const double turned = re[k] * group.stepRe[k] - im[k] * group.stepIm[k];
                    im[k] = re[k] * group.stepIm[k] + im[k] * group.stepRe[k];
                    re[k] = turned;
                }
                left[i] += l;
                if (right != nullptr)
                    right[i] += r;
            }
        }
    }
}

void PartialBank::addTo (double* left, double* right, int length, double sampleRate)
{
    prepare (sampleRate);
    addRange (left, right, 0, length);
}

void storeChannel (lft::SampleData& sample, int channel, const std::vector<double>& values)
{
    auto* out = sample.audio.getWritePointer (channel);
    // Writes values.size() samples, so the channel must already be at least that long, as
    // sizeAudio makes it.
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = (float) values[i];
}
} // namespace synth

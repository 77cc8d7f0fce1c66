#pragma once

// Listener-side measurements of rendered one-shots, shared by the sound tests.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundtest
{
// The rate the sound tests render at.
constexpr double renderRate = 48000.0;

inline std::vector<double> monoMix (const juce::AudioBuffer<float>& audio)
{
    std::vector<double> mono ((size_t) audio.getNumSamples(), 0.0);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            mono[(size_t) i] += audio.getSample (ch, i);
    return mono;
}

// Magnitude of one frequency over samples [begin, end) under a Hann window (Goertzel).
inline double magnitudeAt (const std::vector<double>& x, size_t begin, size_t end, double hz, double rate)
{
    const double w = juce::MathConstants<double>::twoPi * hz / rate;
    const double coeff = 2.0 * std::cos (w);
    const double span = (double) (end - begin);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = begin; i < end; ++i)
    {
        const double hann = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) (i - begin) / span);
        const double s0 = x[i] * hann + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt (std::max (s1 * s1 + s2 * s2 - coeff * s1 * s2, 0.0));
}

// The strongest frequency between lowHz and highHz over [fromSeconds, toSeconds).
inline double dominantFrequency (const juce::AudioBuffer<float>& audio, double rate, double fromSeconds,
                                 double toSeconds, double lowHz, double highHz)
{
    const auto x = monoMix (audio);
    const auto begin = std::min ((size_t) (fromSeconds * rate), x.size());
    const auto end = std::min ((size_t) (toSeconds * rate), x.size());
    if (end <= begin + 16)
        return 0.0;

    auto strongest = [&] (double from, double to, double step) {
        double best = from, bestMagnitude = -1.0;
        for (double hz = from; hz <= to; hz += step)
            if (const double m = magnitudeAt (x, begin, end, hz, rate); m > bestMagnitude)
            {
                bestMagnitude = m;
                best = hz;
            }
        return best;
    };
    const double coarse = strongest (lowHz, highHz, 1.0);
    return strongest (coarse - 1.0, coarse + 1.0, 0.05);
}

// Magnitude-weighted mean frequency of an FFT magnitude spectrum of `size` points, from 20 Hz up.
inline double magnitudeCentroid (const std::vector<float>& magnitudes, int size, double rate)
{
    double weighted = 0.0, total = 0.0;
    for (int bin = 1; bin <= size / 2; ++bin)
    {
        const double hz = bin * rate / size;
        if (hz < 20.0)
            continue;
        weighted += hz * magnitudes[(size_t) bin];
        total += magnitudes[(size_t) bin];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

// Magnitude-weighted mean frequency of the whole sound (channels summed), from 20 Hz up.
inline double spectralCentroid (const juce::AudioBuffer<float>& audio, double rate)
{
    const auto x = monoMix (audio);
    int order = 10;
    while ((1 << order) < (int) x.size() && order < 18)
        ++order;
    const int size = 1 << order;

    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (size_t i = 0; i < std::min (x.size(), (size_t) size); ++i)
        data[i] = (float) x[i];
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data(), true);

    return magnitudeCentroid (data, size, rate);
}

inline double rms (const juce::AudioBuffer<float>& audio, int channel, double fromSeconds, double toSeconds, double rate)
{
    const int begin = std::clamp ((int) (fromSeconds * rate), 0, audio.getNumSamples());
    const int end = std::clamp ((int) (toSeconds * rate), begin, audio.getNumSamples());
    return end > begin ? audio.getRMSLevel (channel, begin, end - begin) : 0.0;
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (! std::equal (a.getReadPointer (ch), a.getReadPointer (ch) + a.getNumSamples(), b.getReadPointer (ch)))
            return false;
    return true;
}
} // namespace soundtest

namespace soundtest
{
inline bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;
    return true;
}

// One channel, or the sum of all channels for a negative `channel`.
inline std::vector<double> channelOrMix (const juce::AudioBuffer<float>& audio, int channel)
{
    if (channel < 0)
        return monoMix (audio);
    return { audio.getReadPointer (channel), audio.getReadPointer (channel) + audio.getNumSamples() };
}

enum class Window { hann, rectangular };

// Squared DFT magnitude of x[begin, end) at hz.
inline double powerAt (const std::vector<double>& x, size_t begin, size_t end, double hz, double rate, Window window)
{
    const double w = juce::MathConstants<double>::twoPi * hz / rate;
    const double coeff = 2.0 * std::cos (w);
    const double span = (double) (end - begin);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = begin; i < end; ++i)
    {
        const double weight = window == Window::hann
                                  ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) (i - begin) / span)
                                  : 1.0;
        const double s0 = x[i] * weight + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::max (s1 * s1 + s2 * s2 - coeff * s1 * s2, 0.0);
}

// Power-weighted mean frequency of x over [fromSeconds, toSeconds) within a semitone either side
// of `nearHz`. For a steady tone the Hann window keeps other partials out; under vibrato a
// rectangular window over whole vibrato cycles averages the sidebands back onto the carrier
// (a peak pick would land on a sideband).
inline double meanFrequency (const std::vector<double>& x, double rate, double fromSeconds, double toSeconds,
                             double nearHz, Window window = Window::hann)
{
    const auto begin = std::min ((size_t) (fromSeconds * rate), x.size());
    const auto end = std::min ((size_t) (toSeconds * rate), x.size());
    if (end <= begin + 16)
        return 0.0;

    constexpr int steps = 240;
    const double low = nearHz * std::pow (2.0, -1.0 / 12.0), high = nearHz * std::pow (2.0, 1.0 / 12.0);
    double weighted = 0.0, total = 0.0;
    for (int k = 0; k <= steps; ++k)
    {
        const double hz = low + (high - low) * k / steps;
        const double p = powerAt (x, begin, end, hz, rate, window);
        weighted += p * hz;
        total += p;
    }
    return total > 0.0 ? weighted / total : 0.0;
}

inline double cents (double hz, double referenceHz)
{
    return 1200.0 * std::log2 (hz / referenceHz);
}

// The fundamental of x over [fromSeconds, toSeconds) from the strongest normalised
// autocorrelation between the lags of highHz and lowHz; short windows welcome.
inline double autocorrelationPitch (const std::vector<double>& x, double rate, double fromSeconds, double toSeconds,
                                    double lowHz, double highHz)
{
    const auto begin = (size_t) (fromSeconds * rate);
    const auto end = std::min ((size_t) (toSeconds * rate), x.size());
    const auto shortest = (size_t) (rate / highHz), longest = (size_t) (rate / lowHz);
    if (end <= begin + longest + 16)
        return 0.0;

    double bestLag = 0.0, best = -2.0;
    for (size_t lag = shortest; lag <= longest; ++lag)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (size_t i = begin; i + lag < end; ++i)
        {
            xy += x[i] * x[i + lag];
            xx += x[i] * x[i];
            yy += x[i + lag] * x[i + lag];
        }
        const double r = xy / std::sqrt (xx * yy + 1.0e-30);
        if (r > best)
        {
            best = r;
            bestLag = (double) lag;
        }
    }
    return bestLag > 0.0 ? rate / bestLag : 0.0;
}

// Magnitude-weighted mean frequency of x over [fromSeconds, toSeconds), from 20 Hz up.
inline double spectralCentroid (const std::vector<double>& x, double rate, double fromSeconds, double toSeconds)
{
    const auto begin = std::min ((size_t) (fromSeconds * rate), x.size());
    const auto end = std::min ((size_t) (toSeconds * rate), x.size());
    int order = 8;
    while ((1 << order) < (int) (end - begin) && order < 18)
        ++order;
    const int size = 1 << order;

    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (size_t i = begin; i < end; ++i)
        data[i - begin] = (float) (x[i] * (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) (i - begin) / (double) (end - begin))));
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data(), true);

    return magnitudeCentroid (data, size, rate);
}
} // namespace soundtest

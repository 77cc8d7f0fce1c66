/*
 * Prepares a one-shot's buffer in place for playback: non-finite samples become zero, near-silent
 * frames are trimmed from both ends with a small margin kept, the level is scaled toward a peak
 * target and an opening-RMS target, and a period in samples is estimated from the autocorrelation
 * of the loudest window. prepare runs these steps in that order. When trimming finds too little
 * sound, or normalising finds silence, it stops and `period` keeps its previous value.
 */
#include "engine/SampleData.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace
{
// A frame counts as silence when its loudest channel is at or below this level.
constexpr float silenceThreshold = 0.00316f; // -50 dBFS
// Frames kept on each side of the outermost loud frames, clipped at the buffer ends.
constexpr int trimMargin = 16;
constexpr double loudnessSeconds = 0.3;
constexpr float targetPeak = 0.4f;
const float targetRms = std::pow (10.0f, -0.8f); // -16 dBFS
// Fallback period when no clear one is found, e.g. 441 samples at 44.1 kHz.
constexpr double defaultPeriodSeconds = 0.01;
constexpr double periodWindowSeconds = 0.085;

float frameLevel (const juce::AudioBuffer<float>& audio, int index)
{
    float level = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        level = std::max (level, std::abs (audio.getSample (ch, index)));
    return level;
}

// Non-finite samples would turn the normalising gain into NaN for the whole sound.
void zeroNonFinite (juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (auto& s : std::span (audio.getWritePointer (ch), (size_t) audio.getNumSamples()))
            if (! std::isfinite (s))
                s = 0.0f;
}

// Returns false when the sound is too short to be worth keeping trimmed.
bool trimSilence (juce::AudioBuffer<float>& audio)
{
    const int size = audio.getNumSamples();

    int first = 0;
    while (first < size && frameLevel (audio, first) <= silenceThreshold)
        ++first;

    int last = first;
    for (int i = size - 1; i > first; --i)
        if (frameLevel (audio, i) > silenceThreshold)
        {
            last = i;
            break;
        }

    // Example: size 10000, first loud frame 1000 and last loud frame 5000 give begin 984 and end
    // 5016, an inclusive range of 4033 frames.
    const int begin = std::max (first - trimMargin, 0);
    const int end = std::min (last + trimMargin, size - 1);

    // With three frames or fewer left, the buffer is returned unchanged.
    if (begin >= end - 2)
        return false;

    if (begin > 0 || end < size - 1)
    {
        juce::AudioBuffer<float> trimmed (audio.getNumChannels(), end - begin + 1);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            trimmed.copyFrom (ch, 0, audio, ch, begin, trimmed.getNumSamples());
        audio = std::move (trimmed);
    }
    return true;
}

// Returns false when the sound is silent and keeps its level.
bool normalise (juce::AudioBuffer<float>& audio, double sampleRate)
{
    const int size = audio.getNumSamples();
    const int rmsLength = std::min ((int) (loudnessSeconds * sampleRate), size);

    double sumOfSquares = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const double rms = rmsLength > 0 ? audio.getRMSLevel (ch, 0, rmsLength) : 0.0;
        sumOfSquares += rms * rms;
    }
    const double rms = std::sqrt (sumOfSquares / audio.getNumChannels());
    const float peak = audio.getMagnitude (0, size);

    if (rms < 1.0e-6 || peak < 1.0e-6f)
        return false;

    // The smaller gain wins, so neither target is exceeded: peak 0.8 and RMS 0.1 give 0.5 from the
    // peak and about 1.58 from the RMS (target about 0.158), so 0.5 is applied.
    audio.applyGain (std::min (targetPeak / peak, (float) (targetRms / rms)));
    return true;
}

// Mono sum of the first loudest window of `window` samples; windows step by half a window.
std::vector<double> loudestWindow (const juce::AudioBuffer<float>& audio, int window)
{
    int bestStart = 0;
    double bestLoudness = -1.0;

    for (int start = 0; start + window <= audio.getNumSamples(); start += std::max (window / 2, 1))
    {
        double loudness = 0.0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            loudness += audio.getRMSLevel (ch, start, window);

        // The strict comparison keeps the earliest of equally loud windows; channels are summed,
        // and estimatePeriod's division by the energy cancels that scale.
        if (loudness > bestLoudness)
        {
            bestLoudness = loudness;
            bestStart = start;
        }
    }

    std::vector<double> mono ((size_t) window, 0.0);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < window; ++i)
            mono[(size_t) i] += audio.getSample (ch, bestStart + i);
    return mono;
}

double estimatePeriod (const juce::AudioBuffer<float>& audio, double sampleRate, double fallback)
{
    const int size = audio.getNumSamples();
    // Lags span 1 ms to 20 ms of samples, capped at half the window: at 48 kHz minLag is 48,
    // window 4080 and maxLag 960.
    const int minLag = std::max ((int) (sampleRate / 1000.0), 2);
    const int window = std::min ((int) (periodWindowSeconds * sampleRate), size);
    const int maxLag = std::min ((int) (sampleRate / 50.0), window / 2);

    if (maxLag <= minLag + 2)
        return fallback;

    const auto x = loudestWindow (audio, window);

    double energy = 0.0;
    for (auto v : x)
        energy += v * v;
    if (energy < 1.0e-9)
        return fallback;

    std::vector<double> r ((size_t) maxLag + 1, 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        for (int m = 0; m + lag < window; ++m)
            sum += x[(size_t) (m + lag)] * x[(size_t) m];
        r[(size_t) lag] = sum / energy;
        best = std::max (best, r[(size_t) lag]);
    }

    // Below 0.3 the window is not periodic enough to trust.
    if (best < 0.3)
        return fallback;

    // The first local peak within 85% of the best is taken, so a shorter period wins over its
    // multiples; the end lags have no neighbour on one side and are skipped.
    for (int lag = minLag + 1; lag < maxLag; ++lag)
    {
        const auto here = r[(size_t) lag];
        if (here > 0.85 * best && here >= r[(size_t) lag - 1] && here >= r[(size_t) lag + 1])
            return lag;
    }
    return fallback;
}
} // namespace

namespace lft
{
void SampleData::prepare()
{
    if (audio.getNumSamples() < 2 || audio.getNumChannels() < 1)
        return;

    zeroNonFinite (audio);

    // Normalising runs only after a successful trim, and either failure leaves the period
    // unestimated.
    if (! trimSilence (audio) || ! normalise (audio, sampleRate))
        return;

    period = estimatePeriod (audio, sampleRate, defaultPeriodSeconds * sampleRate);
}
} // namespace lft

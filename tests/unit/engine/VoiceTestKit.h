#pragma once

// Samples made in the test, and measurements of what the voice pool renders.

#include "engine/RenderEngine.h"
#include "tests/support/AllocationGuard.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace voicetest
{
constexpr double pi = 3.14159265358979323846;

using Shape = std::function<float (int frame, int channel)>;

inline std::shared_ptr<lft::SampleData> makeSample (int frames, double rate, const Shape& shape, int channels = 1,
                                                    double period = 0.0)
{
    auto sample = std::make_shared<lft::SampleData>();
    sample->audio.setSize (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            sample->audio.setSample (ch, i, shape (i, ch));
    sample->sampleRate = rate;
    sample->period = period;
    return sample;
}

inline Shape sine (double hz, double rate, float level = 0.5f)
{
    return [=] (int i, int) { return level * (float) std::sin (2.0 * pi * hz * i / rate); };
}

inline Shape constant (float value)
{
    return [=] (int, int) { return value; };
}

// Full level on the first frame, then a fast decay that never reaches zero: a sharp attack.
inline Shape click()
{
    return [] (int i, int) { return (float) std::exp (-i / 40.0); };
}

inline std::unique_ptr<RenderEngine> preparedEngine (double rate)
{
    auto engine = std::make_unique<RenderEngine>();
    engine->prepare (rate, 512);
    return engine;
}

inline lft::Hit hit (double beat = 0.0, double length = 1.0, double hold = 0.0, float velocity = 1.0f)
{
    return { beat, length, velocity, hold };
}

inline int activeVoices (const RenderEngine& engine)
{
    int count = 0;
    for (const auto& v : engine.voices)
        count += v.active ? 1 : 0;
    return count;
}

// Renders the voice pool alone, in calls of `callSize` samples, with allocation watched.
inline juce::AudioBuffer<float> renderPool (RenderEngine& engine, int samples, int channels = 2,
                                            double glide = 0.0, double chopPitch = 1.0, int callSize = 32)
{
    juce::AudioBuffer<float> out (std::clamp (channels, 1, 2), std::max (samples, 0));
    out.clear();
    AllocationGuard guard ("RenderEngine::renderVoices");
    for (int offset = 0; offset < samples; offset += callSize)
    {
        const int n = std::min (callSize, samples - offset);
        engine.renderVoices (out.getWritePointer (0, offset), channels > 1 ? out.getWritePointer (1, offset) : nullptr,
                             n, glide, chopPitch);
    }
    return out;
}

// Index one past the last sample that is not silent; 0 for silence.
inline int soundingLength (const juce::AudioBuffer<float>& audio, int channel = 0)
{
    for (int i = audio.getNumSamples(); i > 0; --i)
        if (audio.getSample (channel, i - 1) != 0.0f)
            return i;
    return 0;
}

// Mean frequency from the rising zero crossings in [from, to), crossings interpolated.
inline double zeroCrossingHz (const juce::AudioBuffer<float>& audio, int from, int to, double rate, int channel = 0)
{
    const float* x = audio.getReadPointer (channel);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double at = i - 1 + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

// Magnitude of one frequency over [from, to) under a Hann window (Goertzel).
inline double magnitudeAt (const juce::AudioBuffer<float>& audio, int from, int to, double hz, double rate)
{
    const float* x = audio.getReadPointer (0);
    const double w = 2.0 * pi * hz / rate, coeff = 2.0 * std::cos (w), span = to - from;
    double s1 = 0.0, s2 = 0.0;
    for (int i = from; i < to; ++i)
    {
        const double s0 = x[i] * (0.5 - 0.5 * std::cos (2.0 * pi * (i - from) / span)) + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt (std::max (s1 * s1 + s2 * s2 - coeff * s1 * s2, 0.0));
}

// The period of [from, to): the shortest lag between minLag and maxLag at which the signal
// matches itself about as well as at its best lag (a multiple of the period matches too).
inline int periodByAutocorrelation (const juce::AudioBuffer<float>& audio, int from, int to, int minLag, int maxLag)
{
    const float* x = audio.getReadPointer (0);
    std::vector<double> scores;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        double score = 0.0;
        for (int i = from; i < to - lag; ++i)
            score += (double) x[i] * x[i + lag];
        scores.push_back (score / (to - lag - from));
    }
    const double best = *std::max_element (scores.begin(), scores.end());
    for (size_t k = 1; k + 1 < scores.size(); ++k)
        if (scores[k] >= 0.9 * best && scores[k] >= scores[k - 1] && scores[k] >= scores[k + 1])
            return minLag + (int) k;
    return minLag;
}

// Samples where the output becomes audible after silence.
inline std::vector<int> onsets (const juce::AudioBuffer<float>& audio, int channel = 0)
{
    std::vector<int> found;
    const float* x = audio.getReadPointer (channel);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (x[i] != 0.0f && (i == 0 || x[i - 1] == 0.0f))
            found.push_back (i);
    return found;
}
} // namespace voicetest

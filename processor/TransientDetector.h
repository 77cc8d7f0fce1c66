#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Finds the transients of the sidechain input that start a build in audio-trigger mode:
// a peak follower with a 30 ms decay that fires when it crosses the threshold, then waits
// 60 ms and for the level to fall below half the threshold before it may fire again.
struct TransientDetector
{
    float envelope = 0.0f;
    bool armed = true;
    int holdoff = 0;
    std::vector<int> points; // sample positions found in the current block

    void prepare (double sampleRate, int maximumBlockSize)
    {
        rate = sampleRate;
        points.reserve ((size_t) std::max (maximumBlockSize, 1));
        reset();
    }

    void reset() noexcept
    {
        envelope = 0.0f;
        armed = true;
        holdoff = 0;
        points.clear();
    }

    // Audio thread. Scans the first `channels` channels of `input` for `numSamples` samples.
    void process (const juce::AudioBuffer<float>& input, int channels, int numSamples, float thresholdDb) noexcept
    {
        const float threshold = std::pow (10.0f, thresholdDb / 20.0f);
        const float decay = (float) std::exp (-1.0 / (0.03 * rate));
        const int holdoffSamples = (int) (0.06 * rate);

        for (int i = 0; i < numSamples; ++i)
        {
            float peak = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                peak = std::max (peak, std::abs (input.getSample (ch, i)));
            if (! std::isfinite (peak))
                peak = 0.0f; // a broken input must not hold the follower up for ever

            envelope = std::max (envelope * decay, peak);
            if (holdoff > 0)
                --holdoff;

            if (armed)
            {
                if (envelope >= threshold && holdoff == 0)
                {
                    if (points.size() < points.capacity())
                        points.push_back (i);
                    armed = false;
                    holdoff = holdoffSamples;
                }
            }
            else if (envelope < 0.5f * threshold)
            {
                armed = true;
            }
        }
    }

private:
    double rate = 44100.0;
};

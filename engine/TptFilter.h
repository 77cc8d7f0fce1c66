#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// A stereo topology-preserving-transform state-variable filter (resonance 1/sqrt 2), low-pass or
// high-pass: the same arithmetic as juce::dsp::StateVariableTPTFilter, inline and for both
// channels at once, so the per-sample work stays in the caller's loop.
struct TptFilter
{
    enum class Type
    {
        lowPass,
        highPass
    };

    // Message thread: the rate the cutoff is set against.
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        reset();
        update();
    }

    void reset() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0f; }

    // Works out the coefficients again only when the cutoff changes.
    void setCutoffFrequency (float hz) noexcept
    {
        if (hz == cutoff)
            return;
        cutoff = hz;
        update();
    }

    // One sample of channel `ch` (0 or 1).
    template <Type type>
    float process (int ch, float x) noexcept
    {
        float& ls1 = s1[ch];
        float& ls2 = s2[ch];
        const float yHP = h * (x - ls1 * (g + R2) - ls2);
        const float yBP = yHP * g + ls1;
        ls1 = yHP * g + yBP;
        const float yLP = yBP * g + ls2;
        ls2 = yBP * g + yLP;
        return type == Type::lowPass ? yLP : yHP;
    }

    // Flushes states too small to matter to zero, as at the end of each block.
    void snapToZero() noexcept
    {
        for (auto* v : { &s1[0], &s1[1], &s2[0], &s2[1] })
            juce::dsp::util::snapToZero (*v);
    }

private:
    static constexpr float resonance = 0.70710678118654752440f;   // 1 / sqrt 2

    double sampleRate = 44100.0;
    float cutoff = 1000.0f;
    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    float s1[2] {}, s2[2] {};

    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
    }
};

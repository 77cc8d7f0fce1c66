#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <xmmintrin.h>
#endif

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

    // Both channels of `n` samples through `first` (a low-pass) and then `second` (a high-pass),
    // the channels side by side in the lanes of one register: per channel the arithmetic of
    // process<lowPass> followed by process<highPass>, so the same samples. In place.
    static void lowThenHighStereo (TptFilter& first, TptFilter& second, float* left, float* right, int n) noexcept
    {
#if defined(__SSE2__) || defined(_M_X64)
        const auto pair = [] (float a, float b) noexcept { return _mm_setr_ps (a, b, 0.0f, 0.0f); };
        const __m128 g1 = _mm_set1_ps (first.g), h1 = _mm_set1_ps (first.h), damp1 = _mm_set1_ps (first.g + first.R2);
        const __m128 g2 = _mm_set1_ps (second.g), h2 = _mm_set1_ps (second.h), damp2 = _mm_set1_ps (second.g + second.R2);
        __m128 a1 = pair (first.s1[0], first.s1[1]), a2 = pair (first.s2[0], first.s2[1]);
        __m128 b1 = pair (second.s1[0], second.s1[1]), b2 = pair (second.s2[0], second.s2[1]);
        for (int i = 0; i < n; ++i)
        {
            const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));

            __m128 hp = _mm_mul_ps (h1, _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (a1, damp1)), a2));
            __m128 step = _mm_mul_ps (hp, g1);
            __m128 bp = _mm_add_ps (step, a1);
            a1 = _mm_add_ps (step, bp);
            step = _mm_mul_ps (bp, g1);
            const __m128 lp = _mm_add_ps (step, a2);
            a2 = _mm_add_ps (step, lp);

            hp = _mm_mul_ps (h2, _mm_sub_ps (_mm_sub_ps (lp, _mm_mul_ps (b1, damp2)), b2));
            step = _mm_mul_ps (hp, g2);
            bp = _mm_add_ps (step, b1);
            b1 = _mm_add_ps (step, bp);
            step = _mm_mul_ps (bp, g2);
            b2 = _mm_add_ps (step, _mm_add_ps (step, b2));

            _mm_store_ss (left + i, hp);
            _mm_store_ss (right + i, _mm_shuffle_ps (hp, hp, _MM_SHUFFLE (1, 1, 1, 1)));
        }
        const auto keep = [] (__m128 v, float* to) noexcept
        {
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, v);
            to[0] = lanes[0];
            to[1] = lanes[1];
        };
        keep (a1, first.s1);
        keep (a2, first.s2);
        keep (b1, second.s1);
        keep (b2, second.s2);
#else
        for (int i = 0; i < n; ++i)
        {
            left[i] = second.process<Type::highPass> (0, first.process<Type::lowPass> (0, left[i]));
            right[i] = second.process<Type::highPass> (1, first.process<Type::lowPass> (1, right[i]));
        }
#endif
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

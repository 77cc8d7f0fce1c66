#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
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
    // per channel the arithmetic of process<lowPass> followed by process<highPass>, so the same
    // samples. In place. The four filters share one register, low-pass lanes then high-pass lanes:
    // each step runs the low-pass on a sample and the high-pass on the low-pass's previous output.
    static void lowThenHighStereo (TptFilter& first, TptFilter& second, float* left, float* right, int n) noexcept
    {
        if (n <= 0)
            return;
#if defined(__SSE2__) || defined(_M_X64)
        constexpr int maxFrames = 32;
        if (n > maxFrames)
        {
            for (int offset = 0; offset < n; offset += maxFrames)
                lowThenHighStereo (first, second, left + offset, right + offset, std::min (maxFrames, n - offset));
            return;
        }

        // Low-pass lanes (left, right) from lanes 0 and 1 of `low`, high-pass lanes from lanes 2 and 3 of `high`.
        const auto lowAndHigh = [] (__m128 low, __m128 high) noexcept { return _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 2, 1, 0)); };
        const __m128 g = _mm_setr_ps (first.g, first.g, second.g, second.g);
        const __m128 h = _mm_setr_ps (first.h, first.h, second.h, second.h);
        const __m128 damp = _mm_setr_ps (first.g + first.R2, first.g + first.R2, second.g + second.R2, second.g + second.R2);
        __m128 s1 = _mm_setr_ps (first.s1[0], first.s1[1], second.s1[0], second.s1[1]);
        __m128 s2 = _mm_setr_ps (first.s2[0], first.s2[1], second.s2[0], second.s2[1]);
        __m128 lp = _mm_setzero_ps(), hp = _mm_setzero_ps();

        // One step of all four lanes; x holds the frame in lanes 0 and 1 and the last low-pass
        // frame in lanes 2 and 3.
        const auto step = [&] (__m128 x) noexcept
        {
            hp = _mm_mul_ps (h, _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (s1, damp)), s2));
            __m128 scaled = _mm_mul_ps (hp, g);
            const __m128 bp = _mm_add_ps (scaled, s1);
            s1 = _mm_add_ps (scaled, bp);
            scaled = _mm_mul_ps (bp, g);
            lp = _mm_add_ps (scaled, s2);
            s2 = _mm_add_ps (scaled, lp);
        };

        alignas (16) float frames[2 * maxFrames + 2];
        for (int i = 0; i < n; ++i)
        {
            frames[2 * i] = left[i];
            frames[2 * i + 1] = right[i];
        }
        frames[2 * n] = frames[2 * n + 1] = 0.0f;
        const auto frameWithLast = [&] (int i) noexcept
        { return _mm_loadl_pi (_mm_movelh_ps (lp, lp), reinterpret_cast<const __m64*> (frames + 2 * i)); };

        // The first frame through the low-pass alone: the high-pass lanes keep their states.
        {
            const __m128 held1 = s1, held2 = s2;
            step (frameWithLast (0));
            s1 = lowAndHigh (s1, held1);
            s2 = lowAndHigh (s2, held2);
        }
        for (int i = 1; i < n; ++i)
        {
            step (frameWithLast (i));
            _mm_storeh_pi (reinterpret_cast<__m64*> (frames + 2 * (i - 1)), hp);
        }
        // The last low-pass frame through the high-pass alone: the low-pass lanes keep their states.
        {
            const __m128 held1 = s1, held2 = s2;
            step (frameWithLast (n));
            _mm_storeh_pi (reinterpret_cast<__m64*> (frames + 2 * (n - 1)), hp);
            s1 = lowAndHigh (held1, s1);
            s2 = lowAndHigh (held2, s2);
        }

        for (int i = 0; i < n; ++i)
        {
            left[i] = frames[2 * i];
            right[i] = frames[2 * i + 1];
        }
        alignas (16) float lanes1[4], lanes2[4];
        _mm_store_ps (lanes1, s1);
        _mm_store_ps (lanes2, s2);
        first.s1[0] = lanes1[0];
        first.s1[1] = lanes1[1];
        second.s1[0] = lanes1[2];
        second.s1[1] = lanes1[3];
        first.s2[0] = lanes2[0];
        first.s2[1] = lanes2[1];
        second.s2[0] = lanes2[2];
        second.s2[1] = lanes2[3];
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

#include "engine/BandSplit.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <xmmintrin.h>
#endif

namespace
{
constexpr float minLow = 30.0f;
constexpr float maxLow = 2000.0f;
constexpr float minHighRatio = 1.5f;
constexpr float maxHighHz = 16000.0f;
constexpr double maxCutoffRatio = 0.45;
constexpr float changeThreshold = 0.5f;
} // namespace

void BandSplit::prepare (double rate)
{
    sampleRate = rate;
    const juce::dsp::ProcessSpec spec { rate, 1, 2 };
    bandAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    for (auto* f : { &bandSplitLow, &bandSplitHigh, &bandAllpass })
        f->prepare (spec);
    lowCrossover = highCrossover = -1.0f;
    setCrossovers (defaultLow, defaultHigh);
    reset();
}

void BandSplit::reset() noexcept
{
    clearStates();
    active = false;
}

void BandSplit::clearStates() noexcept
{
    for (auto* f : { &bandSplitLow, &bandSplitHigh, &bandAllpass })
        f->reset();
    lowStates = highStates = allpassStates = States {};
}

// The framework's coefficients for a cutoff, with its mixture of float and double steps.
BandSplit::Coefficients BandSplit::coefficientsFor (float cutoff) const noexcept
{
    Coefficients c;
    c.g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    c.r2 = (float) std::sqrt (2.0);
    c.h = (float) (1.0 / (1.0 + c.r2 * c.g + c.g * c.g));
    return c;
}

void BandSplit::setCrossovers (float low, float high) noexcept
{
    // A value that is not a number fails every comparison below and so changes no filter.
    low = std::clamp (low, minLow, maxLow);
    if (high < minHighRatio * low)
        high = minHighRatio * low;
    else
        high = std::min ({ high, (float) (maxCutoffRatio * sampleRate), maxHighHz });

    if (std::abs (low - lowCrossover) > changeThreshold)
    {
        bandSplitLow.setCutoffFrequency (low);
        lowCoefficients = coefficientsFor (low);
        lowCrossover = low;
    }
    if (std::abs (high - highCrossover) > changeThreshold)
    {
        bandSplitHigh.setCutoffFrequency (high);
        bandAllpass.setCutoffFrequency (high);
        highCoefficients = coefficientsFor (high);
        highCrossover = high;
    }
}

void BandSplit::setActive (bool splitOn) noexcept
{
    if (splitOn && ! active)
        clearStates();
    active = splitOn;
}

#if defined(__SSE2__) || defined(_M_X64)
namespace
{
struct SplitRegisters
{
    __m128 g, h, r2, damping;   // damping = r2 + g

    explicit SplitRegisters (float gain, float hScale, float r2Value) noexcept
        : g (_mm_set1_ps (gain)), h (_mm_set1_ps (hScale)), r2 (_mm_set1_ps (r2Value)),
          damping (_mm_set1_ps (r2Value + gain))
    {
    }
};

// One two-pole state-variable step: the high-pass, band-pass and low-pass outputs, states moved on.
struct SvfStep
{
    __m128 high, band, low;
};

inline SvfStep svfStep (const SplitRegisters& c, __m128 x, __m128& s1, __m128& s2) noexcept
{
    SvfStep y;
    y.high = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (c.damping, s1)), s2), c.h);
    const __m128 gh = _mm_mul_ps (c.g, y.high);
    y.band = _mm_add_ps (gh, s1);
    s1 = _mm_add_ps (gh, y.band);
    const __m128 gb = _mm_mul_ps (c.g, y.band);
    y.low = _mm_add_ps (gb, s2);
    s2 = _mm_add_ps (gb, y.low);
    return y;
}

// The four states of one crossover (or two of the all-pass), held in registers over a block.
struct SplitStateRegisters
{
    __m128 s1, s2, s3, s4;

    explicit SplitStateRegisters (const float* a, const float* b, const float* c, const float* d) noexcept
        : s1 (_mm_load_ps (a)), s2 (_mm_load_ps (b)), s3 (_mm_load_ps (c)), s4 (_mm_load_ps (d))
    {
    }

    void storeTo (float* a, float* b, float* c, float* d) const noexcept
    {
        _mm_store_ps (a, s1);
        _mm_store_ps (b, s2);
        _mm_store_ps (c, s3);
        _mm_store_ps (d, s4);
    }
};

// juce::dsp::LinkwitzRileyFilter::processSample (channel, x, low, high), both lanes.
inline void crossoverStep (const SplitRegisters& c, __m128 x, SplitStateRegisters& s, __m128& low, __m128& high) noexcept
{
    const SvfStep first = svfStep (c, x, s.s1, s.s2);
    const SvfStep second = svfStep (c, first.low, s.s3, s.s4);
    low = second.low;
    high = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (first.low, _mm_mul_ps (c.r2, first.band)), first.high), second.low);
}

// juce::dsp::LinkwitzRileyFilter::processSample (channel, x) of the all-pass type, both lanes.
inline __m128 allpassStep (const SplitRegisters& c, __m128 x, SplitStateRegisters& s) noexcept
{
    const SvfStep y = svfStep (c, x, s.s1, s.s2);
    return _mm_add_ps (_mm_sub_ps (y.low, _mm_mul_ps (c.r2, y.band)), y.high);
}

} // namespace

// Audio thread: both channels through the three filters side by side, the filters' states kept
// in registers from frame to frame. A mono input (`right` null) runs its one channel in both
// lanes and keeps the left.
void BandSplit::splitBlock (const float* left, const float* right, int numFrames, Bands* out) noexcept
{
    const bool stereo = right != nullptr;
    const SplitRegisters lowRegisters (lowCoefficients.g, lowCoefficients.h, lowCoefficients.r2);
    const SplitRegisters highRegisters (highCoefficients.g, highCoefficients.h, highCoefficients.r2);
    SplitStateRegisters lowSplit (lowStates.s1, lowStates.s2, lowStates.s3, lowStates.s4);
    SplitStateRegisters highSplit (highStates.s1, highStates.s2, highStates.s3, highStates.s4);
    SplitStateRegisters allpass (allpassStates.s1, allpassStates.s2, allpassStates.s3, allpassStates.s4);

    for (int i = 0; i < numFrames; ++i)
    {
        const __m128 in = _mm_setr_ps (left[i], stereo ? right[i] : left[i], 0.0f, 0.0f);
        __m128 low, upper, mid, high;
        crossoverStep (lowRegisters, in, lowSplit, low, upper);
        crossoverStep (highRegisters, upper, highSplit, mid, high);
        low = allpassStep (highRegisters, low, allpass);

        alignas (16) float l[4], m[4], h[4];
        _mm_store_ps (l, low);
        _mm_store_ps (m, mid);
        _mm_store_ps (h, high);
        Bands& b = out[i];
        b.low = { l[0], stereo ? l[1] : 0.0f };
        b.mid = { m[0], stereo ? m[1] : 0.0f };
        b.high = { h[0], stereo ? h[1] : 0.0f };
        b.full = { b.low.left + b.mid.left + b.high.left, b.low.right + b.mid.right + b.high.right };
    }

    lowSplit.storeTo (lowStates.s1, lowStates.s2, lowStates.s3, lowStates.s4);
    highSplit.storeTo (highStates.s1, highStates.s2, highStates.s3, highStates.s4);
    allpass.storeTo (allpassStates.s1, allpassStates.s2, allpassStates.s3, allpassStates.s4);
}
#else
// Audio thread: three Linkwitz-Riley steps per channel and frame.
void BandSplit::splitBlock (const float* left, const float* right, int numFrames, Bands* out) noexcept
{
    const bool stereo = right != nullptr;
    for (int i = 0; i < numFrames; ++i)
    {
        Bands& b = out[i];
        b = {};
        auto splitChannel = [this] (int channel, float in, float& low, float& mid, float& high) {
            float upper = 0.0f;
            bandSplitLow.processSample (channel, in, low, upper);
            bandSplitHigh.processSample (channel, upper, mid, high);
            low = bandAllpass.processSample (channel, low);
        };
        splitChannel (0, left[i], b.low.left, b.mid.left, b.high.left);
        if (stereo)
            splitChannel (1, right[i], b.low.right, b.mid.right, b.high.right);
        b.full = { b.low.left + b.mid.left + b.high.left, b.low.right + b.mid.right + b.high.right };
    }
}
#endif

Bands BandSplit::split (Frame x, bool stereo) noexcept
{
    Bands b;
    splitBlock (&x.left, stereo ? &x.right : nullptr, 1, &b);
    return b;
}

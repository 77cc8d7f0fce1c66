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

    // One crossover's coefficients in lanes 0 and 1, another's in lanes 2 and 3.
    SplitRegisters (float lowGain, float lowH, float lowR2, float highGain, float highH, float highR2) noexcept
        : g (_mm_setr_ps (lowGain, lowGain, highGain, highGain)), h (_mm_setr_ps (lowH, lowH, highH, highH)),
          r2 (_mm_setr_ps (lowR2, lowR2, highR2, highR2)),
          damping (_mm_setr_ps (lowR2 + lowGain, lowR2 + lowGain, highR2 + highGain, highR2 + highGain))
    {
    }

    // The same crossover in all four lanes.
    explicit SplitRegisters (float gain, float hScale, float r2Value) noexcept
        : SplitRegisters (gain, hScale, r2Value, gain, hScale, r2Value)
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

    SplitStateRegisters (__m128 a, __m128 b, __m128 c, __m128 d) noexcept : s1 (a), s2 (b), s3 (c), s4 (d) {}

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

// Lanes 0 and 1 of a and lanes 0 and 1 of b, as lanes 0 to 3.
inline __m128 lowHalves (__m128 a, __m128 b) noexcept
{
    return _mm_movelh_ps (a, b);
}

// The states of `fresh` where `mask` is set, else those of `kept`: a step that only some lanes take.
inline void keepLanes (SplitStateRegisters& fresh, const SplitStateRegisters& kept, __m128 mask) noexcept
{
    const auto pick = [mask] (__m128 a, __m128 b) noexcept { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };
    fresh.s1 = pick (fresh.s1, kept.s1);
    fresh.s2 = pick (fresh.s2, kept.s2);
    fresh.s3 = pick (fresh.s3, kept.s3);
    fresh.s4 = pick (fresh.s4, kept.s4);
}

inline void storeLowHalf (float* to, __m128 v) noexcept
{
    _mm_storel_pi (reinterpret_cast<__m64*> (to), v);
}

// The high half of v as its low half.
inline __m128 highHalf (__m128 v) noexcept
{
    return _mm_movehl_ps (v, v);
}

} // namespace

// Audio thread: both channels through the three filters side by side, the filters' states kept
// in registers from frame to frame. The low crossover (lanes 0 and 1) runs one frame ahead of the
// high crossover (lanes 2 and 3), which takes the upper band the low one gave a frame before, so
// both crossovers share each step; the all-pass follows on the low band. A mono input (`right`
// null) runs its one channel in both lanes of each crossover and keeps the left.
void BandSplit::splitBlock (const float* left, const float* right, int numFrames, Bands* out) noexcept
{
    if (numFrames <= 0)
        return;
    const bool stereo = right != nullptr;
    const SplitRegisters crossoverRegisters (lowCoefficients.g, lowCoefficients.h, lowCoefficients.r2,
                                             highCoefficients.g, highCoefficients.h, highCoefficients.r2);
    const SplitRegisters highRegisters (highCoefficients.g, highCoefficients.h, highCoefficients.r2);
    const auto loadPair = [] (const float* lowState, const float* highState) noexcept
    { return lowHalves (_mm_load_ps (lowState), _mm_load_ps (highState)); };
    SplitStateRegisters crossovers { loadPair (lowStates.s1, highStates.s1), loadPair (lowStates.s2, highStates.s2),
                                     loadPair (lowStates.s3, highStates.s3), loadPair (lowStates.s4, highStates.s4) };
    SplitStateRegisters allpass (allpassStates.s1, allpassStates.s2, allpassStates.s3, allpassStates.s4);

    const auto input = [&] (int i) noexcept { return _mm_setr_ps (left[i], stereo ? right[i] : left[i], 0.0f, 0.0f); };

    // Frame i - 1 from the high crossover's outputs and the low band before its all-pass.
    const auto emit = [&] (int i, __m128 lowBand, __m128 crossLow, __m128 crossHigh) noexcept
    {
        const __m128 low = allpassStep (highRegisters, lowBand, allpass);
        alignas (16) float l[4], m[4], h[4];
        _mm_store_ps (l, low);
        _mm_store_ps (m, crossLow);
        _mm_store_ps (h, crossHigh);
        Bands& b = out[i - 1];
        b.low = { l[0], stereo ? l[1] : 0.0f };
        b.mid = { m[2], stereo ? m[3] : 0.0f };
        b.high = { h[2], stereo ? h[3] : 0.0f };
        b.full = { b.low.left + b.mid.left + b.high.left, b.low.right + b.mid.right + b.high.right };
    };

    const __m128 lowLanes = _mm_castsi128_ps (_mm_setr_epi32 (-1, -1, 0, 0));
    const __m128 highLanes = _mm_castsi128_ps (_mm_setr_epi32 (0, 0, -1, -1));

    // Frame 0 through the low crossover alone.
    __m128 crossLow, crossHigh;
    {
        const SplitStateRegisters before = crossovers;
        crossoverStep (crossoverRegisters, input (0), crossovers, crossLow, crossHigh);
        keepLanes (crossovers, before, lowLanes);
    }
    for (int i = 1; i < numFrames; ++i)
    {
        const __m128 lowBand = crossLow;
        crossoverStep (crossoverRegisters, lowHalves (input (i), crossHigh), crossovers, crossLow, crossHigh);
        emit (i, lowBand, crossLow, crossHigh);
    }
    // The last frame through the high crossover alone.
    {
        const __m128 lowBand = crossLow;
        const SplitStateRegisters before = crossovers;
        crossoverStep (crossoverRegisters, lowHalves (_mm_setzero_ps(), crossHigh), crossovers, crossLow, crossHigh);
        keepLanes (crossovers, before, highLanes);
        emit (numFrames, lowBand, crossLow, crossHigh);
    }

    storeLowHalf (lowStates.s1, crossovers.s1);
    storeLowHalf (lowStates.s2, crossovers.s2);
    storeLowHalf (lowStates.s3, crossovers.s3);
    storeLowHalf (lowStates.s4, crossovers.s4);
    storeLowHalf (highStates.s1, highHalf (crossovers.s1));
    storeLowHalf (highStates.s2, highHalf (crossovers.s2));
    storeLowHalf (highStates.s3, highHalf (crossovers.s3));
    storeLowHalf (highStates.s4, highHalf (crossovers.s4));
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

#include "engine/Echo.h"

#include "engine/BlockMath.h"
#include "engine/EightWide.h"
#include "engine/UnitRange.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
 #include <xmmintrin.h>
#endif

namespace
{
constexpr double echoBeats[] = { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 1.0 / 3.0, 2.0 / 3.0 };
constexpr float maxFeedback = 0.9f;
constexpr float toneOffAbove = 0.995f;
constexpr float tapeToneCoef = 0.35f;
constexpr double filteredHz = 600.0;
constexpr float lowCutOffAtOrBelow = 21.0f;
constexpr float highCutOffAtOrAbove = 19900.0f;
constexpr double maxCutoffRatio = 0.45;
constexpr double tapeWowHz = 0.55;
constexpr double tapeWowDepth = 0.004;
constexpr float tapeDrive = 1.3f;
constexpr double twoPi = 6.283185307179586;

float onePoleCoef (double hz, double sampleRate) noexcept
{
    return (float) (1.0 - std::exp (-twoPi * hz / sampleRate));
}

float lowPass (float& state, float x, float coef) noexcept
{
    state += (x - state) * coef;
    return state;
}

// The line's frame at distance d behind the write index, linearly interpolated, across the wrap.
inline Frame lineFrameBehind (const float* lineLeft, const float* lineRight, int length, int write, double d) noexcept
{
    double position = write - d;
    if (position < 0.0)
        position += length;
    const int i0 = std::min ((int) position, length - 1);
    const int i1 = i0 + 1 < length ? i0 + 1 : 0;
    const auto fraction = (float) (position - i0);
    return { lineLeft[i0] + (lineLeft[i1] - lineLeft[i0]) * fraction,
             lineRight[i0] + (lineRight[i1] - lineRight[i0]) * fraction };
}

// The tape's wobble over one block: its sine at each sample's phase, rotated on from the block's
// first, exact up to rounding over a block, where a sine per sample would cost a call.
struct TapeWobble
{
    double phase, step;
    double sine, cosine, stepSine, stepCosine;

    // Without `on` (another type), no sines are taken and `next` is not called.
    TapeWobble (double startPhase, double sampleRate, bool on) noexcept
        : phase (startPhase), step (tapeWowHz / sampleRate), sine (0.0), cosine (1.0), stepSine (0.0), stepCosine (1.0)
    {
        if (on)
        {
            sine = std::sin (twoPi * (phase + step));
            cosine = std::cos (twoPi * (phase + step));
            stepSine = std::sin (twoPi * step);
            stepCosine = std::cos (twoPi * step);
        }
    }

    // The next sample's delay. The wobble may stretch a delay that already sits at the line's end:
    // limited after.
    double next (double delay, double longest) noexcept
    {
        phase += step;
        if (phase >= 1.0)
            phase -= 1.0;
        const double d = std::clamp (delay * (1.0 + tapeWowDepth * sine), 1.0, longest);
        const double nextSine = sine * stepCosine + cosine * stepSine;
        cosine = cosine * stepCosine - sine * stepSine;
        sine = nextSine;
        return d;
    }
};

// The longest block the feedback path runs in passes.
constexpr int maxEchoPassFrames = 32;

// The feedback filters' states of both channels, as the passes carry them.
struct EchoFilterStates
{
    float tone[2], filtered[2], lowCut[2], highCut[2];
};

// The frames (left, right side by side) that pass the feedback path's tone low-pass alone.
void toneFrames (EchoFilterStates& st, float coef, const float* sources, float* toned, int n) noexcept
{
#if defined(__SSE2__) || defined(_M_X64)
    __m128 state = _mm_setr_ps (st.tone[0], st.tone[1], 0.0f, 0.0f);
    const __m128 toneCoef = _mm_set1_ps (coef);
    for (int i = 0; i < n; ++i)
    {
        const __m128 x = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (sources + 2 * i));
        state = _mm_add_ps (state, _mm_mul_ps (_mm_sub_ps (x, state), toneCoef));
        _mm_storel_pi (reinterpret_cast<__m64*> (toned + 2 * i), state);
    }
    _mm_storel_pi (reinterpret_cast<__m64*> (st.tone), state);
#else
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            toned[2 * i + ch] = lowPass (st.tone[ch], sources[2 * i + ch], coef);
#endif
}

// The feedback path of `n` frames (left, right side by side): each frame's repeat through the
// tone and the "Filtered" low-pass that is taken away (or the tape's saturation), added to its
// gained send, then through the low and high cuts. Per channel the arithmetic of processBySample, both channels in the lanes of
// one register; the switches are template arguments, so the loop tests none of them.
template <bool tone, bool filtered, bool tape, bool lowCut, bool highCut>
void filterFramesWith (EchoFilterStates& st, const EchoSettings& s, const float* sources, const float* inputs,
                       float* written, int n) noexcept
{
    if constexpr (tape)
    {
        // The tone, then the saturation over the whole block (a loop of straight-line arithmetic,
        // several samples at a time), then the rest of the path.
        alignas (16) float saturated[2 * maxEchoPassFrames];
        if constexpr (tone)
            toneFrames (st, s.toneCoef, sources, saturated, n);
        else
            std::copy_n (sources, 2 * n, saturated);
        tapeSaturation (saturated, 2 * n);
        filterFramesWith<false, filtered, false, lowCut, highCut> (st, s, saturated, inputs, written, n);
        return;
    }
#if defined(__SSE2__) || defined(_M_X64)
    const auto load = [] (const float* frame) noexcept
    { return _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (frame)); };
    const auto pair = [] (const float (&v)[2]) noexcept { return _mm_setr_ps (v[0], v[1], 0.0f, 0.0f); };
    const auto follow = [] (__m128& state, __m128 x, __m128 coef) noexcept
    { state = _mm_add_ps (state, _mm_mul_ps (_mm_sub_ps (x, state), coef)); };
    const auto keep = [] (__m128 v, float (&to)[2]) noexcept { _mm_storel_pi (reinterpret_cast<__m64*> (to), v); };

    __m128 toneState = pair (st.tone), filteredState = pair (st.filtered);
    __m128 lowCutState = pair (st.lowCut), highCutState = pair (st.highCut);
    const __m128 toneCoef = _mm_set1_ps (s.toneCoef), filteredCoef = _mm_set1_ps (s.filteredCoef);
    const __m128 lowCutCoef = _mm_set1_ps (s.lowCutCoef), highCutCoef = _mm_set1_ps (s.highCutCoef);
    const __m128 feedback = _mm_set1_ps (s.feedback);
    for (int i = 0; i < n; ++i)
    {
        __m128 x = load (sources + 2 * i);
        if constexpr (tone)
        {
            follow (toneState, x, toneCoef);
            x = toneState;
        }
        if constexpr (filtered)
        {
            follow (filteredState, x, filteredCoef);
            x = _mm_sub_ps (x, filteredState);
        }
        __m128 w = _mm_add_ps (load (inputs + 2 * i), _mm_mul_ps (x, feedback));
        if constexpr (lowCut)
        {
            follow (lowCutState, w, lowCutCoef);
            w = _mm_sub_ps (w, lowCutState);
        }
        if constexpr (highCut)
        {
            follow (highCutState, w, highCutCoef);
            w = highCutState;
        }
        _mm_storel_pi (reinterpret_cast<__m64*> (written + 2 * i), w);
    }
    keep (toneState, st.tone);
    keep (filteredState, st.filtered);
    keep (lowCutState, st.lowCut);
    keep (highCutState, st.highCut);
#else
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            float x = sources[2 * i + ch];
            if constexpr (tone)
                x = lowPass (st.tone[ch], x, s.toneCoef);
            if constexpr (filtered)
                x -= lowPass (st.filtered[ch], x, s.filteredCoef);
            float w = inputs[2 * i + ch] + x * s.feedback;
            if constexpr (lowCut)
                w -= lowPass (st.lowCut[ch], w, s.lowCutCoef);
            if constexpr (highCut)
                w = lowPass (st.highCut[ch], w, s.highCutCoef);
            written[2 * i + ch] = w;
        }
#endif
}

using FilterFrames = void (*) (EchoFilterStates&, const EchoSettings&, const float*, const float*, float*, int) noexcept;

template <size_t switches>
void filterFramesFor (EchoFilterStates& st, const EchoSettings& s, const float* sources, const float* inputs,
                      float* written, int n) noexcept
{
    filterFramesWith<(switches & 1) != 0, (switches & 2) != 0, (switches & 4) != 0, (switches & 8) != 0,
                     (switches & 16) != 0> (st, s, sources, inputs, written, n);
}

template <size_t... switches>
constexpr std::array<FilterFrames, sizeof...(switches)> filterFramesTable (std::index_sequence<switches...>) noexcept
{
    return { &filterFramesFor<switches>... };
}

void filterFrames (EchoFilterStates& st, const EchoSettings& s, const float* sources, const float* inputs,
                   float* written, int n) noexcept
{
    static constexpr auto table = filterFramesTable (std::make_index_sequence<32>());
    const size_t switches = (s.toneOn ? 1u : 0u) | (s.type == echoType::filtered ? 2u : 0u)
                            | (s.type == echoType::tape ? 4u : 0u) | (s.lowCutCoef > 0.0f ? 8u : 0u)
                            | (s.highCutCoef > 0.0f ? 16u : 0u);
    table[switches](st, s, sources, inputs, written, n);
}
} // namespace

// Straight-line arithmetic over the pass: eight samples to a register where the processor has them.
HOVREL_EIGHT_WIDE void tapeSaturation (float* values, int n) noexcept
{
    float* __restrict v = values;
    for (int i = 0; i < n; ++i)
        v[i] = blockmath::tanh (tapeDrive * v[i]) / tapeDrive;
}

double echoTimeBeats (int index) noexcept
{
    return echoBeats[std::clamp (index, 0, (int) std::size (echoBeats) - 1)];
}

float OnePoleCoefMemo::operator() (double hz, double sampleRate) noexcept
{
    if (! (hz == lastHz && sampleRate == lastRate))
    {
        lastHz = hz;
        lastRate = sampleRate;
        coef = onePoleCoef (hz, sampleRate);
    }
    return coef;
}

EchoSettings EchoSettings::make (const EngineParams& params, float amount, float feedback, double beatsPerSample,
                                 double sampleRate) noexcept
{
    EchoCoefficients coefficients;
    return make (params, amount, feedback, beatsPerSample, sampleRate, coefficients);
}

EchoSettings EchoSettings::make (const EngineParams& params, float amount, float feedback, double beatsPerSample,
                                 double sampleRate, EchoCoefficients& coefficients) noexcept
{
    const float a = clampUnit (amount);
    const float a4 = a * a * a * a;

    EchoSettings s;
    s.type = std::clamp (params.echoType, 0, 4);
    s.sendGain = a * 0.5f * (1.0f + 0.6f * a4);
    s.dryGain = 1.0f - 0.35f * a - 0.2f * a4;
    s.feedback = std::min (0.6f * a + std::clamp (feedback, 0.0f, maxFeedback), maxFeedback);
    s.delaySamples = echoTimeBeats (params.echoTime) / beatsPerSample;

    const float t = clampUnit (params.echoTone);
    if (t < toneOffAbove)
    {
        s.toneOn = true;
        s.toneCoef = coefficients.tone (std::min (600.0 * std::pow (30.0, (double) t), maxCutoffRatio * sampleRate),
                                        sampleRate);
    }
    else if (s.type == echoType::tape)
    {
        s.toneOn = true;
        s.toneCoef = tapeToneCoef;
    }
    s.filteredCoef = coefficients.filtered (filteredHz, sampleRate);
    if (params.echoHp > lowCutOffAtOrBelow)
        s.lowCutCoef = coefficients.lowCut (std::clamp ((double) params.echoHp, 20.0, 2000.0), sampleRate);
    if (params.echoLp < highCutOffAtOrAbove)
        s.highCutCoef = coefficients.highCut (std::clamp ((double) params.echoLp, 20.0, maxCutoffRatio * sampleRate),
                                              sampleRate);
    return s;
}

void Echo::prepare (double rate)
{
    sampleRate = rate;
    const auto length = (size_t) (int) (rate * lineSeconds) + 1;
    echoLeft.assign (length, 0.0f);
    echoRight.assign (length, 0.0f);
    reset();
}

void Echo::reset() noexcept
{
    std::fill (echoLeft.begin(), echoLeft.end(), 0.0f);
    std::fill (echoRight.begin(), echoRight.end(), 0.0f);
    echoWrite = 0;
    for (auto* states : { echoToneState, echoFilterState, echoLowCut, echoHighCut })
        states[0] = states[1] = 0.0f;
    tapeWowPhase = 0.0;
    echoMixPrev = 0.0f;
    resting = true;   // the line is silent
    quietSamples = 0;
}

// Audio thread: no allocation, no locks.
void Echo::process (StereoBlock main, const float* sendLeft, const float* sendRight, float* reverbLeft,
                    float* reverbRight, const EchoSettings& settings) noexcept
{
    if (isResting (settings))
    {
        rest (main.numSamples, settings);
        return;
    }
    resting = false;

    const bool sendSilent = echoMixPrev == 0.0f && settings.sendGain == 0.0f;
    const int firstWrite = echoWrite;
    const double delay = std::clamp (settings.delaySamples, 1.0, maxDelay());
    // The tape's wobble shortens the delay by at most its depth (and a sample for the rounding).
    const double shortest = settings.type == echoType::tape ? delay * (1.0 - tapeWowDepth) - 1.0 : delay;
    if (main.numSamples <= maxChunk && shortest >= main.numSamples + 1.0)
        processInPasses (main, sendLeft, sendRight, reverbLeft, reverbRight, settings, delay);
    else
        processBySample (main, sendLeft, sendRight, reverbLeft, reverbRight, settings);
    followTail (firstWrite, main.numSamples, sendSilent);
}

// Resting: the repeats are below the tail floor and the send adds nothing, so the main signal and
// the reverb send pass at a dry gain of exactly 1. Only the write index and the tape wobble move on.
void Echo::rest (int numSamples, const EchoSettings& settings) noexcept
{
    const auto length = (int) echoLeft.size();
    if (length > 0)
        echoWrite = (int) (((int64_t) echoWrite + numSamples) % length);
    if (settings.type == echoType::tape)
    {
        tapeWowPhase += numSamples * (tapeWowHz / sampleRate);
        tapeWowPhase -= std::floor (tapeWowPhase);
    }
    echoMixPrev = 0.0f;
}

void Echo::followTail (int firstWrite, int numSamples, bool sendSilent) noexcept
{
    if (! sendSilent)
    {
        quietSamples = 0;
        return;
    }

    const auto length = (int) echoLeft.size();
    // Not a number counts as loud: it would never die away.
    bool loud = false;
    const auto isLoud = [] (float v) noexcept { return ! (std::abs (v) < tailFloor); };
    for (const auto* line : { &echoLeft, &echoRight })
    {
        const float* const data = line->data();
        const int first = std::min (numSamples, length - firstWrite);
        for (int i = 0; i < first; ++i)
            loud |= isLoud (data[firstWrite + i]);
        for (int i = 0; i < numSamples - first; ++i)
            loud |= isLoud (data[i]);
    }
    quietSamples = loud ? 0 : quietSamples + numSamples;
    if (quietSamples < length)
        return;

    // Every sample of the line is below the floor: the filters' states go with them.
    resting = true;
    for (auto* states : { echoToneState, echoFilterState, echoLowCut, echoHighCut })
        states[0] = states[1] = 0.0f;
}

// A steady delay longer than the block: every read lies behind the samples the block writes (or,
// near the line's end, ahead of them), so the reads, the filters (both channels side by side) and
// the writes can run as separate passes without a branch on the settings per sample. The arithmetic of each
// sample is that of processBySample.
void Echo::processInPasses (StereoBlock main, const float* sendLeft, const float* sendRight, float* reverbLeft,
                            float* reverbRight, const EchoSettings& s, double delay) noexcept
{
    const int n = main.numSamples;
    const auto length = (int) echoLeft.size();
    const bool monoType = s.type == echoType::mono;
    const float* const lineLeft = echoLeft.data();
    const float* const lineRight = echoRight.data();
    static_assert (maxChunk <= maxEchoPassFrames);
    float repeatLeft[maxChunk], repeatRight[maxChunk];

    int write = echoWrite;
    if (s.type == echoType::tape)
    {
        write = readWobbling (repeatLeft, repeatRight, n, delay);
    }
    else if (write - delay >= 0.0 && write + n < length)
    {
        // Neither the reads nor the write index wrap within the block: the delay is whole
        // samples plus the same fraction for every read, so the reads are one interpolation
        // over consecutive frames.
        const double position = write - delay;
        const int first = (int) position;
        const auto fraction = (float) (position - first);
        const float* __restrict fromLeft = lineLeft + first;
        const float* __restrict fromRight = lineRight + first;
        for (int i = 0; i < n; ++i)
        {
            repeatLeft[i] = fromLeft[i] + (fromLeft[i + 1] - fromLeft[i]) * fraction;
            repeatRight[i] = fromRight[i] + (fromRight[i + 1] - fromRight[i]) * fraction;
        }
        write += n;
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const Frame repeat = lineFrameBehind (lineLeft, lineRight, length, write, delay);
            repeatLeft[i] = repeat.left;
            repeatRight[i] = repeat.right;
            if (++write >= length)
                write = 0;
        }
    }

    // The feedback path's sources and the gained sends as frames (left, right): the filters then
    // run both channels side by side.
    const float mixPrev = echoMixPrev;
    float monoRepeat[maxChunk], monoSend[maxChunk];
    const float* sourceLeft = repeatLeft;
    const float* sourceRight = repeatRight;
    const float* inputLeft = sendLeft;
    const float* inputRight = sendRight;
    if (s.type == echoType::pingPong)
        std::swap (sourceLeft, sourceRight);
    else if (monoType)
    {
        for (int i = 0; i < n; ++i)
        {
            monoRepeat[i] = (repeatLeft[i] + repeatRight[i]) * 0.5f;
            monoSend[i] = (sendLeft[i] + sendRight[i]) * 0.5f;
        }
        sourceLeft = sourceRight = monoRepeat;
        inputLeft = inputRight = monoSend;
    }

    alignas (16) float sources[2 * maxChunk], inputs[2 * maxChunk], written[2 * maxChunk];
    for (int i = 0; i < n; ++i)
    {
        const float sendGain = mixPrev + (s.sendGain - mixPrev) * (float) (i + 1) / (float) n;
        sources[2 * i] = sourceLeft[i];
        sources[2 * i + 1] = sourceRight[i];
        inputs[2 * i] = inputLeft[i] * sendGain;
        inputs[2 * i + 1] = inputRight[i] * sendGain;
    }

    EchoFilterStates states { { echoToneState[0], echoToneState[1] }, { echoFilterState[0], echoFilterState[1] },
                              { echoLowCut[0], echoLowCut[1] }, { echoHighCut[0], echoHighCut[1] } };
    filterFrames (states, s, sources, inputs, written, n);
    for (int ch = 0; ch < 2; ++ch)
    {
        echoToneState[ch] = states.tone[ch];
        echoFilterState[ch] = states.filtered[ch];
        echoLowCut[ch] = states.lowCut[ch];
        echoHighCut[ch] = states.highCut[ch];
    }

    const int first = std::min (n, length - echoWrite);
    const auto writeChannel = [&] (float* line, int ch) noexcept
    {
        for (int i = 0; i < first; ++i)
            line[echoWrite + i] = written[2 * i + ch];
        for (int i = first; i < n; ++i)
            line[i - first] = written[2 * i + ch];
    };
    writeChannel (echoLeft.data(), 0);
    writeChannel (echoRight.data(), 1);
    echoWrite = write;
    echoMixPrev = s.sendGain;

    float* __restrict toReverbLeft = reverbLeft;
    float* __restrict toReverbRight = reverbRight;
    const float* const outRight = monoType ? repeatLeft : repeatRight;
    for (int i = 0; i < n; ++i)
    {
        toReverbLeft[i] = s.dryGain * toReverbLeft[i] + repeatLeft[i];
        toReverbRight[i] = s.dryGain * toReverbRight[i] + outRight[i];
    }

    float* __restrict mainLeft = main.left;
    float* __restrict mainRight = main.right;
    if (mainRight != nullptr)
    {
        for (int i = 0; i < n; ++i)
        {
            mainLeft[i] = s.dryGain * mainLeft[i] + repeatLeft[i];
            mainRight[i] = s.dryGain * mainRight[i] + outRight[i];
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
            mainLeft[i] = s.dryGain * mainLeft[i] + (repeatLeft[i] + repeatRight[i]) * 0.5f;
    }
}

// The tape's repeats of a block whose reads all lie behind its writes, the wobble moving on;
// gives the write index after the block.
int Echo::readWobbling (float* repeatLeft, float* repeatRight, int n, double delay) noexcept
{
    const auto length = (int) echoLeft.size();
    int write = echoWrite;
    TapeWobble wobble (tapeWowPhase, sampleRate, true);
    for (int i = 0; i < n; ++i)
    {
        const Frame repeat = lineFrameBehind (echoLeft.data(), echoRight.data(), length, write, wobble.next (delay, maxDelay()));
        repeatLeft[i] = repeat.left;
        repeatRight[i] = repeat.right;
        if (++write >= length)
            write = 0;
    }
    tapeWowPhase = wobble.phase;
    return write;
}

// The general case, tape wobble included: one sample at a time. The settings, states and write
// index live in locals for the block, so the compiler keeps them in registers across the line writes.
void Echo::processBySample (StereoBlock main, const float* sendLeft, const float* sendRight, float* reverbLeft,
                            float* reverbRight, const EchoSettings& settings) noexcept
{
    const EchoSettings s = settings;
    const int n = main.numSamples;
    const double longest = maxDelay();
    const double delay = std::clamp (s.delaySamples, 1.0, longest);
    const bool monoType = s.type == echoType::mono;
    const auto length = (int) echoLeft.size();
    float* const lineLeft = echoLeft.data();
    float* const lineRight = echoRight.data();
    float* __restrict mainLeft = main.left;
    float* __restrict mainRight = main.right;
    float* __restrict toReverbLeft = reverbLeft;
    float* __restrict toReverbRight = reverbRight;

    int write = echoWrite;
    float tone[2] = { echoToneState[0], echoToneState[1] };
    float filtered[2] = { echoFilterState[0], echoFilterState[1] };
    float lowCut[2] = { echoLowCut[0], echoLowCut[1] };
    float highCut[2] = { echoHighCut[0], echoHighCut[1] };
    const float mixPrev = echoMixPrev;
    const bool tape = s.type == echoType::tape;
    TapeWobble wobble (tapeWowPhase, sampleRate, tape);

    for (int i = 0; i < n; ++i)
    {
        const float sendGain = mixPrev + (s.sendGain - mixPrev) * (float) (i + 1) / (float) n;

        const double d = tape ? wobble.next (delay, longest) : delay;
        const Frame repeat = lineFrameBehind (lineLeft, lineRight, length, write, d);

        float source[2] = { repeat.left, repeat.right };
        if (s.type == echoType::pingPong)
            std::swap (source[0], source[1]);
        else if (monoType)
            source[0] = source[1] = (repeat.left + repeat.right) * 0.5f;

        const float monoInput = (sendLeft[i] + sendRight[i]) * 0.5f;
        const float input[2] = { monoType ? monoInput : sendLeft[i], monoType ? monoInput : sendRight[i] };
        float written[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            float x = source[ch];
            if (s.toneOn)
                x = lowPass (tone[ch], x, s.toneCoef);
            if (s.type == echoType::filtered)
                x -= lowPass (filtered[ch], x, s.filteredCoef);
            else if (s.type == echoType::tape)
                x = blockmath::tanh (tapeDrive * x) / tapeDrive;

            float w = input[ch] * sendGain + x * s.feedback;
            if (s.lowCutCoef > 0.0f)
                w -= lowPass (lowCut[ch], w, s.lowCutCoef);
            if (s.highCutCoef > 0.0f)
                w = lowPass (highCut[ch], w, s.highCutCoef);
            written[ch] = w;
        }
        lineLeft[write] = written[0];
        lineRight[write] = written[1];
        if (++write >= length)
            write = 0;

        const float outLeft = repeat.left;
        const float outRight = monoType ? repeat.left : repeat.right;
        toReverbLeft[i] = s.dryGain * toReverbLeft[i] + outLeft;
        toReverbRight[i] = s.dryGain * toReverbRight[i] + outRight;
        if (mainRight != nullptr)
        {
            mainLeft[i] = s.dryGain * mainLeft[i] + outLeft;
            mainRight[i] = s.dryGain * mainRight[i] + outRight;
        }
        else
        {
            mainLeft[i] = s.dryGain * mainLeft[i] + (repeat.left + repeat.right) * 0.5f;
        }
    }

    echoWrite = write;
    if (tape)
        tapeWowPhase = wobble.phase;
    for (int ch = 0; ch < 2; ++ch)
    {
        echoToneState[ch] = tone[ch];
        echoFilterState[ch] = filtered[ch];
        echoLowCut[ch] = lowCut[ch];
        echoHighCut[ch] = highCut[ch];
    }
    echoMixPrev = s.sendGain;
}

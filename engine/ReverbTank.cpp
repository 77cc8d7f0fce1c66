#include "engine/ReverbTank.h"

#include "engine/BlockMath.h"
#include "engine/EightWide.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
 #include <xmmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define HOVREL_COMBS_AVX 1
#endif

namespace
{
using Vec = juce::dsp::SIMDRegister<float>;

constexpr short combTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };   // at 44.1 kHz
constexpr short allPassTunings[] = { 556, 441, 341, 225 };
constexpr int stereoSpread = 23;
constexpr double smoothSeconds = 0.01;
constexpr float wetScaleFactor = 3.0f;
constexpr float dryScaleFactor = 2.0f;
constexpr float roomScaleFactor = 0.28f;
constexpr float roomOffset = 0.7f;
constexpr float dampScaleFactor = 0.4f;
constexpr float inputGainRunning = 0.015f;
constexpr float allPassFeedback = 0.5f;
// Adding and taking away this much rounds a value too small to matter to exact zero, as the
// network always has, so a line's tail ends rather than lingering in the smallest floats.
constexpr float undenormalOffset = 0.1f;

static_assert (ReverbTank::numLanes % Vec::SIMDNumElements == 0);
constexpr int numVecs = ReverbTank::numLanes / (int) Vec::SIMDNumElements;

bool isFrozen (float freezeMode) noexcept { return freezeMode >= 0.5f; }

int lineSize (int intSampleRate, int tuning) noexcept { return std::max (1, (intSampleRate * tuning) / 44100); }

// Calls `run (samples, firstStep, count)` for the one or two stretches of the line that the next
// `n` steps read and write, split where the line wraps.
template <typename Line, typename Run>
void forEachRun (Line& line, int n, Run&& run) noexcept
{
    const int first = std::min (n, line.size - line.index);
    run (line.buffer.data() + line.index, 0, first);
    if (first < n)
        run (line.buffer.data(), first, n - first);
}

template <typename Line>
void advance (Line& line, int n) noexcept
{
    line.index += n;
    if (line.index >= line.size)
        line.index -= line.size;
}

// dstRow (c)[r] = srcRow (r)[c] for rows [firstRow, rows) x columns [firstCol, cols), the counts
// multiples of 4. The rows are pointers (into a comb's own line, or into a scratch copy where the
// line wraps), so unaligned.
template <typename SrcRow, typename DstRow>
void transposeFourWide (SrcRow&& srcRow, DstRow&& dstRow, int rows, int cols, int firstRow = 0, int firstCol = 0) noexcept
{
    for (int r = firstRow; r < rows; r += 4)
        for (int c = firstCol; c < cols; c += 4)
        {
#if defined(__SSE2__) || defined(_M_X64)
            __m128 row0 = _mm_loadu_ps (srcRow (r + 0) + c);
            __m128 row1 = _mm_loadu_ps (srcRow (r + 1) + c);
            __m128 row2 = _mm_loadu_ps (srcRow (r + 2) + c);
            __m128 row3 = _mm_loadu_ps (srcRow (r + 3) + c);
            _MM_TRANSPOSE4_PS (row0, row1, row2, row3);
            _mm_storeu_ps (dstRow (c + 0) + r, row0);
            _mm_storeu_ps (dstRow (c + 1) + r, row1);
            _mm_storeu_ps (dstRow (c + 2) + r, row2);
            _mm_storeu_ps (dstRow (c + 3) + r, row3);
#else
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    dstRow (c + j)[r + i] = srcRow (r + i)[c + j];
#endif
        }
}


#if HOVREL_COMBS_AVX
// The same transpose in blocks of 8 x 8 where both counts allow (the rest four wide): fewer
// shuffles per sample moved.
// One 8 x 8 block of it: rows [r, r + 8) x columns [c, c + 8).
template <typename SrcRow, typename DstRow>
__attribute__ ((target ("avx"), always_inline)) inline void transposeBlockEightWide (SrcRow&& srcRow, DstRow&& dstRow, int r,
                                                                                  int c) noexcept
{
            __m256 in[8], pairs[8], quads[8];
            for (int k = 0; k < 8; ++k)
                in[k] = _mm256_loadu_ps (srcRow (r + k) + c);
            for (int k = 0; k < 8; k += 2)
            {
                pairs[k] = _mm256_unpacklo_ps (in[k], in[k + 1]);
                pairs[k + 1] = _mm256_unpackhi_ps (in[k], in[k + 1]);
            }
            for (int k = 0; k < 8; k += 4)
            {
                quads[k] = _mm256_shuffle_ps (pairs[k], pairs[k + 2], _MM_SHUFFLE (1, 0, 1, 0));
                quads[k + 1] = _mm256_shuffle_ps (pairs[k], pairs[k + 2], _MM_SHUFFLE (3, 2, 3, 2));
                quads[k + 2] = _mm256_shuffle_ps (pairs[k + 1], pairs[k + 3], _MM_SHUFFLE (1, 0, 1, 0));
                quads[k + 3] = _mm256_shuffle_ps (pairs[k + 1], pairs[k + 3], _MM_SHUFFLE (3, 2, 3, 2));
            }
            for (int k = 0; k < 4; ++k)
            {
                _mm256_storeu_ps (dstRow (c + k) + r, _mm256_permute2f128_ps (quads[k], quads[k + 4], 0x20));
                _mm256_storeu_ps (dstRow (c + k + 4) + r, _mm256_permute2f128_ps (quads[k], quads[k + 4], 0x31));
            }
}

template <typename SrcRow, typename DstRow>
__attribute__ ((target ("avx"))) void transposeEightWide (SrcRow&& srcRow, DstRow&& dstRow, int rows, int cols) noexcept
{
    const int rows8 = rows & ~7, cols8 = cols & ~7;
    for (int r = 0; r < rows8; r += 8)
        for (int c = 0; c < cols8; c += 8)
            transposeBlockEightWide (srcRow, dstRow, r, c);
    transposeFourWide (srcRow, dstRow, rows, cols, 0, cols8);
    transposeFourWide (srcRow, dstRow, rows, cols8, rows8, 0);
}
#endif


Vec undenormalised (Vec v) noexcept
{
    v += undenormalOffset;
    v -= undenormalOffset;
    return v;
}

// One channel's output: the sum of its eight combs' outputs, each row a comb's samples in time
// order. Added down the block, eight steps to a register, in the order of a horizontal sum of
// two four-lane registers (the two halves added, then pairs two apart, then neighbours).
HOVREL_EIGHT_WIDE void sumCombOutputs (const float* const* rows, float* __restrict out, int n) noexcept
{
    const float* __restrict r0 = rows[0];
    const float* __restrict r1 = rows[1];
    const float* __restrict r2 = rows[2];
    const float* __restrict r3 = rows[3];
    const float* __restrict r4 = rows[4];
    const float* __restrict r5 = rows[5];
    const float* __restrict r6 = rows[6];
    const float* __restrict r7 = rows[7];
    for (int i = 0; i < n; ++i)
        out[i] = ((r0[i] + r4[i]) + (r2[i] + r6[i])) + ((r1[i] + r5[i]) + (r3[i] + r7[i]));
}

// The tank's input: the channels' sum at the input gain.
HOVREL_EIGHT_WIDE void mixToInput (const float* __restrict left, const float* __restrict right, float* __restrict input,
                                   int n, float gain) noexcept
{
    for (int i = 0; i < n; ++i)
        input[i] = (left[i] + right[i]) * gain;
}

// The wet outputs at their two gains (the width) added to the samples at the dry gain, in place.
HOVREL_EIGHT_WIDE void mixWetAndDry (float* __restrict left, float* __restrict right, const float* __restrict wetLeft,
                                     const float* __restrict wetRight, const float* __restrict drys,
                                     const float* __restrict wets1, const float* __restrict wets2, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float l = wetLeft[i], r = wetRight[i];
        const float leftIn = left[i], rightIn = right[i];
        left[i] = l * wets1[i] + r * wets2[i] + leftIn * drys[i];
        right[i] = r * wets1[i] + l * wets2[i] + rightIn * drys[i];
    }
}

// One stretch of an all-pass line against the same stretch of the signal, both in place.
HOVREL_EIGHT_WIDE void allPassStretch (float* __restrict buffer, float* __restrict x, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float buffered = buffer[i];
        float temp = x[i] + buffered * allPassFeedback;
        temp += undenormalOffset;
        temp -= undenormalOffset;
        buffer[i] = temp;
        x[i] = buffered - x[i];
    }
}

#if HOVREL_COMBS_AVX
// Comb steps [first, first + count) with eight lanes to a register, the last outputs in registers.
__attribute__ ((target ("avx"), always_inline)) inline void combStepsInRegisters (float (*rows)[ReverbTank::numLanes], int first,
                                                                                 int count, const float* damps,
                                                                                 const float* feedbacks, const float* input,
                                                                                 __m256& lastLeft, __m256& lastRight) noexcept
{
    static_assert (ReverbTank::numLanes == 16);
    const __m256 offset = _mm256_set1_ps (undenormalOffset);
    for (int i = first; i < first + count; ++i)
    {
        const __m256 keep = _mm256_set1_ps (damps[i]);
        const __m256 pass = _mm256_set1_ps (1.0f - damps[i]);
        const __m256 feedbackLevel = _mm256_set1_ps (feedbacks[i]);
        const __m256 in = _mm256_set1_ps (input[i]);
        float* const row = rows[i];

        const __m256 left = _mm256_loadu_ps (row), right = _mm256_loadu_ps (row + 8);
        lastLeft = _mm256_add_ps (_mm256_mul_ps (left, pass), _mm256_mul_ps (lastLeft, keep));
        lastLeft = _mm256_sub_ps (_mm256_add_ps (lastLeft, offset), offset);
        lastRight = _mm256_add_ps (_mm256_mul_ps (right, pass), _mm256_mul_ps (lastRight, keep));
        lastRight = _mm256_sub_ps (_mm256_add_ps (lastRight, offset), offset);
        const __m256 writeLeft = _mm256_add_ps (in, _mm256_mul_ps (lastLeft, feedbackLevel));
        const __m256 writeRight = _mm256_add_ps (in, _mm256_mul_ps (lastRight, feedbackLevel));
        _mm256_storeu_ps (row, _mm256_sub_ps (_mm256_add_ps (writeLeft, offset), offset));
        _mm256_storeu_ps (row + 8, _mm256_sub_ps (_mm256_add_ps (writeRight, offset), offset));
    }
}

// The comb steps with eight lanes to a register, on processors that have them: the same
// arithmetic per lane as the four-lane form, so the same samples.
__attribute__ ((target ("avx"))) void combStepsEightWide (float (*rows)[ReverbTank::numLanes], int n, const float* damps,
                                                         const float* feedbacks, const float* input, float* combLast) noexcept
{
    __m256 lastLeft = _mm256_loadu_ps (combLast), lastRight = _mm256_loadu_ps (combLast + 8);
    combStepsInRegisters (rows, 0, n, damps, feedbacks, input, lastLeft, lastRight);
    _mm256_storeu_ps (combLast, lastLeft);
    _mm256_storeu_ps (combLast + 8, lastRight);
}

// The same steps for `n` a multiple of 8, with the lanes' moves in the same loop: the next
// eight steps' samples brought in and the last eight steps' written out while the present eight
// run. The steps are a chain of additions from step to step; the moves are not, so they fill
// the time the chain waits. The same samples as the moves before and after all the steps.
// One channel's output for steps [step, step + 8): sumCombOutputs's additions, eight steps at once.
__attribute__ ((target ("avx"), always_inline)) inline void sumCombGroup (const float* const* rows, float* out, int step) noexcept
{
    __m256 r[8];
    for (int k = 0; k < 8; ++k)
        r[k] = _mm256_loadu_ps (rows[k] + step);
    const __m256 even = _mm256_add_ps (_mm256_add_ps (r[0], r[4]), _mm256_add_ps (r[2], r[6]));
    const __m256 odd = _mm256_add_ps (_mm256_add_ps (r[1], r[5]), _mm256_add_ps (r[3], r[7]));
    _mm256_storeu_ps (out + step, _mm256_add_ps (even, odd));
}

__attribute__ ((target ("avx"))) void combGroupsEightWide (const float* const* readRows, float* const* writeRows, int n,
                                                          const float* damps, const float* feedbacks, const float* input,
                                                          float* combLast, float* outLeft, float* outRight) noexcept
{
    alignas (32) float lanes[ReverbTank::maxBlock][ReverbTank::numLanes];
    const auto fromLine = [readRows] (int r) { return readRows[r]; };
    const auto toLanes = [&lanes] (int c) { return lanes[c]; };
    const auto fromLanes = [&lanes] (int r) { return static_cast<const float*> (lanes[r]); };
    const auto toLine = [writeRows] (int c) { return writeRows[c]; };
    static_assert (ReverbTank::numLanes == 16);

    __m256 lastLeft = _mm256_loadu_ps (combLast), lastRight = _mm256_loadu_ps (combLast + 8);
    transposeBlockEightWide (fromLine, toLanes, 0, 0);
    transposeBlockEightWide (fromLine, toLanes, 8, 0);
    for (int step = 0; step < n; step += 8)
    {
        if (step + 8 < n)
        {
            transposeBlockEightWide (fromLine, toLanes, 0, step + 8);
            transposeBlockEightWide (fromLine, toLanes, 8, step + 8);
        }
        // The outputs are the samples read: summed before this group's writes go back.
        sumCombGroup (readRows, outLeft, step);
        sumCombGroup (readRows + 8, outRight, step);
        combStepsInRegisters (lanes, step, 8, damps, feedbacks, input, lastLeft, lastRight);
        if (step > 0)
        {
            transposeBlockEightWide (fromLanes, toLine, step - 8, 0);
            transposeBlockEightWide (fromLanes, toLine, step - 8, 8);
        }
    }
    transposeBlockEightWide (fromLanes, toLine, n - 8, 0);
    transposeBlockEightWide (fromLanes, toLine, n - 8, 8);
    _mm256_storeu_ps (combLast, lastLeft);
    _mm256_storeu_ps (combLast + 8, lastRight);
}

// Asked once when the module loads: a function-local static would be initialised on the audio
// thread's first render, behind the compiler's initialisation guard (a lock).
const bool processorHasEightWideFloats = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();
#endif

// The transposes of the comb lanes, eight wide where the processor has it.
template <typename SrcRow, typename DstRow>
void transpose (SrcRow&& srcRow, DstRow&& dstRow, int rows, int cols) noexcept
{
#if HOVREL_COMBS_AVX
    if (processorHasEightWideFloats)
    {
        transposeEightWide (srcRow, dstRow, rows, cols);
        return;
    }
#endif
    transposeFourWide (srcRow, dstRow, rows, cols);
}
} // namespace

ReverbTank::ReverbTank()
{
    setParameters (Parameters());
    setSampleRate (44100.0);
}

void ReverbTank::setParameters (const Parameters& p) noexcept
{
    const float wet = p.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (p.dryLevel * dryScaleFactor);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + p.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - p.width));
    inputGain = isFrozen (p.freezeMode) ? 0.0f : inputGainRunning;
    parameters = p;

    if (isFrozen (p.freezeMode))
    {
        damping.setTargetValue (0.0f);
        feedback.setTargetValue (1.0f);
    }
    else
    {
        damping.setTargetValue (p.damping * dampScaleFactor);
        feedback.setTargetValue (p.roomSize * roomScaleFactor + roomOffset);
    }
}

void ReverbTank::setSampleRate (double sampleRate)
{
    jassert (sampleRate > 0);
    const int intSampleRate = (int) sampleRate;
    const auto size = [] (Line& line, int samples)
    {
        line.size = samples;
        line.buffer.assign ((size_t) samples, 0.0f);
        line.index = 0;
    };

    for (int i = 0; i < numCombs; ++i)
    {
        size (combs[(size_t) i], lineSize (intSampleRate, combTunings[i]));
        size (combs[(size_t) (numCombs + i)], lineSize (intSampleRate, combTunings[i] + stereoSpread));
    }
    for (int i = 0; i < numAllPasses; ++i)
    {
        size (allPasses[(size_t) i], lineSize (intSampleRate, allPassTunings[i]));
        size (allPasses[(size_t) (numAllPasses + i)], lineSize (intSampleRate, allPassTunings[i] + stereoSpread));
    }

    chunk = maxBlock;
    for (const auto& line : combs)
        chunk = std::min (chunk, line.size);
    for (const auto& line : allPasses)
        chunk = std::min (chunk, line.size);

    for (auto* smoother : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        smoother->reset (sampleRate, smoothSeconds);
    reset();
}

void ReverbTank::reset() noexcept
{
    for (auto& line : combs)
        std::fill (line.buffer.begin(), line.buffer.end(), 0.0f);
    for (auto& line : allPasses)
        std::fill (line.buffer.begin(), line.buffer.end(), 0.0f);
    combLast.fill (0.0f);
}

void ReverbTank::skip (int numSamples) noexcept
{
    for (auto* smoother : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        smoother->skip (numSamples);
}

// Audio thread: no allocation, no locks.
void ReverbTank::processStereo (float* left, float* right, int numSamples) noexcept
{
    for (int offset = 0; offset < numSamples; offset += chunk)
        processChunk (left + offset, right + offset, std::min (chunk, numSamples - offset));
}

void ReverbTank::processChunk (float* left, float* right, int n) noexcept
{
    std::array<float, maxBlock> input, outLeft, outRight;
    mixToInput (left, right, input.data(), n, inputGain);

    runCombs (input.data(), outLeft.data(), outRight.data(), n);

    for (int a = 0; a < numAllPasses; ++a)
    {
        runAllPass (allPasses[(size_t) a], outLeft.data(), n);
        runAllPass (allPasses[(size_t) (numAllPasses + a)], outRight.data(), n);
    }

    std::array<float, maxBlock> drys, wets1, wets2;
    blockmath::fillSmoothed (dryGain, drys.data(), n);
    blockmath::fillSmoothed (wetGain1, wets1.data(), n);
    blockmath::fillSmoothed (wetGain2, wets2.data(), n);
    mixWetAndDry (left, right, outLeft.data(), outRight.data(), drys.data(), wets1.data(), wets2.data(), n);
}

// The sixteen combs one sample step at a time, all lanes together. Each lane reads the sample
// its line wrote one line length ago and writes the new one in its place.
void ReverbTank::runCombs (const float* input, float* outLeft, float* outRight, int n) noexcept
{
    alignas (16) float linear[numLanes][maxBlock];   // a lane's samples in time order, where its line wraps
    alignas (16) float lanes[maxBlock][numLanes];    // all lanes, one row per step
    const int padded = (n + 3) & ~3;

    // A lane whose next steps lie in one stretch of its line is read and written in place.
    const float* readRows[numLanes];
    float* writeRows[numLanes];
    bool inPlace[numLanes];
    for (int k = 0; k < numLanes; ++k)
    {
        auto& line = combs[(size_t) k];
        float* const at = line.buffer.data() + line.index;
        const bool readsInPlace = line.index + padded <= line.size;
        inPlace[k] = readsInPlace && padded == n;
        readRows[k] = readsInPlace ? at : linear[k];
        writeRows[k] = inPlace[k] ? at : linear[k];
        if (! readsInPlace)
        {
            forEachRun (line, n, [&] (const float* buffer, int first, int count)
                        { std::copy (buffer, buffer + count, linear[k] + first); });
            std::fill (linear[k] + n, linear[k] + padded, 0.0f);
        }
    }
    std::array<float, maxBlock> damps, feedbacks;
    blockmath::fillSmoothed (damping, damps.data(), n);
    blockmath::fillSmoothed (feedback, feedbacks.data(), n);

#if HOVREL_COMBS_AVX
    if (processorHasEightWideFloats && n % 8 == 0)
    {
        combGroupsEightWide (readRows, writeRows, n, damps.data(), feedbacks.data(), input, combLast.data(), outLeft,
                             outRight);
        finishWrites (writeRows, inPlace, n);
        return;
    }
#endif

    transpose ([&] (int r) { return readRows[r]; }, [&] (int c) { return lanes[c]; }, numLanes, padded);

#if HOVREL_COMBS_AVX
    if (processorHasEightWideFloats)
    {
        combStepsEightWide (lanes, n, damps.data(), feedbacks.data(), input, combLast.data());
        sumChannels (readRows, outLeft, outRight, n);
        writeBack (lanes, writeRows, inPlace, n, padded);
        return;
    }
#endif

    Vec last[numVecs];
    for (int v = 0; v < numVecs; ++v)
        last[v] = Vec::fromRawArray (combLast.data() + (size_t) v * Vec::SIMDNumElements);

    for (int i = 0; i < n; ++i)
    {
        const float damp = damps[(size_t) i];
        const Vec keep = Vec::expand (damp);
        const Vec pass = Vec::expand (1.0f - damp);
        const Vec feedbackLevel = Vec::expand (feedbacks[(size_t) i]);
        const Vec in = Vec::expand (input[i]);

        for (int v = 0; v < numVecs; ++v)
        {
            float* row = lanes[i] + (size_t) v * Vec::SIMDNumElements;
            last[v] = undenormalised (Vec::fromRawArray (row) * pass + last[v] * keep);
            (undenormalised (in + last[v] * feedbackLevel)).copyToRawArray (row);
        }
    }

    for (int v = 0; v < numVecs; ++v)
        last[v].copyToRawArray (combLast.data() + (size_t) v * Vec::SIMDNumElements);

    sumChannels (readRows, outLeft, outRight, n);

    writeBack (lanes, writeRows, inPlace, n, padded);
}

// The channels' outputs from the combs' samples, read before the steps' writes go back.
void ReverbTank::sumChannels (const float* const* readRows, float* outLeft, float* outRight, int n) noexcept
{
    static_assert (numCombs == 8);
    sumCombOutputs (readRows, outLeft, n);
    sumCombOutputs (readRows + numCombs, outRight, n);
}

// The rows of the steps back into the lines: in place, or through each lane's linear copy where
// its line wraps.
void ReverbTank::writeBack (float (*lanes)[numLanes], float* const* writeRows, const bool* inPlace, int n,
                            int padded) noexcept
{
    transpose ([&] (int r) { return static_cast<const float*> (lanes[r]); }, [&] (int c) { return writeRows[c]; }, padded,
               numLanes);
    finishWrites (writeRows, inPlace, n);
}

// The lanes whose line wraps copied from their linear rows into the line; every line moved on.
void ReverbTank::finishWrites (float* const* writeRows, const bool* inPlace, int n) noexcept
{
    for (int k = 0; k < numLanes; ++k)
    {
        auto& line = combs[(size_t) k];
        if (! inPlace[k])
            forEachRun (line, n, [&] (float* buffer, int first, int count)
                        { std::copy (writeRows[k] + first, writeRows[k] + first + count, buffer); });
        advance (line, n);
    }
}

// One all-pass over a block: no sample of the block reads what the block wrote.
void ReverbTank::runAllPass (Line& line, float* io, int n) noexcept
{
    forEachRun (line, n, [io] (float* buffer, int first, int count) { allPassStretch (buffer, io + first, count); });
    advance (line, n);
}

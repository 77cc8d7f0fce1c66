// The Formant player: grains a period apart under Hann windows, each reading the sample at its
// own speed, so the pitch moves and the timing stays.

#include "engine/VoicePlayback.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace voiceplay
{
namespace
{
// The grain start at or before `frame` on a grid of whole periods from the region's start. Every
// grain of a periodic sample thus holds the same two periods, and grains placed a shifted period
// apart repeat at the shifted pitch. Taken straight from the moving position instead, each grain
// would read exactly where the others read and the pitch would not move at all.
inline double onPeriodGrid (double frame, double first, double period) noexcept
{
    return first + std::floor ((frame - first) / period) * period;
}

// The first whole age at which age x windowStep reaches 1, where a grain's window ends. A
// product rounds monotonically, so a grain of whole age a has ended exactly when a >= this.
double firstEndedGrainAge (double windowStep) noexcept
{
    double age = std::ceil (1.0 / windowStep);
    while (age > 0.0 && (age - 1.0) * windowStep >= 1.0)
        age -= 1.0;
    while (age * windowStep < 1.0)
        age += 1.0;
    return age;
}

// What a Formant voice's steps need, worked out once per call.
struct FormantSteps
{
    double period = 16.0;        // m, frames
    double grainSpacing = 1.0;   // output samples between grain starts
    double frameStep = 1.0;      // frames per output sample, signed
    double endAge = 1.0;         // whole age at which a grain's window ends
    double stepSine = 0.0, stepCosine = 1.0;
};

// A steady Formant run goes in pieces of at most this many samples, the piece's gains, sums,
// window weights and reads on the stack (under 4 KB in all, the reads' passes included).
constexpr int formantPieceSamples = 32;
constexpr int formantPieceStretches = 2 * SampleVoice::numFormantGrains;

// One grain's part of a piece: it reads samples [first, min (endsAt, played)) and is found ended
// at sample endsAt (which may lie past the piece).
struct FormantStretch
{
    int slot;
    int first, endsAt;
    double start;            // the grain's start frame
    double age;              // at `first`
    double sine, cosine;     // its window at `first`, then past its reads
};

// The samples a grain of this age reads before its window ends: whole ages, so exact.
inline int formantReadsLeft (double endAge, double age) noexcept
{
    return (int) std::clamp (std::ceil (endAge - age), 0.0, (double) (1 << 30));
}

// Window weights of samples [from, to) into `weights`, the window stepped past them: the sine and
// cosine in locals, since the weights' stores could otherwise alias them.
inline void formantWindowWeights (FormantStretch& g, const FormantSteps& s, float* weights, int from, int to) noexcept
{
    WindowPhase w { g.sine, g.cosine };
    for (int r = from; r < to; ++r)
    {
        weights[r] = (float) w.weight();
        w.advance (s.stepSine, s.stepCosine);
    }
    g.sine = w.sine;
    g.cosine = w.cosine;
}

// Two grains' windows over the same samples, side by side so that their rotations overlap.
inline void formantWindowWeights (FormantStretch& ga, FormantStretch& gb, const FormantSteps& s, float* weightsA,
                                  float* weightsB, int from, int to) noexcept
{
    WindowPhase a { ga.sine, ga.cosine }, b { gb.sine, gb.cosine };
    for (int r = from; r < to; ++r)
    {
        weightsA[r] = (float) a.weight();
        weightsB[r] = (float) b.weight();
        a.advance (s.stepSine, s.stepCosine);
        b.advance (s.stepSine, s.stepCosine);
    }
    ga.sine = a.sine;
    ga.cosine = a.cosine;
    gb.sine = b.sine;
    gb.cosine = b.cosine;
}

// Asks for the frames a grain reads in the next call, two cache lines on from frame `last` in its
// direction, so that they arrive while the other stages run. A hint only: no effect on any value.
inline void prefetchNextReads (const VoiceCall& c, int last, double frameStep) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    constexpr int framesPerLine = 16;
    const int toward = frameStep < 0.0 ? -framesPerLine : framesPerLine;
    for (const int lines : { 1, 2 })
    {
        const int frame = std::clamp (last + toward * lines, 0, c.frames - 1);
        __builtin_prefetch (c.channel0 + frame);
        __builtin_prefetch (c.channel1 + frame);
    }
#else
    juce::ignoreUnused (c, last, frameStep);
#endif
}

// One grain's reads, all inside the region, over `count` samples (`fixedCount` when that is not 0,
// so that the common whole piece runs without loop remainders), added at their weights to the
// sums. In passes, so that the frame arithmetic and the sums run several samples to an instruction.
template <int fixedCount>
void formantReadPasses (const VoiceCall& c, const FormantSteps& s, double start, double age, const float* w,
                        int count, float* sl, float* sr) noexcept
{
    const int n = fixedCount > 0 ? fixedCount : count;
    int index[formantPieceSamples];
    float fraction[formantPieceSamples];
    for (int r = 0; r < n; ++r)
    {
        const double x = start + (age + (double) r) * s.frameStep;
        index[r] = (int) x;
        fraction[r] = (float) (x - index[r]);
    }
    prefetchNextReads (c, index[n - 1], s.frameStep);

    // A sample at the engine's rate played forwards reads frame after frame: straight from the
    // sample then, the same values as the reads below.
    int gaps = 0;
    for (int r = 0; r < n; ++r)
        gaps += index[r] - r != index[0] ? 1 : 0;
    if (gaps == 0)
    {
        const float* const left = c.channel0 + index[0];
        const float* const right = c.channel1 + index[0];
        for (int r = 0; r < n; ++r)
        {
            sl[r] += w[r] * (left[r] + fraction[r] * (left[r + 1] - left[r]));
            sr[r] += w[r] * (right[r] + fraction[r] * (right[r + 1] - right[r]));
        }
        return;
    }

    float here[2][formantPieceSamples], next[2][formantPieceSamples];
    for (int r = 0; r < n; ++r)
    {
        const int j = index[r];
        here[0][r] = c.channel0[j];
        next[0][r] = c.channel0[j + 1];
        here[1][r] = c.channel1[j];
        next[1][r] = c.channel1[j + 1];
    }
    for (int r = 0; r < n; ++r)
    {
        sl[r] += w[r] * (here[0][r] + fraction[r] * (next[0][r] - here[0][r]));
        sr[r] += w[r] * (here[1][r] + fraction[r] * (next[1][r] - here[1][r]));
    }
}

// Adds one grain's weighted reads over samples [from, to) to the sums: the grain is at `age` at
// sample `from` and its whole ages step by exactly 1, so each read is the per-sample step's own.
void addFormantReads (const VoiceCall& c, const FormantSteps& s, double start, double age, const float* weights,
                      int from, int to, float* sumLeft, float* sumRight) noexcept
{
    const int n = to - from;
    if (n <= 0)
        return;
    const auto frameAt = [&] (int r) noexcept { return start + (age + (double) r) * s.frameStep; };
    const auto inRegion = [&c] (double x) noexcept { return x >= c.regionFirst && x < c.regionLast; };
    // The frames move one way, so both ends inside the region put every read inside it.
    if (! (inRegion (frameAt (0)) && inRegion (frameAt (n - 1))))
    {
        for (int r = 0; r < n; ++r)
        {
            const Frame grain = regionRead (c, frameAt (r));
            sumLeft[from + r] += weights[from + r] * grain.left;
            sumRight[from + r] += weights[from + r] * grain.right;
        }
        return;
    }

    if (n == formantPieceSamples)
        formantReadPasses<formantPieceSamples> (c, s, start, age, weights + from, n, sumLeft + from, sumRight + from);
    else
        formantReadPasses<0> (c, s, start, age, weights + from, n, sumLeft + from, sumRight + from);
}

// Plays up to formantPieceSamples steady samples of a Formant voice from output sample `from`;
// returns how many it played (fewer when the decay ends the voice, or when the piece has no room
// for another grain). Every value is the per-sample step's to the bit: first the envelope, the
// position and the grain starts and ends sample by sample; then each grain's window weights and
// reads over its whole stretch, grains in slot order, so each sample's sum adds them in the order
// the per-sample step does; last the sums at their gains into the output.
int playFormantPiece (SampleVoice& v, const VoiceCall& c, const FormantSteps& s, float* left, float* right,
                      int from, int count) noexcept
{
    constexpr int grains = SampleVoice::numFormantGrains;
    FormantStretch stretches[formantPieceStretches];  // filled as grains are met
    int numStretches = 0;
    int endsAt[grains] {};
    unsigned inUse = 0;
    for (int k = 0; k < grains; ++k)
        if (v.formantActive[k])
        {
            inUse |= 1u << k;
            endsAt[k] = formantReadsLeft (s.endAge, v.formantAge[k]);
            stretches[numStretches++] = { k, 0, endsAt[k], v.formantStart[k], v.formantAge[k],
                                          v.formantSine[k], v.formantCosine[k] };
        }

    const float level = v.releaseGain * v.gain;
    const bool decays = v.decayCoef < 1.0f;
    const int limit = std::min (count, formantPieceSamples);
    float outs[formantPieceSamples];
    double position = v.position, countdown = v.formantCountdown;
    float decayGain = v.decayGain;
    bool decayed = false;
    int played = 0;
    for (; played < limit; ++played)
    {
        float gainNow = decayGain;
        if (decays)
        {
            gainNow *= v.decayCoef;
            if (gainNow < decayEndGain)
            {
                decayGain = gainNow;
                decayed = true;
                break;
            }
        }
        double countdownNow = countdown - 1.0;
        if (countdownNow <= 0.0)
        {
            countdownNow += s.grainSpacing;
            // A grain found ended at an earlier sample has left its slot.
            for (unsigned bits = inUse; bits != 0; bits &= bits - 1)
                if (const int k = std::countr_zero (bits); endsAt[k] < played)
                    inUse &= ~(1u << k);
            if (const int k = std::countr_one (inUse); k < grains)
            {
                if (numStretches == formantPieceStretches)
                    break;  // the next piece starts this grain
                inUse |= 1u << k;
                endsAt[k] = played + formantReadsLeft (s.endAge, 0.0);
                const double start = onPeriodGrid (position - s.period * v.direction, v.startFrame, s.period);
                const WindowPhase opening;
                stretches[numStretches++] = { k, played, endsAt[k], start, 0.0, opening.sine, opening.cosine };
            }
        }
        decayGain = gainNow;
        countdown = countdownNow;
        outs[played] = (float) ((double) level * decayGain);
        position += c.step;
    }
    v.position = position;
    v.age += (double) played;  // whole ages: the same as adding 1 per sample
    v.decayGain = decayGain;
    v.formantCountdown = countdown;
    if (decayed)
        v.active = false;

    // Window weights, one row per slot (a slot's stretches never overlap); two grains over the same
    // samples step side by side.
    float weights[grains][formantPieceSamples];
    const auto readsEnd = [played] (const FormantStretch& g) noexcept { return std::min (g.endsAt, played); };
    for (int n = 0; n < numStretches; ++n)
    {
        auto& a = stretches[n];
        if (n + 1 < numStretches && stretches[n + 1].first == a.first && readsEnd (stretches[n + 1]) == readsEnd (a))
        {
            auto& b = stretches[n + 1];
            formantWindowWeights (a, b, s, weights[a.slot], weights[b.slot], a.first, readsEnd (a));
            ++n;
        }
        else
        {
            formantWindowWeights (a, s, weights[a.slot], a.first, readsEnd (a));
        }
    }

    float sumLeft[formantPieceSamples], sumRight[formantPieceSamples];
    std::fill_n (sumLeft, formantPieceSamples, 0.0f);
    std::fill_n (sumRight, formantPieceSamples, 0.0f);
    for (int k = 0; k < grains; ++k)
        for (int n = 0; n < numStretches; ++n)
            if (const auto& g = stretches[n]; g.slot == k)
                addFormantReads (c, s, g.start, g.age, weights[k], g.first, readsEnd (g), sumLeft, sumRight);

    // The voice's grain slots as the per-sample step leaves them: a grain found ended keeps its
    // last age and window; one still playing takes its stepped window.
    for (int n = 0; n < numStretches; ++n)
    {
        const auto& g = stretches[n];
        const bool playing = g.endsAt >= played;
        v.formantActive[g.slot] = playing;
        v.formantStart[g.slot] = g.start;
        v.formantAge[g.slot] = g.age + (double) (readsEnd (g) - g.first);
        if (playing)
        {
            v.formantSine[g.slot] = g.sine;
            v.formantCosine[g.slot] = g.cosine;
        }
    }

    const auto gain = (float) c.formantGain;
    if (right != nullptr)
    {
        for (int r = 0; r < played; ++r)
        {
            left[from + r] += outs[r] * (sumLeft[r] * gain);
            right[from + r] += outs[r] * (sumRight[r] * gain);
        }
    }
    else
    {
        for (int r = 0; r < played; ++r)
            left[from + r] += (sumLeft[r] * gain + sumRight[r] * gain) * 0.5f * outs[r];
    }
    return played;
}

} // namespace

void playFormant (SampleVoice& v, const VoiceCall& c, float* left, float* right, int count) noexcept
{
    constexpr int grains = SampleVoice::numFormantGrains;
    FormantSteps s;
    s.period = c.grainFrames;
    s.grainSpacing = s.period / v.baseRate / std::max (c.ratio, slowestFormantRatio);  // output samples
    s.frameStep = v.direction * v.baseRate;
    const double windowStep = v.baseRate / (2.0 * s.period);  // w per output sample
    if (windowStep != v.formantWindowStep)
    {
        const Rotation rotation (pi * windowStep);
        v.formantWindowStep = windowStep;
        v.formantStepSine = rotation.sine;
        v.formantStepCosine = rotation.cosine;
        v.formantEndAge = firstEndedGrainAge (windowStep);
    }
    s.endAge = v.formantEndAge;
    s.stepSine = v.formantStepSine;
    s.stepCosine = v.formantStepCosine;

    // Grains in use as bits, so that each sample visits only those, in slot order.
    unsigned inUse = 0;
    WindowPhase window[grains];
    for (int k = 0; k < grains; ++k)
        if (v.formantActive[k])
        {
            inUse |= 1u << k;
            window[k] = WindowPhase { v.formantSine[k], v.formantCosine[k] };
        }

    bool steady = false;
    const auto playPieces = [&] (int from, int to) noexcept {
        steady = true;
        while (from < to && v.active)
            from += playFormantPiece (v, c, s, left, right, from, to - from);
    };

    playVoice (v, c, left, right, count, [&] (double) noexcept {
        v.formantCountdown -= 1.0;
        if (v.formantCountdown <= 0.0)
        {
            v.formantCountdown += s.grainSpacing;
            const int k = std::countr_one (inUse);
            if (k < grains)
            {
                inUse |= 1u << k;
                v.formantActive[k] = true;
                v.formantAge[k] = 0.0;
                v.formantStart[k] = onPeriodGrid (v.position - s.period * v.direction, v.startFrame, s.period);
                window[k] = WindowPhase {};
            }
        }

        Frame sum;
        for (unsigned bits = inUse; bits != 0; bits &= bits - 1)
        {
            const int k = std::countr_zero (bits);
            if (v.formantAge[k] >= s.endAge)
            {
                v.formantActive[k] = false;
                inUse &= ~(1u << k);
                continue;
            }

            const Frame grain = regionRead (c, v.formantStart[k] + v.formantAge[k] * s.frameStep);
            const auto weight = (float) window[k].weight();
            sum.left += weight * grain.left;
            sum.right += weight * grain.right;
            window[k].advance (s.stepSine, s.stepCosine);
            v.formantAge[k] += 1.0;
        }

        const auto gain = (float) c.formantGain;
        return Frame { sum.left * gain, sum.right * gain };
    }, playPieces);

    // The steady pieces keep the voice's windows themselves.
    if (! steady)
        for (unsigned bits = inUse; bits != 0; bits &= bits - 1)
        {
            const int k = std::countr_zero (bits);
            v.formantSine[k] = window[k].sine;
            v.formantCosine[k] = window[k].cosine;
        }
}
} // namespace voiceplay

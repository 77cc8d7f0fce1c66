// The table-driven subtractive synth: one row per sound, saws or squares through a swept low-pass.

#include "content/SynthKit.h"
#include "content/recipes/ToneRecipes.h"

#include <array>

namespace recipes
{
namespace
{
using namespace synth;

// A note `semitones` away from A4.
double fromA4 (double semitones)
{
    // For example, -12 gives 220 Hz and -33 gives about 65.4 Hz.
    return 440.0 * std::pow (2.0, semitones / 12.0);
}

std::array<SynthRecipe, numTableSynths> makeSynthTable()
{
    const double a2 = fromA4 (-24), a3 = fromA4 (-12), a4 = fromA4 (0);
    const double c2 = fromA4 (-33), c3 = fromA4 (-21), c4 = fromA4 (-9), c5 = fromA4 (3);
    const double d2 = fromA4 (-31), e4 = fromA4 (-5), g4 = fromA4 (-2);

    // Designated initialisers must follow the member order of SynthRecipe. Omitted members keep
    // their defaults, so Square Arp, for instance, starts its sweep at 6000 Hz.
    return { {
        { .frequencies = { a4 }, .detune = 0.08, .cutoffStart = 9000, .cutoffEnd = 700, .cutoffDecay = 0.05,
          .resonance = 1.1, .decay = 0.12, .duration = 0.35 },                                               // Pluck Thin
        { .frequencies = { e4, e4 * 1.003 }, .detune = 0.15, .cutoffStart = 3500, .cutoffEnd = 500,
          .cutoffDecay = 0.12, .decay = 0.3, .duration = 0.7 },                                              // Pluck Soft
        { .frequencies = { a2 }, .cutoffStart = 4000, .cutoffEnd = 300, .cutoffDecay = 0.08, .resonance = 6,
          .decay = 0.18, .duration = 0.35, .drive = 2 },                                                     // Acid Blip
        { .frequencies = { c2, c3 }, .cutoffStart = 2500, .cutoffEnd = 200, .cutoffDecay = 0.07, .resonance = 1.4,
          .decay = 0.25, .duration = 0.5, .drive = 1 },                                                      // Bass Stab
        { .frequencies = { d2 * 0.992, d2 * 1.008 }, .detune = 0.2, .cutoffStart = 1800, .cutoffEnd = 600,
          .cutoffDecay = 0.3, .decay = 0.6, .sustain = 0.3, .duration = 0.9, .drive = 1.5 },                 // Reese Hit
        { .frequencies = { a3, c4, e4, g4 }, .detune = 0.1, .cutoffStart = 2400, .cutoffEnd = 350,
          .cutoffDecay = 0.06, .resonance = 1.2, .decay = 0.35, .duration = 0.8 },                           // Dub Chord
        { .frequencies = { c4, e4, g4 }, .detune = 0.1, .cutoffStart = 1200, .cutoffEnd = 3800, .cutoffDecay = 0.08,
          .attack = 0.02, .decay = 0.4, .sustain = 0.4, .duration = 0.6 },                                   // Brass Stab
        { .frequencies = { a3, e4, a4, c5 }, .detune = 0.25, .cutoffStart = 5000, .cutoffEnd = 2500,
          .cutoffDecay = 0.4, .attack = 0.04, .decay = 0.7, .sustain = 0.3, .duration = 1.2 },               // String Hit
        { .frequencies = { c5 }, .square = true, .cutoffEnd = 1200, .cutoffDecay = 0.04, .decay = 0.09,
          .duration = 0.25 },                                                                                // Square Arp
        { .frequencies = { a2, a3 * 1.01, a3 * 0.99 }, .detune = 0.3, .cutoffStart = 3000, .cutoffEnd = 900,
          .cutoffDecay = 0.2, .decay = 0.5, .sustain = 0.4, .duration = 0.9, .drive = 1, .pitchEnv = -0.5,
          .pitchDecay = 0.06 },                                                                              // Hoover Hit
    } };
}

constexpr double outputLevel = 0.4;
constexpr double synthEndReleaseSeconds = 0.05;

// The phases arrive by value and are advanced locally, so the caller's vector is left untouched.
void renderSubtractiveChannel (double* out, int length, double sampleRate, const SynthRecipe& r,
                               double pitchFactor, std::vector<double> phases)
{
    // Summed oscillators are scaled by 1 / √N, so four oscillators get 0.5. The max with 1 avoids
    // a division by zero if a row has no frequencies.
    const double oscillatorGain = 1.0 / std::sqrt ((double) std::max<size_t> (r.frequencies.size(), 1));
    // The default resonance of 0.9 gives a damping of about 1.11, while Acid Blip's 6 gives about
    // 0.167, which is far more resonant.
    const double damping = 1.0 / r.resonance;
    SvfState filter;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // The factor is 1 whenever pitchEnv is 0. Hoover Hit's -0.5 gives 2^(-0.5 × decay), so the
        // pitch starts below the note wherever decay is near 1.
        const double pitch = std::pow (2.0, r.pitchEnv * decay (t, r.pitchDecay));

        double x = 0.0;
        for (size_t n = 0; n < r.frequencies.size(); ++n)
        {
            const double dt = pitchFactor * r.frequencies[n] * pitch / sampleRate;
            phases[n] += dt;
            // A single subtraction wraps the phase correctly only while dt stays below 1, that is,
            // while the bent frequency stays under the sample rate.
            if (phases[n] >= 1.0)
                phases[n] -= 1.0;
            // The oscillators get dt so they can smooth the step around the wrap.
            x += r.square ? polyBlepSquare (phases[n], dt) : polyBlepSaw (phases[n], dt);
        }
        x *= oscillatorGain;

        // Cutoff moves from cutoffStart towards cutoffEnd. In Brass Stab the end lies above the
        // start, so that sweep rises.
        const double cutoff = (r.cutoffStart - r.cutoffEnd) * decay (t, r.cutoffDecay) + r.cutoffEnd;
        // The filter state persists across samples, and only the low-pass output is used.
        svfStep (filter, x, svfCoefficients (cutoff, damping, sampleRate));
        double v = filter.low;
        if (r.drive > 0.0)
            v = std::tanh ((r.drive + 1.0) * v) / (0.5 * r.drive + 1.0);

        // The decay part falls from 1 towards sustain, so Reese Hit settles near 0.3 until the
        // release near the end.
        const double envelope = (decay (t, r.decay) * (1.0 - r.sustain) + r.sustain) * attack (t, r.attack)
                                * release (t, r.duration, synthEndReleaseSeconds);
        out[i] = outputLevel * v * envelope;
    }
}
} // namespace

const SynthRecipe& synthRecipe (int index)
{
    static const auto table = makeSynthTable();
    // The table is built on the first call only. A negative index or one of 10 or more yields row
    // 9.
    return table[(size_t) (juce::isPositiveAndBelow (index, numTableSynths) ? index : numTableSynths - 1)];
}

void renderSubtractive (lft::SampleData& sample, const SynthRecipe& r, juce::Random& noise)
{
    const int length = sizeAudio (sample, 2, r.duration);
    // One buffer serves both channels because every element is overwritten on each pass.
    std::vector<double> channel ((size_t) length);

    for (int c = 0; c < 2; ++c)
    {
        // Fresh random phases are drawn per channel, so the channels differ beyond their detune.
        std::vector<double> phases;
        for (size_t n = 0; n < r.frequencies.size(); ++n)
            phases.push_back (rawDraw (noise));

        // A detune of 0.2 moves channel 0 down and channel 1 up by 0.1 semitone, giving factors of
        // about 0.99424 and 1.00579.
        const double pitchFactor = std::pow (2.0, (c == 0 ? -0.5 : 0.5) * r.detune / 12.0);
        renderSubtractiveChannel (channel.data(), length, sample.sampleRate, r, pitchFactor, std::move (phases));
        storeChannel (sample, c, channel);
    }
}

void renderSynthTable (lft::SampleData& sample, int sound, juce::Random& noise)
{
    // Sounds 30 to 39 map to rows 0 to 9.
    renderSubtractive (sample, synthRecipe (sound - firstTableSynth), noise);
}
} // namespace recipes

// The inline vowels: three formants on a pulse train, fixed or morphing from one vowel to another.

#include "content/SynthKit.h"
#include "content/recipes/VoxRecipes.h"

namespace recipes
{
namespace
{
using namespace synth;

constexpr double vowelAttack = 0.03, vowelRelease = 0.12, vowelGain = 4.0;

// Three formant resonators (bandwidths 90, 110 and 160 Hz) mixed with falling weights.
struct ThreeFormants
{
    std::array<ResonatorCoefficients, 3> coefficients;
    std::array<ResonatorState, 3> states;

    void tune (const Formants& f, double sampleRate) noexcept
    {
        static constexpr double bandwidths[] = { 90.0, 110.0, 160.0 };
        for (size_t k = 0; k < 3; ++k)
            coefficients[k] = resonatorCoefficients (f[k], bandwidths[k], sampleRate);
    }

    double step (double x) noexcept
    {
        // The three resonators are summed with weights 1, 0.6 and 0.25.
        return resonatorStep (states[0], coefficients[0], x) + 0.6 * resonatorStep (states[1], coefficients[1], x)
               + 0.25 * resonatorStep (states[2], coefficients[2], x);
    }
};

Formants mix (const Formants& from, const Formants& to, double amount) noexcept
{
    // Each formant interpolates linearly, so halfway from oh to ah puts F1 at 450 + 350 × 0.5 =
    // 625 Hz.
    return { from[0] + (to[0] - from[0]) * amount, from[1] + (to[1] - from[1]) * amount,
             from[2] + (to[2] - from[2]) * amount };
}

// A glottal-like pulse: a sharp rise each period, decaying within it.
double pulse (double phase) noexcept
{
    // exp(-12p) averages about 0.0833 over a period, so subtracting 0.08 leaves a mean near 0.003.
    return std::exp (-12.0 * phase) - 0.08;
}

struct GlidingVowel
{
    Formants start, end;
    double morphStart, morphTime, pitch, duration, breath;
};

// The rows cover sounds 40 to 44 in order, with fields matching GlidingVowel's declaration order.
constexpr GlidingVowel glidingVowels[] = {
    { vowels::ee, vowels::ee, 0.0, 0.0, 230.0, 0.7, 0.03 },                          // Vox Ee
    { vowels::uh, vowels::uh, 0.0, 0.0, 196.0, 0.7, 0.03 },                          // Vox Uh
    { { 280, 2250, 2950 }, { 760, 1300, 2600 }, 0.05, 0.18, 220.0, 0.55, 0.04 },     // Vox Yeah
    { vowels::oh, vowels::ah, 0.2, 0.25, 207.0, 0.9, 0.03 },                         // Vox Oh-Ah
    { { 250, 1100, 2300 }, { 250, 1100, 2300 }, 0.0, 0.0, 175.0, 0.8, 0.0 },         // Vox Hum
};

constexpr Formants heyFormants { 530, 1840, 2480 }, heyTarget { 300, 2250, 3000 };
} // namespace

void renderVowel (lft::SampleData& sample, const Formants& start, const Formants& end, double morphStart,
                  double morphTime, double pitch, double duration, double breath, juce::Random& noise)
{
    const double sr = sample.sampleRate;
    ThreeFormants formants;
    NoiseTrail w { noise };
    double phase = 0.0;
    int index = 0;

    renderMono (sample, duration, [&] (double t) {
        // Because index starts at 0, the first sample tunes the filters before any step. After
        // that they are retuned every retuneSamples samples.
        if (index++ % retuneSamples == 0)
            formants.tune (mix (start, end, std::clamp ((t - morphStart) / std::max (morphTime, 0.001), 0.0, 1.0)), sr);

        // Vibrato of ±1.2% at 5.3 Hz fades in over the first 0.25 s.
        phase = advanceCycles (phase, (1.0 + 0.012 * std::sin (twoPi * 5.3 * t) * std::min (4.0 * t, 1.0)) * pitch / sr);
        w.next();
        const double x = pulse (phase) + w.difference() * breath;
        return vowelGain * formants.step (x) * attack (t, vowelAttack) * release (t, duration, vowelRelease);
    });
}

void renderGlidingVowel (lft::SampleData& sample, int sound, juce::Random& noise)
{
    // Sounds outside 40 to 44 fall to the nearest end row.
    const auto& v = glidingVowels[(size_t) juce::jlimit (0, 4, sound - 40)];
    renderVowel (sample, v.start, v.end, v.morphStart, v.morphTime, v.pitch, v.duration, v.breath, noise);
}

// "Vox Ah" and "Vox Oh" hold their vowel at 220 Hz; "Vox Hey" starts on a breath, falls in pitch
// and closes towards "ee".
void renderFixedVowel (lft::SampleData& sample, int sound, juce::Random& noise)
{
    const bool hey = sound == 17;
    // Sound 15 gets ah and 16 gets oh. Any other sound gets the hey formants but keeps the fixed
    // 220 Hz pitch unless it is 17.
    const Formants& base = sound == 15 ? vowels::ah : (sound == 16 ? vowels::oh : heyFormants);
    const double duration = hey ? 0.5 : 0.75;
    const double sr = sample.sampleRate;

    ThreeFormants formants;
    NoiseTrail w { noise };
    double phase = 0.0;
    int index = 0;

    renderMono (sample, duration, [&] (double t) {
        if (index++ % retuneSamples == 0)
            formants.tune (hey && t >= 0.12 ? mix (base, heyTarget, std::min (4.0 * (t - 0.12), 1.0)) : base, sr);

        // The pitch falls from 240 Hz to 225 Hz by the end at 0.5 s.
        const double pitch = hey ? 240.0 - 30.0 * t : 220.0;
        phase = advanceCycles (phase, pitch * (1.0 + 0.012 * std::sin (twoPi * 5.5 * t) * std::min (t / 0.2, 1.0)) / sr);
        double x = pulse (phase);
        if (hey && t < 0.07)
        {
            w.next();
            // Over the first 0.07 s the noise crossfades into the pulse. At t = 0.035 the noise
            // weight is 0.3 and the pulse weight is 0.5.
            x = (1.0 - t / 0.07) * 0.6 * w.difference() + x * t / 0.07;
        }
        return vowelGain * formants.step (x) * attack (t, vowelAttack) * release (t, duration, vowelRelease);
    });
}
} // namespace recipes

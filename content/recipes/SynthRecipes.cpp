// The inline synths: an additive minor-chord stab, an additive pluck and a seven-saw supersaw.

#include "content/SynthKit.h"
#include "content/recipes/ToneRecipes.h"

namespace recipes
{
namespace
{
using namespace synth;

// MIDI note numbers, each turned into its own voice of harmonics through midiToHz.
constexpr int stabNotes[] = { 57, 60, 64, 69 };
constexpr int stabMostHarmonics = 48;
// Channel 0 uses u = -0.002, so even-indexed voices are scaled by 1.002 and odd ones by 0.998.
// Channel 1 swaps them, so each voice is pitched apart between the channels.
constexpr double stabDetune = 0.002;     // fraction, alternating between voices and channels
constexpr double stabVoiceLevel = 0.55;
// Harmonic m gets level 0.55 / m × m^-0.075. For example, m = 2 gives 0.275 × 0.949 ≈ 0.261.
constexpr double stabTilt = 0.075;       // extra roll-off beyond 1/m

constexpr double supersawSpread[] = { -0.11, -0.07, -0.03, 0.0, 0.03, 0.07, 0.11 }; // semitones
constexpr double supersawSmoothing = 0.35;

// Harmonics of a band-limited saw-like voice below 0.45 x rate.
int stabHarmonics (double f, double sampleRate)
{
    // At 48 kHz and 440 Hz this is 0.45 × 48000 / 440 ≈ 49, clamped to 48. The 20 Hz floor keeps
    // the divisor away from zero, and the lower clamp keeps at least the fundamental.
    return juce::jlimit (1, stabMostHarmonics, (int) (0.45 * sampleRate / std::max (f, 20.0)));
}
} // namespace

void renderChordStab (lft::SampleData& sample, int, juce::Random&)
{
    const double sr = sample.sampleRate;
    const int length = sizeAudio (sample, 2, 0.45);
    std::vector<double> x ((size_t) length);

    for (int c = 0; c < 2; ++c)
    {
        const double u = c == 0 ? -stabDetune : stabDetune;
        PartialBank harmonics;
        for (size_t k = 0; k < std::size (stabNotes); ++k)
        {
            const double f = midiToHz (stabNotes[k]) * (k % 2 == 0 ? 1.0 - u : 1.0 + u);
            // The voice's phase is advanced before it sounds: sample i plays sin (m (i + 1) 2 pi f / sr).
            const double step = twoPi * f / sr;
            for (int m = 1; m <= stabHarmonics (f, sr); ++m)
                harmonics.add (m * f, stabVoiceLevel / m * std::pow ((double) m, -stabTilt), m * step, 0.0, 1.0);
        }

        // The buffer still holds the previous channel's filtered output, so it must be cleared
        // before the partials are summed into it.
        std::fill (x.begin(), x.end(), 0.0);
        harmonics.addTo (x.data(), nullptr, length, sr);

        double y = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sr;
            const double cutoff = 6000.0 * decay (t, 0.08) + 300.0;
            // This is a one-pole low-pass coefficient. At a 6300 Hz cutoff and 48 kHz, g =
            // exp(-0.825) ≈ 0.438, so y closes about 56% of the gap to the input each sample.
            const double g = std::exp (-twoPi * cutoff / sr);
            y += (1.0 - g) * (x[(size_t) i] - y);
            // The filtered value overwrites x in place. exp(-4t) fades it to about 0.135 by t =
            // 0.5 s.
            x[(size_t) i] = attack (t, 0.002) * 0.25 * y * std::exp (-4.0 * t);
        }
        storeChannel (sample, c, x);
    }
}

void renderAdditivePluck (lft::SampleData& sample, int, juce::Random&)
{
    constexpr double f0 = 523.25;
    constexpr int harmonicCount = 24;
    const int length = sizeAudio (sample, 1, 0.6);

    PartialBank harmonics;
    for (int m = 1; m <= harmonicCount; ++m)
        harmonics.add (f0 * m, 1.0 / m, 0.0, 1.0 / (4.0 + 2.2 * m), 1.0); // higher harmonics die faster

    std::vector<double> sum ((size_t) length, 0.0);
    harmonics.addTo (sum.data(), nullptr, length, sample.sampleRate);
    for (int i = 0; i < length; ++i)
        sum[(size_t) i] *= attack (i / sample.sampleRate, 0.001) * 0.6;
    storeChannel (sample, 0, sum);
}

// Naive saws fanned across the stereo field from left to right, smoothed by a gentle one-pole.
void renderSupersaw (lft::SampleData& sample, int, juce::Random& noise)
{
    constexpr size_t saws = std::size (supersawSpread);
    const double sr = sample.sampleRate;
    const int length = sizeAudio (sample, 2, 0.7);

    std::array<double, saws> phases {}, steps {};
    for (size_t k = 0; k < saws; ++k)
    {
        // Starting phases come from the render's generator, so each saw starts at a different
        // point while the sound number still repeats the same result.
        phases[k] = twoPi * rawDraw (noise);
        // The outer saws at ±0.11 semitones sit near 437.2 and 442.8 Hz.
        steps[k] = twoPi * 440.0 * std::pow (2.0, supersawSpread[k] / 12.0) / sr;
    }

    std::vector<double> left ((size_t) length), right ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sr;
        double l = 0.0, r = 0.0;
        for (size_t k = 0; k < saws; ++k)
        {
            phases[k] += steps[k];
            // The phase is never wrapped. fmod takes the fractional cycle, so each saw falls from
            // 1 to -1 once per cycle.
            const double saw = 1.0 - 2.0 * std::fmod (phases[k] / twoPi, 1.0);
            // Saw 0 goes wholly left, saw 6 wholly right, and saw 3 half to each side.
            const double toRight = (double) k / (double) (saws - 1);
            r += saw * toRight;
            l += saw * (1.0 - toRight);
        }
        const double envelope = decay (t, 0.3) * attack (t, 0.004) * 0.12;
        left[(size_t) i] = envelope * l;
        right[(size_t) i] = envelope * r;
    }

    // The smoothing runs after the envelope, separately per channel, with the state reset to zero
    // for each channel.
    for (auto* channel : { &left, &right })
    {
        double y = 0.0;
        for (auto& v : *channel)
            v = (y += supersawSmoothing * (v - y));
    }
    storeChannel (sample, 0, left);
    storeChannel (sample, 1, right);
}
} // namespace recipes

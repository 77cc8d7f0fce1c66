// The inline drum and percussion recipes: small snares, claps, hats, metals, membranes and kicks.

#include "content/recipes/DrumRecipes.h"
#include "content/SynthKit.h"

namespace recipes
{
namespace
{
using namespace synth;

// Returns 0 for an input of exactly 0, so a square built from the sign of a sine is 0 at its zero
// crossings.
double sign (double x) noexcept
{
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

// Index of `sound` in a recipe's list of sounds; the dispatch only passes listed sounds.
template <size_t N>
size_t variantOf (int sound, const int (&sounds)[N]) noexcept
{
    // Linear search: for the sounds {45, 46, 47}, sound 46 gives 1; a sound that is not listed
    // gives 0, the first variant.
    for (size_t i = 0; i < N; ++i)
        if (sounds[i] == sound)
            return i;
    return 0;
}

// Ratios of the metallic square banks.
constexpr double metalRatios[] = { 1.0, 1.342, 1.733, 2.0, 2.402, 2.917 };
// One square oscillator per entry; std::size of this table sizes each channel's phase array.
constexpr double hatBankHz[] = { 410.0, 550.22, 710.53, 820.0, 984.82, 1195.97 };
} // namespace

//==============================================================================
// Noise-and-tone drums

void renderToneNoiseSnare (lft::SampleData& sample, int sound, juce::Random& noise)
{
    // One row per listed sound, in the same order as sounds.
    struct Variant
    {
        double duration, toneHz, toneLevel, noiseDecay, noiseSmoothing, overtoneLevel;
    };
    static constexpr int sounds[] = { 0, 1, 2 };
    static constexpr Variant variants[] = {
        { 0.25, 190.0, 0.6, 0.06, 0.6, 0.0 },    // Snare Tight
        { 0.4, 150.0, 0.8, 0.13, 0.35, 0.35 },   // Snare Fat: darker noise, a partial at 1.6 x
        { 0.32, 210.0, 0.25, 0.11, 0.6, 0.0 },   // Snare Noise
    };
    // Sound 1 picks the second row, Snare Fat.
    const auto& v = variants[variantOf (sound, sounds)];
    const double sr = sample.sampleRate;

    NoiseTrail w { noise };
    double phase = 0.0, h = 0.0;
    renderMono (sample, v.duration, [&] (double t) {
        // Radians per sample are 2π·Hz/sr: at 48 kHz a 190 Hz tone adds about 0.0249, and the
        // pitch is scaled by 1 + 0.25·decay (t, 0.015).
        phase += twoPi * v.toneHz * (1.0 + 0.25 * decay (t, 0.015)) / sr;
        w.next();
        // One-pole smoothing of the noise differences: h moves by noiseSmoothing of the gap each
        // sample, so 0.35 gives a darker noise than 0.6.
        h += v.noiseSmoothing * (w.difference() - h);
        const double tone = std::sin (phase) + v.overtoneLevel * std::sin (1.6 * phase);
        return v.toneLevel * tone * decay (t, 0.04) + 0.7 * h * decay (t, v.noiseDecay);
    });
}

void renderRimClick (lft::SampleData& sample, int, juce::Random& noise)
{
    const double sr = sample.sampleRate;
    NoiseTrail w { noise };
    double phase = 0.0;
    renderMono (sample, 0.09, [&] (double t) {
        phase += twoPi * 1700.0 / sr;
        w.next();
        // The second partial runs at 0.29 of the phase, 0.29 × 1700 = 493 Hz.
        return 0.3 * w.difference() * decay (t, 0.002)
               + decay (t, 0.009) * (0.5 * std::sin (phase) + 0.3 * std::sin (0.29 * phase));
    });
}

// Draws two noise values per sample: a click and a high-passed snare body.
void renderRimshot (lft::SampleData& sample, int, juce::Random& noise)
{
    const double sr = sample.sampleRate;
    const auto highPass = svfCoefficients (3000.0, 1.0 / 0.7, sr);
    SvfState filter;
    double phase = 0.0;
    renderMono (sample, 0.22, [&] (double t) {
        // Both values are drawn every sample in this order, w1 for the filtered body and w2 for
        // the click; reordering them changes the sound for the same noise seed.
        const double w1 = nextNoise (noise);
        const double w2 = nextNoise (noise);
        phase += twoPi * 330.0 * (1.0 + 0.3 * decay (t, 0.008)) / sr;
        svfStep (filter, w1, highPass);
        return 0.4 * w2 * decay (t, 0.0015) + 0.5 * filter.high * decay (t, 0.05)
               + 0.6 * std::sin (phase) * decay (t, 0.03);
    });
}

//==============================================================================
// Claps

void renderClapBursts (lft::SampleData& sample, int sound, juce::Random&)
{
    // Sound 4 is the wide stereo clap with four bursts; any other sound gives the mono clap with
    // three.
    const bool wide = sound == 4;
    const double duration = wide ? 0.45 : 0.3;
    const int channels = wide ? 2 : 1;
    const double tailStart = wide ? 0.031 : 0.021;
    const double tailDecay = wide ? 0.11 : 0.07;
    const double sr = sample.sampleRate;
    const int length = sizeAudio (sample, channels, duration);

    for (int c = 0; c < channels; ++c)
    {
        // Each channel seeds its own Random from the sound and the channel, ignoring the passed
        // noise, so a clap renders the same every time; sound 4, channel 1 gives seed 94.
        juce::Random channelNoise (sound + 77 + 13 * c);
        NoiseTrail w { channelNoise };
        // The second burst moves 2 ms later per channel; the mono clap uses only the first three
        // bursts.
        const double bursts[] = { 0.0, 0.01 + 0.002 * c, 0.021, 0.031 };
        const int numBursts = wide ? 4 : 3;
        double r = 0.0, q = 0.0;

        auto* out = sample.audio.getWritePointer (c);
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sr;
            w.next();
            // Two cascaded one-pole smoothers darken the noise differences before the envelope is
            // applied.
            r += 0.45 * (w.difference() - r);
            q += 0.5 * (r - q);

            double e = 0.0;
            // The envelope is the largest of the overlapping burst decays, not their sum, so close
            // bursts do not pile up.
            for (int k = 0; k < numBursts; ++k)
                if (t >= bursts[k])
                    e = std::max (e, decay (t - bursts[k], 0.0055));
            // The tail starts at the last burst that is used: 31 ms for the wide clap and 21 ms
            // for the mono one.
            if (t >= tailStart)
                e = std::max (e, 0.6 * decay (t - tailStart, tailDecay));

            out[i] = (float) (1.4 * q * e);
        }
    }
}

void renderSnapAndTightClap (lft::SampleData& sample, int sound, juce::Random& noise)
{
    // Sound 50 is the snap, a single band-passed decay; the other sound is the tight clap with
    // bursts at 0, 7 and 14 ms and a tail from 14 ms.
    const bool snap = sound == 50;
    const double sr = sample.sampleRate;
    const auto bandPass = snap ? svfCoefficients (2100.0, 1.0 / 3.0, sr) : svfCoefficients (1300.0, 1.0 / 1.4, sr);
    SvfState filter;

    auto envelope = [snap] (double t) {
        if (snap)
            return decay (t, 0.018);
        double e = 0.0;
        for (const double start : { 0.0, 0.007, 0.014 })
            if (t >= start)
                e = std::max (e, decay (t - start, 0.004));
        if (t >= 0.014)
            e = std::max (e, 0.55 * decay (t - 0.014, 0.045));
        return e;
    };

    renderMono (sample, snap ? 0.12 : 0.2, [&] (double t) {
        const double b = svfStep (filter, nextNoise (noise), bandPass);
        return 1.6 * b * envelope (t);
    });
}

//==============================================================================
// Banks of square waves

void renderSquareBankHats (lft::SampleData& sample, int sound, juce::Random&)
{
    static constexpr int sounds[] = { 6, 7, 8 };
    static constexpr double durations[] = { 0.08, 0.5, 0.16 };
    // The third entry is never read: the shaker takes its own envelope branch.
    static constexpr double decays[] = { 0.022, 0.16, 0.0 };
    const auto v = variantOf (sound, sounds);
    const bool shaker = sound == 8;
    const double sr = sample.sampleRate;
    const int length = sizeAudio (sample, 2, durations[v]);

    for (int c = 0; c < 2; ++c)
    {
        // Seeded per sound and channel: sound 7 on channel 1 uses seed 350.
        juce::Random channelNoise (7 * sound + 300 + c);
        NoiseTrail w { channelNoise };
        double phases[std::size (hatBankHz)] {};

        auto* out = sample.audio.getWritePointer (c);
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sr;
            double q = 0.0;
            for (size_t k = 0; k < std::size (hatBankHz); ++k)
            {
                // Channel 1 runs 0.3% sharp, so 410 Hz becomes 411.23 Hz, which widens the stereo
                // image.
                phases[k] += twoPi * (1.0 + 0.003 * c) * hatBankHz[k] / sr;
                // The sign of each sine gives a ±1 square, so q spans -6 to 6 over the six
                // oscillators.
                q += sign (std::sin (phases[k]));
            }
            w.next();
            // The second difference of three successive noise values, brighter than a first
            // difference.
            const double d2 = w.current - 2.0 * w.previous + w.beforePrevious;

            // The shaker uses only noise, with a 12 ms attack followed by a decay that starts at
            // 12 ms.
            const double s = shaker ? attack (t, 0.012) * decay (std::max (t - 0.012, 0.0), 0.045) * 0.35 * d2
                                    : decay (t, decays[v]) * (0.05 * q + 0.35 * d2);
            out[i] = (float) s;
        }
    }
}

void renderSquareBankMetals (lft::SampleData& sample, int sound, juce::Random&)
{
    // The enum order matches the order of sounds, durations and baseHz, so one index serves all
    // three tables.
    enum Metal { tambourine, hatCrisp, ride, crashShort };
    static constexpr int sounds[] = { 49, 53, 54, 57 };
    static constexpr double durations[] = { 0.3, 0.07, 1.4, 1.1 };
    static constexpr double baseHz[] = { 820.0, 820.0, 480.0, 380.0 };
    const auto metal = (Metal) variantOf (sound, sounds);
    const double duration = durations[metal];
    const double sr = sample.sampleRate;
    const int length = sizeAudio (sample, 2, duration);
    // The crisp hat is high-passed at 9000 Hz; the other metals at 6000 Hz.
    const auto highPass = svfCoefficients (metal == hatCrisp ? 9000.0 : 6000.0, 1.25, sr);

    auto envelope = [metal] (double t) {
        switch (metal)
        {
            case tambourine: return decay (t, 0.05) + (t >= 0.04 ? 0.5 * decay (t - 0.04, 0.09) : 0.0);
            case hatCrisp:   return decay (t, 0.015);
            case ride:       return 0.4 * decay (t, 0.05) + 0.6 * std::exp (-2.0 * t);
            case crashShort: return decay (t, 0.35) * attack (t, 0.002);
        }
        return 0.0;
    };

    for (int c = 0; c < 2; ++c)
    {
        juce::Random channelNoise (3 * sound + 500 + c);
        const double detune = 1.0 + 0.004 * c;
        double phases[std::size (metalRatios)] {};
        SvfState filter;

        auto* out = sample.audio.getWritePointer (c);
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sr;
            double bank = 0.0;
            for (size_t k = 0; k < std::size (metalRatios); ++k)
            {
                // Phases are counted in cycles, and the square is +1 for the first half-cycle: the
                // ride's top partial on channel 1 runs at 480 × 1.004 × 2.917 Hz.
                phases[k] = advanceCycles (phases[k], baseHz[metal] * detune * metalRatios[k] / sr);
                bank += phases[k] < 0.5 ? 1.0 : -1.0;
            }
            // Noise carries the sound; the square bank is added at 0.08 and only the filter's
            // high-pass output is used.
            const double x = nextNoise (channelNoise) + 0.08 * bank;
            svfStep (filter, x, highPass);
            out[i] = (float) (release (t, duration, 0.05) * envelope (t) * 0.5 * filter.high);
        }
    }
}

//==============================================================================
// Pitched membranes and kicks

void renderTomAndPunchKick (lft::SampleData& sample, int sound, juce::Random& noise)
{
    // Sound 11 is the punch kick; any other sound gives the tom, which draws no noise.
    const bool kick = sound == 11;
    const double sr = sample.sampleRate;
    NoiseTrail w { noise };
    double phase = 0.0;

    if (! kick)
    {
        renderMono (sample, 0.35, [&] (double t) {
            phase += twoPi * (92.0 + 40.0 * decay (t, 0.05)) / sr;
            // tanh of 1.6 times the sine rounds off the peaks of the tone.
            return std::tanh (1.6 * std::sin (phase)) * decay (t, 0.12);
        });
        return;
    }

    renderMono (sample, 0.5, [&] (double t) {
        // The pitch is 48 Hz plus 110 Hz scaled by decay (t, 0.035).
        phase += twoPi * (48.0 + 110.0 * decay (t, 0.035)) / sr;
        w.next();
        return 0.4 * w.difference() * decay (t, 0.0015) + std::tanh (1.6 * std::sin (phase)) * decay (t, 0.18);
    });
}

void renderKick (lft::SampleData& sample, int sound, juce::Random& noise)
{
    struct Variant
    {
        double duration, endHz, sweepHz, sweepSeconds, saturation, bodyDecay, clickLevel;
    };
    // Sound 55 is Kick Tech and sound 56 is Kick Deep.
    static constexpr int sounds[] = { 55, 56 };
    static constexpr Variant variants[] = {
        { 0.45, 52.0, 160.0, 0.025, 2.2, 0.16, 0.35 },  // Kick Tech
        { 0.8, 44.0, 90.0, 0.05, 1.2, 0.35, 0.15 },     // Kick Deep
    };
    const auto& v = variants[variantOf (sound, sounds)];
    const double sr = sample.sampleRate;
    double phase = 0.0;

    renderMono (sample, v.duration, [&] (double t) {
        // For Kick Tech the frequency is 52 + 160 · decay (t, 0.025) Hz.
        phase += twoPi * (v.endHz + v.sweepHz * decay (t, v.sweepSeconds)) / sr;
        const double body = std::tanh (v.saturation * std::sin (phase)) * decay (t, v.bodyDecay);
        // A noise value is drawn every sample, so the click consumes the shared noise for the
        // kick's whole length.
        return body + v.clickLevel * nextNoise (noise) * decay (t, 0.001);
    });
}

void renderConga (lft::SampleData& sample, int sound, juce::Random& noise)
{
    static constexpr int sounds[] = { 45, 46, 47 };
    // Sounds 45, 46 and 47 tune to 330, 215 and 470 Hz; the highest also decays twice as fast.
    static constexpr double toneHz[] = { 330.0, 215.0, 470.0 };
    static constexpr double toneDecay[] = { 0.16, 0.16, 0.08 };
    const auto v = variantOf (sound, sounds);
    const double sr = sample.sampleRate;
    const auto slap = svfCoefficients (2200.0, 1.0 / 1.2, sr);
    SvfState filter;
    double phase = 0.0;

    renderMono (sample, 0.35, [&] (double t) {
        phase += twoPi * toneHz[v] * (1.0 + 0.12 * decay (t, 0.012)) / sr;
        // Band-passed noise at 2200 Hz forms the slap; svfStep returns that band.
        const double b = svfStep (filter, nextNoise (noise), slap);
        return 0.35 * b * decay (t, 0.006) + std::sin (phase) * decay (t, toneDecay[v]);
    });
}

void renderWoodPerc (lft::SampleData& sample, int, juce::Random&)
{
    const double sr = sample.sampleRate;
    double low = 0.0, high = 0.0;
    renderMono (sample, 0.12, [&] (double t) {
        // The two sines are fixed at 880 and 2310 Hz, and the higher one decays faster.
        low += twoPi * 880.0 / sr;
        high += twoPi * 2310.0 / sr;
        return 0.3 * std::sin (high) * decay (t, 0.012) + 0.7 * std::sin (low) * decay (t, 0.03);
    });
}

//==============================================================================
// Filtered metal

void renderCowbell (lft::SampleData& sample, int, juce::Random&)
{
    const double sr = sample.sampleRate;
    // Steps in cycles per sample: at 48 kHz, 540 Hz advances 0.01125 per sample.
    const double dt1 = 540.0 / sr, dt2 = 800.0 / sr;
    const auto bandPass = svfCoefficients (2640.0, 1.0 / 2.5, sr);
    SvfState filter;
    double p1 = 0.0, p2 = 0.0;

    renderMono (sample, 0.35, [&] (double t) {
        p1 = advanceCycles (p1, dt1);
        p2 = advanceCycles (p2, dt2);
        // Each square is given its step per sample so polyBlepSquare can smooth the jumps.
        const double x = polyBlepSquare (p1, dt1) + polyBlepSquare (p2, dt2);
        const double b = svfStep (filter, x, bandPass);
        // A quick 70% decay followed by a slower 30% one.
        return b * (0.7 * decay (t, 0.03) + 0.3 * decay (t, 0.2));
    });
}
} // namespace recipes

// The effects: noise sweeps, risers and downlifters, zaps and lasers, an impact, a noise hit, a
// stepped glitch and a vinyl tick.

#include "content/SynthKit.h"
#include "content/recipes/ToneRecipes.h"

namespace recipes
{
namespace
{
using namespace synth;

// Resonators of the noise sweep are re-tuned every this many samples.
constexpr int sweepRetuneSamples = 32;

// Writes each channel of a stereo sound from its own generator: `seedOf (c)` seeds channel c and
// `sampleAt (t, generator, state)` is called once per sample in order, `state` fresh per channel.
template <typename State, typename SeedOf, typename SampleAt>
void renderChannelsWithOwnNoise (lft::SampleData& sample, double duration, SeedOf&& seedOf, SampleAt&& sampleAt)
{
    const int length = sizeAudio (sample, 2, duration);
    for (int c = 0; c < 2; ++c)
    {
        juce::Random generator (seedOf (c));
        State state;
        auto* out = sample.audio.getWritePointer (c);
        for (int i = 0; i < length; ++i)
            out[i] = (float) sampleAt (i, generator, state);
    }
}
} // namespace

void renderNoiseSweep (lft::SampleData& sample, int, juce::Random&)
{
    constexpr double duration = 1.2;
    struct Sweep
    {
        ResonatorCoefficients coefficients;
        ResonatorState state;
    };
    const double sr = sample.sampleRate;
    renderChannelsWithOwnNoise<Sweep> (sample, duration, [] (int c) { return (juce::int64) c + 900; },
                                       [sr] (int i, juce::Random& generator, Sweep& sweep) {
        const double t = i / sr;
        if (i % sweepRetuneSamples == 0)
            sweep.coefficients = resonatorCoefficients (300.0 * std::pow (30.0, t / duration), 400.0 + 900.0 * t, sr);
        const double y = resonatorStep (sweep.state, sweep.coefficients, nextNoise (generator));
        return 6.0 * y * attack (t, 0.05) * release (t, duration, 0.1);
    });
}

void renderZap (lft::SampleData& sample, int, juce::Random&)
{
    double phase = 0.0;
    renderMono (sample, 0.2, [&phase, sr = sample.sampleRate] (double t) {
        phase += twoPi * (90.0 + 3200.0 * decay (t, 0.03)) / sr;
        return std::sin (phase) * decay (t, 0.07);
    });
}

void renderLaser (lft::SampleData& sample, int, juce::Random&)
{
    double phase = 0.0;
    renderMono (sample, 0.25, [&phase, sr = sample.sampleRate] (double t) {
        phase += twoPi * (180.0 + 3800.0 * decay (t, 0.035)) / sr;
        return decay (t, 0.08) * std::sin (phase + 1.5 * std::sin (0.5 * phase));
    });
}

// A falling sub sine under a closing burst of low-passed noise; the same in both channels.
void renderImpact (lft::SampleData& sample, int, juce::Random& noise)
{
    const double sr = sample.sampleRate;
    const double damping = 1.0 / 0.7;
    double phase = 0.0;
    SvfState filter;
    renderStereo (sample, 1.8, [&] (double t) {
        phase += twoPi * (38.0 + 60.0 * decay (t, 0.08)) / sr;
        svfStep (filter, nextNoise (noise), svfCoefficients (400.0 + 4000.0 * decay (t, 0.05), damping, sr));
        const double s = 0.5 * filter.low * std::exp (-4.0 * t) + 0.9 * std::sin (phase) * decay (t, 0.6);
        return std::pair { s, s };
    });
}

// Band-passed noise and a saw, both sweeping up (riser) or down (downlifter) over the sound.
void renderRiserAndDownlifter (lft::SampleData& sample, int sound, juce::Random&)
{
    struct Sweep
    {
        SvfState filter;
        double phase = 0.0;
    };
    const bool riser = sound == 60;
    const double sr = sample.sampleRate;
    const double duration = riser ? 1.0 : 1.2;
    const double length = (double) (int) (duration * sr) / sr; // the buffer's length in seconds
    const double damping = 1.0 / 2.0;

    renderChannelsWithOwnNoise<Sweep> (sample, duration, [sound] (int c) { return (juce::int64) sound + 700 + c; },
                                       [&] (int i, juce::Random& generator, Sweep& s) {
        const double t = i / sr;
        const double p = t / length;
        const double bandHz = riser ? 300.0 * std::pow (30.0, p) : 9000.0 * std::pow (1.0 / 30.0, p);
        const double sawHz = riser ? 200.0 * std::pow (8.0, p) : 1600.0 * std::pow (1.0 / 8.0, p);
        const double envelope = riser ? std::min (1.4 * p, 1.0) * (p > 0.95 ? (1.0 - p) / 0.05 : 1.0)
                                      : (1.0 - p) * attack (t, 0.01);

        const double band = svfStep (s.filter, nextNoise (generator), svfCoefficients (bandHz, damping, sr));
        s.phase = advanceCycles (s.phase, sawHz / sr);
        return envelope * (1.2 * band + 0.12 * polyBlepSaw (s.phase, sawHz / sr));
    });
}

void renderNoiseHit (lft::SampleData& sample, int, juce::Random&)
{
    const double sr = sample.sampleRate;
    const auto highPass = svfCoefficients (1500.0, 1.0 / 0.7, sr);
    renderChannelsWithOwnNoise<SvfState> (sample, 0.35, [] (int c) { return (juce::int64) c + 800; },
                                          [&] (int i, juce::Random& generator, SvfState& filter) {
        svfStep (filter, nextNoise (generator), highPass);
        return filter.high * decay (i / sr, 0.09);
    });
}

// A square stepping up by half its base pitch every 20 ms, quantised to a few levels.
void renderGlitchBlip (lft::SampleData& sample, int, juce::Random&)
{
    constexpr double baseHz = 1250.0, stepSeconds = 0.02;
    const double sr = sample.sampleRate;
    double phase = 0.0;
    renderMono (sample, 0.08, [&] (double t) {
        const double step = std::floor (t / stepSeconds);
        phase = advanceCycles (phase, baseHz * (1.0 + 0.5 * step) / sr);
        const double q = polyBlepSquare (phase, baseHz / sr);
        return decay (t, 0.03) * 0.5 * 0.25 * std::round (4.0 * q);
    });
}

// A six-sample pulse rung through a band-pass, with a breath of noise.
void renderVinylTick (lft::SampleData& sample, int, juce::Random& noise)
{
    constexpr int pulseSamples = 6;
    const auto bandPass = svfCoefficients (3200.0, 1.0 / 2.0, sample.sampleRate);
    SvfState filter;
    int index = 0;
    renderMono (sample, 0.05, [&] (double t) {
        const double x = index++ < pulseSamples ? 1.0 : 0.0;
        const double b = svfStep (filter, x, bandPass);
        return 0.8 * b * decay (t, 0.006) + 0.05 * nextNoise (noise) * decay (t, 0.01);
    });
}
} // namespace recipes

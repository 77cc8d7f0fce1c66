// The table-driven snares and claps: one renderer each, one row per sound.

#include "content/SynthKit.h"
#include "content/recipes/DrumRecipes.h"

namespace recipes
{
namespace
{
using namespace synth;

// duration, toneHz, overtone, toneDecay, pitchDrop, toneLevel, noiseHz, noiseQ, noiseDecay,
// noiseLevel, highPassHz, click, reverb, reverbFeedback, drive, crush, gate, stereo
constexpr SnareRecipe snareTable[numTableSnares] = {
    { 0.28, 200, 1.7, 0.035, 0.4, 0.5, 4500, 0.8, 0.08, 0.9, 1200, 0.6, 0, 0, 0.3, 0, 0, false },      // Snare Crack
    { 0.9, 185, 1.6, 0.05, 0.3, 0.7, 3000, 0.7, 0.12, 0.8, 600, 0.3, 0.5, 0.82, 0, 0, 0, true },       // Snare Room
    { 0.35, 170, 1.5, 0.05, 0.2, 0.7, 2500, 0.6, 0.11, 0.7, 500, 0.2, 0.1, 0.6, 0.4, 0.6, 0, false },  // Snare Dusty
    { 0.3, 240, 1.8, 0.03, 0.6, 0.4, 6000, 0.9, 0.09, 1, 1800, 0.5, 0, 0, 0.2, 0, 0, false },          // Snare Trap
    { 0.38, 180, 1.55, 0.06, 0.5, 0.8, 5000, 0.5, 0.14, 0.7, 900, 0.3, 0, 0, 0.1, 0, 0, false },       // Snare 909
    { 0.32, 160, 2, 0.07, 0.1, 1, 3200, 1.2, 0.07, 0.5, 700, 0.1, 0, 0, 0, 0, 0, false },              // Snare 808
    { 0.22, 320, 1.6, 0.025, 0.3, 0.6, 7000, 0.8, 0.06, 0.8, 2200, 0.5, 0, 0, 0.2, 0, 0, false },      // Snare Piccolo
    { 0.45, 200, 1.5, 0.02, 0.1, 0.25, 3500, 0.4, 0.2, 0.9, 1500, 0, 0.1, 0.5, 0, 0, 0, true },        // Snare Brush
    { 1.4, 190, 1.6, 0.05, 0.4, 0.7, 3500, 0.7, 0.12, 0.8, 600, 0.4, 0.8, 0.9, 0.1, 0, 0, true },      // Snare Big Verb
    { 0.3, 180, 1.6, 0.05, 0.3, 0.7, 3000, 0.7, 0.1, 0.8, 700, 0.3, 0, 0, 0.5, 1, 0, false },          // Snare Lofi
    { 0.25, 210, 1.7, 0.03, 0.5, 0.6, 5500, 1, 0.06, 0.9, 1500, 0.5, 0.15, 0.6, 0.6, 0, 0, false },    // Snare Tech
    { 0.4, 190, 1.6, 0.045, 0.4, 0.7, 4000, 0.7, 0.12, 0.8, 800, 0.35, 0.2, 0.7, 0.2, 0, 0, true },    // Snare House
    { 0.3, 230, 1.7, 0.04, 0.5, 0.7, 5000, 0.8, 0.09, 0.8, 1000, 0.5, 0.15, 0.65, 0.3, 0, 0, false },  // Snare Pop
    { 0.2, 260, 1.8, 0.02, 0.2, 0.3, 7500, 1, 0.05, 1, 2500, 0.4, 0, 0, 0, 0, 0, false },              // Snare Thin
    { 0.6, 190, 1.6, 0.05, 0.4, 0.7, 3500, 0.7, 0.12, 0.8, 600, 0.4, 0.9, 0.88, 0.2, 0, 0.22, true },  // Snare Gated
    { 0.3, 200, 1.7, 0.035, 0.4, 0.6, 4000, 0.8, 0.1, 0.8, 900, 0.9, 0, 0, 0.2, 0, 0, false },         // Snare Rim Layer
};

// duration, bursts, spacing, burstDecay, bandHz, bandQ, tailDecay, tailLevel, reverb,
// reverbFeedback, body, crush, stereo, layers
constexpr ClapRecipe clapTable[numTableClaps] = {
    { 0.6, 4, 0.011, 0.006, 1200, 1.2, 0.14, 0.7, 0.3, 0.75, 0, 0, true, 3 },      // Clap Big
    { 0.9, 3, 0.01, 0.005, 1300, 1.3, 0.09, 0.6, 0.6, 0.85, 0, 0, true, 1 },       // Clap Room
    { 0.2, 3, 0.008, 0.004, 1500, 1.5, 0.05, 0.5, 0, 0, 0, 0, false, 1 },          // Clap Dry
    { 0.4, 4, 0.009, 0.005, 1100, 1.1, 0.12, 0.65, 0, 0, 0, 0, false, 1 },         // Clap 909
    { 0.45, 3, 0.012, 0.007, 900, 0.9, 0.15, 0.6, 0, 0, 0, 0, false, 1 },          // Clap 808
    { 0.5, 4, 0.01, 0.005, 1250, 1.2, 0.11, 0.65, 0.15, 0.7, 0.5, 0, true, 2 },    // Clap Layered
    { 0.3, 2, 0.006, 0.004, 1800, 1.8, 0.06, 0.5, 0, 0, 0.9, 0, false, 1 },        // Clap Snap
    { 0.35, 3, 0.01, 0.005, 1200, 1.2, 0.09, 0.6, 0.1, 0.6, 0, 1, false, 1 },      // Clap Lofi
    { 1.3, 4, 0.011, 0.006, 1250, 1.2, 0.12, 0.6, 0.8, 0.9, 0, 0, true, 2 },       // Clap Wide Verb
    { 0.14, 2, 0.007, 0.004, 1400, 1.4, 0.035, 0.5, 0, 0, 0.2, 0, false, 1 },      // Clap Short
    { 0.7, 4, 0.012, 0.006, 1150, 1.1, 0.13, 0.65, 0.25, 0.7, 0, 0, true, 6 },     // Clap Group
    { 0.35, 3, 0.009, 0.004, 1600, 1.4, 0.08, 0.55, 0, 0, 0.4, 0, true, 2 },       // Clap Trap
};

// Both table renderers use this as the fade length at the end of the buffer: release() receives
// the recipe's duration together with these 20 ms.
constexpr double drumEndReleaseSeconds = 0.02;

// Sample-and-hold bit crusher: every `step`-th sample is quantised and held until the next.
struct Crusher
{
    // Number of samples each quantised value is held. With 1, every sample is quantised and
    // nothing is held.
    int step = 1;
    double held = 0.0;

    // The hold windows follow the absolute sample index, so they start at multiples of `step`
    // counted from sample 0. `held` carries over between calls, so each channel needs its own
    // Crusher.
    template <typename Quantise>
    double process (int index, double x, Quantise&& quantise) noexcept
    {
        if (index % step == 0)
            held = quantise (x);
        return held;
    }
};

Crusher crusherFor (double crush) noexcept
{
    // The crush amount maps to a hold length by truncation. For example, 0.5 gives 1 + 2 = 3
    // samples, 0.6 gives 1 + 3 = 4, and 1 gives 6.
    return { 1 + (int) (5.0 * crush), 0.0 };
}

//==============================================================================
// Snares: pitched tone with a fast downward bend, band-passed then high-passed noise, a
// click, and optional room (gateable), drive and crush.
constexpr double snarePitchDropSeconds = 0.012;
constexpr double snareClickSeconds = 0.0015;
constexpr double snareGateFallSeconds = 0.006;
constexpr double snareRoomDamping = 0.65;
// Channel c's generator is seeded with derivedSeed(noise, 977 × c). Stereo rows therefore draw
// different noise per channel from the same render seed.
constexpr int snareChannelSeedStep = 977;

// Renders one channel in a fixed chain: tone, noise and click are summed, then the room (gated if
// set), then drive, crush and the end release. Each call prepares its own room with the channel
// index, so left and right reverberate separately.
void renderSnareChannel (float* out, int length, double sampleRate, int channel, const SnareRecipe& r,
                         juce::Random& channelNoise)
{
    RoomReverb room;
    room.prepare (sampleRate, channel);

    // The row's Q becomes damping as 1/Q. For example, Q 0.8 gives 1.25. The high-pass always uses
    // 1/0.7.
    const auto bandPass = svfCoefficients (r.noiseHz, 1.0 / r.noiseQ, sampleRate);
    const auto highPass = svfCoefficients (r.highPassHz, 1.0 / 0.7, sampleRate);
    SvfState bandState, highState;
    auto crusher = crusherFor (r.crush);
    double phase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // The frequency multiplier is 1 + pitchDrop × decay(t, 12 ms), so the bend follows that
        // short envelope. Where decay is 1, Snare Crack's 200 Hz runs at 1.4 × 200 = 280 Hz.
        phase += (1.0 + r.pitchDrop * decay (t, snarePitchDropSeconds)) * twoPi * r.toneHz / sampleRate;
        // Exactly one draw per sample feeds both the noise path and the click. This keeps each
        // channel's noise sequence tied to the sample index.
        const double w = nextNoise (channelNoise);

        // 35% of the unfiltered noise is mixed past the band-pass before high-passing, so some
        // broadband hiss remains.
        const double banded = svfStep (bandState, w, bandPass) + 0.35 * w;
        // Only the high-pass output stored in highState.high is used, which is why the returned
        // value is ignored.
        svfStep (highState, banded, highPass);
        const double noise = decay (t, r.noiseDecay) * highState.high * r.noiseLevel;
        // The second partial multiplies the bent phase, so it bends along with the fundamental, at
        // 0.4 of its level.
        const double tone = decay (t, r.toneDecay) * (std::sin (phase) + 0.4 * std::sin (r.overtone * phase)) * r.toneLevel;
        const double click = decay (t, snareClickSeconds) * w * r.click;
        double o = noise + tone + click;

        // The room is stepped only when the send is above zero. Dry rows never touch the reverb.
        if (r.reverb > 0.0)
        {
            double wet = roomReverbStep (room, o, r.reverbFeedback, snareRoomDamping) * r.reverb;
            // The gate acts only on the wet part. From `gate` seconds on, that part falls with a 6
            // ms time constant. Snare Gated, at 0.22 s, is the one row with a gate.
            if (r.gate > 0.0 && t >= r.gate)
                wet *= std::exp (-(t - r.gate) / snareGateFallSeconds);
            o += wet;
        }

        if (r.drive > 0.0)
            o = std::tanh ((4.0 * r.drive + 1.0) * o) / (2.0 * r.drive + 1.0);

        if (r.crush > 0.0)
            o = crusher.process (i, o, [] (double x) { return std::round (96.0 * x) / 96.0; });

        out[i] = (float) (o * release (t, r.duration, drumEndReleaseSeconds));
    }
}

//==============================================================================
// Claps: several clappers, each a few noise bursts through a band-pass with a tail, an
// optional low "body" thump under the tail, then room and crush on the channel's sum.
constexpr double clapBurstGain = 1.5;
// The right channel's bursts are 12% further apart, which decorrelates stereo claps. For example,
// 0.011 s becomes 0.01232 s.
constexpr double clapRightSpacing = 1.12;
// Every layer except the first starts up to 18 ms late.
constexpr double clapMaxLayerOffset = 0.018;
constexpr double clapBodyHz = 2400.0;
// Passed to svfCoefficients directly as the damping argument, not as a Q.
constexpr double clapBodyK = 0.4;
constexpr double clapBodySeconds = 0.012;
constexpr double clapRoomDamping = 0.7;

struct ClapLayer
{
    // The defaults are used by the first layer: no offset and the recipe's own band frequency.
    double offset = 0.0;        // s
    double pitchFactor = 1.0;
};

// Takes the maximum, not the sum, of each burst's exponential and of the tail, so overlapping
// bursts never stack. For example, with 3 bursts, 10 ms spacing and no offset, the bursts start at
// 0, 10 and 20 ms, and the tail also starts at 20 ms at tailLevel.
double clapEnvelope (double t, const ClapRecipe& r, double spacing, double offset, double tailStart) noexcept
{
    double e = 0.0;
    for (int j = 0; j < r.bursts; ++j)
    {
        const double start = j * spacing + offset;
        if (t >= start)
            e = std::max (e, std::exp (-(t - start) / r.burstDecay));
    }
    if (t >= tailStart)
        e = std::max (e, r.tailLevel * std::exp (-(t - tailStart) / r.tailDecay));
    return e;
}

void addClapLayer (std::vector<double>& sum, double sampleRate, const ClapRecipe& r, double spacing,
                   double gain, juce::Random& layerNoise, const ClapLayer& layer)
{
    // The tail, and the body below, start with the last burst.
    const double tailStart = (r.bursts - 1) * spacing + layer.offset;
    // pitchFactor lies between 0.8 and 1.2 for extra layers, which shifts each clapper's band.
    const auto bandPass = svfCoefficients (layer.pitchFactor * r.bandHz, 1.0 / r.bandQ, sampleRate);
    const auto bodyPass = svfCoefficients (std::min (0.45 * sampleRate, clapBodyHz), clapBodyK, sampleRate);
    SvfState bandState, bodyState;

    for (size_t i = 0; i < sum.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        const double w = nextNoise (layerNoise);
        const double b = svfStep (bandState, w, bandPass);
        double v = clapBurstGain * b * clapEnvelope (t, r, spacing, layer.offset, tailStart) * gain;

        if (r.body > 0.0)
        {
            // The body filter runs on every sample, even before the tail starts, so its state is
            // already excited when it is first mixed in.
            const double body = svfStep (bodyState, w, bodyPass);
            if (t >= tailStart)
                v += std::exp (-(t - tailStart) / clapBodySeconds) * r.body * body * gain;
        }
        // Layers accumulate into the channel's shared sum. Room and crush are applied afterwards,
        // once, in finishClapChannel.
        sum[i] += v;
    }
}

void finishClapChannel (float* out, const std::vector<double>& sum, double sampleRate, int channel, const ClapRecipe& r)
{
    RoomReverb room;
    room.prepare (sampleRate, channel);
    auto crusher = crusherFor (r.crush);

    for (size_t i = 0; i < sum.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        double x = sum[i];
        if (r.reverb > 0.0)
            x += roomReverbStep (room, x, r.reverbFeedback, clapRoomDamping) * r.reverb;
        if (r.crush > 0.0)
            x = crusher.process ((int) i, x, [] (double v) { return std::round (64.0 * std::tanh (1.5 * v)) / 64.0; });
        out[i] = (float) (x * release (t, r.duration, drumEndReleaseSeconds));
    }
}
} // namespace

const SnareRecipe& snareRecipe (int index) noexcept
{
    // Negative or too-large indices fall back to the last row, Snare Rim Layer.
    return snareTable[juce::isPositiveAndBelow (index, numTableSnares) ? index : numTableSnares - 1];
}

const ClapRecipe& clapRecipe (int index) noexcept
{
    return clapTable[juce::isPositiveAndBelow (index, numTableClaps) ? index : numTableClaps - 1];
}

void renderSnareRecipe (lft::SampleData& sample, const SnareRecipe& r, juce::Random& noise)
{
    const int channels = r.stereo ? 2 : 1;
    const int length = sizeAudio (sample, channels, r.duration);

    for (int c = 0; c < channels; ++c)
    {
        // A fresh generator per channel keeps channel 1's noise independent of how many draws
        // channel 0 used.
        juce::Random channelNoise (derivedSeed (noise, snareChannelSeedStep * c));
        renderSnareChannel (sample.audio.getWritePointer (c), length, sample.sampleRate, c, r, channelNoise);
    }
}

void renderClapRecipe (lft::SampleData& sample, const ClapRecipe& r, juce::Random& noise)
{
    const int channels = r.stereo ? 2 : 1;
    const int length = sizeAudio (sample, channels, r.duration);
    // Layer counts below 1 render as one layer. Summed layers are scaled by 1/√layers, so Clap
    // Group's 6 layers each get about 0.408.
    const int layers = std::max (r.layers, 1);
    const double layerGain = 1.0 / std::sqrt ((double) layers);

    for (int c = 0; c < channels; ++c)
    {
        const double spacing = c == 1 ? r.spacing * clapRightSpacing : r.spacing;
        std::vector<double> sum ((size_t) length, 0.0);

        for (int d = 0; d < layers; ++d)
        {
            // Seed offset 131c + 17d. For example, the right channel's third layer uses 131 + 34 =
            // 165.
            juce::Random layerNoise (derivedSeed (noise, 131 * c + 17 * d));
            ClapLayer layer;
            // Layer 0 keeps the defaults. Other layers first take two floats from their own
            // generator, which then feeds their noise from the third draw on.
            if (d > 0)
            {
                const double u1 = layerNoise.nextFloat();
                const double u2 = layerNoise.nextFloat();
                // nextFloat gives values in [0, 1), so the offset lies in [0, 18 ms) and the pitch
                // factor in [0.8, 1.2).
                layer = { clapMaxLayerOffset * u1, 0.8 + 0.4 * u2 };
            }
            addClapLayer (sum, sample.sampleRate, r, spacing, layerGain, layerNoise, layer);
        }
        finishClapChannel (sample.audio.getWritePointer (c), sum, sample.sampleRate, c, r);
    }
}

void renderSnareTable (lft::SampleData& sample, int sound, juce::Random& noise)
{
    // Sound 65 maps to row 0 and 80 to row 15. Anything outside that range renders Snare Rim
    // Layer.
    renderSnareRecipe (sample, snareRecipe (sound - firstTableSnare), noise);
}

void renderClapTable (lft::SampleData& sample, int sound, juce::Random& noise)
{
    renderClapRecipe (sample, clapRecipe (sound - firstTableClap), noise);
}
} // namespace recipes

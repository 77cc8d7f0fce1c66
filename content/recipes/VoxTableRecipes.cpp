// The table-driven vox: up to six detuned voices, each a pulse train with scoop, vibrato and
// drift through four formants that morph smoothly between two vowels, with breathy or nasal
// onsets and rhythmic chops.

#include "content/SynthKit.h"
#include "content/recipes/VoxRecipes.h"

namespace recipes
{
namespace
{
using namespace synth;
using namespace vowels;

// vowelStart, vowelEnd, morphStart, morphTime, duration, pitchStart, pitchEnd, scoop, vibrato, breath,
// mode, voices, chopCount, attack
constexpr VoxRecipe voxTable[numTableVox] = {
    { &eh, &ee, 0.15, 0.15, 0.55, 300, 270, 2, 0.3, 0.25, 1, 3, 0, 0.01 },    // Vox Hey Shout
    { &ee, &ah, 0.04, 0.2, 0.7, 220, 260, 1, 0.3, 0.12, 0, 1, 0, 0.02 },      // Vox Yeah Up
    { &oh, &oh, 0, 0.1, 0.9, 130, 125, 1.5, 0.4, 0.1, 0, 1, 0, 0.03 },        // Vox Oh Low
    { &ah, &ah, 0, 0.1, 0.8, 440, 440, 1, 0.5, 0.1, 0, 2, 0, 0.02 },          // Vox Ah High
    { &uh, &uh, 0, 0.1, 0.6, 200, 200, 0.5, 0, 0.1, 0, 1, 4, 0.004 },         // Vox Uh Chop
    { &oo, &oh, 0.05, 0.25, 0.8, 330, 400, 3, 0.3, 0.15, 0, 2, 0, 0.02 },     // Vox Woo
    { &ay, &ee, 0.2, 0.2, 0.55, 280, 270, 1, 0.2, 0.12, 0, 1, 0, 0.01 },      // Vox Ay
    { &ah, &ah, 0, 0.1, 0.45, 250, 245, 0.5, 0, 0.08, 2, 1, 0, 0.01 },        // Vox Na
    { &oo, &oo, 0, 0.1, 0.5, 240, 230, 1, 0.2, 0.2, 1, 1, 0, 0.01 },          // Vox Hoo
    { &ee, &ee, 0, 0.1, 0.3, 350, 350, 0.3, 0, 0.08, 0, 2, 0, 0.004 },        // Vox Ee Stab
    { &oh, &oh, 0, 0.1, 1.4, 196, 196, 0.5, 0.25, 0.1, 0, 6, 0, 0.12 },       // Vox Oh Choir
    { &ah, &ah, 0, 0.1, 1.4, 220, 220, 0.5, 0.25, 0.1, 0, 6, 0, 0.12 },       // Vox Ah Choir
    { &eh, &ee, 0.06, 0.08, 0.5, 300, 290, 1.5, 0, 0.2, 1, 2, 6, 0.004 },     // Vox Hey Chop
    { &ah, &uh, 0, 0.4, 0.6, 150, 140, 0, 0, 3, 1, 1, 0, 0.08 },              // Vox Breath
};

enum VoxOnset { plain = 0, breathyOnset = 1, nasalOnset = 2 };

constexpr double fourthFormantHz = 3500.0;
constexpr double formantBandwidths[] = { 80.0, 100.0, 150.0, 250.0 };
constexpr double formantWeights[] = { 1.0, 0.7, 0.35, 0.12 };
constexpr double vibratoHz = 5.3;
constexpr double scoopSeconds = 0.05;
constexpr int anchorSpacing = 256;
constexpr double releaseSeconds = 0.1;
constexpr double nasalSeconds = 0.06, breathySeconds = 0.08;
constexpr double chopOpen = 0.7, chopFadeIn = 0.004, chopFadeOut = 0.006;
constexpr double panGain = 1.41;

// What a voice draws from its own generator before it sings.
struct VoiceSetup
{
    double offset = 0.0;       // s, start after the sound's start
    double pitchOffset = 0.0;  // semitones
    double angle = 0.25 * pi;  // pan: 0 left, pi / 2 right
    double formantFactor = 1.0;
    double vibratoPhase = 0.0; // cycles
};

VoiceSetup setUpVoice (int voice, bool stereo, juce::Random& generator)
{
    VoiceSetup v;
    double pan = 0.5;
    if (voice > 0)
    {
        const double r1 = generator.nextFloat();
        const double r2 = generator.nextFloat();
        v.pitchOffset = 0.18 * (2.0 * r1 - 1.0);
        v.offset = 0.025 * r2;
        if (stereo)
            pan = generator.nextFloat();
        v.formantFactor = 1.0 + 0.08 * (generator.nextFloat() - 0.5);
    }
    v.vibratoPhase = generator.nextFloat();
    v.angle = pan * pi / 2.0;
    return v;
}

struct FourFormants
{
    std::array<ResonatorCoefficients, 4> coefficients;
    std::array<ResonatorState, 4> states;

    void tune (const VoxRecipe& r, double u, double factor, double sampleRate) noexcept
    {
        const double w = std::clamp ((u - r.morphStart) / std::max (r.morphTime, 0.001), 0.0, 1.0);
        const double smooth = w * w * (3.0 - 2.0 * w);
        std::array<double, 4> f;
        for (size_t k = 0; k < 3; ++k)
            f[k] = factor * ((*r.vowelStart)[k] + ((*r.vowelEnd)[k] - (*r.vowelStart)[k]) * smooth);
        f[3] = fourthFormantHz * factor;

        if (r.mode == nasalOnset && u < nasalSeconds)
        {
            f[0] = 250.0;
            f[1] = 1100.0 + 800.0 * u / nasalSeconds;
        }
        for (size_t k = 0; k < 4; ++k)
            coefficients[k] = resonatorCoefficients (f[k], formantBandwidths[k], sampleRate);
    }

    double step (double x) noexcept
    {
        double y = 0.0;
        for (size_t k = 0; k < 4; ++k)
            y += formantWeights[k] * resonatorStep (states[k], coefficients[k], x);
        return y;
    }
};

double chopGain (double u, double pieceLength) noexcept
{
    const double p = std::fmod (u, pieceLength);
    const double open = chopOpen * pieceLength;
    if (p > open)
        return 0.0;
    return std::min ({ (open - p) / chopFadeOut, p / chopFadeIn, 1.0 });
}

// Adds one voice into `left` (and `right` in stereo); samples before the voice starts are skipped.
void addVoice (std::vector<double>& left, std::vector<double>* right, double sr, const VoxRecipe& r,
               const VoiceSetup& v, double gain, juce::Random& generator)
{
    const double voiceLength = r.duration - v.offset;
    const double attackTime = std::max (r.attack, 0.004);
    FourFormants formants;
    double vibrato = v.vibratoPhase, drift = 0.0, phase = 0.0, previousNoise = 0.0;
    bool tuned = false;

    // The vibrato sine and the scoop's decay run on recurrences set back onto their exact values
    // every `anchorSpacing` samples: six voices of sin, exp and pow per sample cost a choir
    // several times its budget.
    const double vibratoTurn = twoPi * vibratoHz / sr;
    const double turnRe = std::cos (vibratoTurn), turnIm = std::sin (vibratoTurn);
    const double scoopShrink = std::exp (-1.0 / (scoopSeconds * sr));
    double vibratoRe = 0.0, vibratoIm = 0.0, scoopDecay = 0.0;
    int sung = 0;
    const double leftGain = std::cos (v.angle), rightGain = std::sin (v.angle);

    for (size_t j = 0; j < left.size(); ++j)
    {
        const double u = (double) j / sr - v.offset;
        if (u < 0.0)
            continue;

        // A late voice gets its formants on its first sample, not at the next multiple of 32.
        if (! tuned || j % retuneSamples == 0)
        {
            formants.tune (r, u, v.formantFactor, sr);
            tuned = true;
        }

        vibrato += vibratoHz / sr;
        if (sung++ % anchorSpacing == 0)
        {
            vibratoRe = std::cos (twoPi * vibrato);
            vibratoIm = std::sin (twoPi * vibrato);
            scoopDecay = std::exp (-u / scoopSeconds);
        }
        else
        {
            const double re = vibratoRe * turnRe - vibratoIm * turnIm;
            vibratoIm = vibratoRe * turnIm + vibratoIm * turnRe;
            vibratoRe = re;
            scoopDecay *= scoopShrink;
        }

        const double bend = v.pitchOffset - r.scoop * scoopDecay + std::min (4.0 * u, 1.0) * vibratoIm * r.vibrato;
        drift += ((generator.nextFloat() - 0.5) * 0.02 - drift) * 0.001;
        const double base = r.pitchStart + (r.pitchEnd - r.pitchStart) * std::clamp (u / std::max (voiceLength, 0.01), 0.0, 1.0);

        phase += std::exp2 (bend / 12.0) * base * (1.0 + drift) / sr;
        if (phase >= 1.0)
            phase -= 1.0;
        const double pulse = std::exp (-10.0 * phase) - 0.1;

        const double n = 2.0 * generator.nextFloat() - 1.0;
        const double b = 0.5 * (n - previousNoise);
        previousNoise = n;
        double x = b * r.breath + pulse;
        if (r.mode == breathyOnset && u < breathySeconds)
            x = (1.0 - u / breathySeconds) * 1.2 * b + (u / breathySeconds) * pulse;

        double y = formants.step (x);
        if (r.mode == nasalOnset && u < nasalSeconds)
            y *= 0.5;

        double envelope = attack (u, attackTime);
        if (u > voiceLength - releaseSeconds)
            envelope *= std::max ((voiceLength - u) / releaseSeconds, 0.0);
        if (r.chopCount > 0)
            envelope *= chopGain (u, voiceLength / r.chopCount);

        const double out = envelope * y * gain;
        if (right == nullptr)
            left[j] += out;
        else
        {
            left[j] += leftGain * out * panGain;
            (*right)[j] += rightGain * out * panGain;
        }
    }
}
} // namespace

VoxRecipe voxRecipe (int k) noexcept
{
    return voxTable[juce::isPositiveAndBelow (k, numTableVox) ? k : numTableVox - 1];
}

void renderVoxRecipe (lft::SampleData& sample, const VoxRecipe& r, juce::Random& noise)
{
    const int voices = std::max (r.voices, 1);
    const bool stereo = r.voices >= 2;
    const int length = sizeAudio (sample, stereo ? 2 : 1, r.duration);
    const double gain = 3.0 / std::sqrt ((double) (stereo ? voices : 1));

    std::vector<double> left ((size_t) length, 0.0), right (stereo ? (size_t) length : 0, 0.0);
    for (int i = 0; i < voices; ++i)
    {
        juce::Random generator (derivedSeed (noise, 71 * i));
        const auto setup = setUpVoice (i, stereo, generator);
        addVoice (left, stereo ? &right : nullptr, sample.sampleRate, r, setup, gain, generator);
    }

    storeChannel (sample, 0, left);
    if (stereo)
        storeChannel (sample, 1, right);
}

void renderVoxTable (lft::SampleData& sample, int sound, juce::Random& noise)
{
    renderVoxRecipe (sample, voxRecipe (sound - firstTableVox), noise);
}
} // namespace recipes

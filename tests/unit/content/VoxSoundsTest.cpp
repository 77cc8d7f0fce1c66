#include "content/SoundLibrary.h"
#include "content/SynthKit.h"
#include "content/recipes/VoxRecipes.h"
#include "SoundMeasures.h"

#include <gtest/gtest.h>

// Pitches, chops and onsets of the sung vowels, with expected pitches taken from the recipes.
using soundtest::renderRate;

namespace
{
constexpr double toleranceCents = 10.0;
constexpr double voicePitchSpread = 0.18; // semitones either side, on rows of several voices
constexpr double voiceStartSpread = 0.025; // s

// A pitch heard over a window: the sung line's lowest and highest value there.
struct VoxPitch
{
    int sound;
    double from, to;
    double lowHz, highHz;
};

// Whole cycles of the inline vowels' vibrato (5.5 Hz for sounds 15..17, 5.3 Hz for 40..44).
constexpr double cycle55 = 1.0 / 5.5, cycle53 = 1.0 / 5.3;

double heyPitch (double t)
{
    return 240.0 - 30.0 * t; // "Vox Hey" falls by 30 Hz a second
}

std::vector<VoxPitch> inlineVowelCases()
{
    return {
        { 15, 0.2, 0.2 + 2 * cycle55, 220.0, 220.0 },   // Vox Ah
        { 16, 0.2, 0.2 + 2 * cycle55, 220.0, 220.0 },   // Vox Oh
        { 17, 0.07, 0.07 + cycle55, heyPitch (0.07 + cycle55), heyPitch (0.07) },   // early
        { 17, 0.38 - cycle55, 0.38, heyPitch (0.38), heyPitch (0.38 - cycle55) },   // late
        { 40, 0.25, 0.25 + 2 * cycle53, 230.0, 230.0 }, // Vox Ee
        { 41, 0.25, 0.25 + 2 * cycle53, 196.0, 196.0 }, // Vox Uh
        { 42, 0.25, 0.25 + cycle53, 220.0, 220.0 },     // Vox Yeah
        { 43, 0.25, 0.25 + 3 * cycle53, 207.0, 207.0 }, // Vox Oh-Ah
        { 44, 0.25, 0.25 + 2 * cycle53, 175.0, 175.0 }, // Vox Hum
    };
}

// The table's sung line over [from, to), over every voice: voices start up to 25 ms late and sit
// up to 0.18 semitones off. A glide's loudness changes with its vowel, so the heard mean may sit
// anywhere on the line within the window.
VoxPitch tableCase (int sound, double from, double to)
{
    const auto r = recipes::voxRecipe (sound - recipes::firstTableVox);
    auto line = [&r] (double u, double offset) {
        return r.pitchStart + (r.pitchEnd - r.pitchStart) * std::clamp (u / (r.duration - offset), 0.0, 1.0);
    };
    const bool several = r.voices >= 2;
    const double lateStart = several ? voiceStartSpread : 0.0;
    const double ends[] = { line (from, 0.0), line (to, 0.0), line (from - lateStart, lateStart), line (to - lateStart, lateStart) };
    const double spread = several ? std::pow (2.0, voicePitchSpread / 12.0) : 1.0;
    return { sound, from, to, *std::min_element (std::begin (ends), std::end (ends)) / spread,
             *std::max_element (std::begin (ends), std::end (ends)) * spread };
}

std::vector<VoxPitch> tableCases()
{
    std::vector<VoxPitch> cases;
    for (int sound = recipes::firstTableVox; sound < recipes::firstTableVox + recipes::numTableVox; ++sound)
    {
        const auto r = recipes::voxRecipe (sound - recipes::firstTableVox);
        const double vibratoCycle = 1.0 / 5.3;
        if (r.pitchStart != r.pitchEnd)
        {
            // A glide: early, once the scoop has settled, and late, before the release.
            cases.push_back (tableCase (sound, 0.15, 0.15 + vibratoCycle));
            cases.push_back (tableCase (sound, r.duration - 0.1 - vibratoCycle, r.duration - 0.1));
        }
        else
        {
            const double from = r.duration > 1.0 ? 0.3 : (r.duration > 0.5 ? 0.2 : 0.03);
            const int cycles = r.vibrato > 0.0 ? (int) ((r.duration - 0.1 - from) / vibratoCycle) : 0;
            cases.push_back (tableCase (sound, from, cycles > 0 ? from + cycles * vibratoCycle : r.duration - 0.05));
        }
    }
    return cases;
}

void expectPitch (const VoxPitch& c)
{
    const auto sample = SoundLibrary::synthesise (c.sound, renderRate);
    ASSERT_NE (sample, nullptr);
    const auto x = soundtest::monoMix (sample->audio);
    const double heard = soundtest::meanFrequency (x, renderRate, c.from, c.to, std::sqrt (c.lowHz * c.highHz),
                                                   soundtest::Window::rectangular);
    EXPECT_GE (soundtest::cents (heard, c.lowHz), -toleranceCents) << c.sound << " from " << c.from << ": " << heard;
    EXPECT_LE (soundtest::cents (heard, c.highHz), toleranceCents) << c.sound << " from " << c.from << ": " << heard;
}
} // namespace

TEST (VoxSounds, InlineVowelsSingTheirPitches)
{
    for (const auto& c : inlineVowelCases())
        expectPitch (c);
}

TEST (VoxSounds, TableVoicesFollowTheirSungLines)
{
    for (const auto& c : tableCases())
        expectPitch (c);
}

TEST (VoxSounds, TableLabelsNameTheirRecipesPitch)
{
    for (int k = 0; k < recipes::numTableVox - 1; ++k)
    {
        const auto r = recipes::voxRecipe (k);
        EXPECT_EQ (SoundLibrary::keyLabel (recipes::firstTableVox + k), noteNameForFrequency (std::sqrt (r.pitchStart * r.pitchEnd)));
    }
    EXPECT_EQ (SoundLibrary::keyLabel (106), "");

    // Any other row number reads the last row ("Vox Breath").
    for (const int k : { -1, 14, 1000 })
    {
        const auto r = recipes::voxRecipe (k);
        EXPECT_EQ (r.breath, 3.0) << k;
        EXPECT_EQ (r.pitchStart, 150.0) << k;
        EXPECT_EQ (r.vowelEnd, &recipes::vowels::uh) << k;
    }
}

TEST (VoxSounds, UhChopSoundsFourPiecesThenFallsSilent)
{
    const auto sample = SoundLibrary::synthesise (97, renderRate); // one voice, 0.6 s in four chops
    ASSERT_NE (sample, nullptr);
    const auto* s = sample->audio.getReadPointer (0);
    const double piece = 0.15, open = 0.105;

    for (int k = 0; k < 4; ++k)
    {
        const double start = k * piece;
        EXPECT_GT (soundtest::rms (sample->audio, 0, start + 0.02, start + open - 0.01, renderRate), 0.01) << k;

        // Silent from 0.105 s into the piece up to the next piece.
        const int silentFrom = (int) std::ceil ((start + open) * renderRate) + 1;
        const int silentTo = std::min ((int) ((start + piece) * renderRate) - 1, sample->audio.getNumSamples());
        for (int i = silentFrom; i < silentTo; ++i)
            ASSERT_EQ (s[i], 0.0f) << "piece " << k << " sample " << i;

        // The last 6 ms before the cut fade out.
        const double beforeFade = soundtest::rms (sample->audio, 0, start + open - 0.016, start + open - 0.008, renderRate);
        const double fading = soundtest::rms (sample->audio, 0, start + open - 0.002, start + open, renderRate);
        EXPECT_LT (fading, 0.5 * beforeFade) << k;
    }
}

// A later voice starts a few samples after a multiple of 32: its formants are tuned on its own
// first sample instead of staying silent until the next retune.
TEST (VoxSounds, LateVoicesSingFromTheirFirstSample)
{
    // "Vox Ee Stab" has two voices; the left-right difference holds voice 1 alone, since
    // voice 0 sits in the centre.
    constexpr int sound = 102;
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        // Voice 1's generator: the render generator's second int plus 71; it draws its pitch
        // offset, then its start offset.
        juce::Random render (sound + 1000);
        render.nextInt();
        juce::Random voice ((juce::int64) (juce::int32) ((juce::uint32) render.nextInt() + 71u));
        voice.nextFloat();
        const double offset = 0.025 * voice.nextFloat();
        const int first = (int) std::ceil (offset * sampleRate);

        const auto sample = SoundLibrary::synthesise (sound, sampleRate);
        ASSERT_NE (sample, nullptr);
        const auto& audio = sample->audio;
        const double peak = audio.getMagnitude (0, audio.getNumSamples());
        auto difference = [&audio] (int i) { return std::abs ((double) audio.getSample (0, i) - audio.getSample (1, i)); };

        double before = 0.0, after = 0.0;
        for (int i = 0; i < first; ++i)
            before = std::max (before, difference (i));
        const int nextRetune = (first / 32 + 1) * 32;
        for (int i = first; i < nextRetune; ++i)
            after = std::max (after, difference (i));

        EXPECT_LT (before, 1.0e-6 * peak) << sampleRate;
        EXPECT_GT (after, 1.0e-5 * peak) << sampleRate << ", first sample " << first;
    }
}

// The vibrato and the scoop run on recurrences; the table's voices must still match the formula
// evaluated with sin, exp and pow at every sample, set-up draws and all.
TEST (VoxSounds, TableVoicesMatchTheirDirectFormula)
{
    for (const int sound : { 95, 104 }) // one voice gliding; six voices in stereo
    {
        const auto r = recipes::voxRecipe (sound - recipes::firstTableVox);
        const auto sample = SoundLibrary::synthesise (sound, renderRate);
        ASSERT_NE (sample, nullptr);
        const int length = (int) (r.duration * renderRate);
        const bool stereo = r.voices >= 2;
        ASSERT_EQ (sample->audio.getNumChannels(), stereo ? 2 : 1);

        std::vector<double> left ((size_t) length, 0.0), right ((size_t) length, 0.0);
        juce::Random render (sound + 1000);
        for (int i = 0; i < r.voices; ++i)
        {
            juce::Random voice ((juce::int64) (juce::int32) ((juce::uint32) render.nextInt() + (juce::uint32) (71 * i)));
            double q = 0.0, o = 0.0, a = 0.5, m = 1.0;
            if (i > 0)
            {
                const double r1 = voice.nextFloat(), r2 = voice.nextFloat();
                q = 0.18 * (2.0 * r1 - 1.0);
                o = 0.025 * r2;
                if (stereo)
                    a = voice.nextFloat();
                m = 1.0 + 0.08 * (voice.nextFloat() - 0.5);
            }
            double vibrato = voice.nextFloat();
            const double angle = a * synth::pi / 2.0, dv = r.duration - o;

            std::array<synth::ResonatorCoefficients, 4> c;
            std::array<synth::ResonatorState, 4> y;
            double z = 0.0, phase = 0.0, previous = 0.0;
            bool first = true;
            for (int j = 0; j < length; ++j)
            {
                const double u = j / renderRate - o;
                if (u < 0.0)
                    continue;
                if (first || j % 32 == 0)
                {
                    const double w = std::clamp ((u - r.morphStart) / std::max (r.morphTime, 0.001), 0.0, 1.0);
                    const double s = w * w * (3.0 - 2.0 * w);
                    const double bandwidths[] = { 80.0, 100.0, 150.0, 250.0 };
                    for (size_t k = 0; k < 4; ++k)
                    {
                        const double f = k < 3 ? m * ((*r.vowelStart)[k] + ((*r.vowelEnd)[k] - (*r.vowelStart)[k]) * s) : 3500.0 * m;
                        c[k] = synth::resonatorCoefficients (f, bandwidths[k], renderRate);
                    }
                    first = false;
                }
                vibrato += 5.3 / renderRate;
                const double multiplier = std::pow (2.0, (q - r.scoop * std::exp (-u / 0.05)
                                                          + std::min (4.0 * u, 1.0) * std::sin (synth::twoPi * vibrato) * r.vibrato) / 12.0);
                z += ((voice.nextFloat() - 0.5) * 0.02 - z) * 0.001;
                const double base = r.pitchStart + (r.pitchEnd - r.pitchStart) * std::clamp (u / std::max (dv, 0.01), 0.0, 1.0);
                phase += multiplier * base * (1.0 + z) / renderRate;
                if (phase >= 1.0)
                    phase -= 1.0;
                const double n = 2.0 * voice.nextFloat() - 1.0;
                const double x = 0.5 * (n - previous) * r.breath + std::exp (-10.0 * phase) - 0.1;
                previous = n;
                const double out = synth::resonatorStep (y[0], c[0], x) + 0.7 * synth::resonatorStep (y[1], c[1], x)
                                   + 0.35 * synth::resonatorStep (y[2], c[2], x) + 0.12 * synth::resonatorStep (y[3], c[3], x);
                double envelope = std::min (u / std::max (r.attack, 0.004), 1.0);
                if (u > dv - 0.1)
                    envelope *= (dv - u) / 0.1;
                const double v = envelope * out * 3.0 / std::sqrt (stereo ? (double) r.voices : 1.0);
                left[(size_t) j] += stereo ? std::cos (angle) * v * 1.41 : v;
                right[(size_t) j] += std::sin (angle) * v * 1.41;
            }
        }

        double worst = 0.0;
        for (int j = 0; j < length; ++j)
        {
            worst = std::max (worst, std::abs (left[(size_t) j] - sample->audio.getSample (0, j)));
            if (stereo)
                worst = std::max (worst, std::abs (right[(size_t) j] - sample->audio.getSample (1, j)));
        }
        EXPECT_LT (worst, 1.0e-6) << sound;
    }
}

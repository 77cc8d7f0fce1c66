/*
 * Renders library sounds by number at the test rate and checks what a listener would measure:
 * pitches per channel or in the mix, a pitch glide, brightening, stepped frequencies and sweep
 * direction. Expected pitches come from the PitchCase table, where each sound's frequency range is
 * worked out from its equal-tempered or stretched note and any channel detune. The last three
 * tests rebuild a partial bank, a piano chord and a chord stab from closed formulas with sin and
 * exp at every sample. The piano test reseeds the same random generator, so its comparison
 * tolerance can be tiny.
 */
#include "content/SoundLibrary.h"
#include "content/SynthKit.h"
#include "content/recipes/ToneRecipes.h"
#include "SoundMeasures.h"

#include <gtest/gtest.h>

// Pitches and details of the keys, synths and effects, with expected frequencies worked out from
// what the recipes play (labels only name the nearest note).
using soundtest::renderRate;

namespace
{

double midiHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// Frequency ratio of `s` semitones: 12 gives 2, 0.5 gives about 1.0293.
double semitones (double s)
{
    return std::pow (2.0, s / 12.0);
}

// A channel of the subtractive synth plays its notes detuned by half the recipe's `detune`.
double synthChannelFactor (int sound, int channel)
{
    // Sound numbers are offset by firstTableSynth to index the synth recipe table. With a detune
    // of 0.1, channel 0 gets 2^(-0.05/12) ≈ 0.99711 and channel 1 gets ≈ 1.00289.
    const double detune = recipes::synthRecipe (sound - recipes::firstTableSynth).detune;
    return semitones ((channel == 0 ? -0.5 : 0.5) * detune);
}

// The first partial of the stretched piano series.
double pianoHz (int note)
{
    // This is the piano chord's partial formula m·f·sqrt(1 + 0.0004m²) with m = 1. The factor ≈
    // 1.0002 puts the note about 0.35 cents sharp, so pianoHz (60) ≈ 261.68 Hz.
    return midiHz (note) * std::sqrt (1.0004);
}

// A pitch heard in one channel (or the mix, channel -1) over [from, to): the lowest and highest
// frequency the recipe sounds there (equal for a single oscillator) and the allowed error beyond.
struct PitchCase
{
    int sound, channel;
    double from, to;
    double lowHz, highHz;
    // No case in the table overrides the 5-cent allowance.
    double toleranceCents = 5.0;
};

std::vector<PitchCase> pitchCases()
{
    std::vector<PitchCase> cases;
    // Both bounds are scaled by the channel's own detune factor, so each channel of a detuned
    // synth is judged against its own pitch.
    auto perChannel = [&cases] (int sound, double lowHz, double highHz, double from, double to) {
        for (int c = 0; c < 2; ++c)
        {
            const double f = synthChannelFactor (sound, c);
            cases.push_back ({ sound, c, from, to, lowHz * f, highHz * f });
        }
    };

    // Synth Stab: the root voice (even) plays 1 - u, with u = -0.002 left and +0.002 right.
    cases.push_back ({ 12, 0, 0.005, 0.4, midiHz (57) * 1.002, midiHz (57) * 1.002 });
    // Right channel: 220 × 0.998 = 219.56 Hz, against 220.44 Hz on the left.
    cases.push_back ({ 12, 1, 0.005, 0.4, midiHz (57) * 0.998, midiHz (57) * 0.998 });
    cases.push_back ({ 13, -1, 0.002, 0.5, 523.25, 523.25 });                                   // Synth Pluck
    // ±0.11 semitone is ±11 cents around 440 Hz, the spread the mean may fall within.
    cases.push_back ({ 14, -1, 0.01, 0.6, 440.0 * semitones (-0.11), 440.0 * semitones (0.11) }); // Supersaw
    cases.push_back ({ 20, -1, 0.01, 1.5, pianoHz (60), pianoHz (60) });                       // Piano C
    cases.push_back ({ 21, -1, 0.01, 1.9, pianoHz (48), pianoHz (48) });                       // Piano Low C
    cases.push_back ({ 22, -1, 0.01, 1.7, pianoHz (57), pianoHz (57) });                       // Am: A3
    cases.push_back ({ 23, -1, 0.01, 1.7, pianoHz (53), pianoHz (53) });                       // Fmaj7: F3
    cases.push_back ({ 24, -1, 0.01, 1.7, pianoHz (55), pianoHz (55) });                       // Gsus2: G3
    cases.push_back ({ 25, -1, 0.01, 1.3, 261.63, 261.63 });                                   // E-Piano
    cases.push_back ({ 26, -1, 0.01, 0.5, 261.63, 261.63 });                                   // Organ Stab
    cases.push_back ({ 27, -1, 0.01, 2.1, 523.25, 523.25 });                                   // Bell
    cases.push_back ({ 28, -1, 0.005, 0.55, 329.63, 329.63 });                                 // Marimba
    cases.push_back ({ 29, -1, 0.005, 1.1, 440.0, 440.0 });                                    // Kalimba

    // a2 = 110, a3 = 220, a4 = 440, c3 ≈ 130.81, c4 ≈ 261.63, c5 ≈ 523.25, d2 ≈ 73.42 and e4 ≈
    // 329.63 Hz.
    const double a2 = midiHz (45), a3 = midiHz (57), a4 = midiHz (69), c3 = midiHz (48), c4 = midiHz (60),
                 c5 = midiHz (72), d2 = midiHz (38), e4 = midiHz (64);
    perChannel (30, a4, a4, 0.005, 0.3);                     // Pluck Thin
    // 1200·log2 (1.003) ≈ 5.2 cents between the pair's two members.
    perChannel (31, e4, e4 * 1.003, 0.005, 0.6);             // Pluck Soft: a pair 5 cents apart
    perChannel (32, a2, a2, 0.005, 0.3);                     // Acid Blip
    perChannel (33, c3, c3, 0.25, 0.5);                      // Bass Stab: C3 over C2's second harmonic,
                                                             // once the closing filter's phase has settled
    perChannel (34, d2 * 0.992, d2 * 1.008, 0.05, 0.85);     // Reese Hit: a pair 28 cents apart
    perChannel (35, a3, a3, 0.005, 0.75);                    // Dub Chord: A3 root
    perChannel (36, c4, c4, 0.03, 0.55);                     // Brass Stab: C4 root
    perChannel (37, a3, a3, 0.05, 1.1);                      // String Hit: A3 root
    perChannel (38, c5, c5, 0.005, 0.2);                     // Square Arp
    perChannel (39, a2, a2, 0.4, 0.85);                      // Hoover Hit, after its pitch envelope
    return cases;
}

// The label's root note: "Am7" gives "A", "F#" gives "F#".
juce::String labelRoot (int sound)
{
    const auto label = SoundLibrary::keyLabel (sound);
    return label.substring (0, label.length() > 1 && label[1] == '#' ? 2 : 1);
}
} // namespace

TEST (TonalSounds, PlayThePitchesOfTheirRecipes)
{
    for (const auto& c : pitchCases())
    {
        const auto sample = SoundLibrary::synthesise (c.sound, renderRate);
        ASSERT_NE (sample, nullptr);
        const auto x = soundtest::channelOrMix (sample->audio, c.channel);
        // The geometric mean is the midpoint in cents. For the Reese pair (d2 × 0.992, d2 × 1.008)
        // it sits within a fraction of a cent of d2, and meanFrequency then searches a semitone
        // either side of it.
        const double centre = std::sqrt (c.lowHz * c.highHz);
        const double heard = soundtest::meanFrequency (x, renderRate, c.from, c.to, centre);

        // The heard mean must lie no more than the tolerance below lowHz and no more than the
        // tolerance above highHz.
        EXPECT_GE (soundtest::cents (heard, c.lowHz), -c.toleranceCents) << c.sound << " ch " << c.channel << ": " << heard;
        EXPECT_LE (soundtest::cents (heard, c.highHz), c.toleranceCents) << c.sound << " ch " << c.channel << ": " << heard;
        // The measured frequency must also round to the same note name as the root of the sound's
        // key label.
        EXPECT_EQ (noteNameForFrequency (heard), labelRoot (c.sound)) << c.sound;
    }
}

TEST (TonalSounds, HooverStartsHalfAnOctaveLowAndRisesToItsNotes)
{
    const auto sample = SoundLibrary::synthesise (39, renderRate);
    ASSERT_NE (sample, nullptr);
    const auto x = soundtest::monoMix (sample->audio);

    // The mix repeats at the period of its 110 Hz note (the other two sit an octave above);
    // over its first 30 ms the pitch factor 2^(-0.5 exp(-t / 0.06)) averages about 0.76.
    const double early = soundtest::autocorrelationPitch (x, renderRate, 0.0, 0.03, 60.0, 130.0);
    // By 0.5 s the glide factor's exponent has decayed by exp(-0.5 / 0.06) ≈ 2.4e-4, so the pitch
    // is back at 110 Hz. The searched lags run from 48000/130 ≈ 369 to 48000/60 = 800 samples. The
    // 30 ms early window is 1440 samples, enough for the 816 the measure needs.
    const double late = soundtest::autocorrelationPitch (x, renderRate, 0.5, 0.55, 60.0, 130.0);
    EXPECT_NEAR (early, 110.0 * 0.76, 6.0);
    EXPECT_NEAR (late, 110.0, 3.0);
}

TEST (TonalSounds, BrassStabBrightensOverItsFirstFifthOfASecond)
{
    const auto sample = SoundLibrary::synthesise (36, renderRate);
    ASSERT_NE (sample, nullptr);
    for (int c = 0; c < 2; ++c)
    {
        const auto x = soundtest::channelOrMix (sample->audio, c);
        // Each 40 ms window is 1920 samples, Hann-weighted and zero-padded to a 2048-point FFT
        // before the centroid is taken.
        const double start = soundtest::spectralCentroid (x, renderRate, 0.0, 0.04);
        const double middle = soundtest::spectralCentroid (x, renderRate, 0.08, 0.12);
        const double later = soundtest::spectralCentroid (x, renderRate, 0.16, 0.2);
        // The middle window must be over 15% brighter than the start, and the late window brighter
        // still.
        EXPECT_GT (middle, 1.15 * start) << c;
        EXPECT_GT (later, middle) << c;
    }
}

TEST (TonalSounds, GlitchBlipStepsUpEvery20Milliseconds)
{
    const auto sample = SoundLibrary::synthesise (63, renderRate);
    ASSERT_NE (sample, nullptr);
    // One step per 20 ms window, rising by 625 Hz each time.
    const double steps[] = { 1250.0, 1875.0, 2500.0, 3125.0 };
    for (size_t k = 0; k < std::size (steps); ++k)
    {
        // Trimming 2 ms off each side of each 20 ms step keeps the transitions out: step 0 is
        // measured over 2 to 18 ms, which is 768 samples.
        const double from = 0.02 * (double) k + 0.002, to = 0.02 * (double) (k + 1) - 0.002;
        // The search spans ±20% of the step, and the result must land within 1%, so 12.5 Hz at
        // 1250 Hz.
        const double heard = soundtest::dominantFrequency (sample->audio, renderRate, from, to, 0.8 * steps[k], 1.2 * steps[k]);
        EXPECT_NEAR (heard, steps[k], 0.01 * steps[k]) << k;
    }
}

TEST (TonalSounds, RisersSweepUpAndDownliftersDown)
{
    for (const auto& [sound, rising] : { std::pair { 60, true }, std::pair { 61, false } })
    {
        const auto sample = SoundLibrary::synthesise (sound, renderRate);
        ASSERT_NE (sample, nullptr);
        const auto x = soundtest::monoMix (sample->audio);
        const double start = soundtest::spectralCentroid (x, renderRate, 0.05, 0.2);
        const double end = soundtest::spectralCentroid (x, renderRate, 0.75, 0.9);
        // Both comparisons are checked, so a sound whose centroid moves by less than a factor of
        // 1.5 fails either way.
        EXPECT_EQ (end > 1.5 * start, rising) << sound;
        EXPECT_EQ (start > 1.5 * end, ! rising) << sound;
    }
}

//==============================================================================
// The partial sums run on recurrences; they must agree with the formulas sample for sample.

TEST (TonalSounds, PartialBankMatchesDirectEvaluation)
{
    // A timeConstant of 0 means the partial never decays, as in the formula below.
    struct Partial { double hz, amplitude, phase, timeConstant, left, right; };
    // The partials cover a steady tone, a near-Nyquist partial (21 kHz sits under 22.05 kHz at
    // 44.1 kHz) and a 19 Hz partial, with hard and mixed panning.
    const Partial partials[] = {
        { 261.63, 1.0, 0.3, 0.0, 0.55, 0.55 },   { 7392.0, 0.2, 5.9, 0.17, 0.7, 0.4 },
        { 19.0, 0.7, 1.0, 2.2, 1.0, 0.0 },       { 21000.0, 0.1, 2.0, 0.5, 0.2, 0.9 },
        { 523.25 * 24, 1.0 / 24, 0.0, 1.0 / 56.8, 1.0, 1.0 }, // the pluck's fastest-dying harmonic
    };
    for (const double sampleRate : { 44100.0, 96000.0 })
    {
        synth::PartialBank bank;
        for (const auto& p : partials)
            bank.add (p.hz, p.amplitude, p.phase, p.timeConstant, p.left, p.right);
        // 2.2 s is 97020 samples at 44.1 kHz, long enough for any drift in the recurrence to build
        // up and show.
        const int length = (int) (2.2 * sampleRate);
        std::vector<double> left ((size_t) length, 0.0), right ((size_t) length, 0.0);
        bank.addTo (left.data(), right.data(), length, sampleRate);

        double worst = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sampleRate;
            double l = 0.0, r = 0.0;
            for (const auto& p : partials)
            {
                const double v = p.amplitude * std::sin (synth::twoPi * p.hz * t + p.phase)
                                 * (p.timeConstant > 0.0 ? std::exp (-t / p.timeConstant) : 1.0);
                l += p.left * v;
                r += p.right * v;
            }
            worst = std::max ({ worst, std::abs (l - left[(size_t) i]), std::abs (r - right[(size_t) i]) });
        }
        // Both sides are computed in double precision, so any disagreement beyond rounding fails.
        EXPECT_LT (worst, 1.0e-9) << sampleRate;
    }
}

// The chord straight from its formula, with sin and exp at every sample.
TEST (TonalSounds, PianoChordMatchesItsDirectFormula)
{
    constexpr int sound = 22;
    const int notes[] = { 57, 60, 64, 69 };
    constexpr double duration = 1.8, upper = 0.7;

    for (const double sampleRate : { 22050.0, 48000.0 })
    {
        const auto sample = SoundLibrary::synthesise (sound, sampleRate);
        ASSERT_NE (sample, nullptr);
        const int length = (int) (duration * sampleRate);
        // The render must be exactly duration × rate long, for example 1.8 × 22050 = 39690
        // samples.
        ASSERT_EQ (sample->audio.getNumSamples(), length);

        // The seed is 1022. The phase offsets are drawn for every partial first, then one
        // hammer-noise value per sample. The random sequence must be consumed in the same order as
        // the render for the outputs to match to 1e-6.
        juce::Random noise (sound + 1000);
        struct Partial { double hz, amplitude, offset, timeConstant, left, right; };
        std::vector<Partial> partials;
        for (size_t j = 0; j < std::size (notes); ++j)
        {
            // Notes 0 to 3 pan to -0.5, -1/6, 1/6 and 0.5. The lowest note therefore gets 0.70
            // left and 0.40 right.
            const double pan = (double) j / 3.0 - 0.5;
            for (int m = 1; m <= 16; ++m)
            {
                const double fm = m * midiHz (notes[j]) * std::sqrt (1.0 + 0.0004 * m * m);
                // Partials above 0.45 of the rate are dropped along with all higher ones. At 22050
                // Hz the limit is about 9922 Hz, and note 69's sixteenth partial is only about
                // 7392 Hz.
                if (fm > 0.45 * sampleRate)
                    break;
                const double a = std::pow (m, -1.15) * (m == 1 ? 1.0 : upper) * (1.0 + 0.3 * std::sin (1.7 * m));
                // An unsigned 32-bit draw divided by 2^32 gives u in [0, 1), so the offset lies in
                // [0, 6.283).
                const double u = (double) (juce::uint32) noise.nextInt() / 4294967296.0;
                // The time constant shrinks with the partial number: m = 1 lasts about 0.97 s, m =
                // 16 about 0.18 s.
                partials.push_back ({ fm, a, 6.283 * u, 1.4 / (1.0 + 0.45 * m), 0.55 - 0.3 * pan, 0.55 + 0.3 * pan });
            }
        }

        synth::SvfState hammer;
        // At both rates 0.45 × rate exceeds 900, so the hammer filter's cutoff is 900 Hz in each
        // case.
        const auto hammerFilter = synth::svfCoefficients (std::min (0.45 * sampleRate, 900.0), 1.0 / 0.7, sampleRate);
        double worst = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sampleRate;
            double l = 0.0, r = 0.0;
            for (const auto& p : partials)
            {
                const double v = std::sin (synth::twoPi * p.hz * t + p.offset) * p.amplitude * std::exp (-t / p.timeConstant);
                l += p.left * v;
                r += p.right * v;
            }
            synth::svfStep (hammer, 2.0 * noise.nextFloat() - 1.0, hammerFilter);
            // The hammer noise is the same in both channels and fades with a 10 ms time constant.
            const double n = 0.25 * hammer.low * std::exp (-t / 0.01);
            // A 2 ms linear attack, then a linear fade over the last 80 ms; for example, 40 ms
            // before the end the envelope is 0.5.
            const double envelope = std::min (t / 0.002, 1.0) * (t > duration - 0.08 ? (duration - t) / 0.08 : 1.0);
            worst = std::max ({ worst, std::abs ((l + n) * envelope - sample->audio.getSample (0, i)),
                                std::abs ((r + n) * envelope - sample->audio.getSample (1, i)) });
        }
        // The render is stored as float, so the allowance is 1e-6 rather than double-precision
        // rounding.
        EXPECT_LT (worst, 1.0e-6) << sampleRate;
    }
}

TEST (TonalSounds, ChordStabMatchesItsDirectFormula)
{
    const int notes[] = { 57, 60, 64, 69 };
    const auto sample = SoundLibrary::synthesise (12, renderRate);
    ASSERT_NE (sample, nullptr);
    const int length = sample->audio.getNumSamples();

    for (int c = 0; c < 2; ++c)
    {
        // Left detunes the even voices up by 0.2% and the odd voices down; right does the reverse,
        // matching the Synth Stab pitch cases.
        const double u = c == 0 ? -0.002 : 0.002;
        double phases[4] {}, y = 0.0, worst = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const double t = i / renderRate;
            double x = 0.0;
            for (int k = 0; k < 4; ++k)
            {
                const double f = midiHz (notes[k]) * (k % 2 == 0 ? 1.0 - u : 1.0 + u);
                // Each phase is advanced before it is used, so even sample 0 carries one step of
                // phase.
                phases[k] += synth::twoPi * f / renderRate;
                // At these pitches 0.45 × 48000 / f is 49 or more, so every voice uses the cap of
                // 48 harmonics.
                const int harmonics = juce::jlimit (1, 48, (int) (0.45 * renderRate / std::max (f, 20.0)));
                double voice = 0.0;
                for (int m = 1; m <= harmonics; ++m)
                    voice += std::sin (m * phases[k]) / m * std::pow (m, -0.075);
                x += 0.55 * voice;
            }
            // A one-pole low-pass whose cutoff falls from 6300 Hz at t = 0 to about 2507 Hz at 80
            // ms, settling toward 300 Hz.
            const double g = std::exp (-synth::twoPi * (6000.0 * std::exp (-t / 0.08) + 300.0) / renderRate);
            y += (1.0 - g) * (x - y);
            // The filtered mix gets a 2 ms attack, a gain of 0.25 and an exp(-4t) decay.
            const double expected = std::min (t / 0.002, 1.0) * 0.25 * y * std::exp (-4.0 * t);
            worst = std::max (worst, std::abs (expected - sample->audio.getSample (c, i)));
        }
        EXPECT_LT (worst, 1.0e-6) << c;
    }
}

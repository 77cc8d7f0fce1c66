#include "processor/LofterisAudioProcessor.h"
#include "tests/support/PlayingHead.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

// Every factory preset, loaded as the user loads it, must sound like itself: two presets whose
// builds cannot be told apart by their level and brightness sixteenth by sixteenth are one
// preset twice in the menu.
namespace
{
constexpr double fingerprintRate = 32000.0;
constexpr double fingerprintTempo = 128.0;
constexpr int fingerprintBlock = 512;
constexpr int fftOrder = 11;                 // 2048 points: 64 ms, within one sixteenth
constexpr float silentDb = -80.0f;
constexpr float audibleDb = -50.0f;          // the brightness of quieter sixteenths is not compared
constexpr int classicShapeLoops = 16;        // the "Classic" loops that differ only by their sidechain shape
// Two builds closer than both of these are heard as one. The presets that differ least (the same
// sound and pattern with other amounts) lie about 0.7 dB or 0.12 octaves apart.
constexpr float sameLevelDb = 0.6f;
constexpr float sameBrightnessOctaves = 0.05f;

struct Fingerprint
{
    juce::String name;
    std::vector<float> levelDb;   // one per sixteenth of the build
    std::vector<float> centroid;  // spectral centroid in Hz, one per sixteenth
};

// Level and spectral centroid of each sixteenth of the mono sum.
Fingerprint fingerprintOf (const juce::String& name, const juce::AudioBuffer<float>& audio, int sixteenthSamples)
{
    Fingerprint f { name, {}, {} };
    juce::dsp::FFT fft (fftOrder);
    const int n = fft.getSize();
    juce::dsp::WindowingFunction<float> window ((size_t) n, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<float> frame ((size_t) (2 * n));

    for (int start = 0; start + sixteenthSamples <= audio.getNumSamples(); start += sixteenthSamples)
    {
        double energy = 0.0;
        for (int i = 0; i < sixteenthSamples; ++i)
        {
            const double mono = 0.5 * (audio.getSample (0, start + i) + audio.getSample (1, start + i));
            energy += mono * mono;
        }
        const auto rms = (float) std::sqrt (energy / sixteenthSamples);
        f.levelDb.push_back (juce::jmax (silentDb, juce::Decibels::gainToDecibels (rms, silentDb)));

        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < n && i < sixteenthSamples; ++i)
            frame[(size_t) i] = 0.5f * (audio.getSample (0, start + i) + audio.getSample (1, start + i));
        window.multiplyWithWindowingTable (frame.data(), (size_t) n);
        fft.performFrequencyOnlyForwardTransform (frame.data());
        double weighted = 0.0, total = 0.0;
        for (int bin = 1; bin < n / 2; ++bin)
        {
            weighted += frame[(size_t) bin] * bin * fingerprintRate / n;
            total += frame[(size_t) bin];
        }
        f.centroid.push_back (total > 0.0 ? (float) (weighted / total) : 0.0f);
    }
    return f;
}

// Loads list entry `index` into a fresh processor and renders its whole build from its start.
Fingerprint renderEntry (int index)
{
    LofterisAudioProcessor p;
    p.loadPreset (index);
    const auto name = p.presets[(size_t) index].category + " - " + p.presets[(size_t) index].name;

    EngineParams params;
    p.snapshotParams (params);
    const auto sixteenth = (int) std::lround (fingerprintRate * 60.0 / fingerprintTempo / 4.0);
    const int total = (int) std::lround (params.buildBeats() * 4.0) * sixteenth;

    PlayingHead head;
    head.bpm = fingerprintTempo;
    p.setPlayHead (&head);
    p.prepareToPlay (fingerprintRate, fingerprintBlock);
    juce::AudioBuffer<float> out (2, total), block (2, fingerprintBlock);
    juce::MidiBuffer midi;
    for (int done = 0; done < total; done += fingerprintBlock)
    {
        const int count = juce::jmin (fingerprintBlock, total - done);
        block.setSize (2, count, false, false, true);
        p.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, done, block, ch, 0, count);
        head.advance (count, fingerprintRate);
    }
    p.setPlayHead (nullptr);
    return fingerprintOf (name, out, sixteenth);
}

struct Distance
{
    float levelDb = 0.0f;      // mean difference of the sixteenths' levels
    float octaves = 0.0f;      // mean difference of the audible sixteenths' brightness
};

// Builds of different lengths are told apart by their length alone.
std::optional<Distance> distanceBetween (const Fingerprint& a, const Fingerprint& b)
{
    if (a.levelDb.size() != b.levelDb.size())
        return std::nullopt;
    Distance d;
    int audible = 0;
    for (size_t i = 0; i < a.levelDb.size(); ++i)
    {
        d.levelDb += std::abs (a.levelDb[i] - b.levelDb[i]);
        if (a.levelDb[i] > audibleDb && b.levelDb[i] > audibleDb && a.centroid[i] > 0.0f && b.centroid[i] > 0.0f)
        {
            d.octaves += std::abs (std::log2 (a.centroid[i] / b.centroid[i]));
            ++audible;
        }
    }
    d.levelDb /= (float) a.levelDb.size();
    d.octaves = audible > 0 ? d.octaves / (float) audible : 0.0f;
    return d;
}
} // namespace

TEST (FactoryPresetFingerprints, NoTwoPresetsRenderAlike)
{
    LofterisAudioProcessor list;
    std::vector<Fingerprint> prints;
    std::vector<bool> shapeLoop;
    int classicSeen = 0;
    for (int i = 0; i < (int) list.presets.size(); ++i)
    {
        const auto& entry = list.presets[(size_t) i];
        if (entry.source < 0)
            continue;
        prints.push_back (renderEntry (i));
        const bool classic = entry.category == "Classic";
        shapeLoop.push_back (classic && classicSeen < classicShapeLoops);
        classicSeen += classic ? 1 : 0;
    }
    ASSERT_EQ (prints.size(), 138u);

    // The render is repeatable, and a preset twice is caught.
    const auto again = distanceBetween (prints.front(), renderEntry (1));
    ASSERT_TRUE (again.has_value());
    EXPECT_LT (again->levelDb, 0.01f);
    EXPECT_LT (again->octaves, 0.001f);

    int compared = 0;
    for (size_t a = 0; a < prints.size(); ++a)
        for (size_t b = a + 1; b < prints.size(); ++b)
        {
            if (shapeLoop[a] && shapeLoop[b])
                continue;
            const auto d = distanceBetween (prints[a], prints[b]);
            ++compared;
            if (! d.has_value())
                continue;
            EXPECT_FALSE (d->levelDb < sameLevelDb && d->octaves < sameBrightnessOctaves)
                << prints[a].name << " and " << prints[b].name << " render alike: levels " << d->levelDb
                << " dB apart, brightness " << d->octaves << " octaves";
        }
    EXPECT_EQ (compared, 138 * 137 / 2 - 16 * 15 / 2);
}

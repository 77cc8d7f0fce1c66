// The Formant player's sums against a plain per-sample form kept here: every sample, each grain in
// slot order reads, weighs and adds, exactly as one grain at a time would, under the envelope of
// the per-sample step. The player must give the same bits and leave the same grain state in calls
// of any size, over loop wraps, in both directions, at any ratio, to a decay's end and into a mono
// output.

#include "tests/unit/engine/VoiceTestKit.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

using namespace voicetest;

namespace
{
constexpr double engineRate = 48000.0, sampleRate = 44100.0;
constexpr double beatsPerSample = 2.0 / 48000.0;
constexpr int sampleFrames = 30000;

struct FormantCase
{
    double period;
    float pitch;
    bool reverse, loop;
    float length;
    float decay = 0.0f;  // seconds, 0 = none
    double rate = sampleRate;  // the sample's; at the engine's rate, forward reads run frame after frame
};

SampleVoice& startFormant (RenderEngine& engine, const lft::SampleData& sample, const FormantCase& c)
{
    SlotParams slot;
    slot.level = 1.0f;
    slot.release = 0.005f;
    slot.mode = 2;
    slot.reverse = c.reverse;
    slot.loop = c.loop;
    slot.length = c.length;
    slot.decay = c.decay;
    return engine.startVoice (sample, hit (0.0, 4.0), 0, c.pitch, 0.0f, 1.0f, beatsPerSample, slot);
}

struct Stereo
{
    float left = 0.0f, right = 0.0f;
};

// One sample of the Formant player in its per-sample form, from the voice as it stood before it:
// the grain value before the envelope. `v` moves on as the player moves it.
Stereo referenceFormantSample (SampleVoice& v, const SampleVoice& after)
{
    const double ratio = v.rate / v.baseRate;
    const double period = std::max (v.sample->period > 0.0 ? v.sample->period : 0.01 * v.sample->sampleRate, 16.0);
    const double spacing = period / v.baseRate / std::max (ratio, 0.05);
    const double frameStep = v.direction * v.baseRate;
    const auto gain = (float) (ratio >= 1.0 ? 1.0 / ratio : std::min (1.0 / std::sqrt (ratio), 2.0));

    // Where the voice reads this sample: a loop wraps before the read.
    double position = v.position;
    const double region = v.endFrame - 1.0 - v.startFrame;
    const double fade = std::min (0.25 * region, 0.03 * v.sample->sampleRate);
    const double in = v.direction > 0.0 ? position - v.startFrame : v.endFrame - 1.0 - position;
    if (v.loop && fade >= 32.0 && in >= region)
    {
        const double into = in - (region - fade);
        position = v.direction > 0.0 ? v.startFrame + into : v.endFrame - 1.0 - into;
    }

    v.formantCountdown -= 1.0;
    if (v.formantCountdown <= 0.0)
    {
        v.formantCountdown += spacing;
        int k = 0;
        while (k < SampleVoice::numFormantGrains && v.formantActive[k])
            ++k;
        if (k < SampleVoice::numFormantGrains)
        {
            v.formantActive[k] = true;
            v.formantAge[k] = 0.0;
            v.formantStart[k] = v.startFrame + std::floor ((position - period * v.direction - v.startFrame) / period) * period;
            v.formantSine[k] = 0.0;
            v.formantCosine[k] = 1.0;
        }
    }

    Stereo sum;
    for (int k = 0; k < SampleVoice::numFormantGrains; ++k)
    {
        if (! v.formantActive[k])
            continue;
        if (v.formantAge[k] >= after.formantEndAge)
        {
            v.formantActive[k] = false;
            continue;
        }
        const double x = v.formantStart[k] + v.formantAge[k] * frameStep;
        const auto weight = (float) (v.formantSine[k] * v.formantSine[k]);
        sum.left += weight * v.sampleAt (x, 0);
        sum.right += weight * v.sampleAt (x, 1);
        const double sine = v.formantSine[k] * after.formantStepCosine + v.formantCosine[k] * after.formantStepSine;
        v.formantCosine[k] = v.formantCosine[k] * after.formantStepCosine - v.formantSine[k] * after.formantStepSine;
        v.formantSine[k] = sine;
        v.formantAge[k] += 1.0;
    }
    return { sum.left * gain, sum.right * gain };
}

// The voice as it stands after a render, for comparing the state that calls of two sizes leave.
juce::AudioBuffer<float> renderFormant (const lft::SampleData& sample, const FormantCase& c, int samples, int channels,
                                        int callSize, SampleVoice* after = nullptr)
{
    auto engine = preparedEngine (engineRate);
    auto& voice = startFormant (*engine, sample, c);
    auto out = renderPool (*engine, samples, channels, 0.0, 1.0, callSize);
    if (after != nullptr)
        *after = voice;
    return out;
}

void expectSameVoiceState (const SampleVoice& a, const SampleVoice& b)
{
    EXPECT_EQ (a.active, b.active);
    EXPECT_EQ (a.position, b.position);
    EXPECT_EQ (a.age, b.age);
    EXPECT_EQ (a.decayGain, b.decayGain);
    EXPECT_EQ (a.formantCountdown, b.formantCountdown);
    for (int k = 0; k < SampleVoice::numFormantGrains; ++k)
    {
        SCOPED_TRACE (testing::Message() << "grain " << k);
        EXPECT_EQ (a.formantActive[k], b.formantActive[k]);
        if (! a.formantActive[k] || ! b.formantActive[k])
            continue;
        EXPECT_EQ (a.formantAge[k], b.formantAge[k]);
        EXPECT_EQ (a.formantStart[k], b.formantStart[k]);
        EXPECT_EQ (a.formantSine[k], b.formantSine[k]);
        EXPECT_EQ (a.formantCosine[k], b.formantCosine[k]);
    }
}

void expectSameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (std::bit_cast<uint32_t> (a.getSample (ch, i)), std::bit_cast<uint32_t> (b.getSample (ch, i)))
                << "channel " << ch << ", sample " << i;
}

const FormantCase formantCases[] = {
    { 100.0, 7.0f, false, false, 1.0f },          // grains start before the region: reads outside it
    { 100.0, -12.0f, true, true, 0.3f },          // reverse, wrapping
    { 2400.0, 3.0f, false, true, 0.25f },         // long grains across loop wraps
    { 100.0, 19.0f, false, true, 0.1f },          // many grains at once
    { 16.0, 36.0f, false, true, 0.5f },           // short grains starting and ending inside a call, slots full
    { 240.0, -24.0f, false, false, 1.0f },        // slower than the sample: few, sparse grains
    { 50.0, 12.0f, true, false, 1.0f },           // reverse to the region's start
    { 100.0, 5.0f, false, true, 0.5f, 0.08f },    // a decay that ends the voice part way through a call
    { 100.0, 7.0f, false, false, 1.0f, 0.0f, engineRate },   // whole frames, read straight from the sample
    { 100.5, 19.0f, false, true, 0.3f, 0.0f, engineRate },   // half frames between, many grains, wrapping
    { 100.0, -5.0f, true, true, 0.5f, 0.0f, engineRate },    // reverse at the engine's rate
};
} // namespace

TEST (FormantSum, MatchesThePerSampleFormInCallsOfAnySize)
{
    const int samples = 20000;
    for (const auto& c : formantCases)
    {
        SCOPED_TRACE (testing::Message() << "period " << c.period << ", pitch " << c.pitch << ", reverse " << c.reverse
                                         << ", loop " << c.loop << ", length " << c.length << ", decay " << c.decay
                                         << ", sample rate " << c.rate);
        const auto sample = makeSample (sampleFrames, c.rate, [] (int i, int ch) {
            return (float) std::sin (0.031 * i + ch) * (ch == 0 ? 0.6f : 0.3f) + (float) std::sin (0.0007 * i) * 0.2f;
        }, 2, 0.0);
        sample->period = c.period;

        // One sample per call, each checked against the per-sample form from the voice before it.
        auto engine = preparedEngine (engineRate);
        auto& voice = startFormant (*engine, *sample, c);
        juce::AudioBuffer<float> single (2, samples);
        single.clear();
        int wraps = 0, grainsAtOnce = 0, readsOutside = 0, played = 0;
        float decayGain = 1.0f;
        std::vector<float> monoReference ((size_t) samples, 0.0f);
        for (int i = 0; i < samples && voice.active; ++i)
        {
            SampleVoice reference = voice;
            engine->renderVoices (single.getWritePointer (0, i), single.getWritePointer (1, i), 1, 0.0, 1.0);

            decayGain *= reference.decayCoef;
            if (reference.decayCoef < 1.0f && decayGain < 0.0001f)
            {
                ASSERT_FALSE (voice.active) << "sample " << i;
                ASSERT_EQ (single.getSample (0, i), 0.0f);
                break;
            }
            ASSERT_TRUE (voice.active) << "sample " << i;
            const Stereo value = referenceFormantSample (reference, voice);
            ++played;

            const double fadeIn = voice.fadeIn ? std::min (reference.age * (1.0 / (0.0015 * engineRate)), 1.0) : 1.0;
            const auto out = (float) ((double) (1.0f * 1.0f) * fadeIn * (double) decayGain);
            ASSERT_EQ (single.getSample (0, i), 0.0f + out * value.left) << "sample " << i;
            ASSERT_EQ (single.getSample (1, i), 0.0f + out * value.right) << "sample " << i;
            monoReference[(size_t) i] = 0.0f + (value.left + value.right) * 0.5f * out;
            ASSERT_EQ (voice.formantCountdown, reference.formantCountdown) << "sample " << i;

            int playing = 0;
            for (int k = 0; k < SampleVoice::numFormantGrains; ++k)
            {
                ASSERT_EQ (voice.formantActive[k], reference.formantActive[k]) << "grain " << k << ", sample " << i;
                if (! voice.formantActive[k])
                    continue;
                ++playing;
                ASSERT_EQ (voice.formantAge[k], reference.formantAge[k]) << "grain " << k << ", sample " << i;
                ASSERT_EQ (voice.formantStart[k], reference.formantStart[k]) << "grain " << k << ", sample " << i;
                ASSERT_EQ (voice.formantSine[k], reference.formantSine[k]) << "grain " << k << ", sample " << i;
                ASSERT_EQ (voice.formantCosine[k], reference.formantCosine[k]) << "grain " << k << ", sample " << i;
                const double x = voice.formantStart[k] + (voice.formantAge[k] - 1.0) * voice.direction * voice.baseRate;
                readsOutside += x < voice.startFrame || x >= std::floor (voice.endFrame) - 1.0 ? 1 : 0;
            }
            grainsAtOnce = std::max (grainsAtOnce, playing);
            wraps += (voice.position - reference.position) * voice.direction < 0.0 ? 1 : 0;
        }
        EXPECT_EQ (voice.active, c.decay == 0.0f);
        EXPECT_GT (played, c.decay > 0.0f ? 2000 : samples - 1);
        EXPECT_GT (single.getMagnitude (0, samples), 0.05f);
        EXPECT_EQ (wraps > 0, c.loop && c.decay == 0.0f);
        EXPECT_GT (grainsAtOnce, c.pitch >= 19.0f ? 4 : c.pitch > 0.0f ? 1 : 0);
        if (c.pitch >= 36.0f)
        {
            EXPECT_EQ (grainsAtOnce, SampleVoice::numFormantGrains);
        }
        EXPECT_GT (readsOutside, 0);  // the reads checked against the region, not only the fast ones

        for (const int callSize : { 7, 32, 33, 512 })
        {
            SCOPED_TRACE (testing::Message() << "calls of " << callSize);
            SampleVoice after;
            expectSameBits (renderFormant (*sample, c, samples, 2, callSize, &after), single);
            expectSameVoiceState (after, voice);
        }

        // A mono output takes the mean of the grains' channels, in any call size.
        const auto monoSingle = renderFormant (*sample, c, samples, 1, 1);
        EXPECT_GT (monoSingle.getMagnitude (0, samples), 0.02f);
        for (int i = 0; i < samples; ++i)
            ASSERT_EQ (monoSingle.getSample (0, i), monoReference[(size_t) i]) << "sample " << i;
        for (const int callSize : { 32, 512 })
            expectSameBits (renderFormant (*sample, c, samples, 1, callSize), monoSingle);
    }
}

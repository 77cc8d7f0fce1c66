// The Formant player's grain windows, carried from call to call as a rotation.

#include "tests/unit/engine/VoiceTestKit.h"

#include <gtest/gtest.h>

using namespace voicetest;

namespace
{
// Two beats per 48,000 samples, which is 120 BPM at the engine's rate.
constexpr double formantWindowBeatsPerSample = 2.0 / 48000.0;

SampleVoice& startFormantVoice (RenderEngine& engine, const lft::SampleData& sample, float pitch, bool reverse)
{
    SlotParams slot;
    slot.level = 1.0f;
    slot.release = 0.005f;
    slot.mode = 2;
    slot.reverse = reverse;
    return engine.startVoice (sample, hit (0.0, 4.0), 0, pitch, 0.0f, 1.0f, formantWindowBeatsPerSample, slot);
}
} // namespace

// Every grain's window stays sin^2 of its phase (the rotation drifts by rounding only, even over
// a long grain), no grain plays past its window, and the voice sounds the same whatever the size
// of the calls it is played in.
TEST (FormantWindow, FollowsItsPhaseAndIgnoresCallSizes)
{
    // The sample rate differs from the engine's, so grain reads fall between frames.
    const double sampleRate = 44100.0, engineRate = 48000.0;
    const int frames = 30000;
    const auto sample = makeSample (frames, sampleRate, [] (int i, int ch) {
        // Level and phase differ per channel, so any mix-up between the channels would show.
        return (float) std::sin (0.031 * i + ch) * (ch == 0 ? 0.6f : 0.3f);
    }, 2, 0.0);

    struct Case { double period; float pitch; bool reverse; };
    for (const auto c : { Case { 100.0, 7.0f, false }, Case { 100.0, -12.0f, true }, Case { 2400.0, 3.0f, false } })
    {
        SCOPED_TRACE (testing::Message() << "period " << c.period << ", pitch " << c.pitch << ", reverse " << c.reverse);
        sample->period = c.period;
        const int samples = 24000;

        juce::AudioBuffer<float> reference;
        for (const int callSize : { 1, 7, 32, 512 })
        {
            SCOPED_TRACE (testing::Message() << "calls of " << callSize);
            auto engine = preparedEngine (engineRate);
            const auto& voice = startFormantVoice (*engine, *sample, c.pitch, c.reverse);
            // Per output sample, the window phase moves by windowStep; the window
            // sin²(π·age·windowStep) closes as age·windowStep reaches 1, that is, after
            // 2·period/baseRate samples.
            const double windowStep = voice.baseRate / (2.0 * c.period);

            juce::AudioBuffer<float> out (2, samples);
            out.clear();
            double worstWindowError = 0.0;
            int grainsSeen = 0;
            // 24,000 is not a multiple of 7, so in that run the last call is 4 samples long.
            for (int offset = 0; offset < samples; offset += callSize)
            {
                const int n = std::min (callSize, samples - offset);
                {
                    AllocationGuard guard ("RenderEngine::renderVoices");
                    engine->renderVoices (out.getWritePointer (0, offset), out.getWritePointer (1, offset), n, 0.0, 1.0);
                }
                for (int k = 0; k < SampleVoice::numFormantGrains; ++k)
                    if (voice.active && voice.formantActive[k])
                    {
                        // Read last at age - 1, so that age was inside the window.
                        ASSERT_LT ((voice.formantAge[k] - 1.0) * windowStep, 1.0) << "grain " << k;
                        // The carried sine and cosine are compared with freshly computed values at
                        // the grain's age, and the worst error of either is kept.
                        const double angle = pi * voice.formantAge[k] * windowStep;
                        worstWindowError = std::max ({ worstWindowError, std::abs (voice.formantSine[k] - std::sin (angle)),
                                                       std::abs (voice.formantCosine[k] - std::cos (angle)) });
                        ++grainsSeen;
                    }
            }
            EXPECT_TRUE (voice.active);
            // The voice is checked once per call, so more sightings than calls (for example 47 or
            // more for calls of 512) means grains overlapped on average.
            EXPECT_GT (grainsSeen, samples / callSize);
            // Over 24,000 samples the rotation must stay within 1e-10 of the true window.
            EXPECT_LT (worstWindowError, 1.0e-10);
            EXPECT_GT (out.getMagnitude (0, samples), 0.05f);

            // The first call size, 1, sets the reference that every larger size must match
            // exactly.
            if (reference.getNumSamples() == 0)
            {
                reference.makeCopyOf (out);
                continue;
            }
            // Equality is exact per sample, so the call size may not change a single bit.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < samples; ++i)
                    ASSERT_EQ (out.getSample (ch, i), reference.getSample (ch, i)) << "channel " << ch << ", sample " << i;
        }
    }
}

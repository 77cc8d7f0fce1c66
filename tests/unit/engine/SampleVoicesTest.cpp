/*
 * Tests SampleVoice playback and RenderEngine's voice pool using the VoiceTestKit helpers that
 * build engines and samples, render the pool and analyse the output. Each test prepares an engine
 * at some rate, builds a sample, and starts voices through the local start wrapper, which fixes
 * the tempo to 120 BPM at 48 kHz. It then renders and inspects either the output buffer or the
 * voice's public fields. The cases cover the playback region, repitching, the modes selected by
 * slot mode 1 and 2, reverse, loops, the envelope and gate, voice stealing and pool bookkeeping,
 * channel mapping, sampleAt bounds, and a sample-exact model of a plain voice.
 */
#include "tests/unit/engine/VoiceTestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace voicetest;

namespace
{
// 2 beats per second divided by 48000 samples per second gives 1/24000 beat per sample.
constexpr double beatsPerSampleAt120 = 2.0 / 48000.0;  // 120 BPM at 48 kHz: a beat is 24000 samples

// Full level and a 5 ms release. At 48 kHz that release is 240 samples, which several expected
// lengths below add on.
SlotParams slotWith (int mode = 0)
{
    SlotParams slot;
    slot.level = 1.0f;
    slot.release = 0.005f;
    slot.mode = mode;
    return slot;
}

// Returns a reference to the pool entry that startVoice chose. delay defers the voice's start, and
// the stealing test relies on this to keep a voice waiting.
SampleVoice& start (RenderEngine& engine, const lft::SampleData& sample, const SlotParams& slot,
                    const lft::Hit& h = hit(), float pitch = 0.0f, float gate = 0.0f, int delay = 0)
{
    return engine.startVoice (sample, h, delay, pitch, gate, 1.0f, beatsPerSampleAt120, slot);
}
} // namespace

TEST (SampleVoice, RegionFollowsStartLengthAndDirection)
{
    struct Case
    {
        const char* what;
        int frames;
        float start, length;
        bool reverse;
        double startFrame, endFrame, position;
        bool fadeIn, fadeOut;
    };
    // Start 1.0 is held to 0.95, so 9500 of 10000. Length 0 plays 0.02 of the rest: 200 of 10000
    // frames. For 1000 frames that would be 20, raised to 64. With the start at 950 only 50 frames
    // remain, so the region ends at 1000. Fades appear only where the region does not reach the
    // sample's edges. A reversed voice starts at 9998.999, just inside endFrame - 1.
    const Case cases[] = {
        { "start stops at 0.95", 10000, 1.0f, 1.0f, false, 9500, 10000, 9500, true, false },
        { "length 0 plays 0.02 of the rest", 10000, 0.0f, 0.0f, false, 0, 200, 0, false, true },
        { "but at least 64 frames", 1000, 0.0f, 0.0f, false, 0, 64, 0, false, true },
        { "or the rest when that is shorter", 1000, 1.0f, 0.0f, false, 950, 1000, 950, true, false },
        { "the whole sample has no fades", 10000, 0.0f, 1.0f, false, 0, 10000, 0, false, false },
        { "a later start fades in", 10000, 0.1f, 1.0f, false, 1000, 10000, 1000, true, false },
        { "reversed starts just inside the end", 10000, 0.0f, 1.0f, true, 0, 10000, 9998.999, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto engine = preparedEngine (44100.0);
        const auto sample = makeSample (c.frames, 44100.0, [&] (int i, int) { return (float) i / c.frames; });
        auto slot = slotWith();
        slot.start = c.start;
        slot.length = c.length;
        slot.reverse = c.reverse;

        const auto& v = start (*engine, *sample, slot);
        EXPECT_DOUBLE_EQ (v.startFrame, c.startFrame);
        EXPECT_DOUBLE_EQ (v.endFrame, c.endFrame);
        EXPECT_DOUBLE_EQ (v.position, c.position);
        EXPECT_EQ (v.fadeIn, c.fadeIn);
        EXPECT_EQ (v.fadeOut, c.fadeOut);

        // The output is the ramp read where the voice stands, under the 1.5 ms (66.15 frame) fades.
        const auto out = renderPool (*engine, 40);
        // Sample and engine both run at 44100 Hz with no pitch, so 30 output samples move the
        // voice 30 frames, backwards when reversed. left is the number of frames from there to the
        // edge the voice is heading for.
        const double at = c.position + (c.reverse ? -30.0 : 30.0);
        const double left = c.reverse ? at - c.startFrame : c.endFrame - 1.0 - at;
        // For example, the fade-in case "a later start" reads frame 1030 under a gain of 30/66.15,
        // about 0.454, giving about 0.0467.
        const double fade = std::min (c.fadeIn ? 30.0 / 66.15 : 1.0, c.fadeOut ? left / 66.15 : 1.0);
        EXPECT_NEAR (out.getSample (0, 30), at / c.frames * std::min (fade, 1.0), 1.0e-4);
        if (c.fadeIn)
        {
            // A voice that fades in outputs exactly 0 on its first sample.
            EXPECT_EQ (out.getSample (0, 0), 0.0f);
        }
    }
}

TEST (SampleVoice, RepitchPlaysAtThePitchRatio)
{
    struct Case
    {
        const char* what;
        double sampleRate, engineRate;
        float pitch, slotPitch;
        double glide, chopPitch, ratio;
    };
    const Case cases[] = {
        { "unchanged", 44100, 44100, 0, 0, 0, 1, 1.0 },
        { "a fifth up", 44100, 44100, 7, 0, 0, 1, std::exp2 (7.0 / 12.0) },
        { "an octave down, sample at 48 kHz", 48000, 44100, -12, 0, 0, 1, 0.5 },
        { "slot pitch, engine at 48 kHz", 44100, 48000, 0, 5, 0, 1, std::exp2 (5.0 / 12.0) },
        { "glide follows the current pitch", 44100, 44100, 12, 2, std::exp2 (3.0 / 12.0), 1, std::exp2 (5.0 / 12.0) },
        { "a Pitch +12 chop doubles it", 44100, 96000, 0, 0, 0, 2, 2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto engine = preparedEngine (c.engineRate);
        const int frames = (int) c.sampleRate;
        const auto sample = makeSample (frames, c.sampleRate, sine (441.0, c.sampleRate));
        auto slot = slotWith();
        slot.pitch = c.slotPitch;
        start (*engine, *sample, slot, hit(), c.pitch);

        // Frames advanced per output sample. For a 48 kHz sample on a 44.1 kHz engine an octave
        // down, this is 48000/44100 * 0.5, about 0.544. The expected length is the number of such
        // steps needed to cover frames - 1.
        const double step = c.sampleRate / c.engineRate * c.ratio;
        const int expectedLength = (int) std::ceil ((frames - 1) / step);
        // The extra arguments give 2 outputs, then the glide and chop-pitch factors for this case.
        // In the glide case the expected ratio is slot pitch 2 combined with the 3-semitone glide
        // factor, without the start pitch of 12.
        const auto out = renderPool (*engine, expectedLength + 200, 2, c.glide, c.chopPitch);

        EXPECT_NEAR (soundingLength (out), expectedLength, 2);
        // The frequency is measured away from both ends, between 500 samples in and 500 before the
        // end, and must be within 0.1% of 441 Hz times the ratio.
        EXPECT_NEAR (zeroCrossingHz (out, 500, expectedLength - 500, c.engineRate), 441.0 * c.ratio,
                     441.0 * c.ratio * 1.0e-3);
    }
}

TEST (SampleVoice, WarpShiftsThePitchAndKeepsTheDuration)
{
    const double rate = 48000.0;
    const int frames = 24000;
    const auto sample = makeSample (frames, rate, sine (480.0, rate));

    // The voice runs through the sample at its own speed, as long as the sample lasts.
    auto engine = preparedEngine (rate);
    // Mode 1 at +12 semitones. The voice is still active after frames - 2 samples and has stopped
    // 4 samples later, so it lasts as long as the sample at unity speed.
    const auto& voice = start (*engine, *sample, slotWith (1), hit(), 12.0f);
    auto out = renderPool (*engine, frames - 2);
    EXPECT_TRUE (voice.active);
    renderPool (*engine, 4);
    EXPECT_FALSE (voice.active);
    // Between 4800 and 19200 samples, the energy at 960 Hz, an octave above the 480 Hz source,
    // must exceed ten times the energy left at 480 Hz.
    EXPECT_GT (magnitudeAt (out, 4800, 19200, 960.0, rate), 10.0 * magnitudeAt (out, 4800, 19200, 480.0, rate));

    // Unshifted, the two grains read where the voice stands and their windows sum to one; only
    // the first half grain (1200 samples) reads ahead.
    start (*engine, *sample, slotWith (1));
    // The first voice has finished by now, so this second voice plays alone.
    out = renderPool (*engine, frames);
    float worst = 0.0f;
    for (int i = 1201; i < frames - 10; ++i)
        worst = std::max (worst, std::abs (out.getSample (0, i) - sample->audio.getSample (0, i)));
    EXPECT_LT (worst, 1.0e-5f);
}

TEST (SampleVoice, FormantStartsAGrainEveryShiftedPeriodAndKeepsTheDuration)
{
    const double rate = 44100.0;
    const int frames = 11025;
    // The trailing arguments give one channel and a stored period of 100 frames.
    const auto sample = makeSample (frames, rate, sine (441.0, rate), 1, 100.0);  // a 100-frame period

    auto engine = preparedEngine (rate);
    auto& v = start (*engine, *sample, slotWith (2), hit(), 12.0f);

    std::vector<int> grainStarts;
    grainStarts.reserve (frames);
    juce::AudioBuffer<float> out (2, frames + 100);
    out.clear();
    // Renders one sample per call, so that a grain's start can be seen on the exact sample where
    // it happens.
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        {
            AllocationGuard guard ("RenderEngine::renderVoices");
            engine->renderVoices (out.getWritePointer (0, i), out.getWritePointer (1, i), 1, 0.0, 1.0);
        }
        // A grain counts as started on the sample after which its age equals exactly 1.
        for (int k = 0; k < SampleVoice::numFormantGrains; ++k)
            if (v.active && v.formantActive[k] && v.formantAge[k] == 1.0)
                grainStarts.push_back (i);
    }

    ASSERT_GT (grainStarts.size(), 100u);
    // The first interval is skipped. After it, +12 semitones halves the 100-frame period, so
    // grains start exactly every 50 samples.
    for (size_t k = 2; k < grainStarts.size(); ++k)
        ASSERT_EQ (grainStarts[k] - grainStarts[k - 1], 50) << "grain " << k;
    // The duration still follows the sample, not the pitch.
    EXPECT_NEAR (soundingLength (out), frames - 1, 2);
}

TEST (SampleVoice, FormantMovesThePitchAndKeepsTheDuration)
{
    // A pulse with a short decay every 100 frames: a 441 Hz buzz with a fixed formant.
    const double rate = 44100.0;
    const int frames = 22050;
    // Each 100-frame cycle is a decaying exponential pulse shifted down by 0.12.
    const auto buzz = [] (int i, int) { return (float) std::exp (-(i % 100) / 8.0) - 0.12f; };
    const auto sample = makeSample (frames, rate, buzz, 1, 100.0);

    struct Case { float semitones; };
    for (const auto c : { Case { 0.0f }, Case { 5.0f }, Case { 7.0f }, Case { 12.0f }, Case { -5.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.semitones << " semitones");
        auto engine = preparedEngine (rate);
        const auto& voice = start (*engine, *sample, slotWith (2), hit(), c.semitones);
        const auto out = renderPool (*engine, frames - 2);
        EXPECT_TRUE (voice.active) << "runs as long as the sample";

        // The expected period is 100 / 2^(s/12): 50 frames at +12 and about 133.5 at -5. The
        // autocorrelation search range of 30 to 140 covers every case.
        const double period = 100.0 / std::exp2 (c.semitones / 12.0);
        EXPECT_NEAR (periodByAutocorrelation (out, 2000, 20000, 30, 140), period, 1.0);
    }
}

TEST (SampleVoice, ReversePlaysBackwardsWithFadesAtBothEnds)
{
    const double rate = 48000.0;
    const int frames = 4800;
    const auto sample = makeSample (frames, rate, constant (0.5f));
    auto slot = slotWith();
    slot.reverse = true;

    auto engine = preparedEngine (rate);
    start (*engine, *sample, slot);
    const auto out = renderPool (*engine, frames + 100);

    // 1.5 ms at 48 kHz is 72 samples, so halfway through a fade the constant 0.5 is at 0.25.
    const int fade = 72;  // 1.5 ms
    const int length = soundingLength (out);
    EXPECT_NEAR (length, frames - 1, 2);
    EXPECT_EQ (out.getSample (0, 0), 0.0f);
    EXPECT_NEAR (out.getSample (0, fade / 2), 0.25f, 0.01f);
    EXPECT_FLOAT_EQ (out.getSample (0, frames / 2), 0.5f);
    EXPECT_NEAR (out.getSample (0, length - fade / 2), 0.25f, 0.01f);
    // At the last sounding sample the fade-out has brought the output almost to 0.
    EXPECT_LT (out.getSample (0, length - 1), 0.01f);
}

TEST (SampleVoice, ALoopLastsItsHitSpacingOrItsHold)
{
    const double rate = 48000.0;
    const auto sample = makeSample (4800, rate, sine (437.0, rate));
    auto slot = slotWith();
    slot.loop = true;

    struct Case { const char* what; double hold; int endsAt; };
    // With no hold the loop lasts one hit spacing, 1 beat = 24000 samples, and with a 4-beat hold
    // 96000 samples. Each adds the 240-sample release.
    const Case cases[] = { { "no hold: one spacing", 0.0, 24000 + 240 }, { "held 4 beats", 4.0, 96000 + 240 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto engine = preparedEngine (rate);
        start (*engine, *sample, slot, hit (0.0, 1.0, c.hold));
        const auto out = renderPool (*engine, c.endsAt + 2000);
        EXPECT_NEAR (soundingLength (out), c.endsAt, 2);
        // The loop is still audible 400 samples before it ends, so the loop rather than the
        // 4800-frame sample sets the length.
        EXPECT_GT (std::abs (out.getSample (0, c.endsAt - 400)), 0.0f);

        // The wrap lands where the crossfade has got to: no step in the output at any pass
        // (the sine itself moves at most 0.029 a sample).
        float largestStep = 0.0f;
        for (int i = 1; i < c.endsAt; ++i)
            largestStep = std::max (largestStep, std::abs (out.getSample (0, i) - out.getSample (0, i - 1)));
        EXPECT_LT (largestStep, 0.05f);
    }
}

TEST (SampleVoice, AttackDecayAndReleaseShapeTheLevel)
{
    const double rate = 48000.0;
    const auto sample = makeSample (144000, rate, constant (0.5f));
    const auto shortSample = makeSample (24000, rate, constant (0.5f));

    {
        SCOPED_TRACE ("attack of 10 ms rises linearly");
        auto engine = preparedEngine (rate);
        auto slot = slotWith();
        slot.attack = 0.01f;
        start (*engine, *sample, slot);
        const auto out = renderPool (*engine, 1000);
        // A 10 ms attack is 480 samples, so sample 240 is at half level (0.25) and sample 600 is
        // past the attack at the full 0.5.
        EXPECT_NEAR (out.getSample (0, 240), 0.25f, 1.0e-4f);
        EXPECT_FLOAT_EQ (out.getSample (0, 600), 0.5f);
    }
    {
        SCOPED_TRACE ("decay of 1 s: -60 dB after a second, ends near 1.33 s");
        auto engine = preparedEngine (rate);
        auto slot = slotWith();
        slot.decay = 1.0f;
        start (*engine, *sample, slot);
        const auto out = renderPool (*engine, 80000);
        // One second is 48000 samples. Dividing by the 0.5 source level leaves the decay gain,
        // about 0.001.
        EXPECT_NEAR (out.getSample (0, 48000) / 0.5f, 0.001f, 0.00005f);
        // The plain-voice model at the end of this file stops a voice once its decay gain falls
        // below 0.0001. At 60 dB per second that takes 4/3 s, about 64000 samples.
        EXPECT_NEAR (soundingLength (out), 64072, 40);  // float rounding of the factor moves it a little
    }

    struct ReleaseCase { const char* what; float release; int releaseSamples; };
    // A 5 ms release is 240 samples. Release 0 is held to 4 ms, 192 samples.
    const ReleaseCase releases[] = { { "5 ms", 0.005f, 240 }, { "0 takes the shortest, 4 ms", 0.0f, 192 } };
    for (const auto& c : releases)
    {
        SCOPED_TRACE (c.what);
        auto engine = preparedEngine (rate);
        auto slot = slotWith();
        slot.release = c.release;
        start (*engine, *sample, slot, hit (0.0, 1.0, 0.25));  // held a quarter beat: 6000 samples
        const auto out = renderPool (*engine, 8000);
        EXPECT_FLOAT_EQ (out.getSample (0, 5999), 0.5f);
        // Held for 6000 samples, then faded over the release samples.
        EXPECT_NEAR (soundingLength (out), 6000 + c.releaseSamples - 1, 2);
    }
    {
        SCOPED_TRACE ("a release over 7.5 ms also fades before the region end");
        auto engine = preparedEngine (rate);
        auto slot = slotWith();
        slot.release = 0.05f;
        start (*engine, *shortSample, slot);
        const auto out = renderPool (*engine, 24500);
        EXPECT_FLOAT_EQ (out.getSample (0, 20000), 0.5f);
        // A 50 ms release is 2400 samples. Half level at 1200 samples before the last frame means
        // the fade is centred so that it finishes at the region end.
        EXPECT_NEAR (out.getSample (0, 24000 - 1 - 1200), 0.25f, 1.0e-3f);
    }
}

TEST (SampleVoice, GateCutsAtAShareOfTheHitSpacing)
{
    const double rate = 48000.0;
    const auto sample = makeSample (48000, rate, constant (0.5f));

    struct Case { const char* what; float gate; double spacing; int endsAt; };
    // A spacing of 1 beat is 24000 samples, and 0.45 of it is 10800. A spacing of 0.25 beat is
    // 6000 samples, and 3.225 of it is 19350. Each adds the 240-sample release less one. At gate
    // 0.001 the whole 48000-frame sample plays.
    const Case cases[] = {
        { "gate 1: 0.45 of a spacing", 1.0f, 1.0, 10800 + 240 - 1 },
        { "gate 0.5: 3.225 spacings", 0.5f, 0.25, 19350 + 240 - 1 },
        { "gate 0.001 does not cut", 0.001f, 0.01, 47999 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto engine = preparedEngine (rate);
        start (*engine, *sample, slotWith(), hit (0.0, c.spacing), 0.0f, c.gate);
        const auto out = renderPool (*engine, 48100);
        EXPECT_NEAR (soundingLength (out), c.endsAt, 2);
    }
}

TEST (VoicePool, StealsTheVoiceThatHasPlayedLongest)
{
    const double rate = 48000.0;
    const auto sample = makeSample (480000, rate, constant (0.5f));
    auto engine = preparedEngine (rate);
    const auto slot = slotWith();

    // Equal ages: the first in pool order goes.
    for (int i = 0; i < RenderEngine::numVoices; ++i)
        start (*engine, *sample, slot);
    // Every voice has aged by the same 10 samples, so the tie goes to voices[0].
    renderPool (*engine, 10);
    EXPECT_EQ (&start (*engine, *sample, slot), &engine->voices[0]);

    // Staggered ages, and one voice still waiting for its delay: the oldest player goes first.
    for (auto& v : engine->voices)
        v.active = false;
    // This voice waits a million samples, so its age stays 0 while the others, started one
    // rendered sample apart, age. voices[1] is therefore the oldest.
    start (*engine, *sample, slot, hit(), 0.0f, 0.0f, 1000000);  // waits: age 0
    for (int i = 1; i < RenderEngine::numVoices; ++i)
    {
        start (*engine, *sample, slot);
        renderPool (*engine, 1);
    }
    ASSERT_EQ (activeVoices (*engine), RenderEngine::numVoices);
    // The steal reuses voices[1], resets its age to 0 and takes the hit's 0.5 gain. The next steal
    // takes voices[2], and the waiting voices[0] is never chosen.
    EXPECT_EQ (&start (*engine, *sample, slot, hit (0.0, 1.0, 0.0, 0.5f)), &engine->voices[1]);
    EXPECT_EQ (engine->voices[1].age, 0.0);
    EXPECT_EQ (engine->voices[1].gain, 0.5f);
    EXPECT_EQ (&start (*engine, *sample, slot), &engine->voices[2]);
    EXPECT_TRUE (engine->voices[0].active);
}

TEST (VoicePool, EveryPlayingVoicePlaysWhilePlayersComeAndGo)
{
    const double rate = 48000.0;
    std::vector<std::shared_ptr<lft::SampleData>> samples;
    for (const int frames : { 64, 300, 2000, 6000 })
        samples.push_back (makeSample (frames, rate, constant (0.5f)));
    auto engine = preparedEngine (rate);
    const auto slot = slotWith();
    juce::Random random (38);

    std::array<double, RenderEngine::numVoices> agesBefore {};
    int fullest = 0;
    for (int round = 0; round < 3000; ++round)
    {
        // Bursts now and then, so that the pool fills from the bottom and empties from the top;
        // silence at the end, so that it empties.
        const bool burst = round % 200 < 10;
        // No starts after round 2700. In the first 10 rounds of every 200, bursts of 0 to 5
        // starts. Otherwise about one round in eight starts a single voice.
        const int starts = round >= 2700 ? 0 : burst ? random.nextInt (6) : (random.nextInt (8) == 0 ? 1 : 0);
        for (int i = 0; i < starts; ++i)
            start (*engine, *samples[(size_t) random.nextInt ((int) samples.size())], slot);
        fullest = std::max (fullest, activeVoices (*engine));

        for (size_t k = 0; k < engine->voices.size(); ++k)
            agesBefore[k] = engine->voices[k].active ? engine->voices[k].age : -1.0;
        const int count = 1 + random.nextInt (64);
        renderPool (*engine, count);

        for (size_t k = 0; k < engine->voices.size(); ++k)
        {
            const auto& v = engine->voices[k];
            if (agesBefore[k] >= 0.0 && v.active)
            {
                // A voice active both before and after the render must have aged by exactly the
                // rendered count.
                ASSERT_EQ (v.age, agesBefore[k] + count) << "voice " << k << ", round " << round;
            }
            if ((int) k >= engine->voiceScanEnd)
            {
                // No voice at or beyond voiceScanEnd may be active.
                ASSERT_FALSE (v.active) << "voice " << k << ", round " << round;
            }
        }
    }
    // The pool gets past 20 voices but is never full. After the silent rounds it is empty and
    // voiceScanEnd is back at 0.
    EXPECT_GT (fullest, 20);
    EXPECT_LT (fullest, RenderEngine::numVoices);
    EXPECT_EQ (activeVoices (*engine), 0);
    EXPECT_EQ (engine->voiceScanEnd, 0);
}

TEST (SampleVoice, ChannelsReachMonoAndStereoOutputs)
{
    const double rate = 48000.0;
    // Channel 0 holds 0.5 and channel 1 holds -0.25. Into a mono output they become (0.5 - 0.25) /
    // 2 = 0.125.
    const auto stereo = makeSample (4800, rate, [] (int, int ch) { return ch == 0 ? 0.5f : -0.25f; }, 2);
    const auto mono = makeSample (4800, rate, constant (0.5f));

    struct Case { const char* what; const lft::SampleData& sample; int outputs; float left, right; };
    const Case cases[] = {
        { "stereo to stereo", *stereo, 2, 0.5f, -0.25f },
        { "stereo to mono: the mean", *stereo, 1, 0.125f, 0.0f },
        { "mono to stereo: both sides", *mono, 2, 0.5f, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto engine = preparedEngine (rate);
        start (*engine, c.sample, slotWith());
        const auto out = renderPool (*engine, 100, c.outputs);
        EXPECT_FLOAT_EQ (out.getSample (0, 50), c.left);
        if (c.outputs > 1)
        {
            EXPECT_FLOAT_EQ (out.getSample (1, 50), c.right);
        }
    }
}

TEST (SampleVoice, SampleAtReadsInsideTheRegionOnly)
{
    const auto sample = makeSample (1000, 48000.0, [] (int i, int) { return (float) i; });
    // The region runs from frame 100 to 500.5 of a ramp, so a valid read returns its own position.
    SampleVoice v;
    v.sample = sample.get();
    v.startFrame = 100.0;
    v.endFrame = 500.5;

    EXPECT_FLOAT_EQ (v.sampleAt (100.0, 0), 100.0f);
    EXPECT_FLOAT_EQ (v.sampleAt (250.25, 3), 250.25f);  // a mono sample answers for every channel
    EXPECT_FLOAT_EQ (v.sampleAt (498.5, 0), 498.5f);
    // Reads before startFrame and at negative positions return 0. At 499.0 the second
    // interpolation frame, 500, is where the test places the region's end, and the read returns 0.
    EXPECT_EQ (v.sampleAt (99.9, 0), 0.0f);
    EXPECT_EQ (v.sampleAt (499.0, 0), 0.0f);   // the next frame would be the region's end
    EXPECT_EQ (v.sampleAt (-5.0, 0), 0.0f);
}

// A voice with nothing to shape it but its decay (the whole sample, no fades, no gate or hold) is
// the sample read at its accumulated position times its gain and decay, sample for sample and in
// every call size, up to the frame where it stops; in stereo and into a mono output.
TEST (SampleVoice, APlainVoiceIsTheSampleAtItsPositionTimesItsGain)
{
    // Different sample and engine rates, together with +7 semitones, give a step that is not a
    // whole number.
    const double sampleRate = 44100.0, engineRate = 48000.0;
    const int frames = 30000;
    const auto sample = makeSample (frames, sampleRate, [] (int i, int ch) {
        return (float) std::sin (0.0123 * i + ch) * (ch == 0 ? 0.7f : 0.4f);
    }, 2);
    const float velocity = 0.8f, pitch = 7.0f;

    for (const float decaySeconds : { 0.0f, 0.1f })
        for (const int channels : { 2, 1 })
            for (const int callSize : { 32, 7, 1, 512 })
            {
                SCOPED_TRACE (testing::Message() << "decay " << decaySeconds << " s, " << channels << " channels, calls of "
                                                 << callSize);
                auto engine = preparedEngine (engineRate);
                auto slot = slotWith();
                slot.decay = decaySeconds;
                auto& voice = start (*engine, *sample, slot, hit (0.0, 1.0, 0.0, velocity), pitch);
                // Frames advanced per output sample, taken from the voice's own rate fields.
                const double step = voice.baseRate * (voice.rate / voice.baseRate);   // frames per output sample
                const float decay = voice.decayCoef;
                // Enough samples to pass the region's end, plus 100 so that the silence after it
                // is also checked.
                const int samples = (int) ((frames - 1) / step) + 100;
                const auto out = renderPool (*engine, samples, channels, 0.0, 1.0, callSize);

                double position = 0.0;
                float decayGain = 1.0f;
                bool plays = true;
                for (int i = 0; i < samples; ++i)
                {
                    // The decay gain is applied before the sample is read, so the first output
                    // sample already carries one decay factor.
                    decayGain *= decay;
                    // Once false, plays stays false. Playback ends at the frame before the last or
                    // when the decay gain drops below 0.0001.
                    plays = plays && position < frames - 1.0 && ! (decayGain < 0.0001f);
                    // Velocity and decay are multiplied in double and rounded to float once, so
                    // the comparison can be exact.
                    const auto gain = (float) ((double) velocity * (double) decayGain);
                    const float a = plays ? voice.sampleAt (position, 0) : 0.0f;
                    const float b = plays ? voice.sampleAt (position, 1) : 0.0f;
                    if (channels == 2)
                    {
                        ASSERT_EQ (out.getSample (0, i), gain * a) << i;
                        ASSERT_EQ (out.getSample (1, i), gain * b) << i;
                    }
                    else
                    {
                        // A mono output takes the mean of the two channels before the gain is
                        // applied.
                        ASSERT_EQ (out.getSample (0, i), (a + b) * 0.5f * gain) << i;
                    }
                    position += step;
                }
            }
}

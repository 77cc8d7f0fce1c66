#include "StereoRig.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
// Seconds from the loudest 10 ms window of the wet output until the windows fall 40 dB below it.
double decaySeconds (const Stereo& out)
{
    const size_t window = samples (0.01);
    std::vector<double> levels;
    for (size_t w = 0; (w + 1) * window <= out.size(); ++w)
        levels.push_back (rms (out.left, w * window, (w + 1) * window) + rms (out.right, w * window, (w + 1) * window));
    const auto loudest = (size_t) std::distance (levels.begin(), std::max_element (levels.begin(), levels.end()));
    for (size_t w = loudest; w < levels.size(); ++w)
        if (levels[w] < levels[loudest] * 0.01)
            return (double) (w - loudest) * 0.01;
    return 1e9;
}

Stereo reverbOf (int type, float size, double seconds)
{
    StereoRig rig;
    rig.params.revType = type;
    rig.amounts.reverb = 1.0f;
    rig.amounts.reverbSize = size;
    auto out = rig.render (impulse (samples (seconds), impulseAt));
    out.left[impulseAt] = out.right[impulseAt] = 0.0f; // the dry impulse
    return out;
}
} // namespace

TEST (Reverb, TailLengthFollowsTheRoomSize)
{
    // Types in the order of their room size, with comparable damping.
    constexpr int byRoom[] = { 6, 0, 1, 5 }; // "Slap Room", "Room", "Hall", "Huge Space"
    double previous = 0.0;
    for (const int type : byRoom)
    {
        const double t = decaySeconds (reverbOf (type, 0.5f, 8.0));
        EXPECT_GT (t, previous * 1.3) << "type " << type;
        EXPECT_LT (t, 7.0) << "type " << type;
        previous = t;
    }
    // The size (and a "Reverb Decay" push) stretches a type's tail.
    EXPECT_GT (decaySeconds (reverbOf (1, 1.0f, 8.0)), 1.3 * decaySeconds (reverbOf (1, 0.0f, 8.0)));
}

TEST (Reverb, DryTurnsDownAsTheReverbRises)
{
    struct DryCase { float amount; float dry; };
    constexpr DryCase cases[] = { { 0.0f, 1.0f }, { 0.5f, 1.0f - 0.25f - 0.015625f }, { 1.0f, 0.25f } };
    for (const auto& c : cases)
    {
        StereoRig rig;
        rig.amounts.reverb = c.amount;
        const auto out = rig.render (impulse (2000, impulseAt));
        EXPECT_NEAR (out.left[impulseAt], c.dry, 1e-6) << c.amount;
    }
}

TEST (Reverb, PreDelayShiftsTheTailBySamples)
{
    struct PreCase { float ms; size_t shift; };
    constexpr PreCase cases[] = { { 150.0f, 7200 }, { 10.0f, 480 }, { 500.0f, 9599 } }; // 200 ms line
    auto onset = [] (float preDelay) {
        StereoRig rig;
        rig.params.revPre = preDelay;
        rig.amounts.reverb = 1.0f;
        auto out = rig.render (impulse (samples (0.5), impulseAt));
        out.left[impulseAt] = 0.0f;
        return firstAbove (out.left, 1e-9);
    };
    const auto plain = onset (0.0f);
    ASSERT_LT (plain, samples (0.5));
    for (const auto& c : cases)
        EXPECT_EQ (onset (c.ms) - plain, c.shift) << c.ms << " ms";
}

// With the tank settled before the impulse, the pre-delay moves the whole tail by its samples and
// changes nothing else: short delays, which the stage copies a block at a time, and one near the
// line's length, which it takes sample by sample.
TEST (Reverb, PreDelayShiftsTheWholeTail)
{
    const size_t settledImpulseAt = samples (0.05);
    const auto render = [&] (float preDelayMs) {
        StereoRig rig;
        rig.params.revPre = preDelayMs;
        rig.amounts.reverb = 1.0f;
        return rig.render (impulse (samples (0.6), settledImpulseAt));
    };
    const auto plain = render (0.0f);
    struct ShiftCase { float ms; size_t shift; };
    constexpr ShiftCase cases[] = { { 10.0f, 480 }, { 150.0f, 7200 }, { 199.9f, 9595 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ms);
        const auto delayed = render (c.ms);
        for (size_t t = settledImpulseAt + 1; t + c.shift < plain.left.size(); ++t)
        {
            ASSERT_EQ (delayed.left[t + c.shift], plain.left[t]) << t;
            ASSERT_EQ (delayed.right[t + c.shift], plain.right[t]) << t;
        }
    }
}

TEST (Reverb, PreDelayLineComesBackIntoUseEmpty)
{
    // Noise enters the pre-delay but never reaches the reverb: the pre-delay goes to 0 before
    // the noise comes out, and comes back after the noise has stopped.
    const auto n = samples (0.6);
    Signal input (n, 0.0f);
    const auto noiseUntil = samples (0.1);
    const auto burst = noise (noiseUntil, 21);
    std::copy (burst.begin(), burst.end(), input.begin());
    const auto preAgain = samples (0.2);

    StereoRig rig;
    rig.amounts.reverb = 1.0f;
    rig.before = [&] (size_t offset, StereoRig& r) { r.params.revPre = (offset < noiseUntil || offset >= preAgain) ? 150.0f : 0.0f; };
    const auto out = rig.render (input);
    EXPECT_EQ (peak (out.left, noiseUntil, n), 0.0);
    EXPECT_EQ (peak (out.right, noiseUntil, n), 0.0);
}

TEST (Reverb, MonoOutputTakesTheMeanOfTheReverb)
{
    const auto input = noise (samples (0.4), 22);
    StereoRig mono;
    mono.stereo = false;
    mono.params.revType = 6;
    mono.amounts.reverb = 0.7f;
    mono.amounts.echo = 0.3f;
    const auto m = mono.render (input);
    auto stereo = mono;
    stereo.stereo = true;
    const auto s = stereo.render (input);
    double worst = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
        worst = std::max (worst, (double) std::abs (m.left[i] - (s.left[i] + s.right[i]) * 0.5f));
    EXPECT_LT (worst, 1e-5);
    EXPECT_GT (rms (difference (s.left, s.right), 0, input.size()), 1e-3); // the reverb itself is wide
}

TEST (Reverb, EchoRepeatsFeedTheReverb)
{
    // A short room and a one-second echo: the room dies away, then the repeat excites it again.
    auto reverbPart = [] (float reverb) {
        StereoRig rig;
        rig.params.revType = 6;
        rig.params.echoTime = 5; // "1/2" at 120 BPM
        rig.amounts.echo = 0.6f;
        rig.amounts.reverb = reverb;
        return rig.render (impulse (samples (1.6), impulseAt));
    };
    const auto with = reverbPart (0.5f);
    const auto without = reverbPart (0.0f);
    // Remove the dry and echo paths (scaled by the reverb's dry gain) to leave the reverb alone.
    const float dry = 1.0f - 0.25f - 0.015625f;
    Signal tail (with.size());
    for (size_t i = 0; i < tail.size(); ++i)
        tail[i] = with.left[i] - dry * without.left[i];
    const auto d = samples (1.0);
    const double before = rms (tail, impulseAt + d - samples (0.05), impulseAt + d);
    const double after = rms (tail, impulseAt + d + samples (0.02), impulseAt + d + samples (0.07));
    EXPECT_GT (after, 10.0 * before);
}

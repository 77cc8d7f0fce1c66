// The voice pool: starting and stealing voices, and the Repitch and Warp players.

#include "engine/RenderEngine.h"
#include "engine/VoicePlayback.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double startLimit = 0.95;            // of the sample
constexpr double shortestLengthShare = 0.02;   // of the rest of the sample
constexpr double shortestRegionFrames = 64.0;
// A reverse start just over one frame before the end keeps sampleAt's second frame inside the
// region: endFrame 1000 gives position 998.999, reading frames 998 and 999.
constexpr double reverseStartOffset = 1.001;   // frames before the region end
constexpr double shortestReleaseSeconds = 0.004;
constexpr double tailFadeAbove = 0.0075;       // seconds of release before it becomes a tail fade
constexpr double decayLogRatio = 6.9;          // about ln 1000: -60 dB after the decay time
// Decay times outside these bounds leave decayCoef at 1, so the voice does not decay.
constexpr double decayOnAbove = 0.001, decayOnBelow = 9.99;
constexpr float gateOnAbove = 0.001f;
constexpr double gateSpacingsAtZero = 6.0, gateSpacingsSlope = 5.55;
constexpr double holdOnAbove = 1.0e-6;
// A Warp grain lasts 50 ms of output, 2400 samples at 48 kHz.
constexpr double warpGrainSeconds = 0.05;
} // namespace

namespace voiceplay
{
namespace
{
void playRepitch (SampleVoice& v, const VoiceCall& c, float* left, float* right, int count) noexcept
{
    const double fadeStart = c.region - c.loopFade;

    playVoice (v, c, left, right, count, [&] (double loopDistance) noexcept {
        const Frame here = interpolate (c, v.position);
        if (! c.loops || loopDistance <= fadeStart)
            return here;

        // Equal-power crossfade into the loop's continuation over its last X frames.
        const double into = loopDistance - fadeStart;
        // The angle runs from 0 to pi/2 across the fade; cos^2 + sin^2 = 1 keeps the power steady,
        // and halfway through both weights are about 0.707.
        const double angle = into / c.loopFade * pi * 0.5;
        const Frame next = regionRead (c, regionFrame (v, into));
        const auto keep = (float) std::cos (angle), take = (float) std::sin (angle);
        return Frame { keep * here.left + take * next.left, keep * here.right + take * next.right };
    }, [&] (int from, int to) noexcept {
        // Steady reads lie short of the loop's crossfade: the plain read at each position.
        playSteadily (v, c, left, right, from, to, [&c] (double position) noexcept { return interpolate (c, position); });
    });
}

void playWarp (SampleVoice& v, const VoiceCall& c, double engineRate, float* left, float* right, int count) noexcept
{
    const double grainSamples = warpGrainSeconds * engineRate;  // U
    const double phaseStep = 1.0 / grainSamples;
    const double reach = v.direction * grainSamples * v.baseRate * c.ratio;  // frames a grain covers
    // Each step turns the window's angle by pi times the phase step, so the angle moves by pi over
    // one grain.
    const Rotation rotation (pi * phaseStep);

    // The window phases start from the stored grain phases, so they continue where the previous
    // call ended.
    WindowPhase window[2];
    window[0].set (v.grainPhase[0]);
    window[1].set (v.grainPhase[1]);

    playVoice (v, c, left, right, count, [&] (double) noexcept {
        Frame sum;
        for (int k = 0; k < 2; ++k)
        {
            // Within a grain the read moves `reach` frames from its anchor, i.e. baseRate times
            // c.ratio frames per output sample, in the voice's direction.
            const Frame grain = regionRead (c, v.grainStart[k] + v.grainPhase[k] * reach);
            const auto weight = (float) window[k].weight();
            sum.left += weight * grain.left;
            sum.right += weight * grain.right;

            // sin^2 has a period of one grain, so the rotation runs on across the wrap.
            window[k].advance (rotation.sine, rotation.cosine);
            v.grainPhase[k] += phaseStep;
            if (v.grainPhase[k] >= 1.0)
            {
                v.grainPhase[k] -= 1.0;
                // At the wrap the grain re-anchors at the voice's current position, which is how
                // the grains follow the voice through the sample.
                v.grainStart[k] = v.position;
            }
        }
        return sum;
    });
}

// renderVoices switches off any voice that fails these checks, without playing it.
bool playable (const SampleVoice& v) noexcept
{
    return v.sample != nullptr && v.sample->audio.getNumChannels() > 0 && v.baseRate > 0.0
           && std::isfinite (v.baseRate) && v.sample->sampleRate > 0.0;
}
} // namespace
} // namespace voiceplay

float SampleVoice::sampleAt (double x, int channel) const noexcept
{
    if (sample == nullptr || sample->audio.getNumChannels() == 0)
        return 0.0f;

    const auto& audio = sample->audio;
    const double j = std::floor (x);
    const double limit = std::min (std::floor (endFrame), (double) audio.getNumSamples());
    // Both interpolated frames must lie in [startFrame, limit); because the test is written as a
    // negation, a NaN x also returns 0.
    if (! (j >= startFrame && j + 1.0 < limit))
        return 0.0f;

    const float* data = audio.getReadPointer (std::clamp (channel, 0, audio.getNumChannels() - 1));
    const auto index = (int) j;
    return data[index] + (float) (x - j) * (data[index + 1] - data[index]);
}

// The first idle voice is taken; when none is idle, the voice with the largest age is stolen, and
// the earliest of equal ages wins.
SampleVoice& RenderEngine::voiceToStart() noexcept
{
    SampleVoice* oldest = nullptr;
    for (auto& voice : voices)
    {
        if (! voice.active)
            return voice;
        if (oldest == nullptr || voice.age > oldest->age)
            oldest = &voice;
    }
    return *oldest;
}

SampleVoice& RenderEngine::startVoice (const lft::SampleData& sample, const lft::Hit& hit, int delay, float pitch,
                                       float gateAmount, float gain, double beatsPerSample,
                                       const SlotParams& slot) noexcept
{
    auto& v = voiceToStart();
    // The scan bound is raised to cover this voice so that renderVoices reaches it.
    voiceScanEnd = std::max (voiceScanEnd, (int) (&v - voices.data()) + 1);
    v = SampleVoice {};

    const double frames = sample.audio.getNumSamples();
    const double s = sampleRate;

    v.active = true;
    v.sample = &sample;
    // Example: 10000 frames, start 0.3 and length 0.5 give startFrame 3000 and endFrame 6500; a
    // length of 0.001 is raised to a share of 0.02, or 140 frames, which is above the 64-frame
    // floor.
    v.startFrame = std::floor (std::clamp ((double) slot.start, 0.0, startLimit) * frames);
    const double share = std::clamp ((double) slot.length, shortestLengthShare, 1.0);
    v.endFrame = std::min (std::max ((frames - v.startFrame) * share, shortestRegionFrames) + v.startFrame, frames);

    const bool reversed = slot.reverse;
    v.direction = reversed ? -1.0 : 1.0;
    v.position = reversed ? v.endFrame - reverseStartOffset : v.startFrame;
    v.fadeIn = reversed || v.startFrame > 0.0;
    v.fadeOut = reversed || v.endFrame < frames;
    v.loop = slot.loop;

    v.baseRate = sample.sampleRate / s;
    v.slotPitchRatio = std::exp2 (slot.pitch / 12.0);
    // Hit and slot pitches are in semitones; a 44.1 kHz sample at 48 kHz with +12 semitones plays
    // at 2 x 0.91875 = 1.8375.
    v.rate = std::exp2 (pitch / 12.0) * v.baseRate * v.slotPitchRatio;

    v.delay = std::max (delay, 0);
    v.gain = gain * hit.velocity;
    v.mode = std::clamp (slot.mode, 0, 2);

    v.attackSamples = slot.attack * s > 0.0 ? slot.attack * s : 0.0;
    // The release lasts at least 4 ms: at 48 kHz that is 192 samples and a step of about 0.0052.
    v.releaseStep = 1.0 / std::max (slot.release * s, shortestReleaseSeconds * s);
    v.tailSamples = slot.release > tailFadeAbove ? slot.release * s : 0.0;
    // decayCoef multiplies the gain each sample, so the gain has fallen by a factor of e^-6.9
    // after slot.decay seconds.
    v.decayCoef = slot.decay > decayOnAbove && slot.decay < decayOnBelow
                      ? (float) std::exp (-decayLogRatio / (slot.decay * s))
                      : 1.0f;

    // The two Warp grains start half a grain apart, both anchored at the start position.
    v.grainPhase[0] = 0.0;
    v.grainPhase[1] = 0.5;
    v.grainStart[0] = v.grainStart[1] = v.position;

    // The gate cuts a voice from about six hit spacings at a small amount to 0.45 of one at 1.
    if (gateAmount > gateOnAbove)
        v.stopAge = (gateSpacingsAtZero - gateSpacingsSlope * gateAmount) * hit.length / beatsPerSample;

    double hold = 0.0;
    if (hit.hold > holdOnAbove)
        hold = hit.hold;
    else if (slot.loop && hit.length > holdOnAbove)
        hold = hit.length;  // a loop without a hold lasts its hit's spacing
    // stopAge is the earlier of the gate and the hold; hit lengths in beats become samples through
    // beatsPerSample.
    if (hold > 0.0)
        v.stopAge = std::min (v.stopAge, hold / beatsPerSample);

    return v;
}

void RenderEngine::renderVoices (float* left, float* right, int count, double glideRatio,
                                 double chopPitchFactor) noexcept
{
    if (left == nullptr || count <= 0)
        return;

    // Only voices below voiceScanEnd are visited; afterwards the bound is lowered to one past the
    // last voice still active, so the scan stops early once the higher voices finish.
    const int end = std::clamp (voiceScanEnd, 0, numVoices);
    int scanEnd = 0;
    for (int k = 0; k < end; ++k)
    {
        auto& v = voices[(size_t) k];
        if (! v.active)
            continue;
        if (! voiceplay::playable (v))
        {
            v.active = false;
            continue;
        }

        const auto call = voiceplay::prepareCall (v, sampleRate, glideRatio, chopPitchFactor);
        switch (v.mode)
        {
            case 1: voiceplay::playWarp (v, call, sampleRate, left, right, count); break;
            case 2: voiceplay::playFormant (v, call, left, right, count); break;
            default: voiceplay::playRepitch (v, call, left, right, count); break;
        }
        if (v.active)
            scanEnd = k + 1;
    }
    voiceScanEnd = scanEnd;
}

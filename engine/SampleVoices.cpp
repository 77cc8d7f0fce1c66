// The voice pool: starting and stealing voices, and the Repitch, Warp and Formant players.

#include "engine/RenderEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr double startLimit = 0.95;            // of the sample
constexpr double shortestLengthShare = 0.02;   // of the rest of the sample
constexpr double shortestRegionFrames = 64.0;
constexpr double reverseStartOffset = 1.001;   // frames before the region end
constexpr double edgeFadeSeconds = 0.0015;
constexpr double shortestReleaseSeconds = 0.004;
constexpr double tailFadeAbove = 0.0075;       // seconds of release before it becomes a tail fade
constexpr double decayLogRatio = 6.9;          // about ln 1000: -60 dB after the decay time
constexpr double decayOnAbove = 0.001, decayOnBelow = 9.99;
constexpr float decayEndGain = 0.0001f;
constexpr float gateOnAbove = 0.001f;
constexpr double gateSpacingsAtZero = 6.0, gateSpacingsSlope = 5.55;
constexpr double holdOnAbove = 1.0e-6;
constexpr double loopFadeShare = 0.25, loopFadeSeconds = 0.03, shortestLoopFade = 32.0;
constexpr double warpGrainSeconds = 0.05;
constexpr double shortestPeriod = 16.0, fallbackPeriodSeconds = 0.01;
constexpr double slowestFormantRatio = 0.05;
constexpr double maxFormantGain = 2.0;
constexpr double pi = 3.14159265358979323846;

struct Frame
{
    float left = 0.0f, right = 0.0f;
};

// What one voice needs for one call, worked out once before its samples.
struct VoiceCall
{
    const float* channel0 = nullptr;
    const float* channel1 = nullptr;  // channel 0 again for a mono sample
    int frames = 0;                   // N
    double regionFirst = 0.0;         // region reads lie in [regionFirst, regionLast)
    double regionLast = 0.0;
    double lastFrame = 0.0;           // N - 1: the voice reads below it
    double ratio = 1.0;               // pitch ratio c
    double grainFrames = 16.0;        // Formant grain size m
    double formantGain = 1.0;
    double region = 0.0;              // R
    double loopFade = 0.0;            // X
    bool loops = false;
    double endFadeScale = 1.0;        // 1 / E, the end fade in frames
    double step = 1.0;                // t, frames per output sample
    double fadeInScale = 1.0;         // 1 / the fade-in in output samples
    double attackScale = 0.0;         // 1 / attack in output samples
    double tailScale = 0.0;           // 1 / (|t| x tail in output samples): the tail fade in frames
};

VoiceCall prepareCall (const SampleVoice& v, double engineRate, double glideRatio, double chopPitchFactor) noexcept
{
    const auto& sample = *v.sample;
    const auto& audio = sample.audio;
    const double rate = sample.sampleRate;

    VoiceCall c;
    c.channel0 = audio.getReadPointer (0);
    c.channel1 = audio.getReadPointer (std::min (1, audio.getNumChannels() - 1));
    c.frames = audio.getNumSamples();
    c.regionFirst = v.startFrame;
    c.regionLast = std::min (std::floor (v.endFrame), (double) c.frames) - 1.0;
    c.lastFrame = c.frames - 1.0;

    c.ratio = (glideRatio > 0.0 ? v.slotPitchRatio * glideRatio : v.rate / v.baseRate) * chopPitchFactor;

    const double period = sample.period > 0.0 ? sample.period : fallbackPeriodSeconds * rate;
    c.grainFrames = std::max (period, shortestPeriod);
    c.formantGain = c.ratio >= 1.0 ? 1.0 / c.ratio : std::min (1.0 / std::sqrt (c.ratio), maxFormantGain);

    c.region = v.endFrame - 1.0 - v.startFrame;
    c.loopFade = std::min (loopFadeShare * c.region, loopFadeSeconds * rate);
    c.loops = v.loop && c.loopFade >= shortestLoopFade;
    c.endFadeScale = 1.0 / (edgeFadeSeconds * rate);

    c.step = (v.mode == 0 ? v.baseRate * c.ratio : v.baseRate) * v.direction;
    c.fadeInScale = 1.0 / (edgeFadeSeconds * engineRate);
    c.attackScale = v.attackSamples > 1.0 ? 1.0 / v.attackSamples : 0.0;
    c.tailScale = v.tailSamples > 0.0 && ! c.loops ? 1.0 / (std::max (std::abs (c.step), 1.0e-9) * v.tailSamples) : 0.0;
    return c;
}

// Linear interpolation at x; the caller has checked that x and the next frame lie in the sample.
inline Frame interpolate (const VoiceCall& c, double x) noexcept
{
    const auto j = (int) x;
    const auto frac = (float) (x - j);
    return { c.channel0[j] + frac * (c.channel0[j + 1] - c.channel0[j]),
             c.channel1[j] + frac * (c.channel1[j + 1] - c.channel1[j]) };
}

// Both channels of SampleVoice::sampleAt: silent outside the voice's region. With whole-frame
// limits, floor(x) >= first and floor(x) + 1 < limit are x >= first and x < limit - 1.
inline Frame regionRead (const VoiceCall& c, double x) noexcept
{
    if (! (x >= c.regionFirst && x < c.regionLast))
        return {};
    return interpolate (c, x);
}

// sin(pi w) and cos(pi w) of a Hann window stepped by a fixed amount each sample: a rotation in
// place of a sine per sample, exact up to rounding (in doubles, far below a float's step even
// over the thousands of samples of a Formant grain's life).
struct WindowPhase
{
    double sine = 0.0, cosine = 1.0;

    void set (double w) noexcept
    {
        sine = std::sin (pi * w);
        cosine = std::cos (pi * w);
    }

    double weight() const noexcept { return sine * sine; }

    void advance (double stepSine, double stepCosine) noexcept
    {
        const double s = sine * stepCosine + cosine * stepSine;
        cosine = cosine * stepCosine - sine * stepSine;
        sine = s;
    }
};

struct Rotation
{
    double sine, cosine;
    explicit Rotation (double angle) noexcept : sine (std::sin (angle)), cosine (std::cos (angle)) {}
};

// Frames from the playing edge of the region (F, for the loop) and to its far end (I).
inline double framesIn (const SampleVoice& v) noexcept
{
    return v.direction > 0.0 ? v.position - v.startFrame : v.endFrame - 1.0 - v.position;
}

inline double framesLeft (const SampleVoice& v) noexcept
{
    return v.direction > 0.0 ? v.endFrame - 1.0 - v.position : v.position - v.startFrame;
}

inline double regionFrame (const SampleVoice& v, double framesFromEdge) noexcept
{
    return v.direction > 0.0 ? v.startFrame + framesFromEdge : v.endFrame - 1.0 - framesFromEdge;
}

// Adds a voice's frame at gain `out` to output sample i; a mono output takes the mean.
inline void addFrame (float* left, float* right, int i, Frame value, float out) noexcept
{
    if (right != nullptr)
    {
        left[i] += out * value.left;
        right[i] += out * value.right;
    }
    else
    {
        left[i] += (value.left + value.right) * 0.5f * out;
    }
}

// Whether a voice plainly plays all of the next `available` samples: a decay (if any) past the
// attack, its release not begun, every fade and ramp already at 1, and its position (with a frame
// to spare for the rounding of its steps) inside the region, short of the region's end fades (or,
// looping, of the loop's wrap and of a Repitch voice's crossfade into it), and inside the sample.
// Over those samples every check of playVoice's full step but the decay's end passes, the loop
// distance plays no part and the envelope is exactly 1, so a lighter step gives the same samples.
bool playsSteadily (const SampleVoice& v, const VoiceCall& c, int available) noexcept
{
    constexpr double spareFrames = 1.0;
    if (available <= 0)
        return false;
    if (v.decayCoef < 1.0f && ! (v.age >= v.attackSamples))
        return false;
    if (! (v.stopAge - v.age > available + 1.0))
        return false;
    if (v.fadeIn && ! (v.age * c.fadeInScale >= 1.0))
        return false;
    if (c.attackScale > 0.0 && ! (v.age * c.attackScale >= 1.0))
        return false;

    const double last = v.position + c.step * available;
    const double lowest = std::min (v.position, last) - spareFrames;
    const double highest = std::max (v.position, last) + spareFrames;
    if (! (lowest >= 0.0 && highest < c.lastFrame))
        return false;
    const double fewestLeft = v.direction > 0.0 ? v.endFrame - 1.0 - highest : lowest - v.startFrame;
    if (! (fewestLeft > 0.0))
        return false;
    if (c.loops)
    {
        const double mostIn = v.direction > 0.0 ? highest - v.startFrame : v.endFrame - 1.0 - lowest;
        const double firstLoopEffect = v.mode == 0 ? c.region - c.loopFade : c.region;
        if (! (mostIn < firstLoopEffect))
            return false;
    }
    else if (v.fadeOut && ! (fewestLeft * c.endFadeScale >= 1.0))
    {
        return false;
    }
    if (c.tailScale > 0.0 && ! (fewestLeft * c.tailScale >= 1.0))
        return false;
    return true;
}

// Plays one voice into count samples. `read` gives the value at the current position for the
// loop distance F and moves the mode's grains on; the envelope and the stepping are shared.
template <typename Reader>
void playVoice (SampleVoice& v, const VoiceCall& c, float* left, float* right, int count, Reader&& read) noexcept
{
    int i = 0;
    if (v.delay >= 1)
    {
        const int waited = std::min (v.delay, count);
        v.delay -= waited;
        i = waited;
    }

    if (playsSteadily (v, c, count - i))
    {
        const float level = v.releaseGain * v.gain;
        const bool decays = v.decayCoef < 1.0f;
        for (; i < count; ++i)
        {
            if (decays)
            {
                v.decayGain *= v.decayCoef;
                if (v.decayGain < decayEndGain)
                {
                    v.active = false;
                    return;
                }
            }
            const auto out = (float) ((double) level * v.decayGain);
            addFrame (left, right, i, read (0.0), out);
            v.position += c.step;
            v.age += 1.0;
        }
    }

    for (; i < count; ++i)
    {
        double loopDistance = 0.0;
        if (c.loops)
        {
            loopDistance = framesIn (v);
            if (loopDistance >= c.region)
            {
                loopDistance -= c.region - c.loopFade;
                v.position = regionFrame (v, loopDistance);
            }
        }

        const double remaining = framesLeft (v);
        if (! (remaining > 0.0))
            break;

        // floor(position) < 0 or floor(position) + 1 >= N
        if (! (v.position >= 0.0 && v.position < c.lastFrame))
            break;

        if (v.age >= v.stopAge)
        {
            v.releaseGain -= (float) v.releaseStep;
            if (v.releaseGain <= 0.0f)
                break;
        }

        const double fadeIn = v.fadeIn ? std::min (v.age * c.fadeInScale, 1.0) : 1.0;
        double shape = fadeIn;
        if (! c.loops && v.fadeOut)
            shape = std::min (std::min (remaining * c.endFadeScale, 1.0), fadeIn);
        if (c.attackScale > 0.0)
            shape *= std::min (v.age * c.attackScale, 1.0);
        if (c.tailScale > 0.0)
            shape *= std::min (remaining * c.tailScale, 1.0);

        if (v.decayCoef < 1.0f && v.age >= v.attackSamples)
        {
            v.decayGain *= v.decayCoef;
            if (v.decayGain < decayEndGain)
                break;
        }

        const Frame value = read (loopDistance);
        const auto out = (float) (v.releaseGain * v.gain * shape * v.decayGain);
        addFrame (left, right, i, value, out);

        v.position += c.step;
        v.age += 1.0;
    }

    if (i < count)
        v.active = false;
}

void playRepitch (SampleVoice& v, const VoiceCall& c, float* left, float* right, int count) noexcept
{
    const double fadeStart = c.region - c.loopFade;

    playVoice (v, c, left, right, count, [&] (double loopDistance) noexcept {
        const Frame here = interpolate (c, v.position);
        if (! c.loops || loopDistance <= fadeStart)
            return here;

        // Equal-power crossfade into the loop's continuation over its last X frames.
        const double into = loopDistance - fadeStart;
        const double angle = into / c.loopFade * pi * 0.5;
        const Frame next = regionRead (c, regionFrame (v, into));
        const auto keep = (float) std::cos (angle), take = (float) std::sin (angle);
        return Frame { keep * here.left + take * next.left, keep * here.right + take * next.right };
    });
}

void playWarp (SampleVoice& v, const VoiceCall& c, double engineRate, float* left, float* right, int count) noexcept
{
    const double grainSamples = warpGrainSeconds * engineRate;  // U
    const double phaseStep = 1.0 / grainSamples;
    const double reach = v.direction * grainSamples * v.baseRate * c.ratio;  // frames a grain covers
    const Rotation rotation (pi * phaseStep);

    WindowPhase window[2];
    window[0].set (v.grainPhase[0]);
    window[1].set (v.grainPhase[1]);

    playVoice (v, c, left, right, count, [&] (double) noexcept {
        Frame sum;
        for (int k = 0; k < 2; ++k)
        {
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
                v.grainStart[k] = v.position;
            }
        }
        return sum;
    });
}

// The grain start at or before `frame` on a grid of whole periods from the region's start. Every
// grain of a periodic sample thus holds the same two periods, and grains placed a shifted period
// apart repeat at the shifted pitch. Taken straight from the moving position instead, each grain
// would read exactly where the others read and the pitch would not move at all.
inline double onPeriodGrid (double frame, double first, double period) noexcept
{
    return first + std::floor ((frame - first) / period) * period;
}

// The first whole age at which age x windowStep reaches 1, where a grain's window ends. A
// product rounds monotonically, so a grain of whole age a has ended exactly when a >= this.
double firstEndedGrainAge (double windowStep) noexcept
{
    double age = std::ceil (1.0 / windowStep);
    while (age > 0.0 && (age - 1.0) * windowStep >= 1.0)
        age -= 1.0;
    while (age * windowStep < 1.0)
        age += 1.0;
    return age;
}

void playFormant (SampleVoice& v, const VoiceCall& c, float* left, float* right, int count) noexcept
{
    constexpr int grains = SampleVoice::numFormantGrains;
    const double m = c.grainFrames;
    const double grainSpacing = m / v.baseRate / std::max (c.ratio, slowestFormantRatio);  // output samples
    const double frameStep = v.direction * v.baseRate;
    const double windowStep = v.baseRate / (2.0 * m);  // w per output sample
    if (windowStep != v.formantWindowStep)
    {
        const Rotation rotation (pi * windowStep);
        v.formantWindowStep = windowStep;
        v.formantStepSine = rotation.sine;
        v.formantStepCosine = rotation.cosine;
        v.formantEndAge = firstEndedGrainAge (windowStep);
    }
    const double endAge = v.formantEndAge;
    const double stepSine = v.formantStepSine, stepCosine = v.formantStepCosine;

    // Grains in use as bits, so that each sample visits only those, in slot order.
    unsigned inUse = 0;
    WindowPhase window[grains];
    for (int k = 0; k < grains; ++k)
        if (v.formantActive[k])
        {
            inUse |= 1u << k;
            window[k] = WindowPhase { v.formantSine[k], v.formantCosine[k] };
        }

    playVoice (v, c, left, right, count, [&] (double) noexcept {
        v.formantCountdown -= 1.0;
        if (v.formantCountdown <= 0.0)
        {
            v.formantCountdown += grainSpacing;
            const int k = std::countr_one (inUse);
            if (k < grains)
            {
                inUse |= 1u << k;
                v.formantActive[k] = true;
                v.formantAge[k] = 0.0;
                v.formantStart[k] = onPeriodGrid (v.position - m * v.direction, v.startFrame, m);
                window[k] = WindowPhase {};
            }
        }

        Frame sum;
        for (unsigned bits = inUse; bits != 0; bits &= bits - 1)
        {
            const int k = std::countr_zero (bits);
            if (v.formantAge[k] >= endAge)
            {
                v.formantActive[k] = false;
                inUse &= ~(1u << k);
                continue;
            }

            const Frame grain = regionRead (c, v.formantStart[k] + v.formantAge[k] * frameStep);
            const auto weight = (float) window[k].weight();
            sum.left += weight * grain.left;
            sum.right += weight * grain.right;
            window[k].advance (stepSine, stepCosine);
            v.formantAge[k] += 1.0;
        }

        const auto gain = (float) c.formantGain;
        return Frame { sum.left * gain, sum.right * gain };
    });

    for (unsigned bits = inUse; bits != 0; bits &= bits - 1)
    {
        const int k = std::countr_zero (bits);
        v.formantSine[k] = window[k].sine;
        v.formantCosine[k] = window[k].cosine;
    }
}

bool playable (const SampleVoice& v) noexcept
{
    return v.sample != nullptr && v.sample->audio.getNumChannels() > 0 && v.baseRate > 0.0
           && std::isfinite (v.baseRate) && v.sample->sampleRate > 0.0;
}
} // namespace

float SampleVoice::sampleAt (double x, int channel) const noexcept
{
    if (sample == nullptr || sample->audio.getNumChannels() == 0)
        return 0.0f;

    const auto& audio = sample->audio;
    const double j = std::floor (x);
    const double limit = std::min (std::floor (endFrame), (double) audio.getNumSamples());
    if (! (j >= startFrame && j + 1.0 < limit))
        return 0.0f;

    const float* data = audio.getReadPointer (std::clamp (channel, 0, audio.getNumChannels() - 1));
    const auto index = (int) j;
    return data[index] + (float) (x - j) * (data[index + 1] - data[index]);
}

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
    v = SampleVoice {};

    const double frames = sample.audio.getNumSamples();
    const double s = sampleRate;

    v.active = true;
    v.sample = &sample;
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
    v.rate = std::exp2 (pitch / 12.0) * v.baseRate * v.slotPitchRatio;

    v.delay = std::max (delay, 0);
    v.gain = gain * hit.velocity;
    v.mode = std::clamp (slot.mode, 0, 2);

    v.attackSamples = slot.attack * s > 0.0 ? slot.attack * s : 0.0;
    v.releaseStep = 1.0 / std::max (slot.release * s, shortestReleaseSeconds * s);
    v.tailSamples = slot.release > tailFadeAbove ? slot.release * s : 0.0;
    v.decayCoef = slot.decay > decayOnAbove && slot.decay < decayOnBelow
                      ? (float) std::exp (-decayLogRatio / (slot.decay * s))
                      : 1.0f;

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
    if (hold > 0.0)
        v.stopAge = std::min (v.stopAge, hold / beatsPerSample);

    return v;
}

void RenderEngine::renderVoices (float* left, float* right, int count, double glideRatio,
                                 double chopPitchFactor) noexcept
{
    if (left == nullptr || count <= 0)
        return;

    for (auto& v : voices)
    {
        if (! v.active)
            continue;
        if (! playable (v))
        {
            v.active = false;
            continue;
        }

        const VoiceCall call = prepareCall (v, sampleRate, glideRatio, chopPitchFactor);
        switch (v.mode)
        {
            case 1: playWarp (v, call, sampleRate, left, right, count); break;
            case 2: playFormant (v, call, left, right, count); break;
            default: playRepitch (v, call, left, right, count); break;
        }
    }
}

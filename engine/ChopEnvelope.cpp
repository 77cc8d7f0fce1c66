#include "engine/ChopEnvelope.h"

#include "engine/SubBlockReads.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double declickSeconds = 0.004;
constexpr double shortDecaySeconds = 0.035;
constexpr double beatsPerSixteenth = 0.25;
} // namespace

void ChopEnvelope::prepare (double rate) noexcept
{
    sampleRate = rate;
    reset();
}

void ChopEnvelope::reset() noexcept
{
    stop();
    lastPosition = -1.0;
    chopCount = 0;
    chopStepLength = 1;
}

void ChopEnvelope::stop() noexcept
{
    chopAction = chopCode::none;
    chopStep = -1;
}

void ChopEnvelope::startStep (int64_t step, bool followsLastStep, const ChopEnvelopeSettings& s) noexcept
{
    chopStep = step;
    const auto& t = *s.block;
    auto lookUp = [&] (int64_t sixteenth) {
        return chopActionFor (s.pattern, sixteenth, s.chopAmount, t.fillEnd, chopRowIndex::envelope, *s.params);
    };

    const int a = lookUp (step);
    if (followsLastStep && a == chopAction && a != chopCode::none && a != chopCode::shortDecay)
        return; // the running action goes on over its whole length

    chopAction = a;
    chopCount = 0;
    if (a == chopCode::none)
        return;

    int run = 1;
    if (a != chopCode::shortDecay)
        while (run < maxRunSixteenths && lookUp (step + run) == a)
            ++run;
    chopStepLength = (int32_t) std::max (1.0, std::round (run * beatsPerSixteenth / t.beatsPerSample));
}

float ChopEnvelope::nextGain() noexcept
{
    const int32_t n = chopCount;
    const int32_t length = chopStepLength;
    // Past its length the weight stays 0, so the count can stop there instead of running on.
    chopCount = std::min (chopCount + 1, length);

    const float fraction = (float) n / (float) length;
    float e = 1.0f;
    switch (chopAction)
    {
        case chopCode::shortDecay: e = (float) std::exp (-n / (shortDecaySeconds * sampleRate)); break;
        case chopCode::mute: e = 0.0f; break;
        case chopCode::release: e = (1.0f - fraction) * (1.0f - fraction); break;
        case chopCode::swell: e = fraction * fraction; break;
        default: break;
    }
    const auto w = (float) std::clamp (std::min (length - n, n) / (declickSeconds * sampleRate), 0.0, 1.0);
    return 1.0f + (e - 1.0f) * w;
}

// True when no action runs and every sample of the sub-block stays in the sixteenth already
// looked up, short of a wrap, a jump back and the tape stop: then no sample changes. The
// positions rise with the sample index, so the first and the last stand for all of them.
bool ChopEnvelope::staysIdle (const StereoBlock& io, const ChopEnvelopeSettings& s) const noexcept
{
    const auto& t = *s.block;
    if (! t.playing || io.numSamples <= 0 || chopAction != chopCode::none || ! (t.beatsPerSample >= 0.0))
        return false;

    const double first = t.position;
    const double last = t.position + (io.numSamples - 1) * t.beatsPerSample;
    if (! (last < t.buildLength) || steppedBack (first, lastPosition))
        return false;
    if (s.tapeStopStart >= 0.0 && last >= s.tapeStopStart)
        return false;
    return (int64_t) std::floor (first * 4.0) == chopStep && (int64_t) std::floor (last * 4.0) == chopStep;
}

// Audio thread: no allocation, no locks.
void ChopEnvelope::process (StereoBlock io, const ChopEnvelopeSettings& s) noexcept
{
    const auto& t = *s.block;
    if (staysIdle (io, s))
    {
        lastPosition = t.position + (io.numSamples - 1) * t.beatsPerSample;
        return;
    }

    for (int i = 0; i < io.numSamples; ++i)
    {
        if (! t.playing)
        {
            stop();
            lastPosition = -1.0;
            continue;
        }
        const double p = positionAt (t, i);
        // A wrap of the build or a jump back starts the action anew: the run it belonged
        // to has already used up its length.
        const bool wentBack = steppedBack (p, lastPosition);
        lastPosition = p;
        if (s.tapeStopStart >= 0.0 && p >= s.tapeStopStart)
        {
            stop(); // the tape stop takes over
            continue;
        }
        if (const auto step = (int64_t) std::floor (p * 4.0); step != chopStep || wentBack)
            startStep (step, step == chopStep + 1 && ! wentBack, s);
        if (chopAction == chopCode::none)
            continue;

        const float gain = nextGain();
        io.left[i] *= gain;
        if (io.isStereo())
            io.right[i] *= gain;
    }
}

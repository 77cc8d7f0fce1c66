/*
 * Records every sample that passes through into an eight-second stereo ring. For each sample it
 * decides from the build position whether to pass the live sound, play the ending tape stop, or
 * crossfade into a captured action: a repeat slice, reverse or tape slow. process is the
 * audio-thread entry, and prepare must run first; with an empty ring process returns and leaves
 * the block untouched. Each live sample is written at captureWrite before anything reads, so a
 * read at the write index returns the current sample. beginStep looks up each new sixteenth's
 * action, and wetFrame, readAt and playTapeStop read the ring; the members carry all of this state
 * from one sub-block to the next.
 */
#include "engine/CaptureBuffer.h"

#include "engine/ChopPatterns.h"
#include "engine/OnePole.h"
#include "engine/SubBlockControls.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int64_t shortestSlice = 16;
constexpr float sliceEdgeSamples = 48.0f;     // fade at each end of a repeated slice
constexpr double crossfadeSeconds = 0.003;     // fade between live and captured sound
constexpr double tapeStopFadePart = 0.15;      // the stop fades out over its last 15 %
constexpr double tapeSlowFadePart = 0.2;       // "Tape Slow" fades out over its last 20 %
constexpr int64_t longestRun = 64;             // sixteenths one action can last
constexpr double sixteenthBeats = 0.25;

// Build position of sample i; the sub-block's own position already lies inside the build.
double buildPositionAt (const CaptureSettings& s, int i) noexcept
{
    // Positions already inside [0, buildLength), and any build length not above zero (not a number
    // included), pass unwrapped; others wrap into the build, e.g. length 32 turns 33.5 into 1.5
    // and -0.5 into 31.5.
    const double p = s.position + i * s.beatsPerSample;
    if (! (s.buildLength > 0.0) || (p >= 0.0 && p < s.buildLength))
        return p;
    const double wrapped = std::fmod (p, s.buildLength);
    return wrapped < 0.0 ? wrapped + s.buildLength : wrapped;
}

// Works for any index into a ring of length above zero, e.g. length 100 gives 99 for -1, 20 for
// 120 and 50 for 350.
int64_t wrapIndex (int64_t index, int64_t length) noexcept
{
    // Most indices are at most one length past the end: no division for them.
    if (index >= 0 && index < length)
        return index;
    if (index >= length && index - length < length)
        return index - length;
    const int64_t r = index % length;
    return r < 0 ? r + length : r;
}
} // namespace

int64_t RepeatSliceCursor::slice (int action, double beatsPerSample, int64_t bufferLength) noexcept
{
    // The cached slice is reused only while action, tempo and buffer length all match; the negated
    // equality makes a not-a-number tempo recompute on every call.
    if (action != sliceAction || ! (beatsPerSample == sliceBeatsPerSample) || bufferLength != sliceBufferLength)
    {
        // The tiny floor keeps a zero tempo from dividing by zero; e.g. 0.25 beats at 1/22050 beat
        // per sample gives 5512 samples.
        auto samples = (int64_t) (repeatBeats (action) / std::max (beatsPerSample, 1.0e-12));
        sliceSamples = samples < shortestSlice ? shortestSlice : std::min (samples, bufferLength / 4);
        sliceAction = action;
        sliceBeatsPerSample = beatsPerSample;
        sliceBufferLength = bufferLength;
    }
    return sliceSamples;
}

int64_t RepeatSliceCursor::place (int64_t n, int64_t slice) noexcept
{
    int64_t v;
    // Steps on from the last place and wraps to 0 at the slice end, e.g. with slice 4 the places
    // run 2, 3, 0. n = 0 or any break in the sequence takes the modulus instead, and lastN starts
    // at -1, so the first call always divides.
    if (n > 0 && n == lastN + 1 && slice == lastSlice)
        v = lastPlace + 1 == slice ? 0 : lastPlace + 1;
    else
        v = n % slice;
    lastN = n;
    lastSlice = slice;
    lastPlace = v;
    return v;
}

void CaptureBuffer::prepare (double newSampleRate)
{
    sampleRate = validSampleRate (newSampleRate);
    const auto size = (size_t) (sampleRate * seconds) + 1;
    captureLeft.assign (size, 0.0f);
    captureRight.assign (size, 0.0f);
    reset();
}

void CaptureBuffer::reset() noexcept
{
    std::fill (captureLeft.begin(), captureLeft.end(), 0.0f);
    std::fill (captureRight.begin(), captureRight.end(), 0.0f);
    captureWrite = 0;
    tapeStopActive = false;
    tapeStopRead = 0.0;
    // -1 matches no sixteenth inside the build, so the first processed sample always looks its
    // step up.
    captureStep = -1;
    captureAction = 0;
    captureStart = 0;
    captureCount = 0;
    captureStepLength = 1;
    tapeSlowRead = 0.0;
    lastPosition = -1.0;
}

float CaptureBuffer::readAt (const std::vector<float>& buffer, double position) const noexcept
{
    const auto len = (int64_t) buffer.size();
    const auto whole = (int64_t) position;
    const auto frac = (float) (position - (double) whole);
    const auto i0 = (size_t) wrapIndex (whole, len);
    const auto i1 = (size_t) wrapIndex (whole + 1, len);
    // Linear interpolation in which the next index wraps, so a read at the last sample blends with
    // sample 0; e.g. position 10.25 gives 0.75 of sample 10 plus 0.25 of sample 11.
    return buffer[i0] + (buffer[i1] - buffer[i0]) * frac;
}

void CaptureBuffer::playTapeStop (float& l, float& r, double p, const CaptureSettings& settings) noexcept
{
    // The first stopped sample puts the read head on the sample just written. From there it moves
    // by less than one per sample while the write head moves by one, so it falls behind and plays
    // ever older material.
    if (! tapeStopActive)
    {
        tapeStopActive = true;
        tapeStopRead = captureWrite;
    }

    const double start = settings.tapeStopStart;
    // Speed falls linearly from 1 at tapeStopStart to 0 at fillEnd, and the level stays 1 until
    // speed drops below 0.15, then follows it down; e.g. start 30, fillEnd 31.5 and p 31.35 give
    // speed 0.1 and level about 0.67.
    const double speed = 1.0 - (p - start) / (settings.fillEnd - start);
    const auto level = (float) std::min (speed / tapeStopFadePart, 1.0);
    l = readAt (captureLeft, tapeStopRead) * level;
    r = readAt (captureRight, tapeStopRead) * level;

    tapeStopRead += std::max (speed, 0.0);
    if (tapeStopRead >= (double) length())
        tapeStopRead = std::fmod (tapeStopRead, (double) length());

    // Dropping the action and the looked-up step makes the first live sample after the stop look
    // its sixteenth up afresh rather than resume the earlier action.
    captureAction = 0;
    captureStep = -1;
}

void CaptureBuffer::beginStep (int64_t step, bool followsLastStep, const CaptureSettings& settings,
                               CaptureRowLookup captureRowAction) noexcept
{
    captureStep = step;
    const int a = settings.playing ? captureRowAction (step) : 0;
    // A continuing run keeps the start, count and length set at its first step, so the whole run
    // plays as one action.
    if (followsLastStep && a == captureAction && a != 0)
        return;   // a run of equal steps is one action

    captureAction = a;
    // The action starts at the sample just written: repeat and tape slow read forward from here,
    // reverse reads backward.
    captureStart = captureWrite;
    tapeSlowRead = captureWrite;
    captureCount = 0;
    if (a == 0)
        return;

    // Looks ahead up to 64 sixteenths for the same action and sizes the action to cover them all;
    // e.g. a run of 2 at 1/22050 beat per sample gives 11025 samples.
    int64_t run = 1;
    while (run < longestRun && captureRowAction (step + run) == a)
        ++run;
    const double samples = (double) run * sixteenthBeats / std::max (settings.beatsPerSample, 1.0e-12);
    captureStepLength = (int64_t) std::clamp (std::round (samples), 1.0, 1.0e15);
}

Frame CaptureBuffer::wetFrame (int64_t n, const CaptureSettings& settings, RepeatSliceCursor& repeat) const noexcept
{
    const auto len = (int64_t) captureLeft.size();

    if (captureAction >= chopCode::repeat8 && captureAction <= chopCode::repeat64)
    {
        const int64_t slice = repeat.slice (captureAction, settings.beatsPerSample, len);
        const int64_t v = repeat.place (n, slice);
        // Each slice fades out over its last 48 samples, and from the second pass on it also fades
        // in over its first 48. The first pass needs no fade-in: it reads at the write index, so
        // it is the live sound itself. E.g. slice 5512 at place 5500 gives gain 0.25.
        float gain = std::min (1.0f, (float) (slice - v) / sliceEdgeSamples);
        if (n >= slice)
            gain = std::min (gain, (float) v / sliceEdgeSamples);
        const auto at = (size_t) wrapIndex (captureStart + v, len);
        return { captureLeft[at] * gain, captureRight[at] * gain };
    }

    if (captureAction == chopCode::reverse)
    {
        // Reads backward from the action's start, so it plays what came before in reverse; once
        // the offset reaches its cap of len - 1, the same sample holds.
        const auto at = (size_t) wrapIndex (captureStart - std::min (n, len - 1), len);
        return { captureLeft[at], captureRight[at] };
    }

    // "Tape Slow"
    const double left = 1.0 - (double) n / (double) captureStepLength;
    const auto fade = (float) std::min (left / tapeSlowFadePart, 1.0);
    return { readAt (captureLeft, tapeSlowRead) * fade, readAt (captureRight, tapeSlowRead) * fade };
}

// True when every sample of the sub-block would take the live path with nothing to play: the
// positions rise through one sixteenth already looked up, short of a tape stop, and no action
// is left to run. The positions rise with the sample index, so the first and the last sample
// stand for all of them.
bool CaptureBuffer::passesUnchanged (int numSamples, const CaptureSettings& settings, bool tapeStop) const noexcept
{
    if (numSamples <= 0 || ! (settings.beatsPerSample >= 0.0))
        return false;
    if (captureAction != 0 && captureCount < captureStepLength)
        return false;

    const double first = settings.position;
    const double last = settings.position + (numSamples - 1) * settings.beatsPerSample;
    if (! (first >= 0.0 && last < settings.buildLength))
        return false;   // the build wraps inside the sub-block
    if (steppedBack (first, lastPosition))
        return false;
    if (tapeStop && (last >= settings.tapeStopStart || last >= settings.fillEnd))
        return false;
    return (int64_t) std::floor (first / sixteenthBeats) == captureStep
        && (int64_t) std::floor (last / sixteenthBeats) == captureStep;
}

void CaptureBuffer::record (const float* left, const float* right, int numSamples) noexcept
{
    const int len = length();
    for (int done = 0; done < numSamples;)
    {
        // Copies in chunks that stop at the ring's end, e.g. 4 samples with one slot left go as 1,
        // a wrap to 0, then 3.
        const int n = std::min (numSamples - done, len - captureWrite);
        std::copy (left + done, left + done + n, captureLeft.begin() + captureWrite);
        std::copy (right + done, right + done + n, captureRight.begin() + captureWrite);
        captureWrite += n;
        if (captureWrite >= len)
            captureWrite = 0;
        done += n;
    }
}

void CaptureBuffer::process (float* left, float* right, int numSamples, const CaptureSettings& settings,
                             CaptureRowLookup captureRowAction) noexcept
{
    const int len = length();
    if (len == 0 || captureRight.size() != (size_t) len)
        return;   // not prepared

    const bool tapeStop = settings.playing && settings.tapeStopStart >= 0.0;
    if (passesUnchanged (numSamples, settings, tapeStop))
    {
        // Skipping the per-sample loop leaves the action, step and count as they were; only the
        // recording, the position and the stop flag move on.
        record (left, right != nullptr ? right : left, numSamples);
        tapeStopActive = false;
        lastPosition = buildPositionAt (settings, numSamples - 1);
        return;
    }

    const double fadeSamples = crossfadeSeconds * sampleRate;
    RepeatSliceCursor repeat;

    for (int i = 0; i < numSamples; ++i)
    {
        float l = left[i];
        float r = right != nullptr ? right[i] : l;
        // Written before any read, so a read at the write index gives this very sample.
        captureLeft[(size_t) captureWrite] = l;
        captureRight[(size_t) captureWrite] = r;

        const double p = buildPositionAt (settings, i);
        // A wrap of the build or a jump back starts the action anew: the run it belonged to
        // has already used up its length.
        const bool wentBack = steppedBack (p, lastPosition);
        lastPosition = p;

        if (tapeStop && p >= settings.tapeStopStart && p < settings.fillEnd)
        {
            playTapeStop (l, r, p, settings);
        }
        else if (tapeStop && p >= settings.fillEnd)
        {
            l = r = 0.0f;   // the stop has wound down: the end gap stays silent
            tapeStopActive = false;
        }
        else
        {
            tapeStopActive = false;
            const auto step = (int64_t) std::floor (p / sixteenthBeats);
            // Only the very next sixteenth with no jump continues a run; a skipped sixteenth or a
            // wrap starts the action anew.
            if (step != captureStep || wentBack)
                beginStep (step, step == captureStep + 1 && ! wentBack, settings, captureRowAction);

            // Past its length an action leaves the live sound alone; the count stops there.
            if (captureAction != 0 && captureCount < captureStepLength)
            {
                const int64_t n = captureCount++;
                // The crossfade weight is 0 at the action's first sample, reaches 1 over 3 ms and
                // returns to 0 over its last 3 ms; e.g. at 44100 Hz fadeSamples is 132.3, and n =
                // 66 gives about 0.5.
                const auto x = (float) std::clamp ((double) std::min (captureStepLength - n, n) / fadeSamples, 0.0, 1.0);
                const Frame wet = wetFrame (n, settings, repeat);
                if (captureAction == chopCode::tapeSlow)
                {
                    // Advanced after wetFrame has read it, by the same falling speed that drives
                    // its fade.
                    tapeSlowRead += std::max (1.0 - (double) n / (double) captureStepLength, 0.0);
                    if (tapeSlowRead >= (double) len)
                        tapeSlowRead = std::fmod (tapeSlowRead, (double) len);
                }
                l += (wet.left - l) * x;
                r += (wet.right - r) * x;
            }
        }

        left[i] = l;
        if (right != nullptr)
            right[i] = r;
        if (++captureWrite >= len)
            captureWrite = 0;
    }
}

/*
 * A one-pole gain glides each sample toward 0 in a tail-mode gap, else toward 1, and scales both
 * channels; prepare sets its step first.
 */
#include "engine/EndGap.h"

#include <cmath>

namespace
{
constexpr double fadeSeconds = 0.004;
constexpr float snapToOpen = 0.9995f;
} // namespace

void EndGap::prepare (double sampleRate) noexcept
{
    coefficient = (float) (1.0 - std::exp (-1.0 / (fadeSeconds * sampleRate)));
    reset();
}

// Audio thread: no allocation, no locks.
void EndGap::process (StereoBlock io, bool tail, bool inGap) noexcept
{
    float target = 1.0f;
    if (tail)
        target = inGap ? 0.0f : 1.0f;
    else if (endGapGain >= 1.0f)
        return;

    for (int i = 0; i < io.numSamples; ++i)
    {
        endGapGain += (target - endGapGain) * coefficient;
        // The glide only nears 1 and never reaches it, so snapping to 1 lets the early return take
        // over again.
        if (target == 1.0f && endGapGain > snapToOpen)
            endGapGain = 1.0f;
        io.left[i] *= endGapGain;
        if (io.isStereo())
            io.right[i] *= endGapGain;
    }
}

#pragma once

#include "engine/StereoBlock.h"

// The end gap with its tail option: the dry signal fades out over 4 ms at the fill end, so
// echo and reverb tails ring on through the gap, and fades back in when the build loops.
struct EndGap
{
    float endGapGain = 1.0f;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept { endGapGain = 1.0f; }
    // Audio thread. `tail` is `gapTail`; `inGap` tells that the transport plays, the gap is
    // longer than 0 and the sub-block starts at or past the fill end.
    void process (StereoBlock io, bool tail, bool inGap) noexcept;

private:
    float coefficient = 0.0f;
};

/*
 * Implements the chaining builders of FactoryPreset: each one sets fields on the record and
 * returns it, so a preset can be declared as one expression of calls that override the header's
 * defaults.
 */
#include "content/FactoryPresets.h"

FactoryPreset& FactoryPreset::withLaneCurve (int lane, int shape, float from, float to)
{
    for (auto& slot : laneCurves)
    {
        // A slot counts as free while its lane is negative, so a call with a negative lane leaves
        // the slot free and the next call writes over it.
        if (slot.lane < 0)
        {
            slot = { lane, shape, from, to };
            // Stop at the first free slot so that each call fills at most one slot.
            break;
        }
    }
    return *this;
}

FactoryPreset& FactoryPreset::withLaneLfo (int lane, int shape, int rateStep, float depth)
{
    for (auto& slot : laneLfos)
    {
        if (slot.lane < 0)
        {
            slot = { lane, shape, rateStep, depth };
            break;
        }
    }
    return *this;
}

FactoryPreset& FactoryPreset::withLfo (float depth, int fromStep, int toStep, int shape, int target, bool depthLane)
{
    lfoDepth = depth;
    // Steps are turned into 0..1 values here, so step 3 gives 3/9 ≈ 0.333, the same as the default
    // lfoFrom.
    lfoFrom = rateFromStep (fromStep);
    lfoTo = rateFromStep (toStep);
    lfoShape = shape;
    lfoTarget = target;
    lfoDepthLane = depthLane;
    return *this;
}

FactoryPreset& FactoryPreset::withChops (int preset, float amount)
{
    chopPreset = preset;
    glitch = amount;
    return *this;
}

FactoryPreset& FactoryPreset::withLength (int index)     { length = index; return *this; }
FactoryPreset& FactoryPreset::withSeqRow (int row)       { seqRow = row; return *this; }
FactoryPreset& FactoryPreset::withSound (int number)     { sound = number; return *this; }
FactoryPreset& FactoryPreset::withShaper (int preset)    { shaper = preset; return *this; }
FactoryPreset& FactoryPreset::withReverbType (int type)  { revType = type; return *this; }
FactoryPreset& FactoryPreset::withTapeStop (int index)   { tapeStop = index; return *this; }
FactoryPreset& FactoryPreset::withEndFill (int fill)     { endFill = fill; return *this; }

FactoryPreset& FactoryPreset::withEcho (int type, int time)
{
    echoType = type;
    echoTime = time;
    return *this;
}

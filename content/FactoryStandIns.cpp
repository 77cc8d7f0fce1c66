#include "content/FactoryStandIns.h"

namespace
{
constexpr float neutralValue (int lane)
{
    switch (lane)
    {
        case 1: case 8: case 9: return 0.5f;   // pitch, width, pan: centred
        case 3: case 6: case 10: case 14: return 1.0f; // lp, vol, lfoDepth, bomber: fully open
        default: return 0.0f;
    }
}
} // namespace

void initialLaneCurves (LaneCurves& out)
{
    out = {};
    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
        for (int i = 0; i < LaneCurves::laneSize; ++i)
            out.values[lane][i] = lane == 0 ? (float) i / (float) (LaneCurves::laneSize - 1) : neutralValue (lane);

    out.custom[0] = true;
}

lft::NotePattern factoryMelody (int index)
{
    lft::NotePattern melody;
    melody.bars = 1;
    if (index == 0) // "Minor Hook"
        melody.notes = { { 0.0, 0.5, 0 }, { 0.75, 0.25, 3 }, { 1.5, 0.5, 7 },
                         { 2.5, 0.5, 10 }, { 3.0, 0.5, 7 }, { 3.5, 0.5, 3 } };
    return melody;
}

std::vector<PresetEntry> factoryPresetEntries()
{
    return {};
}

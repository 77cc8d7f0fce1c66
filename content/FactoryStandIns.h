#pragma once

#include "content/PresetEntry.h"
#include "engine/LaneCurves.h"

#include <vector>

// Factory content that the processor starts from, until the factory preset table arrives:
// the lane block of the first factory preset and the factory entries of the preset list.
void initialLaneCurves (LaneCurves& out);
std::vector<PresetEntry> factoryPresetEntries();

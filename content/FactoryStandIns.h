#pragma once

#include "content/PresetEntry.h"
#include "engine/LaneCurves.h"
#include "engine/PatternRecords.h"

#include <vector>

// Factory content that the processor starts from, until the factory tables arrive:
// the lane block of the first factory preset, the factory melodies and the factory
// entries of the preset list.
void initialLaneCurves (LaneCurves& out);
lft::NotePattern factoryMelody (int index);
std::vector<PresetEntry> factoryPresetEntries();

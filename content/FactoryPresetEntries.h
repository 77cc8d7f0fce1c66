#pragma once

#include "content/PresetEntry.h"

#include <vector>

// The factory presets as entries of the preset list, in table order.
std::vector<PresetEntry> factoryPresetEntries();

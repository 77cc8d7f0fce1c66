#include "processor/LofterisAudioProcessor.h"

// Factory entries need the factory preset conversion, which this build does not hold yet:
// such an entry is refused and the state stays as it was.
bool LofterisAudioProcessor::canLoadFactoryPreset (const PresetEntry&) const { return false; }

void LofterisAudioProcessor::loadFactoryPreset (const PresetEntry&) {}

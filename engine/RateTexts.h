#pragma once

#include <juce_core/juce_core.h>

// Display texts of LFO rates. They build strings: message thread only.

// Main and modulation LFO rate: the synced division name, or the free rate in hertz.
juce::String lfoRateText (float rateValue, bool sync);

// Lane LFO rate: the synced division name, or the lane LFO's free rate in hertz.
juce::String laneLfoRateText (float rateValue, bool sync);

// A frequency with the precision that suits its size: "0.050 Hz", "6.00 Hz", "150 Hz", "2.00 kHz".
juce::String hzText (double hz);

/*
 * Puts a processor into its heaviest build: every setting goes through one setParam lambda, the
 * slots load fixed built-in sounds, and a chop pattern is generated and installed last. Lanes 11
 * to 13 stay switched off and lane 12 gets no LFO.
 */
#include "bench/HeaviestBuild.h"

#include "engine/ChoiceLists.h"
#include "engine/ChopPatterns.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"

#include <memory>

namespace
{
// Must agree with the "length" choice set below (index 3, 8 bars), since the chop pattern is
// generated for this many bars.
constexpr int heaviestBars = 8;
} // namespace

void makeHeaviestBuild (LofterisAudioProcessor& p)
{
    const auto set = [&p] (const juce::String& id, float value) { p.setParam (id, value); };

    // Indexed by slot, so numSlots must be at most five.
    constexpr int stereoSounds[] = { 4, 89, 73, 81, 86 }; // wide claps and roomy snares
    for (int slot = 0; slot < LofterisAudioProcessor::numSlots; ++slot)
    {
        p.selectBuiltinSample (slot, stereoSounds[slot]);
        set (slotParamId (slot, "Level"), 0.8f);
        set (slotParamId (slot, "Mode"), 2.0f); // Formant
        set (slotParamId (slot, "Loop"), 1.0f);
        set (slotParamId (slot, "Pitch"), 0.0f);
    }

    set ("length", 3.0f);  // 8 bars
    set ("pattern", 24.0f); // the rate pattern
    set ("hitSync", 0.0f);
    set ("hitFrom", 1.0f);
    set ("hitTo", 1.0f);
    set ("swing", 0.6f);

    // Turns on 11 lanes: 1 to 10 and 14.
    for (int lane = 1; lane <= 14; ++lane)
        if (lane != 11 && lane != 12 && lane != 13)
            set ("on_" + choices::laneKey (lane), 1.0f);
    for (int lane = 0; lane < LofterisAudioProcessor::numLanes; ++lane)
        if (lane != 12)
        {
            const auto key = choices::laneKey (lane);
            set ("lfo_" + key + "_on", 1.0f);
            set ("lfo_" + key + "_sync", 0.0f);
            set ("lfo_" + key + "_rate", 0.8f);
        }
    for (int n = 1; n <= 3; ++n)
    {
        set ("mod" + juce::String (n) + "On", 1.0f);
        set ("mod" + juce::String (n) + "Sync", 0.0f);
        set ("mod" + juce::String (n) + "Rate", 0.7f);
        // Each mod LFO gets its own target: 3, 6 and 9.
        set ("mod" + juce::String (n) + "Target", (float) (n * 3));
    }
    set ("lfoDepth", 1.0f);
    set ("lfoSync", 0.0f);

    set ("hp", 0.8f);
    set ("lp", 0.8f);
    set ("reverb", 1.0f);
    set ("delay", 1.0f);
    set ("gate", 1.0f);
    set ("gateMix", 1.0f);
    set ("width", 1.0f);
    set ("widthType", 3.0f); // Dimension
    set ("echoType", 3.0f);  // Tape
    set ("echoFb", 0.9f);
    set ("revType", 5.0f);   // Huge Space
    set ("revSize", 1.0f);
    set ("revPre", 200.0f);
    set ("revBand0", 0.0f);  // one band off: the split runs
    set ("compOn", 1.0f);
    set ("limOn", 1.0f);
    set ("glitch", 1.0f);
    set ("endFill", 3.0f);
    set ("tapeStop", 2.0f);

    // A new shared pattern, filled in place and then handed to the processor.
    auto chops = std::make_shared<lft::ChopPattern>();
    generateChopPattern (22, heaviestBars, 7, *chops);
    p.setChops (chops);
}

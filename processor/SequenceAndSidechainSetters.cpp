/*
 * Writes the step-sequencer and sidechain-shaper state held outside the parameter tree. A preset
 * or a single step is stored into atomic arrays, the matching host parameters are set, the chosen
 * preset index is recorded, and laneParamsVersion is incremented after every change.
 */
#include "processor/LofterisAudioProcessor.h"

#include "content/SequenceRows.h"
#include "content/ShaperPresets.h"

#include <algorithm>

namespace
{
constexpr int maxStepSemitones = 24;
} // namespace

void LofterisAudioProcessor::applySeqPreset (int row)
{
    // Held to a real row, so the saved index always names one.
    row = std::clamp (row, 0, numSeqRows - 1);

    const auto steps = seqPatternRow (row);
    for (int i = 0; i < numSeqSteps; ++i)
        seqSteps[i].store (steps[(size_t) i]);
    seqPatternIndex = row;
    // Row 0 switches the sequencer off, and any later row switches it on.
    setParam ("seqOn", row >= 1 ? 1.0f : 0.0f);
    ++laneParamsVersion;
}

void LofterisAudioProcessor::setSeqStep (int step, int semitones)
{
    if (juce::isPositiveAndBelow (step, numSeqSteps))
        seqSteps[step].store (std::clamp (semitones, -maxStepSemitones, maxStepSemitones));
    // A hand-edited step no longer matches a preset row, so the index becomes -1, even when the
    // step was out of range and nothing was stored.
    seqPatternIndex = -1;
    ++laneParamsVersion;
}

void LofterisAudioProcessor::applySidechainPreset (int preset)
{
    const auto& table = shaperPresets();
    // An unknown preset leaves the shapes, the parameters and the index untouched.
    if (! juce::isPositiveAndBelow (preset, (int) table.size()))
        return;

    ShaperCurves curves;
    makeShaperCurves (preset, curves);
    for (int band = 0; band < LaneCurves::numSidechainShapes; ++band)
        for (int i = 0; i < LaneCurves::sidechainShapeSize; ++i)
            sidechainShapes[band][i].store (curves[band][i]);

    const auto& p = table[(size_t) preset];
    setParam ("scOn", 1.0f);
    setParam ("scMulti", p.multiband ? 1.0f : 0.0f);
    setParam ("scLen", (float) p.cycleLength);
    setParam ("bandLow", p.bandLow);
    setParam ("bandHigh", p.bandHigh);
    for (int band = 0; band < LaneCurves::numSidechainShapes; ++band)
        setParam ("scDepth" + juce::String (band), p.depths[band]);

    shaperPresetIndex = preset;
    ++laneParamsVersion;
}

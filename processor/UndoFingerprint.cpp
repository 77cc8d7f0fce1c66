#include "processor/UndoFingerprint.h"

#include "processor/LofterisAudioProcessor.h"

#include <algorithm>
#include <cstring>

static_assert (UndoFingerprint::numSlots == LofterisAudioProcessor::numSlots);

namespace
{
void addLaneLfo (std::vector<float>& out, const LaneLfo& lfo)
{
    out.insert (out.end(), { lfo.on ? 1.0f : 0.0f, lfo.sync ? 1.0f : 0.0f, (float) lfo.shape, lfo.rate, lfo.depth,
                             lfo.ramp ? 1.0f : 0.0f, lfo.rateTo, lfo.curve });
}
} // namespace

// Reads the same model as the state writer's undo form (and the preset index of a snapshot);
// a field added to that form belongs here too.
void UndoFingerprint::take (const LofterisAudioProcessor& p)
{
    using P = LofterisAudioProcessor;
    numbers.clear();

    for (const auto* param : p.getParameters())
        numbers.push_back (param->getValue());

    for (int lane = 0; lane < P::numLanes; ++lane)
    {
        for (const auto& value : p.lanes[lane])
            numbers.push_back (value.load());
        numbers.push_back (p.laneCustom[lane].load() ? 1.0f : 0.0f);
        // The switch as the text writes it: for lanes 0 and 11..13 no parameter holds it.
        numbers.push_back (p.laneOn[lane].value());
        addLaneLfo (numbers, p.getLaneLfo (lane));
    }

    for (const auto& step : p.seqSteps)
        numbers.push_back ((float) step.load());
    for (const auto& band : p.sidechainShapes)
        for (const auto& value : band)
            numbers.push_back (value.load());

    numbers.insert (numbers.end(), { (float) p.seqPatternIndex, (float) p.melodyIndex, (float) p.shaperPresetIndex,
                                     (float) p.slotCount, (float) p.buildShape, (float) p.currentPreset });

    parameterTree = p.parameters.state;
    hits = p.hits;
    chops = p.chops;
    notes = p.notes;
    std::copy (std::begin (p.slotRefs), std::end (p.slotRefs), slotRefs.begin());
    taken = true;
}

// Numbers compare bit for bit: a NaN equals itself, and -0 differs from 0 (one more text build).
bool UndoFingerprint::sameAs (const UndoFingerprint& other) const
{
    return taken && other.taken
           && numbers.size() == other.numbers.size()
           && std::memcmp (numbers.data(), other.numbers.data(), numbers.size() * sizeof (float)) == 0
           && parameterTree == other.parameterTree
           && hits == other.hits && chops == other.chops && notes == other.notes
           && slotRefs == other.slotRefs;
}

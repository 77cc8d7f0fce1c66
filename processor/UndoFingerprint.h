#pragma once

#include "engine/PatternRecords.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>
#include <vector>

class LofterisAudioProcessor;

// Everything the undo form of the state is written from, read without writing any text: the
// raw numbers (parameters, lanes, lane LFOs, sequence, sidechain shapes, indices), the shared
// records and the parameter tree by identity, the slot references. Equal fingerprints mean equal
// state texts, so the editor's periodic commit can skip building the text while nothing changed.
// A change the text does not show (a parameter flipping between values that store alike) only
// costs one build of the text.
struct UndoFingerprint
{
    static constexpr int numSlots = 5;

    std::vector<float> numbers;
    juce::ValueTree parameterTree;
    std::shared_ptr<const lft::CustomPattern> hits;
    std::shared_ptr<const lft::ChopPattern> chops;
    std::shared_ptr<const lft::NotePattern> notes;
    std::array<juce::String, numSlots> slotRefs;
    bool taken = false;

    void take (const LofterisAudioProcessor& p);
    bool sameAs (const UndoFingerprint& other) const;
};

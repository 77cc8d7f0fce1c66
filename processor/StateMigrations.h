#pragma once

#include <juce_core/juce_core.h>

class LofterisAudioProcessor;

// What a state element shows of its age: its two layout numbers and the attributes and
// parameters that older layouts lacked.
struct StateLayout
{
    static constexpr int currentLaneModel = 6;
    static constexpr int currentOffsetModel = 2;

    int laneModel = currentLaneModel;      // a missing laneModel counts as 1
    int offsetModel = currentOffsetModel;  // a missing offsetModel counts as 0
    bool hasLaneBuild = true;
    bool hasMasterOnParam = true;
    bool hasLfoBuildOnParam = true;
    bool hasSlot0 = true;
};

StateLayout stateLayoutOf (const juce::XmlElement& state);

// The points of the reading at which steps run: each step needs what was read before it.
enum class MigrationPoint
{
    lanesRead,          // the lane lists are in the lane store
    parametersCopied,   // the copy of the element is about to replace the parameter tree
    parametersApplied,  // the parameter tree holds the element's values
    patternsSet,        // hits and chops are set; the hit-rate lane is not yet made drawable
    slotsRead,          // slots 1..4 are read; the slot count is not yet set
    stateRead           // everything else is read
};

struct MigrationInput
{
    LofterisAudioProcessor& processor;
    const juce::XmlElement& state;                 // the element as given
    juce::XmlElement* parameterCopy = nullptr;     // only at parametersCopied
    StateLayout layout;
};

// Runs, in their fixed order, the steps of that point that the layout needs. New layouts
// need none.
void runMigrations (MigrationPoint point, const MigrationInput& input);

// The names of the steps that a layout needs, in the order they run.
juce::StringArray migrationsFor (const StateLayout& layout);

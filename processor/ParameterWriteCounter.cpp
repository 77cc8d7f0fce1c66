/*
 * Registers the counter as a listener on each ranged parameter of the processor, keeping their ids
 * so the destructor can unregister exactly those.
 */
#include "processor/ParameterWriteCounter.h"

ParameterWriteCounter::~ParameterWriteCounter()
{
    // Null when attach was never called, so nothing was registered.
    if (tree != nullptr)
        for (const auto& id : ids)
            tree->removeParameterListener (id, this);
}

void ParameterWriteCounter::attach (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameterTree)
{
    jassert (tree == nullptr);
    tree = &parameterTree;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            ids.add (ranged->paramID);
            tree->addParameterListener (ranged->paramID, this);
        }
}

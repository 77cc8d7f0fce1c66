/*
 * Binds a ParamRef to a tree parameter and writes plain values through it, or into its own
 * fallback when the tree has no such id.
 */
#include "processor/ParamRef.h"

#include "processor/ParameterWriteCounter.h"

#include <cmath>

void ParamRef::bind (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    param = tree.getParameter (id);
    raw = param != nullptr ? tree.getRawParameterValue (id) : nullptr;
}

void ParamRef::set (float value)
{
    if (param != nullptr)
        setParameterPlain (*param, value);
    else
    {
        fallback.store (value);
        if (fallbackWrites != nullptr)
            fallbackWrites->noteWrite();
    }
}

void setParameterPlain (juce::RangedAudioParameter& param, float value)
{
    // NaN and infinities are dropped, leaving the parameter unchanged.
    if (! std::isfinite (value))
        return;

    param.setValueNotifyingHost (param.convertTo0to1 (value));
}

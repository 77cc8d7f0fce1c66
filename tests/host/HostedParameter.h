#pragma once

#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The hosted parameter with our `id`: the host lists the parameters in the layout's order.
inline juce::AudioProcessorParameter* parameterWithId (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto& table = parameterTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].id == id)
            return plugin.getParameters()[(int) i];
    return nullptr;
}

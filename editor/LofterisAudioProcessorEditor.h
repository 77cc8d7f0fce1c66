#pragma once

#include "editor/Look.h"

#include <juce_audio_processors/juce_audio_processors.h>

class LofterisAudioProcessor;

// The plug-in's window. It reads and edits the model only through the processor's
// public operations and polls the processor's change counters.
class LofterisAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit LofterisAudioProcessorEditor (LofterisAudioProcessor& processor);
    ~LofterisAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    LofterisAudioProcessor& processor;
    // Declared first so that it outlives every child component that draws with it.
    ui::Look look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LofterisAudioProcessorEditor)
};

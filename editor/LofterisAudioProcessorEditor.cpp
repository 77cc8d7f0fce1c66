#include "editor/LofterisAudioProcessorEditor.h"

#include "processor/LofterisAudioProcessor.h"

LofterisAudioProcessorEditor::LofterisAudioProcessorEditor (LofterisAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setResizable (true, true);
    setSize (960, 600);
}

LofterisAudioProcessorEditor::~LofterisAudioProcessorEditor() = default;

void LofterisAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171c));
    g.setColour (juce::Colours::white);
    g.setFont (28.0f);
    g.drawText (processor.getName(), getLocalBounds(), juce::Justification::centred);
}

#include "editor/LofterisAudioProcessorEditor.h"

#include "processor/LofterisAudioProcessor.h"

LofterisAudioProcessorEditor::LofterisAudioProcessorEditor (LofterisAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    ui::setThemeIndex (processor.themeIndex);
    ui::applyTheme (look);
    setLookAndFeel (&look);
    setResizable (true, true);
    setSize (960, 600);
}

LofterisAudioProcessorEditor::~LofterisAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
}

void LofterisAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (ui::currentTheme()[0]);
    g.setColour (juce::Colours::white);
    g.setFont (ui::brandFont (28.0f));
    g.drawText (processor.getName(), getLocalBounds(), juce::Justification::centred);
}

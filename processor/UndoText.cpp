#include "processor/LofterisAudioProcessor.h"

juce::String LofterisAudioProcessor::stateText() const
{
    return stateXml (true)->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
}

void LofterisAudioProcessor::markClean()
{
    cleanState = stateText();
}

// hovrel-embedded-preset: writes the preset file that the plug-in embeds for the factory entry
// "3-3-2 Octave Hook Rise" (category "Melodic"). The file is what saving a user preset gives
// right after loading that entry from the factory table, with the slot, sequence row and melody
// attributes that the embedded file states. Run it with a throw-away HOME
// (tools/make-embedded-preset.sh does); the same build always writes the same bytes.
//
//   hovrel-embedded-preset OUT_FILE

#include "content/UserFolders.h"
#include "processor/LofterisAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
constexpr const char* category = "Melodic";
constexpr const char* name = "3-3-2 Octave Hook Rise";
constexpr int expectedLaneModel = 6;

int run (const juce::File& out)
{
    LofterisAudioProcessor processor;
    int index = -1;
    for (int i = 0; i < (int) processor.presets.size(); ++i)
        if (processor.presets[(size_t) i].category == category && processor.presets[(size_t) i].name == name)
            index = i;
    if (index < 0)
    {
        std::cerr << "no factory entry " << category << " - " << name << "\n";
        return 1;
    }

    // Straight from the factory table: the embedded file itself must not feed its own making.
    processor.applyFactoryPreset (processor.presets[(size_t) index].source);
    processor.currentPreset = index;
    processor.markClean();
    if (! processor.saveUserPreset (name, category))
    {
        std::cerr << "saving the preset failed\n";
        return 1;
    }

    const auto saved = userFolder ("Presets").getChildFile (category).getChildFile (juce::String (name) + ".trvpreset");
    auto xml = juce::parseXML (saved);
    if (xml == nullptr)
    {
        std::cerr << "cannot read back " << saved.getFullPathName() << "\n";
        return 1;
    }

    xml->setAttribute ("presetName", name);
    xml->setAttribute ("presetCategory", category);
    xml->setAttribute ("slot0", "builtin:13");
    xml->setAttribute ("seqPattern", "4");
    xml->setAttribute ("midiMelody", "0");

    const int params = xml->getNumChildElements();
    if (xml->getIntAttribute ("laneModel") != expectedLaneModel)
    {
        std::cerr << "unexpected laneModel " << xml->getStringAttribute ("laneModel") << "\n";
        return 1;
    }

    out.getParentDirectory().createDirectory();
    if (! xml->writeTo (out))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "Wrote " << out.getFullPathName() << ": laneModel " << expectedLaneModel << ", " << params
              << " PARAM children, " << out.getSize() << " bytes\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: hovrel-embedded-preset OUT_FILE\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    return run (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
}

// hovrel-heaviest-state: writes the state chunk of the heaviest realistic build (the one the
// benchmarks time) to a file, for hosts that load it into the built module.
//
//   hovrel-heaviest-state FILE

#include "bench/HeaviestBuild.h"
#include "processor/LofterisAudioProcessor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: hovrel-heaviest-state FILE\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock chunk;
    {
        LofterisAudioProcessor processor;
        makeHeaviestBuild (processor);
        processor.getStateInformation (chunk);
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! file.replaceWithData (chunk.getData(), chunk.getSize()))
    {
        std::cerr << "Cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}

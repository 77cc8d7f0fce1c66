// hovrel-host: loads Hovrel.vst3 as a VST3 host would, prints what the host sees and renders
// a few bars with a running transport into a WAV file.
//
//   hovrel-host [--plugin PATH] [--out FILE] [--bars N] [--bpm BPM] [--rate HZ] [--block N]

#include "tools/hostkit/Render.h"

#include <iostream>

namespace
{
struct Options
{
    juce::File plugin = hostkit::builtBundle();
    juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile ("hovrel-build.wav");
    int bars = 4;
    double bpm = 126.0;
    double sampleRate = 48000.0;
    int blockSize = 512;
};

bool parse (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (! hasValue)
            return false;

        const auto value = args[++i];
        if (arg == "--plugin")     options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--out")   options.out = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--bars")  options.bars = juce::jlimit (1, 64, value.getIntValue());
        else if (arg == "--bpm")   options.bpm = juce::jlimit (20.0, 999.0, value.getDoubleValue());
        else if (arg == "--rate")  options.sampleRate = juce::jlimit (22050.0, 192000.0, value.getDoubleValue());
        else if (arg == "--block") options.blockSize = juce::jlimit (1, 4096, value.getIntValue());
        else return false;
    }
    return true;
}

juce::String describeBus (const juce::AudioProcessor::Bus& bus)
{
    const auto layout = bus.isEnabled() ? bus.getCurrentLayout() : bus.getDefaultLayout();
    return "\"" + bus.getName() + "\" " + layout.getDescription() + (bus.isEnabled() ? " (on)" : " (off)");
}

int automatableCount (juce::AudioPluginInstance& plugin)
{
    int count = 0;
    for (auto* parameter : plugin.getParameters())
        count += parameter->isAutomatable() ? 1 : 0;
    return count;
}

void report (const juce::PluginDescription& d, juce::AudioPluginInstance& plugin)
{
    std::cout << "Plug-in:     " << d.name << " " << d.version << " by " << d.manufacturerName << "\n"
              << "Category:    " << d.category << (d.isInstrument ? " (instrument)" : "") << "\n"
              << "Identifier:  " << d.createIdentifierString() << "\n";

    for (int i = 0; i < plugin.getBusCount (true); ++i)
        std::cout << "Input bus:   " << describeBus (*plugin.getBus (true, i)) << "\n";
    for (int i = 0; i < plugin.getBusCount (false); ++i)
        std::cout << "Output bus:  " << describeBus (*plugin.getBus (false, i)) << "\n";

    std::cout << "MIDI:        " << (plugin.acceptsMidi() ? "in" : "no in") << ", "
              << (plugin.producesMidi() ? "out" : "no out") << "\n"
              << "Parameters:  " << plugin.getParameters().size() << " (" << automatableCount (plugin)
              << " automatable)\n"
              << "Latency:     " << plugin.getLatencySamples() << " samples\n"
              << "Tail:        " << plugin.getTailLengthSeconds() << " s\n";
}

int run (const Options& options)
{
    const auto descriptions = hostkit::describe (options.plugin);
    juce::String error;
    auto plugin = hostkit::load (options.plugin, options.sampleRate, options.blockSize, error);
    if (descriptions.isEmpty() || plugin == nullptr)
    {
        std::cerr << "Cannot load " << options.plugin.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    plugin->prepareToPlay (options.sampleRate, options.blockSize);
    hostkit::pumpMessages (100); // the latency reaches the host asynchronously
    report (*descriptions[0], *plugin);

    hostkit::TestPlayHead playHead;
    playHead.bpm = options.bpm;
    const int totalSamples = (int) std::ceil (options.bars * 4 * 60.0 / options.bpm * options.sampleRate);
    const auto audio = hostkit::render (*plugin, &playHead, options.sampleRate, options.blockSize, totalSamples);
    plugin->releaseResources();

    if (! hostkit::writeWav (options.out, audio, options.sampleRate))
    {
        std::cerr << "Cannot write " << options.out.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Rendered:    " << options.bars << " bars at " << options.bpm << " BPM, "
              << options.sampleRate << " Hz, peak " << audio.getMagnitude (0, audio.getNumSamples())
              << " -> " << options.out.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    if (! parse (args, options))
    {
        std::cerr << "usage: hovrel-host [--plugin PATH] [--out FILE] [--bars N] [--bpm BPM] [--rate HZ] [--block N]\n";
        return 2;
    }
    return run (options);
}

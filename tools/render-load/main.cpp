// hovrel-render-load: loads the built Hovrel.vst3 as a host would, optionally applies a saved state,
// and renders seconds of a playing build at 48 kHz in blocks of 512 (or --block N). It is the workload
// that tools/count-instructions.sh runs under callgrind (a 0 s run measures everything but the audio).
//
//   hovrel-render-load SECONDS [--state FILE] [--block N] [--out FILE.wav|FILE.flac]

#include "tools/hostkit/Render.h"

#include <cmath>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int defaultBlockSize = 512;
constexpr int maxBlockSize = 4096;
constexpr double bpm = 128.0;
// Longest render accepted: at 48 kHz, 600 s is 28,800,000 samples, which still fits the int sample
// count in run.
constexpr double maxSeconds = 600.0;

struct Options
{
    double seconds = 0.0;
    juce::File state;
    juce::File out;
    int blockSize = defaultBlockSize;
};

bool parseBlockSize (const juce::String& text, int& blockSize)
{
    // Digits only, so a sign, decimal point or trailing text is refused before getIntValue; "0"
    // passes here but fails the range test below.
    if (text.isEmpty() || ! text.containsOnly ("0123456789"))
        return false;
    blockSize = text.getIntValue();
    return blockSize >= 1 && blockSize <= maxBlockSize;
}

bool parse (const juce::StringArray& args, Options& options)
{
    if (args.isEmpty())
        return false;
    options.seconds = args[0].getDoubleValue();
    // Only digits and dots pass, so signs, exponents and words such as "inf" are refused, whatever
    // getDoubleValue makes of them.
    if (! std::isfinite (options.seconds) || options.seconds < 0.0 || options.seconds > maxSeconds
        || ! args[0].containsOnly ("0123456789."))
        return false;

    // Options come as flag–value pairs after SECONDS, and a repeated flag keeps its last value;
    // the loop stops before a trailing flag that has no value, and the parity test below rejects
    // it.
    for (int i = 1; i + 1 < args.size(); i += 2)
    {
        if (args[i] == "--block")
        {
            if (! parseBlockSize (args[i + 1], options.blockSize))
                return false;
            continue;
        }
        // Relative paths resolve against the working directory.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1]);
        if (args[i] == "--state")     options.state = file;
        else if (args[i] == "--out")  options.out = file;
        else return false;
    }
    // An odd count means SECONDS plus whole pairs: "2 --block 256" (3 args) passes, while "2
    // --out" (2 args) fails.
    return args.size() % 2 == 1;
}

bool write (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    // A .flac extension picks FLAC; a file with any other name is written as WAV.
    if (file.hasFileExtension ("flac"))
    {
        juce::FlacAudioFormat flac;
        return hostkit::writeAudio (flac, file, audio, sampleRate);
    }
    return hostkit::writeWav (file, audio, sampleRate);
}

int run (const Options& options)
{
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), sampleRate, options.blockSize, error);
    if (plugin == nullptr)
    {
        std::cerr << "Cannot load the plug-in: " << error << "\n";
        return 1;
    }

    // A default-constructed File marks an option that was not given.
    if (options.state != juce::File())
    {
        juce::MemoryBlock chunk;
        if (! options.state.loadFileAsData (chunk) || chunk.isEmpty())
        {
            std::cerr << "Cannot read " << options.state.getFullPathName() << "\n";
            return 1;
        }
        hostkit::loadPluginChunk (*plugin, chunk);
    }

    plugin->prepareToPlay (sampleRate, options.blockSize);
    hostkit::TestPlayHead playHead;
    playHead.bpm = bpm;
    // Seconds to samples, rounded: 2.5 s gives 120,000 samples, and 0 s gives 0, so only loading,
    // preparing and releasing run.
    const auto samples = (int) std::lround (options.seconds * sampleRate);
    const auto audio = hostkit::render (*plugin, &playHead, sampleRate, options.blockSize, samples);
    plugin->releaseResources();

    if (options.out != juce::File() && ! write (options.out, audio))
    {
        std::cerr << "Cannot write " << options.out.getFullPathName() << "\n";
        return 1;
    }
    // getMagnitude gives the largest absolute sample over all channels of the rendered range.
    std::cout << "Rendered " << options.seconds << " s, peak " << audio.getMagnitude (0, samples) << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Initialises JUCE's GUI and message system for the whole of main and shuts it down on return.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    if (! parse (args, options))
    {
        std::cerr << "usage: hovrel-render-load SECONDS [--state FILE] [--block N] [--out FILE.wav|FILE.flac]\n";
        // Exit code 2 marks bad arguments, apart from 1 for load, read or write failures.
        return 2;
    }
    return run (options);
}

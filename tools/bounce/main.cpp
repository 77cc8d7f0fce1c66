// hovrel-bounce: runs the plug-in's own code without a host and renders the build through the
// offline render, as the editor's drag-out does. A VST3 host cannot reach that render, so this
// tool links the plug-in's code directly; hovrel-host keeps reporting what a host sees.
//
//   hovrel-bounce [--out FILE] [--bpm BPM] [--rate HZ] [--preset N|NAME]
//
// --preset picks the preset list entry to load first: its index (0 is Init, 1..138 the factory
// presets in menu order) or its name, alone or as "Category - Name"; the first factory preset
// when not given. The render lands in ~/Music/Trevanti/Bounces; the tool copies it to FILE and prints the
// bounce's path, length and peak.

#include "processor/LofterisAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

namespace
{
struct Options
{
    juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile ("hovrel-bounce.wav");
    double bpm = 126.0;
    double sampleRate = 48000.0;
    juce::String preset = "1";
};

constexpr const char* usage = "usage: hovrel-bounce [--out FILE] [--bpm BPM] [--rate HZ] [--preset N|NAME]\n";

// The list entry that --preset names, or -1.
int findPreset (const LofterisAudioProcessor& processor, const juce::String& wanted)
{
    const int n = (int) processor.presets.size();
    const auto text = wanted.trim();
    if (text.isNotEmpty() && text.containsOnly ("0123456789"))
        return text.length() <= 9 && juce::isPositiveAndBelow (text.getIntValue(), n) ? text.getIntValue() : -1;

    const auto matches = [&] (bool ignoreCase)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto& entry = processor.presets[(size_t) i];
            for (const auto& candidate : { entry.name, entry.category + " - " + entry.name })
                if (ignoreCase ? candidate.equalsIgnoreCase (text) : candidate == text)
                    return i;
        }
        return -1;
    };
    const int exact = matches (false);
    return exact >= 0 ? exact : matches (true);
}

bool parse (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        if (i + 1 >= args.size())
            return false;

        const auto value = args[++i];
        if (arg == "--out")       options.out = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--bpm")  options.bpm = juce::jlimit (20.0, 999.0, value.getDoubleValue());
        else if (arg == "--rate") options.sampleRate = juce::jlimit (22050.0, 192000.0, value.getDoubleValue());
        else if (arg == "--preset") options.preset = value;
        else return false;
    }
    return true;
}

// A stopped transport at a fixed tempo: one block through it sets the tempo the render follows.
struct StoppedHead : juce::AudioPlayHead
{
    double bpm = 126.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (false);
        return info;
    }
};

int run (const Options& options)
{
    LofterisAudioProcessor processor;
    const int preset = findPreset (processor, options.preset);
    if (preset < 0)
    {
        std::cerr << "hovrel-bounce: no preset \"" << options.preset << "\": give an index 0.."
                  << (int) processor.presets.size() - 1 << " or a preset name\n" << usage;
        return 2;
    }
    processor.loadPreset (preset);

    StoppedHead head;
    head.bpm = options.bpm;
    processor.setPlayHead (&head);
    processor.prepareToPlay (options.sampleRate, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    processor.setPlayHead (nullptr);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const juce::File bounce (processor.renderBounce());
    const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    if (bounce == juce::File() || ! bounce.existsAsFile())
    {
        std::cerr << "the offline render wrote no file\n";
        return 1;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (bounce.createInputStream().release(), true));
    if (reader == nullptr)
    {
        std::cerr << "cannot read back " << bounce.getFullPathName() << "\n";
        return 1;
    }
    juce::Range<float> ranges[2];
    reader->readMaxLevels (0, reader->lengthInSamples, ranges, (int) juce::jmin (2u, reader->numChannels));
    float peak = 0.0f;
    for (const auto& r : ranges)
        peak = juce::jmax (peak, std::abs (r.getStart()), std::abs (r.getEnd()));

    options.out.deleteFile();
    if (! bounce.copyFileTo (options.out))
    {
        std::cerr << "cannot copy the bounce to " << options.out.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Preset:  " << preset << ": " << processor.currentPresetCategory() << " - " << processor.currentPresetName() << "\n"
              << "Bounce:  " << bounce.getFileName() << "\n"
              << "Written: " << options.out.getFullPathName() << "\n"
              << "Length:  " << juce::String ((double) reader->lengthInSamples / reader->sampleRate, 2) << " s ("
              << reader->lengthInSamples << " samples at " << reader->sampleRate << " Hz, "
              << (int) reader->bitsPerSample << "-bit, " << (int) reader->numChannels << " channels)\n"
              << "Peak:    " << juce::String (juce::Decibels::gainToDecibels (peak, -120.0f), 2) << " dBFS\n"
              << "Render:  " << juce::String (elapsed, 2) << " s\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    Options options;
    if (! parse (args, options))
    {
        std::cerr << usage;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    return run (options);
}

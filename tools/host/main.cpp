// hovrel-host: loads Hovrel.vst3 as a VST3 host would, prints what the host sees and renders
// bars with a running transport from the start of the build into a WAV file.
//
//   hovrel-host [--plugin PATH] [--out FILE] [--bars N] [--bpm BPM] [--rate HZ] [--block N] [--help]

#include "tools/hostkit/Render.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace
{
// Printed alone to stderr when an argument is refused, and followed by optionsHelp on stdout for
// --help.
constexpr const char* usageLine =
    "usage: hovrel-host [--plugin PATH] [--out FILE] [--bars N] [--bpm BPM] [--rate HZ] [--block N] [--help]\n";
constexpr const char* optionsHelp =
    "  --plugin PATH  the Hovrel.vst3 bundle to load (default: the one this build made)\n"
    "  --out FILE     the 24-bit WAV to write (default: hovrel-build.wav in the temporary folder)\n"
    "  --bars N       4/4 bars to render from the start of the build, 1..64\n"
    "                 (default: the plug-in's Length, one whole build; more bars play it again)\n"
    "  --bpm BPM      the host's tempo, 20..999 (default 126)\n"
    "  --rate HZ      sample rate, 22050..192000 (default 48000)\n"
    "  --block N      samples per processing block, 1..4096 (default 512)\n";

// Turns bars into beats for the sample count; TestPlayHead also reports a fixed 4/4 time
// signature, so both agree.
constexpr int beatsPerBar = 4;
constexpr int defaultBars = 8; // the Length parameter's own default

// Defaults stand until parse overwrites them; bars stays empty unless --bars is given, so run can
// fall back to the plug-in's Length.
struct Options
{
    juce::File plugin = hostkit::builtBundle();
    juce::File out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("hovrel-build.wav");
    std::optional<int> bars; // none: one whole build at the plug-in's Length
    double bpm = 126.0;
    double sampleRate = 48000.0;
    int blockSize = 512;
};

// A numeric option's accepted range; values outside it are clamped with a note on stderr.
struct NumericOption
{
    const char* name;
    double minimum, maximum;
    bool whole;
};

// Bars and block are whole, so "2.5" is refused rather than rounded; bpm and rate accept fractions
// such as 126.5.
constexpr NumericOption barsOption { "--bars", 1.0, 64.0, true };
constexpr NumericOption bpmOption { "--bpm", 20.0, 999.0, false };
constexpr NumericOption rateOption { "--rate", 22050.0, 192000.0, false };
constexpr NumericOption blockOption { "--block", 1.0, 4096.0, true };

// The whole text as a finite number, or nothing (empty text, trailing garbage, nan, inf,
// or a number too large for a double).
std::optional<double> finiteNumber (const juce::String& text)
{
    // strtod skips leading spaces itself, but trailing ones would fail the end check below, so the
    // text is trimmed first.
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return std::nullopt;

    char* end = nullptr;
    // strtod sets errno only on failure, so a stale ERANGE left by an earlier call would otherwise
    // refuse a good number.
    errno = 0;
    const double value = std::strtod (utf8.c_str(), &end);
    // The end pointer must reach the string's end, so "12abc" is refused; strtod also parses "nan"
    // and "inf", which isfinite rejects.
    if (end != utf8.c_str() + utf8.size() || errno == ERANGE || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

std::optional<double> readNumber (const NumericOption& option, const juce::String& text)
{
    const auto value = finiteNumber (text);
    // "8.0" passes as whole because it equals its floor; "8.5" does not.
    if (! value.has_value() || (option.whole && *value != std::floor (*value)))
    {
        std::cerr << "hovrel-host: " << option.name << " needs " << (option.whole ? "a whole number" : "a finite number")
                  << " from " << option.minimum << " to " << option.maximum << ", not \"" << text << "\"\n";
        return std::nullopt;
    }

    // Out-of-range values are clamped, not refused: "--bpm 1000" runs at 999 after a note on
    // stderr.
    const double clamped = juce::jlimit (option.minimum, option.maximum, *value);
    if (clamped != *value)
        std::cerr << "hovrel-host: " << option.name << " " << text << " is outside " << option.minimum << ".."
                  << option.maximum << ", using " << clamped << "\n";
    return clamped;
}

// Reads a numeric option into `target`; false when the value is refused.
template <typename Number>
bool assign (const NumericOption& option, const juce::String& text, Number& target)
{
    const auto value = readNumber (option, text);
    if (value.has_value())
        target = static_cast<Number> (*value);
    return value.has_value();
}

enum class ParseResult { run, help, refused };

ParseResult parse (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Parsing stops at the first problem, so --help counts only when reached first: "--bpm x
        // --help" is refused.
        if (arg == "--help" || arg == "-h")
            return ParseResult::help;

        // Every other argument takes the next one as its value; a final argument without one is
        // reported as missing a value when it starts with "--", otherwise as unknown.
        if (i + 1 >= args.size())
        {
            std::cerr << "hovrel-host: " << (arg.startsWith ("--") ? arg + " needs a value" : "unknown argument " + arg) << "\n";
            return ParseResult::refused;
        }

        // The index skips past the value, so "--out --bars" names the output file "--bars" instead
        // of reading an option.
        const auto value = args[++i];
        bool accepted = true;
        if (arg == "--plugin")
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--out")
            options.out = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--bars")
        {
            // A local int is needed because bars is optional; a refused value is stored too, but
            // parse returns refused right after.
            int bars = 0;
            accepted = assign (barsOption, value, bars);
            options.bars = bars;
        }
        else if (arg == "--bpm")   accepted = assign (bpmOption, value, options.bpm);
        else if (arg == "--rate")  accepted = assign (rateOption, value, options.sampleRate);
        else if (arg == "--block") accepted = assign (blockOption, value, options.blockSize);
        else
        {
            std::cerr << "hovrel-host: unknown option " << arg << "\n";
            accepted = false;
        }

        if (! accepted)
            return ParseResult::refused;
    }
    return ParseResult::run;
}

// The bars of one whole build, read from the plug-in's Length parameter as a host shows it
// ("8 Bars", "1 Bar (fill)"); nothing when the parameter is not found.
std::optional<int> buildBars (juce::AudioPluginInstance& plugin)
{
    // The value comes from the displayed text: getIntValue reads the leading digits, so "8 Bars"
    // gives 8 and "1 Bar (fill)" gives 1; text with no leading number gives 0 and the search goes
    // on.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Length")
            if (const int bars = parameter->getCurrentValueAsText().getIntValue(); bars > 0)
                return bars;
    return std::nullopt;
}

juce::String describeBus (const juce::AudioProcessor::Bus& bus)
{
    // A disabled bus is described by its default layout and marked "(off)".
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
    // describe and load each scan the bundle; both must succeed, and either failure prints load's
    // error text.
    const auto descriptions = hostkit::describe (options.plugin);
    juce::String error;
    auto plugin = hostkit::load (options.plugin, options.sampleRate, options.blockSize, error);
    if (descriptions.isEmpty() || plugin == nullptr)
    {
        std::cerr << "Cannot load " << options.plugin.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    // Preparing comes before the latency wait, since the latency is reported once the instance is
    // prepared.
    plugin->prepareToPlay (options.sampleRate, options.blockSize);
    // The latency reaches the host asynchronously; a plug-in that reports none is waited for
    // until the deadline, then shown with its latency of 0.
    hostkit::awaitReportedLatency (*plugin);
    report (*descriptions[0], *plugin);

    const auto lengthBars = buildBars (*plugin);
    if (! options.bars.has_value() && ! lengthBars.has_value())
        std::cerr << "hovrel-host: the plug-in shows no Length parameter, rendering " << defaultBars << " bars\n";
    // Precedence: --bars, then the Length parameter, then defaultBars; the notice above prints
    // only when the last is used.
    const int bars = options.bars.value_or (lengthBars.value_or (defaultBars));

    hostkit::TestPlayHead playHead;
    playHead.bpm = options.bpm;
    // For 8 bars at 126 BPM and 48000 Hz: 32 beats × 60 / 126 = 15.238 s, × 48000 = 731428.57,
    // rounded up to 731429 samples so the last partial sample is kept.
    const auto totalSamples = (int) std::ceil (bars * beatsPerBar * 60.0 / options.bpm * options.sampleRate);
    const auto audio = hostkit::render (*plugin, &playHead, options.sampleRate, options.blockSize, totalSamples);
    plugin->releaseResources();

    if (! hostkit::writeWav (options.out, audio, options.sampleRate))
    {
        std::cerr << "Cannot write " << options.out.getFullPathName() << "\n";
        return 1;
    }

    // The peak is the largest absolute sample over every channel of the whole render.
    std::cout << "Rendered:    " << bars << (bars == 1 ? " bar" : " bars") << " at " << options.bpm << " BPM, "
              << options.sampleRate << " Hz, peak " << audio.getMagnitude (0, audio.getNumSamples())
              << " -> " << options.out.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Must outlive run: it sets up the message manager that the latency wait pumps.
    juce::ScopedJuceInitialiser_GUI juce;

    // argv[0] is skipped; each argument is decoded as UTF-8.
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    switch (parse (args, options))
    {
        case ParseResult::help:    std::cout << usageLine << optionsHelp; return 0;
        // Exit codes: 2 for refused arguments, 1 for load or write failures, 0 after a render.
        case ParseResult::refused: std::cerr << usageLine; return 2;
        case ParseResult::run:     break;
    }
    return run (options);
}

#include "content/SoundLibrary.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "processor/SettingsFile.h"

#include <algorithm>

namespace
{
constexpr double builtinSampleRate = 48000.0;
constexpr double maxFileSeconds = 20.0;      // only the start of a longer file is loaded
constexpr double maxFileSampleRate = 768000.0;  // beyond this a header is taken as corrupt
constexpr const char* builtinPrefix = "builtin:";
constexpr const char* filePrefix = "file:";
constexpr const char* audioFileExtensions[] = { ".wav", ".aif", ".aiff", ".flac", ".mp3", ".ogg" };

// Wraps (index + step) into 0..size-1 at both ends.
int wrapIndex (juce::int64 index, juce::int64 step, juce::int64 size)
{
    return (int) ((size + (index + step) % size) % size);
}

// The file's name up to its last dot. A name that still holds a backslash (a path written on
// Windows) keeps only the part after the last one.
juce::String sampleNameFromFile (const juce::File& file)
{
    const auto name = file.getFileName().fromLastOccurrenceOf ("\\", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

// Decodes at most the first 20 seconds of an audio file into a new prepared record; null when
// no registered format reads the file or it holds fewer than two frames.
std::shared_ptr<lft::SampleData> decodeSampleFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;

    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->numChannels < 1)
        return nullptr;

    const double rate = reader->sampleRate;
    if (! (rate > 0.0 && rate <= maxFileSampleRate))
        return nullptr;

    const auto frames = std::min (reader->lengthInSamples, (juce::int64) (maxFileSeconds * rate));
    if (frames <= 1)
        return nullptr;

    auto sample = std::make_shared<lft::SampleData>();
    const int channels = (int) std::min (reader->numChannels, 2u);
    sample->audio.setSize (channels, (int) frames);
    if (! reader->read (sample->audio.getArrayOfWritePointers(), channels, 0, (int) frames))
        return nullptr;

    sample->sampleRate = rate;
    sample->name = sampleNameFromFile (file);
    sample->prepare();
    return sample;
}

bool isAudioFileName (const juce::File& file)
{
    // Matched whatever the letter case of the extension, as on Windows.
    const auto extension = file.getFileExtension().toLowerCase();
    return std::any_of (std::begin (audioFileExtensions), std::end (audioFileExtensions),
                        [&] (const char* e) { return extension == e; });
}

// The audio files directly inside a folder, sorted by full path in plain character order.
juce::Array<juce::File> audioFilesIn (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (! folder.isDirectory())
        return files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (isAudioFileName (entry.getFile()))
            files.add (entry.getFile());

    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
    return files;
}

void copyParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& from, const juce::String& to)
{
    auto* source = tree.getParameter (from);
    auto* target = tree.getParameter (to);
    if (source != nullptr && target != nullptr)
        target->setValueNotifyingHost (source->getValue());
}

void resetParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (auto* param = tree.getParameter (id))
        param->setValueNotifyingHost (param->getDefaultValue());
}
} // namespace

void LofterisAudioProcessor::setSlotSample (int slot, std::shared_ptr<const lft::SampleData> sample,
                                            const juce::String& reference)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    const bool holdsSample = sample != nullptr;
    std::shared_ptr<const lft::SampleData> previous;
    {
        // Only pointer copies under the lock: nothing is allocated or freed while it is held.
        const juce::SpinLock::ScopedLockType lock (engineLock);
        previous = slotSamples[(size_t) slot];
        slotSamples[(size_t) slot] = sample;
        engine.setSlotSample (slot, sample);
    }

    slotRefs[slot] = reference;
    if (holdsSample)
        slotCount = std::max (slotCount, slot + 1);
    ++slotsVersion;
    // `previous` is released here, on the message thread, after the lock is given back.
}

void LofterisAudioProcessor::selectBuiltinSample (int slot, int sound)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    if (auto sample = SoundLibrary::render (sound, builtinSampleRate))
        setSlotSample (slot, std::move (sample), builtinPrefix + juce::String (sound));
}

bool LofterisAudioProcessor::loadSampleFile (int slot, const juce::File& file)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return false;

    auto sample = decodeSampleFile (formatManager, file);
    if (sample == nullptr)
        return false;

    const auto path = file.getFullPathName();
    setSlotSample (slot, std::move (sample), filePrefix + path);
    addRecentFile (path);
    return true;
}

void LofterisAudioProcessor::stepSample (int slot, int direction)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    const auto reference = slotRefs[slot];
    if (! reference.startsWith (filePrefix))
    {
        int next = 0;  // an empty or unknown reference starts from the first sound
        if (reference.startsWith (builtinPrefix))
            next = wrapIndex (reference.fromFirstOccurrenceOf (":", false, false).getLargeIntValue(), direction,
                              SoundLibrary::numSounds);
        selectBuiltinSample (slot, next);
        return;
    }

    const auto path = reference.fromFirstOccurrenceOf (":", false, false);
    if (! juce::File::isAbsolutePath (path))
        return;

    const auto files = audioFilesIn (juce::File (path).getParentDirectory());
    const int size = files.size();
    int index = -1;
    for (int i = 0; i < size && index < 0; ++i)
        if (files.getReference (i).getFullPathName() == path)
            index = i;

    // Files that fail to load are skipped; when none loads, the slot stays as it was.
    for (int tries = 0; tries < size; ++tries)
    {
        index = index < 0 ? 0 : wrapIndex (index, direction, size);
        if (loadSampleFile (slot, files.getReference (index)))
            return;
    }
}

int LofterisAudioProcessor::addSlot()
{
    if (slotCount >= numSlots)
        return -1;

    currentSlot = slotCount;
    ++slotCount;
    ++slotsVersion;
    return currentSlot;
}

void LofterisAudioProcessor::removeSlot (int slot)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    const int countBefore = slotCount;
    for (int s = slot; s < numSlots - 1; ++s)
    {
        for (const auto* name : slotParamNames)
            copyParameter (parameters, slotParamId (s + 1, name), slotParamId (s, name));
        setSlotSample (s, slotSamples[(size_t) s + 1], slotRefs[s + 1]);
    }

    const int last = numSlots - 1;
    setSlotSample (last, nullptr, {});
    for (const auto* name : slotParamNames)
        resetParameter (parameters, slotParamId (last, name));

    slotCount = std::max (countBefore - 1, 1);
    currentSlot = juce::jlimit (0, std::max (countBefore - 2, 0), currentSlot);
    ++slotsVersion;
}

void LofterisAudioProcessor::clearSlot (int slot)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    setSlotSample (slot, nullptr, {});

    slotCount = 1;
    for (int s = numSlots - 1; s > 0; --s)
        if (slotSamples[(size_t) s] != nullptr)
        {
            slotCount = s + 1;
            break;
        }
    currentSlot = std::min (currentSlot, slotCount - 1);
    ++slotsVersion;
}

void LofterisAudioProcessor::setSlotLoop (int slot)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    setParam (slotParamId (slot, "Loop"), 1.0f);
    setOneLongHit();
}

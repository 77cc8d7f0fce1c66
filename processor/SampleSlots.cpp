#include "content/SoundLibrary.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "processor/SampleFileDecoding.h"
#include "processor/SettingsFile.h"
#include "processor/ModelConstants.h"

#include <algorithm>

namespace
{
constexpr double builtinSampleRate = 48000.0;
constexpr const char* audioFileExtensions[] = { ".wav", ".aif", ".aiff", ".flac", ".mp3", ".ogg" };

// Wraps (index + step) into 0..size-1 at both ends; index is already within -size..size.
int wrapIndex (int index, int step, int size)
{
    return (size + (index + step % size) % size) % size;
}

// The built-in sound after the kept number `text` moves by `step`. The number is reduced into
// range digit by digit as it is read, so a project holding any number (beyond 64 bits too)
// steps like a small one instead of overflowing.
int stepBuiltinSound (const juce::String& text, int step)
{
    constexpr int count = SoundLibrary::numSounds;
    auto digit = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *digit == '-';
    if (negative)
        ++digit;

    int remainder = 0;
    for (; *digit >= '0' && *digit <= '9'; ++digit)
        remainder = (remainder * 10 + (int) (*digit - '0')) % count;

    return wrapIndex (negative ? -remainder : remainder, step, count);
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

    auto sample = lft::decodeSampleFile (formatManager, file);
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
            next = stepBuiltinSound (reference.fromFirstOccurrenceOf (":", false, false), direction);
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

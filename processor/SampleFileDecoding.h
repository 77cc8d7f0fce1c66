#pragma once

#include "engine/SampleData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace lft
{
// The one way an audio file becomes a sample: decodes at most the first 20 seconds into a new
// prepared record. Null when the file is not a regular file, no registered format reads it, it
// holds fewer than two frames, or its layout is one the readers cannot decode safely (they would
// hang, crash, allocate what the header claims or hand back memory they never wrote).
// Message thread: it opens and reads the file.
std::shared_ptr<SampleData> decodeSampleFile (juce::AudioFormatManager& formats, const juce::File& file);
} // namespace lft

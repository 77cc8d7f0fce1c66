#include "processor/SampleFileDecoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>

namespace
{
constexpr double maxFileSeconds = 20.0;         // only the start of a longer file is loaded
constexpr double maxFileSampleRate = 768000.0;  // beyond this a header is taken as corrupt
constexpr unsigned int maxChannels = 64;
// JUCE's WAV and AIFF readers copy through a stack buffer of this many bytes; a wider frame makes
// them read 0 frames per pass, forever.
constexpr juce::int64 maxFrameBytes = 480 * 3 * 4;
// The only depths JUCE's WAV and AIFF readers convert; any other leaves the destination unwritten
// (or, for 0 bits, divides by zero).
constexpr std::array<unsigned int, 4> pcmContainerDepths = { 8, 16, 24, 32 };

// A stat through any link: only a regular file is opened, never a pipe (which would wait for a
// writer), a device or a folder.
bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::path (file.getFullPathName().toStdString()), error);
}

//==============================================================================
// The chunk walk of a RIFF/RF64 WAVE or FORM AIFF/AIFC file, before any reader sees it: JUCE's
// readers allocate and read metadata chunks at the size their headers declare, so a chunk that
// claims more than the file holds is refused. Only the sound chunk may run past the end (a file
// cut short still loads what it holds); nothing after it is looked at then.
struct ChunkLayout
{
    bool bigEndian;
    const char* soundChunk;
};

uint32_t readSize (const uint8_t* p, bool bigEndian)
{
    return bigEndian ? juce::ByteOrder::bigEndianInt (p) : juce::ByteOrder::littleEndianInt (p);
}

std::optional<ChunkLayout> chunkLayoutOf (const uint8_t* header)
{
    const auto is = [header] (int offset, const char* id) { return std::memcmp (header + offset, id, 4) == 0; };

    if ((is (0, "RIFF") || is (0, "RF64")) && is (8, "WAVE"))
        return ChunkLayout { false, "data" };
    if (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))
        return ChunkLayout { true, "SSND" };
    return std::nullopt;
}

bool declaredChunksFitFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;

    std::array<uint8_t, 12> header {};
    if (in.read (header.data(), (int) header.size()) != (int) header.size())
        return true;  // too short to be either container; the readers refuse it themselves

    const auto layout = chunkLayoutOf (header.data());
    if (! layout)
        return true;

    const juce::int64 fileSize = in.getTotalLength();
    juce::int64 rf64SoundSize = -1;

    for (juce::int64 position = (juce::int64) header.size(); position + 8 <= fileSize;)
    {
        std::array<uint8_t, 8> chunk {};
        in.setPosition (position);
        if (in.read (chunk.data(), 8) != 8)
            break;

        const juce::int64 body = position + 8;
        juce::int64 size = readSize (chunk.data() + 4, layout->bigEndian);

        if (std::memcmp (chunk.data(), "ds64", 4) == 0 && size >= 16 && body + 16 <= fileSize)
        {
            std::array<uint8_t, 16> sizes {};
            if (in.read (sizes.data(), 16) == 16)
                rf64SoundSize = (juce::int64) (juce::ByteOrder::littleEndianInt64 (sizes.data() + 8) & 0x7fffffffffffffffull);
        }

        const bool isSound = std::memcmp (chunk.data(), layout->soundChunk, 4) == 0;
        if (isSound && size == 0xffffffff && rf64SoundSize >= 0)
            size = rf64SoundSize;

        if (size > fileSize - body)
            return isSound;

        position = body + size + (size & 1);
    }
    return true;
}

//==============================================================================
bool isPcmContainer (const juce::AudioFormatReader& reader)
{
    const auto format = reader.getFormatName();
    return format == juce::WavAudioFormat().getFormatName() || format == juce::AiffAudioFormat().getFormatName();
}

// What a reader reports before any sample is read; false for layouts JUCE 7.0.5 cannot decode.
bool isDecodableLayout (const juce::AudioFormatReader& reader)
{
    const auto channels = reader.numChannels;
    const auto bits = reader.bitsPerSample;
    if (channels < 1 || channels > maxChannels || bits < 1 || bits > 64)
        return false;

    if ((juce::int64) channels * bits / 8 > maxFrameBytes)
        return false;

    if (isPcmContainer (reader))
        return std::find (pcmContainerDepths.begin(), pcmContainerDepths.end(), bits) != pcmContainerDepths.end();

    return true;
}

// The file's name up to its last dot. A name that still holds a backslash (a path written on
// Windows) keeps only the part after the last one.
juce::String sampleNameFromFile (const juce::File& file)
{
    const auto name = file.getFileName().fromLastOccurrenceOf ("\\", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}
} // namespace

namespace lft
{
std::shared_ptr<SampleData> decodeSampleFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    if (! isRegularFile (file) || ! declaredChunksFitFile (file))
        return nullptr;

    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || ! isDecodableLayout (*reader))
        return nullptr;

    const double rate = reader->sampleRate;
    if (! (rate > 0.0 && rate <= maxFileSampleRate))
        return nullptr;

    const auto frames = std::min (reader->lengthInSamples, (juce::int64) (maxFileSeconds * rate));
    if (frames <= 1)
        return nullptr;

    auto sample = std::make_shared<SampleData>();
    const int channels = (int) std::min (reader->numChannels, 2u);
    sample->audio.setSize (channels, (int) frames);
    sample->audio.clear();  // whatever a reader leaves unwritten reads as silence, not old memory
    if (! reader->read (sample->audio.getArrayOfWritePointers(), channels, 0, (int) frames))
        return nullptr;

    sample->sampleRate = rate;
    sample->name = sampleNameFromFile (file);
    sample->prepare();
    return sample;
}
} // namespace lft

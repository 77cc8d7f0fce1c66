#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>

// Damaged audio files, built byte by byte: each holds just enough of a real layout to get past
// a reader's header checks and reach the part that goes wrong.
namespace hostile
{
class Bytes
{
public:
    Bytes& text (const char* fourChars)
    {
        block.append (fourChars, 4);
        return *this;
    }

    Bytes& le16 (uint16_t v) { return raw ({ (uint8_t) v, (uint8_t) (v >> 8) }); }
    Bytes& le32 (uint32_t v) { return raw ({ (uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16), (uint8_t) (v >> 24) }); }
    Bytes& be16 (uint16_t v) { return raw ({ (uint8_t) (v >> 8), (uint8_t) v }); }
    Bytes& be32 (uint32_t v) { return raw ({ (uint8_t) (v >> 24), (uint8_t) (v >> 16), (uint8_t) (v >> 8), (uint8_t) v }); }
    Bytes& zeros (size_t n)
    {
        block.setSize (block.getSize() + n, true);
        return *this;
    }

    Bytes& raw (std::initializer_list<uint8_t> bytes)
    {
        for (auto b : bytes)
            block.append (&b, 1);
        return *this;
    }

    Bytes& append (const juce::MemoryBlock& other)
    {
        block.append (other.getData(), other.getSize());
        return *this;
    }

    const juce::MemoryBlock& data() const { return block; }

private:
    juce::MemoryBlock block;
};

// A PCM WAV: RIFF header, "fmt " chunk, optional extra chunk, then a data chunk that declares
// `declaredFrames` frames but holds only `heldBytes` bytes of silence.
inline juce::MemoryBlock wav (uint16_t channels, uint16_t bits, uint32_t declaredFrames, size_t heldBytes,
                              const juce::MemoryBlock& extraChunk = {}, uint16_t formatTag = 1)
{
    const uint32_t rate = 44100;
    const uint32_t frameBytes = (uint32_t) channels * bits / 8;
    Bytes body;
    body.text ("WAVE")
        .text ("fmt ").le32 (16).le16 (formatTag).le16 (channels).le32 (rate).le32 (rate * frameBytes)
        .le16 ((uint16_t) frameBytes).le16 (bits)
        .append (extraChunk)
        .text ("data").le32 (declaredFrames * frameBytes).zeros (heldBytes);

    Bytes file;
    file.text ("RIFF").le32 ((uint32_t) body.data().getSize()).append (body.data());
    return file.data();
}

// A chunk that declares `declaredSize` bytes and holds only `heldBytes` of them.
inline juce::MemoryBlock chunk (const char* id, uint32_t declaredSize, size_t heldBytes)
{
    Bytes c;
    c.text (id).le32 (declaredSize).zeros (heldBytes);
    return c.data();
}

// An AIFF with a COMM chunk and, when `withSound` is set, an SSND chunk that declares all the
// frames but holds only 64 bytes of silence.
inline juce::MemoryBlock aiff (uint16_t channels, uint16_t bits, uint32_t frames, bool withSound)
{
    Bytes body;
    body.text ("AIFF")
        .text ("COMM").be32 (18).be16 (channels).be32 (frames).be16 (bits)
        .raw ({ 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 });  // 44100 Hz as an 80-bit float
    if (withSound)
        body.text ("SSND").be32 (8 + frames * channels * bits / 8).be32 (0).be32 (0).zeros (64);

    Bytes file;
    file.text ("FORM").be32 ((uint32_t) body.data().getSize()).append (body.data());
    return file.data();
}

// Writes bits most significant first.
class BitWriter
{
public:
    void put (uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
        {
            if (used % 8 == 0)
                bytes.push_back (0);
            if ((value >> i) & 1)
                bytes.back() |= (uint8_t) (0x80 >> (used % 8));
            ++used;
        }
    }

    void padTo (size_t byteCount)
    {
        bytes.resize (byteCount, 0);
        used = (int) byteCount * 8;
    }

    std::vector<uint8_t> bytes;

private:
    int used = 0;
};

// MPEG-1 Layer III frames at 44100 Hz, 128 kbit/s, joint stereo with intensity stereo on. The
// right channel's only non-zero value sits in the last scale factor band of long blocks, so the
// decoder's intensity stereo pass starts at the end of the band table.
inline juce::MemoryBlock mp3IntensityStereoAtLastBand (int frames = 24)
{
    constexpr size_t frameBytes = 417;  // 144 * 128000 / 44100
    constexpr int pairs = 288;          // all 576 lines coded as big values
    constexpr int rightChannelBits = (pairs - 1) * 1 + 3 + 1;  // table 1: "1" per zero pair, then (0,1) and its sign

    juce::MemoryBlock file;
    for (int f = 0; f < frames; ++f)
    {
        BitWriter w;
        w.put (0xfffb, 16);  // sync, MPEG-1, Layer III, no CRC
        w.put (9, 4);        // 128 kbit/s
        w.put (0, 2);        // 44100 Hz
        w.put (0, 1);        // no padding
        w.put (0, 1);
        w.put (1, 2);        // joint stereo
        w.put (1, 2);        // intensity stereo on, mid/side off
        w.put (0, 4);        // copyright, original, emphasis

        w.put (0, 9);  // main data begins in this frame
        w.put (0, 3);
        w.put (0, 8);  // scale factor selection, both channels
        for (int granule = 0; granule < 2; ++granule)
            for (int channel = 0; channel < 2; ++channel)
            {
                const bool coded = channel == 1;
                w.put (coded ? rightChannelBits : 0, 12);  // part2_3_length
                w.put (coded ? pairs : 0, 9);              // big_values
                w.put (210, 8);                            // global gain
                w.put (0, 4);                              // no scale factor bits
                w.put (0, 1);                              // long blocks only
                for (int region = 0; region < 3; ++region)
                    w.put (coded ? 1 : 0, 5);              // Huffman table 1
                w.put (7, 4);                              // region0_count
                w.put (7, 3);                              // region1_count
                w.put (0, 3);                              // preflag, scale factor scale, count1 table
            }

        for (int granule = 0; granule < 2; ++granule)
        {
            for (int i = 0; i < pairs - 1; ++i)
                w.put (1, 1);  // (0, 0)
            w.put (1, 3);      // "001": (0, 1)
            w.put (0, 1);      // positive
        }
        w.padTo (frameBytes);
        file.append (w.bytes.data(), w.bytes.size());
    }
    return file;
}
} // namespace hostile

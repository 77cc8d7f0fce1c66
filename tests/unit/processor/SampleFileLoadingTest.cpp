/*
 * Tests that loading a file into a processor slot decodes each registered format, and that a load
 * records the slot's "file:" reference, bumps slotsVersion by one and puts the path at the front
 * of the recent list. Files that fail to load must leave everything alone. SlotSnapshot captures
 * the slot, the counters and the recent list before an operation and compares them afterwards. The
 * later tests cover the 20-second length cap and trimming, stepping through built-in sounds and
 * folders, and a load that goes ahead when the settings file cannot be written.
 */
#include "../engine/AudioFileFixtures.h"
#include "content/SoundLibrary.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/SettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fixtures;

namespace
{
// Returns the largest absolute sample of one channel over the whole buffer. Dividing two of these
// cancels any gain the loader applied.
float peak (const juce::AudioBuffer<float>& audio, int channel)
{
    return audio.getMagnitude (channel, 0, audio.getNumSamples());
}

// Everything a failed operation must leave alone.
struct SlotSnapshot
{
    // Compared by pointer, so a failed load must keep the very same sample object, not just an
    // equal one.
    std::shared_ptr<const lft::SampleData> sample;
    juce::String reference;
    int count, version;
    juce::StringArray recent;

    // The recent list is read from the settings file, so the snapshot also proves a failed
    // operation did not write there.
    SlotSnapshot (const LofterisAudioProcessor& p, int slot)
        : sample (p.slotSamples[(size_t) slot]), reference (p.slotRefs[slot]), count (p.slotCount),
          version (p.slotsVersion.load()), recent (recentFiles())
    {
    }

    // The label goes into each failure message, so in a loop it shows which input broke the rule.
    void expectUnchanged (const LofterisAudioProcessor& p, int slot, const char* what) const
    {
        EXPECT_EQ (p.slotSamples[(size_t) slot], sample) << what;
        EXPECT_EQ (p.slotRefs[slot], reference) << what;
        EXPECT_EQ (p.slotCount, count) << what;
        EXPECT_EQ (p.slotsVersion.load(), version) << what;
        EXPECT_EQ (recentFiles(), recent) << what;
    }
};
} // namespace

// Every case goes into slot 2 of one processor, so each load replaces the last one and slotCount
// stays at 3.
TEST (SampleFileLoading, ReadsEachRegisteredFormatIntoAPreparedSample)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    struct Case
    {
        const char* file;
        juce::AudioFormat& format;
        std::vector<float> levels;  // per channel in the file
        // Fewer than the file's channels when it has more than two: the three-channel file must
        // load as stereo.
        int loadedChannels;
        double rate;
        // The expected display name. Only the last extension is dropped ("take.2.aiff" gives
        // "take.2"), and backslash folders are stripped too ("win\dir\snare.wav" gives "snare").
        const char* name;
        // Ogg Vorbis is lossy, so its channel ratio gets a ten times wider tolerance than the
        // lossless formats.
        float ratioTolerance;
    };
    const Case cases[] = {
        { "mono.wav", wav, { 0.5f }, 1, 44100.0, "mono", 0.01f },
        { "three channels.wav", wav, { 0.5f, 0.25f, 0.9f }, 2, 48000.0, "three channels", 0.01f },
        { "stereo.flac", flac, { 0.2f, 0.4f }, 2, 96000.0, "stereo", 0.01f },
        { "stereo.ogg", ogg, { 0.5f, 0.25f }, 2, 44100.0, "stereo", 0.1f },
        { "take.2.aiff", aiff, { 0.5f }, 1, 22050.0, "take.2", 0.01f },
        { "LOUD.WAV", wav, { 0.5f, 0.5f }, 2, 48000.0, "LOUD", 0.01f },
        { "win\\dir\\snare.wav", wav, { 0.5f }, 1, 48000.0, "snare", 0.01f },
    };

    ScratchFolder scratch;
    LofterisAudioProcessor p;
    for (const auto& c : cases)
    {
        const auto file = scratch[c.file];
        // Each channel is a one-channel tone at that channel's level, so the channels differ only
        // in amplitude.
        const Signal signal = [&c] (int ch, double t) { return tone ({ c.levels[(size_t) ch] }) (0, t); };
        ASSERT_TRUE (writeAudio (file, c.format, c.rate, (int) c.levels.size(), 0.5, signal)) << c.file;

        const int versionBefore = p.slotsVersion.load();
        ASSERT_TRUE (p.loadSampleFile (2, file)) << c.file;

        const auto& sample = p.slotSamples[2];
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (p.slotRefs[2], "file:" + file.getFullPathName()) << c.file;
        EXPECT_EQ (sample->name, c.name) << c.file;
        EXPECT_EQ (sample->sampleRate, c.rate) << c.file;
        ASSERT_EQ (sample->audio.getNumChannels(), c.loadedChannels) << c.file;
        // The loudest channel written reaches 0.9, yet the loaded sample's peak over all channels
        // must stay at or below 0.4. The extra 0.0001 allows for rounding.
        EXPECT_LE (sample->audio.getMagnitude (0, sample->audio.getNumSamples()), 0.4001f) << c.file;
        // For example, the three-channel file keeps channels 0 and 1 at 0.5 and 0.25, so channel 1
        // must peak at about half of channel 0.
        for (int ch = 1; ch < c.loadedChannels; ++ch)
            EXPECT_NEAR (peak (sample->audio, ch) / peak (sample->audio, 0), c.levels[(size_t) ch] / c.levels[0],
                         c.ratioTolerance)
                << c.file << " channel " << ch;
        EXPECT_EQ (p.slotCount, 3);
        EXPECT_EQ (p.slotsVersion.load(), versionBefore + 1);
        // The newest load is always first in the recent list.
        EXPECT_EQ (recentFiles()[0], file.getFullPathName());
    }
}

// No MP3 file is written here, only the reader lookup; it must match the extension in either
// letter case.
TEST (SampleFileLoading, Mp3FilesHaveAReader)
{
    LofterisAudioProcessor p;
    EXPECT_NE (p.formatManager.findFormatForFileExtension ("mp3"), nullptr);
    EXPECT_NE (p.formatManager.findFormatForFileExtension ("MP3"), nullptr);
}

TEST (SampleFileLoading, FilesThatCannotBeReadLeaveTheSlotAsItWas)
{
    ScratchFolder scratch;
    // A zero-byte file with a WAV name.
    scratch["empty.wav"].create();
    scratch["text.wav"].replaceWithText ("RIFF? no, just words");
    // About 6800 bytes of text, long enough that an MP3 reader scanning for frames finds none.
    scratch["text.mp3"].replaceWithText (juce::String::repeatedString ("not an mp3 frame ", 400));
    scratch["folder.wav"].createDirectory();
    // A file with no frames and one with a single frame must both be refused, so a load needs more
    // than one frame.
    ASSERT_TRUE (writeWav (scratch["no frames.wav"], 48000.0, 1, 0.0, tone ({ 0.5f })));
    ASSERT_TRUE (writeWav (scratch["one frame.wav"], 48000.0, 1, 1.0 / 48000.0, tone ({ 0.5f })));
    // Written as a WAV first, then overwritten with real FLAC bytes. A file whose content does not
    // match its .wav name must be refused.
    ASSERT_TRUE (writeWav (scratch["flac inside.wav"], 48000.0, 1, 0.1, tone ({ 0.5f })));
    {
        juce::FlacAudioFormat flac;
        ASSERT_TRUE (writeAudio (scratch["real.flac"], flac, 48000.0, 1, 0.1, tone ({ 0.5f })));
        ASSERT_TRUE (scratch["real.flac"].copyFileTo (scratch["flac inside.wav"]));
    }

    LofterisAudioProcessor p;
    // "missing.wav" is never created.
    for (const char* name : { "missing.wav", "empty.wav", "text.wav", "text.mp3", "folder.wav", "no frames.wav",
                              "one frame.wav", "flac inside.wav" })
    {
        const SlotSnapshot before (p, 0);
        EXPECT_FALSE (p.loadSampleFile (0, scratch[name])) << name;
        before.expectUnchanged (p, 0, name);
    }
}

TEST (SampleFileLoading, LongAndTruncatedFilesLoadWhatTheyHold)
{
    ScratchFolder scratch;
    LofterisAudioProcessor p;

    // A rising ramp over 60 s: only the first 20 s may arrive, so the end of the loaded sound
    // sits at a third of the way up.
    constexpr double rate = 8000.0;
    // Level rises linearly from 0.1 at 0 s to 0.9 at 60 s.
    const Signal ramp = [] (int, double t) { return (float) (0.1 + 0.8 * t / 60.0); };
    ASSERT_TRUE (writeWav (scratch["long.wav"], rate, 1, 60.0, ramp));
    ASSERT_TRUE (p.loadSampleFile (1, scratch["long.wav"]));
    const auto& longAudio = p.slotSamples[1]->audio;
    // 20 s at 8000 Hz is 160000 frames; the rest of the file is not read.
    ASSERT_EQ (longAudio.getNumSamples(), (int) (20 * rate));
    // At the last loaded frame (20 s) the ramp is 0.1 + 0.8 / 3, about 0.367. Divided by 0.1 this
    // gives a rise of about 3.67, whatever gain was applied.
    const float rise = longAudio.getSample (0, longAudio.getNumSamples() - 1) / longAudio.getSample (0, 0);
    EXPECT_NEAR (rise, (0.1 + 0.8 / 3.0) / 0.1, 0.01);

    // A 2 s stereo file cut after its first second: the missing part reads as silence, which
    // the trim then removes up to the 16-frame margin.
    constexpr double cdRate = 48000.0;
    const auto cut = scratch["cut.wav"];
    ASSERT_TRUE (writeWav (cut, cdRate, 2, 2.0, tone ({ 0.5f, 0.5f })));
    // Assumes 16-bit samples: 48000 frames × 2 channels × 2 bytes gives 192000 bytes per second.
    constexpr juce::int64 bytesPerSecond = 48000 * 2 * 2;
    // Whatever precedes the two seconds of sample data counts as header.
    const auto header = cut.getSize() - 2 * bytesPerSecond;
    juce::MemoryBlock bytes;
    ASSERT_TRUE (cut.loadFileAsData (bytes));
    // Keeps the header and the first second only, while the header still describes two seconds.
    ASSERT_TRUE (cut.replaceWithData (bytes.getData(), (size_t) (header + bytesPerSecond)));

    ASSERT_TRUE (p.loadSampleFile (1, cut));
    // One second of tone, plus the 16-frame margin kept after the sound ends.
    EXPECT_EQ (p.slotSamples[1]->audio.getNumSamples(), 48000 + 16);
}

// Built-in sounds are numbered 0 to 106. For example, "builtin:-3" is 104 as a remainder by 107,
// so stepping forward gives 105.
TEST (SampleStepping, BuiltInSoundsWrapAtBothEnds)
{
    struct Case
    {
        const char* from;
        int direction;
        int expectedSound;
    };
    // An empty reference starts at sound 0 in either direction. The 23-digit number expects 14,
    // not the 46 of the int64 maximum, so it is not clamped before the remainder is taken.
    const Case cases[] = {
        { "builtin:106", +1, 0 }, { "builtin:0", -1, 106 }, { "builtin:5", +1, 6 },
        { "", -1, 0 },            { "", +1, 0 },            { "builtin:-3", +1, 105 },
        // Numbers from a damaged project step as their remainder by 107 would.
        { "builtin:9223372036854775807", +1, 46 },
        { "builtin:-9223372036854775808", -1, 60 },
        { "builtin:99999999999999999999999", +1, 14 },
    };

    LofterisAudioProcessor p;
    for (const auto& c : cases)
    {
        // An empty reference goes with a null sample, so the slot starts out truly empty.
        p.setSlotSample (1, juce::String (c.from).isEmpty() ? nullptr : memorySample ("start"), c.from);
        p.stepSample (1, c.direction);

        // A sound the library cannot render leaves the slot as it was.
        const bool rendered = SoundLibrary::render (c.expectedSound, 48000.0) != nullptr;
        EXPECT_EQ (p.slotRefs[1], rendered ? "builtin:" + juce::String (c.expectedSound) : juce::String (c.from))
            << c.from << " " << c.direction;
    }
}

// Stepping sorts the folder's loadable files and moves one place, wrapping at both ends.
TEST (SampleStepping, FilesStepThroughTheirFolderWhateverTheExtensionCase)
{
    ScratchFolder scratch;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    ASSERT_TRUE (writeWav (scratch["B.WAV"], 48000.0, 1, 0.2, tone ({ 0.5f })));
    ASSERT_TRUE (writeWav (scratch["a.wav"], 48000.0, 1, 0.2, tone ({ 0.5f })));
    ASSERT_TRUE (writeAudio (scratch["c.flac"], flac, 48000.0, 2, 0.2, tone ({ 0.5f, 0.5f })));
    ASSERT_TRUE (writeAudio (scratch["e.Ogg"], ogg, 44100.0, 2, 0.2, tone ({ 0.5f, 0.5f })));
    // This file sits in a subfolder and must never be reached, so stepping does not descend into
    // subfolders.
    ASSERT_TRUE (writeWav (scratch["sub/f.wav"], 48000.0, 1, 0.2, tone ({ 0.5f })));
    scratch["broken.wav"].replaceWithText ("not audio");
    // Neither file may be chosen: one has an audio name but is not audio, the other is not an
    // audio type.
    scratch["notes.txt"].replaceWithText ("not audio either");

    // Plain character order by path: "B.WAV", "a.wav", "broken.wav", "c.flac", "e.Ogg".
    struct Case
    {
        const char* from;
        int direction;
        const char* expected;
    };
    const Case cases[] = {
        { "a.wav", +1, "c.flac" },    // skips the file that does not load
        { "c.flac", -1, "a.wav" },
        { "e.Ogg", +1, "B.WAV" },     // wraps forward
        { "B.WAV", -1, "e.Ogg" },     // wraps back
        { "gone.wav", +1, "B.WAV" },  // a deleted file restarts at the first file
        { "gone.wav", -1, "B.WAV" },
    };

    LofterisAudioProcessor p;
    for (const auto& c : cases)
    {
        const auto from = scratch[c.from];
        // "gone.wav" is never written, so its reference is set directly with an in-memory sample.
        if (from.existsAsFile())
            ASSERT_TRUE (p.loadSampleFile (3, from)) << c.from;
        else
            p.setSlotSample (3, memorySample ("gone"), "file:" + from.getFullPathName());

        p.stepSample (3, c.direction);
        EXPECT_EQ (p.slotRefs[3], "file:" + scratch[c.expected].getFullPathName()) << c.from << " " << c.direction;
    }
}

// Covers a folder with only unloadable files, a folder that does not exist, and a relative
// reference. Stepping either way must change nothing.
TEST (SampleStepping, AFolderWithoutLoadableFilesLeavesTheSlotAsItWas)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch["bad"].createDirectory());
    scratch["bad/one.wav"].replaceWithText ("not audio");
    scratch["bad/two.mp3"].replaceWithText ("not audio");

    LofterisAudioProcessor p;
    for (const auto& reference : { "file:" + scratch["bad/one.wav"].getFullPathName(),
                                   "file:" + scratch["nowhere/x.wav"].getFullPathName(),
                                   juce::String ("file:relative/x.wav") })
    {
        // The snapshot is taken after the slot is set, so it checks only what the stepping does.
        p.setSlotSample (0, memorySample ("kept"), reference);
        const SlotSnapshot before (p, 0);
        for (int direction : { +1, -1 })
        {
            p.stepSample (0, direction);
            before.expectUnchanged (p, 0, reference.toRawUTF8());
        }
    }
}

TEST (SampleFileLoading, ASettingsFileThatCannotBeWrittenDoesNotStopALoad)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeWav (scratch["hit.wav"], 48000.0, 1, 0.2, tone ({ 0.5f })));
    // A child file under this path turns the settings path itself into a folder, so the settings
    // cannot be saved.
    const auto settings = settingsFile ("Trevanti");
    settings.deleteRecursively();
    ASSERT_TRUE (settings.getChildFile ("in the way").create());  // a folder where the file belongs

    LofterisAudioProcessor p;
    EXPECT_TRUE (p.loadSampleFile (0, scratch["hit.wav"]));
    EXPECT_EQ (p.slotRefs[0], "file:" + scratch["hit.wav"].getFullPathName());
    // The recent list stays empty because nothing could be stored, yet the load still succeeded.
    EXPECT_TRUE (recentFiles().isEmpty());
    // Removes the folder so later tests do not find it in the real user config folder.
    settings.deleteRecursively();
}

#include "PanelTestKit.h"
#include "../engine/AudioFileFixtures.h"

#include "content/SoundLibrary.h"
#include "editor/Look.h"
#include "editor/build/SampleSlots.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/SettingsFile.h"

#include <gtest/gtest.h>

using panelkit::findEntry;
using panelkit::findText;
using panelkit::flatten;

namespace
{
struct LibraryFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    ui::Look look;
    SampleSlots panel { processor };
    fixtures::ScratchFolder scratch;

    std::vector<SampleSlots::ChooserRequest> choosers;
    std::function<void (const juce::File&)> answerChooser;
    int menusOpened = 0;

    LibraryFixture()
    {
        panel.setSize (600, 260);
        panel.openMenu = [this] (juce::PopupMenu, std::function<void (int)>) { ++menusOpened; };
        panel.openChooser = [this] (const SampleSlots::ChooserRequest& r, std::function<void (const juce::File&)> done)
        {
            choosers.push_back (r);
            answerChooser = std::move (done);
        };
        // Every test starts from a settings file without recent files or a library folder.
        saveSettings (juce::XmlElement ("LofterisSettings"));
    }

    juce::File wav (const juce::String& name)
    {
        const auto file = scratch[name];
        EXPECT_TRUE (fixtures::writeWav (file, 44100.0, 1, 0.2, fixtures::tone ({ 0.5f })));
        return file;
    }

    // Fills the listed slots with built-in sounds and sets the layer count.
    void fill (std::initializer_list<int> slots, int count)
    {
        for (int s = 0; s < LofterisAudioProcessor::numSlots; ++s)
            processor.setSlotSample (s, nullptr, {});
        for (const int s : slots)
            processor.selectBuiltinSample (s, s);
        processor.slotCount = count;
    }

    SampleSlots::LibraryChoice choiceFor (int slot) const { return { slot, recentFiles(), libraryFolder() }; }
};
} // namespace

TEST_F (LibraryFixture, MenuWithoutRecentFilesOrFolder)
{
    fill ({}, 1);
    const auto entries = flatten (panel.buildLibraryMenu (choiceFor (0)));

    EXPECT_NE (findText (entries, "Lofteris sounds (107)"), nullptr);
    EXPECT_NE (findText (entries, "My library"), nullptr);
    EXPECT_EQ (findText (entries, "Recent"), nullptr);
    EXPECT_EQ (findEntry (entries, 3)->text, "Browse my samples...");
    EXPECT_EQ (findEntry (entries, 4)->text, "Set my library folder...");
    EXPECT_TRUE (findEntry (entries, 1)->enabled);
    EXPECT_FALSE (findEntry (entries, 2)->enabled);  // the slot is empty
    EXPECT_FALSE (findEntry (entries, 5)->enabled);  // and it is the only layer

    // The 107 sounds by category, in table order, categories in order of first occurrence.
    juce::StringArray submenus;
    int sounds = 0;
    for (const auto& e : entries)
    {
        if (e.hasSubMenu)
            submenus.add (e.text);
        else if (e.id >= 100 && e.id < 1000)
        {
            EXPECT_EQ (e.text, SoundLibrary::displayName (e.id - 100));
            ++sounds;
        }
    }
    EXPECT_EQ (sounds, 107);
    EXPECT_EQ (submenus, juce::StringArray ({ "Snares", "Claps", "Drums", "Synth", "Vox", "FX", "Keys" }));
}

TEST_F (LibraryFixture, MenuWithRecentFilesAndFolder)
{
    const auto folder = scratch["My Kicks"];
    ASSERT_TRUE (folder.createDirectory());
    setLibraryFolder (folder);
    auto settings = loadSettings();
    settings->setAttribute ("recent", "/a/b/Snare 01.wav|/a/b/NoDot|/a/b.c/.hidden|/x/Deep.Kick.aif");
    saveSettings (*settings);
    fill ({ 0, 1 }, 2);

    const auto entries = flatten (panel.buildLibraryMenu (choiceFor (1)));
    EXPECT_EQ (findEntry (entries, 3)->text, "Browse My Kicks...");
    EXPECT_EQ (findEntry (entries, 4)->text, "Change my library folder...");
    ASSERT_NE (findText (entries, "Recent"), nullptr);
    const juce::StringArray names { "Snare 01", "NoDot", "", "Deep.Kick" };
    for (int j = 0; j < names.size(); ++j)
        EXPECT_EQ (findEntry (entries, 1000 + j)->text, names[j]) << j;
    EXPECT_TRUE (findEntry (entries, 2)->enabled);
    EXPECT_TRUE (findEntry (entries, 5)->enabled);

    // A folder setting that is no longer a folder reads as none, but still starts the chooser there.
    folder.deleteRecursively();
    const auto gone = flatten (panel.buildLibraryMenu (choiceFor (1)));
    EXPECT_EQ (findEntry (gone, 3)->text, "Browse my samples...");
    EXPECT_EQ (findEntry (gone, 4)->text, "Set my library folder...");
    panel.handleLibraryResult (choiceFor (1), 3);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].folder, folder);

    // An empty slot among several layers can still be removed.
    fill ({ 0 }, 2);
    EXPECT_TRUE (findEntry (flatten (panel.buildLibraryMenu (choiceFor (1))), 5)->enabled);
    EXPECT_FALSE (findEntry (flatten (panel.buildLibraryMenu (choiceFor (1))), 2)->enabled);
}

TEST_F (LibraryFixture, BuiltinAndRecentResults)
{
    const auto recent = wav ("recent one.wav");
    fill ({ 0 }, 1);
    processor.loadSampleFile (0, recent);  // puts it on the recent list
    processor.locks[2] = false;

    // A built-in sound replaces the file and leaves the lock alone.
    panel.handleLibraryResult (choiceFor (0), 100 + 42);
    EXPECT_EQ (processor.slotRefs[0], "builtin:42");
    EXPECT_FALSE (processor.locks[2]);

    // The recent path captured when the menu opened loads and locks the sounds.
    const auto choice = choiceFor (0);
    ASSERT_EQ (choice.recent[0], recent.getFullPathName());
    panel.handleLibraryResult (choice, 1000);
    EXPECT_EQ (processor.slotRefs[0], "file:" + recent.getFullPathName());
    EXPECT_TRUE (processor.locks[2]);

    // A recent path that is gone, relative or out of the list's range changes nothing.
    processor.locks[2] = false;
    processor.selectBuiltinSample (0, 3);
    for (const auto& r : { juce::StringArray { "/nowhere/gone.wav" }, juce::StringArray { "relative.wav" } })
        panel.handleLibraryResult ({ 0, r, {} }, 1000);
    panel.handleLibraryResult ({ 0, {}, {} }, 1005);
    EXPECT_EQ (processor.slotRefs[0], "builtin:3");
    EXPECT_FALSE (processor.locks[2]);
    EXPECT_TRUE (choosers.empty());
}

TEST_F (LibraryFixture, EmptyingASlotRecountsTheLayers)
{
    const struct
    {
        std::initializer_list<int> filled;
        int count, current, emptied;
        int wantCount, wantCurrent;
    } cases[] = {
        { { 0, 1, 2, 3 }, 4, 1, 1, 4, 1 },  // slot 1 stays as an empty layer
        { { 0, 1, 2, 3 }, 4, 3, 3, 3, 2 },  // slot 2 still holds a sample
        { { 0, 3 }, 4, 3, 3, 1, 0 },        // nothing above slot 0 is left
        { { 0 }, 1, 0, 0, 1, 0 },           // the only layer stays, empty
    };
    for (const auto& c : cases)
    {
        fill (c.filled, c.count);
        processor.currentSlot = c.current;
        const int version = processor.slotsVersion.load();
        panel.handleLibraryResult (choiceFor (c.emptied), 2);
        EXPECT_EQ (processor.slotSamples[(size_t) c.emptied], nullptr);
        EXPECT_EQ (processor.slotRefs[c.emptied], "");
        EXPECT_EQ (processor.slotCount, c.wantCount) << c.emptied;
        EXPECT_EQ (processor.currentSlot, c.wantCurrent) << c.emptied;
        EXPECT_GT (processor.slotsVersion.load(), version);
    }

    // "Remove this layer" moves the later slots down.
    fill ({ 0, 1, 2 }, 3);
    const auto third = processor.slotSamples[2];
    panel.handleLibraryResult (choiceFor (1), 5);
    EXPECT_EQ (processor.slotCount, 2);
    EXPECT_EQ (processor.slotSamples[1], third);

    // Dismissed: nothing changes (the panel still refreshes).
    panel.handleLibraryResult (choiceFor (0), 0);
    EXPECT_EQ (processor.slotCount, 2);
}

TEST_F (LibraryFixture, ChooserResultsLoadThroughTheSeam)
{
    fill ({}, 1);
    const auto sound = wav ("chosen.wav");

    // "Load a file...": the one-shot chooser, anywhere; a cancel does nothing.
    panel.handleLibraryResult (choiceFor (0), 1);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Choose a one-shot");
    EXPECT_EQ (choosers[0].folder, juce::File());
    EXPECT_FALSE (choosers[0].directories);
    EXPECT_TRUE (choosers[0].patterns.startsWith ("*.wav;*.aif;*.aiff;*.flac;*.mp3"));
   #if JUCE_LINUX
    EXPECT_TRUE (choosers[0].patterns.contains ("*.WAV")) << choosers[0].patterns;
    EXPECT_TRUE (choosers[0].patterns.contains ("*.AIFF"));
   #endif
    answerChooser ({});
    answerChooser (scratch.folder);  // a folder is not a file
    EXPECT_EQ (processor.slotSamples[0], nullptr);
    EXPECT_FALSE (processor.locks[2]);
    answerChooser (sound);
    EXPECT_EQ (processor.slotRefs[0], "file:" + sound.getFullPathName());
    EXPECT_TRUE (processor.locks[2]);
    EXPECT_EQ (panel.shownSampleName(), processor.slotSamples[0]->name);

    // "Set my library folder...": a folder chooser, then the file chooser inside the folder.
    processor.locks[2] = false;
    panel.handleLibraryResult (choiceFor (2), 4);
    ASSERT_EQ (choosers.size(), 2u);
    EXPECT_EQ (choosers[1].title, "Your sample folder");
    EXPECT_TRUE (choosers[1].directories);
    EXPECT_TRUE (choosers[1].patterns.isEmpty());
    answerChooser (sound);  // not a directory: nothing stored, no second chooser
    EXPECT_EQ (libraryFolder(), juce::File());
    EXPECT_EQ (choosers.size(), 2u);
    answerChooser (scratch.folder);
    EXPECT_EQ (libraryFolder(), scratch.folder);
    ASSERT_EQ (choosers.size(), 3u);
    EXPECT_EQ (choosers[2].title, "Choose a one-shot");
    EXPECT_EQ (choosers[2].folder, scratch.folder);
    answerChooser (sound);
    EXPECT_EQ (processor.slotRefs[2], "file:" + sound.getFullPathName());
    EXPECT_EQ (processor.slotCount, 3);

    // "Browse ...": the one-shot chooser at the captured folder.
    panel.handleLibraryResult (choiceFor (0), 3);
    EXPECT_EQ (choosers.back().folder, scratch.folder);
    EXPECT_EQ (menusOpened, 0);
}

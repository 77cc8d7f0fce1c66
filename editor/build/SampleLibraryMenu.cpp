/*
 * Builds and answers the library menu for one sample slot: built-in sounds by category, the user's
 * library folder, recent files and slot actions. showLibrary captures the slot, the recent list
 * and the folder in a LibraryChoice that both builder and handler use, so a recent index resolves
 * against the list that was shown. chooseFile's callback loads the picked file, sets the sounds
 * lock after a successful load, and refreshes.
 */
#include "editor/build/SampleSlots.h"

#include "content/SoundLibrary.h"
#include "processor/LockGroups.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/SettingsFile.h"

namespace
{

// Built-in sounds use 100 to 999, so only the first 900 sounds resolve; recent files take 1000 and
// up.
enum LibraryItem
{
    loadFileItem = 1,
    emptySlotItem = 2,
    browseItem = 3,
    libraryFolderItem = 4,
    removeLayerItem = 5,
    firstSoundItem = 100,
    lastSoundItem = 999,
    firstRecentItem = 1000
};

// The recent entry's file name without its extension. Settings written by hand may hold
// relative paths, which juce::File does not take, so the name is cut from the text.
juce::String recentItemText (const juce::String& path)
{
    // "samples/kick.wav" with '/' as separator gives "kick", and "kick.old.wav" gives "kick.old";
    // a text with no separator is used whole, and a name with no dot is kept as is.
    const auto name = path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    const int dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (0, dot) : name;
}

bool loadsFromPath (LofterisAudioProcessor& p, int slot, const juce::String& path)
{
    // A relative path returns false before a juce::File is made, and nothing loads.
    return juce::File::isAbsolutePath (path) && p.loadSampleFile (slot, juce::File (path));
}
} // namespace

void SampleSlots::showLibrary (int slot)
{
    // Taken at open time; the lambda copies it, so later changes to the recent list do not move
    // the indices.
    LibraryChoice choice { slot, recentFiles(), libraryFolder() };
    auto menu = buildLibraryMenu (choice);
    openMenu (std::move (menu), [this, choice] (int result) { handleLibraryResult (choice, result); });
}

juce::PopupMenu SampleSlots::buildLibraryMenu (const LibraryChoice& choice) const
{
    const auto names = SoundLibrary::names();
    juce::StringArray categories;
    std::vector<juce::PopupMenu> sounds;
    // Categories appear in the order their first sound comes; each sound's id is 100 plus its
    // index in names, not its place in its category.
    for (int n = 0; n < names.size(); ++n)
    {
        const auto category = SoundLibrary::category (n);
        int at = categories.indexOf (category);
        if (at < 0)
        {
            at = categories.size();
            categories.add (category);
            sounds.emplace_back();
        }
        sounds[(size_t) at].addItem (firstSoundItem + n, names[n]);
    }

    juce::PopupMenu menu;
    menu.addSectionHeader ("Lofteris sounds (" + juce::String (names.size()) + ")");
    for (int c = 0; c < categories.size(); ++c)
        menu.addSubMenu (categories[c], sounds[(size_t) c]);

    menu.addSectionHeader ("My library");
    const bool hasFolder = choice.folder.isDirectory();
    // The folder's name is shown only while it is an existing directory.
    menu.addItem (browseItem, hasFolder ? "Browse " + choice.folder.getFileName() + "..." : juce::String ("Browse my samples..."));
    menu.addItem (libraryFolderItem, hasFolder ? "Change my library folder..." : "Set my library folder...");

    if (! choice.recent.isEmpty())
    {
        juce::PopupMenu recent;
        for (int j = 0; j < choice.recent.size(); ++j)
            recent.addItem (firstRecentItem + j, recentItemText (choice.recent[j]));
        menu.addSubMenu ("Recent", recent);
    }

    // The slot is checked before indexing slotSamples, so an invalid slot disables "Empty this
    // slot"; removal is enabled when there is more than one slot or this one holds a sample.
    const bool valid = juce::isPositiveAndBelow (choice.slot, LofterisAudioProcessor::numSlots);
    const bool holdsSample = valid && processor.slotSamples[(size_t) choice.slot] != nullptr;
    menu.addSeparator();
    menu.addItem (loadFileItem, "Load a file...");
    menu.addItem (emptySlotItem, "Empty this slot", holdsSample);
    menu.addItem (removeLayerItem, "Remove this layer", processor.slotCount > 1 || holdsSample);
    return menu;
}

void SampleSlots::handleLibraryResult (const LibraryChoice& choice, int result)
{
    const int slot = choice.slot;
    // Since result is at least 1000, j is never negative, so only the upper bound is checked; the
    // lock is set only after a successful load.
    if (result >= firstRecentItem)
    {
        const int j = result - firstRecentItem;
        if (j < choice.recent.size() && loadsFromPath (processor, slot, choice.recent[j]))
            setSoundsLock (true);
    }
    else if (result >= firstSoundItem && result <= lastSoundItem)
    {
        // A built-in pick leaves the sounds lock as it is.
        processor.selectBuiltinSample (slot, result - firstSoundItem);
    }
    else if (result == loadFileItem)
    {
        chooseFile (slot, {});
    }
    else if (result == emptySlotItem)
    {
        // Empties the slot, then keeps the layers up to the highest one still holding a sound.
        processor.clearSlot (slot);
    }
    else if (result == browseItem)
    {
        chooseFile (slot, choice.folder);
    }
    else if (result == libraryFolderItem)
    {
        // The request asks for a directory. A pick that is not an existing directory is ignored;
        // otherwise it becomes the library folder and a file chooser opens there at once.
        openChooser ({ "Your sample folder", choice.folder, {}, true },
                     [this, slot] (const juce::File& folder)
                     {
                         if (! folder.isDirectory())
                             return;
                         setLibraryFolder (folder);
                         chooseFile (slot, folder);
                     });
    }
    else if (result == removeLayerItem)
    {
        processor.removeSlot (slot);
    }

    // Runs for every result, a dismissal included, and before any chooser opened here has
    // answered.
    refresh();
}

void SampleSlots::chooseFile (int slot, const juce::File& folder)
{
    // The callback ignores anything that is not an existing file.
    openChooser ({ "Choose a one-shot", folder, ui::oneShotPatterns(), false },
                 [this, slot] (const juce::File& file)
                 {
                     if (! file.existsAsFile())
                         return;
                     if (processor.loadSampleFile (slot, file))
                         setSoundsLock (true);
                     refresh();
                 });
}

void SampleSlots::openDefaultChooser (const ChooserRequest& request, std::function<void (const juce::File&)> done)
{
    // Kept in the member so it lives while launchAsync runs; a new request replaces the previous
    // chooser.
    chooser = std::make_unique<juce::FileChooser> (request.title, request.folder, request.patterns);
    const int mode = juce::FileBrowserComponent::openMode
                      | (request.directories ? juce::FileBrowserComponent::canSelectDirectories
                                             : juce::FileBrowserComponent::canSelectFiles);
    // done is copied into the callback and skipped once this component has been deleted.
    chooser->launchAsync (mode, [safe = juce::Component::SafePointer<SampleSlots> (this), done] (const juce::FileChooser& fc)
                          {
                              // A cancelled chooser gives no file, and nothing happens.
                              const auto result = fc.getResult();
                              if (safe != nullptr && result != juce::File())
                                  done (result);
                          });
}

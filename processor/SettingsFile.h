#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The machine-wide settings file that every instance shares: the recently loaded sample
// files and the user's sample library folder. Each call reads the file anew and nothing is
// kept between calls; concurrent writers simply replace each other's file.
// Message thread only.

// "settings.xml" in the given family folder of the user's configuration folder
// (~/.config unless user-dirs.dirs names another, UserDirs.h). An empty file when there is no such folder.
juce::File settingsFile (const juce::String& familyFolder);

// The parsed settings element: the current file, or the legacy one while no current file
// exists; a new empty "LofterisSettings" element when neither can be read.
std::unique_ptr<juce::XmlElement> loadSettings();

// Replaces the current settings file with the element. A failure leaves the file as it was.
void saveSettings (const juce::XmlElement& settings);

// Recently loaded sample files, newest first. Paths are returned whether or not they exist.
juce::StringArray recentFiles();

// Puts a full path at the head of the recent list (at most once, at most 12 entries) and saves.
void addRecentFile (const juce::String& path);

// The sample library folder, or an empty file when none is set.
juce::File libraryFolder();

void setLibraryFolder (const juce::File& folder);

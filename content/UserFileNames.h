#pragma once

#include <juce_core/juce_core.h>

// The one place where a name the user typed becomes a file or folder name: user files,
// preset saving, the MIDI export and the offline render all go through it.

// The name cleaned for use as one file or folder name, without the extension:
// - surrounding white space trimmed;
// - the characters that juce::File::createLegalFileName removes, control characters and Unicode
//   direction controls (marks, embeddings, overrides, isolates) dropped;
// - leading "~" dropped (JUCE takes "~name" as an absolute path, "~" as the home folder);
// - cut to 128 characters, and to what fits Linux's 255-byte names in UTF-8 together with
//   `extension`, a "(2)" that a numbered sibling may add and the "_temp" name that the safe
//   writer uses; never inside a character.
// Empty when nothing usable is left: no characters, or only dots ("." and ".." name folders).
juce::String cleanUserFileName (const juce::String& typed, const juce::String& extension = {});

// A name that the program made itself (from a list entry), kept as it reads: only control
// characters are dropped, and it is cut as above to fit with `extension`. The caller has
// already replaced the characters that a file system refuses (slashes, colons, ...).
juce::String fileSystemName (const juce::String& name, const juce::String& extension);

// A name read from a file or folder name, as it is shown (list entries, menus, headers, the
// proposal in a one-line name field): each character that a saved name drops as a control
// character or direction control stands as a space, so the name stays on one line and in its
// order; nothing else changes.
juce::String displayName (const juce::String& name);

// The file `folder` / cleaned name + `extension`, or juce::File() when the name is refused or
// the result would not be a direct child of `folder`. Touches nothing on disk.
juce::File userFileIn (const juce::File& folder, const juce::String& typed, const juce::String& extension);

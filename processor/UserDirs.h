#pragma once

#include <juce_core/juce_core.h>

// The user's folders as the desktop's XDG settings name them, looked up without the
// framework's reader: that one reads ~/.config/user-dirs.dirs whatever it is, so a pipe there
// blocks the caller and a link to /dev/zero fills the memory. Called on whatever thread builds
// the processor (its preset list makes the user's folders) and on the message thread; never on
// the audio thread (reads a file).

// The folders that XDG_CONFIG_HOME and XDG_MUSIC_DIR name in ~/.config/user-dirs.dirs, when
// that file is a regular file of at most userDirsMaxBytes and the folder exists; ~/.config and
// ~/Music otherwise. The file is taken line by line: a line that is not UTF-8 text is skipped,
// a leading byte-order mark ignored.
juce::File userConfigFolder();
juce::File userMusicFolder();

inline constexpr juce::int64 userDirsMaxBytes = 64 * 1024;  // a written one holds about 600 bytes

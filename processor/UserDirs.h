#pragma once

#include <juce_core/juce_core.h>

// The user's folders as the desktop's XDG settings name them, looked up without the
// framework's reader: that one reads ~/.config/user-dirs.dirs whatever it is, so a pipe there
// blocks the caller and a link to /dev/zero fills the memory. Message thread (reads a file).

// $XDG_CONFIG_HOME when it holds an absolute path, else ~/.config.
juce::File userConfigFolder();

// The folder that XDG_MUSIC_DIR names in user-dirs.dirs of the config folder, when that file is
// a regular file of at most userDirsMaxBytes and the folder exists; ~/Music otherwise.
juce::File userMusicFolder();

inline constexpr juce::int64 userDirsMaxBytes = 64 * 1024;  // a written one holds about 600 bytes

// File | Recent files: the data files last opened or saved, the most recent first, at most
// RecentFileLimit of them, each opened again by its item as File | Open opens it.
//
// The list is kept in a file of one absolute path per line, in the user's configuration folder
// (RecentFilesPathFor: $XDG_CONFIG_HOME/tesmo/recent-files, or ~/.config/tesmo/recent-files).
// The desktop program names that file (UseRecentFiles) before it starts; without a name (batch
// runs, tests that do not ask for it) nothing is read or written, and the menu shows no files.
// The file is written whole to a new private file beside it (mode 0600, the folder made 0700)
// and renamed over the old one, so a crash never leaves half a list; a list that cannot be
// written only costs the list.
#pragma once

#include <string>
#include <vector>

inline constexpr int RecentFileLimit = 8;

struct RecentFiles {
    std::string path;                 // the list's file; "" when no list is kept
    std::vector<std::string> files;   // the most recent first
};

extern RecentFiles recentFiles;

void ResetRecentFiles();

// The list's file in the configuration folder the environment names; "" when neither
// XDG_CONFIG_HOME nor HOME is an absolute path.
std::string RecentFilesPathFor(const char* xdgConfigHome, const char* home);
// Keeps the list in `path` from now on and reads it ("" keeps none).
void UseRecentFiles(const std::string& path);

// A file was opened or saved: it goes to the top of the list, which is written and shown.
void NoteRecentFile(const std::string& file);
// Fills File | Recent files with the list (a grayed "No recent files" when it is empty).
void ShowRecentFiles();
// The item of a recent file (CmdRecentFile1 ...): the question about unsaved changes, then the
// file opened. A file that is gone is said so and taken off the list.
void RecentFileCommand(int command);

// The 3D data file (.dat): vertex lines "number x y z", a "Faces:" line, one face per line
// ("v1 v2 ... vn." with signed vertex numbers), and an optional "Groups:" section (a count, then
// one member list per group ended by "!"). Written with CR LF line ends; read with CR LF or LF.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// The two ways of reading a file; the values are the shell's last-action codes.
constexpr int LoadModeOpen = 1;
constexpr int LoadModeImport = 11;

// Writes the whole model to `name` (".dat" added when it has no extension), asking first when
// the file exists. The file is replaced only once the new contents are completely written.
// Failures are reported to the user. Returns whether the file now holds the model (false also
// when the user declined to overwrite).
bool WriteDataFile(const std::string& name);

// Reads `name` (".dat" added when it has no extension; when no such file exists, one whose name
// differs from it only in letter case, as ExistingNameIgnoringCase finds it). Open replaces the
// model; Import merges the file behind it with vertex numbers, faces and groups renumbered, and
// leaves the imported vertices selected. Sets `viewDistance` to the default viewing distance of the new extent.
// Returns 0 on success, 1 on failure (reported in a message box owned by `window`); after a
// failure the model is consistent. Any other mode raises FatalError. The caller starts the view
// afresh (angles, view recomputation), which the reader leaves alone.
int LoadDataFile(HWND window, const std::string& name, int mode, float& viewDistance);

// LoadDataFile on a file's contents already in memory (no "Cannot open file" case).
int LoadDataText(HWND window, std::string_view text, int mode, float& viewDistance);

// The text WriteDataFile writes for the present model.
std::string FormatDataFile();

// File-name services shared by every file command. The extension is found by the last period
// in the file's own name: the folders above it do not count (~/.local, ~/work/v1.2).
#pragma once

#include <string>
#include <string_view>

// The name with `extension` appended when its file name holds no period; a name ending in a
// period loses that period; any other name is returned unchanged. An empty name (or a bare
// folder, ending in '/') stays as it is.
std::string AddDefaultExtension(std::string_view source, std::string_view extension);

// The name cut at the last period of its file name (if any), with `extension` appended unless
// the rest is empty.
std::string ReplaceExtension(std::string_view source, std::string_view extension);

// The name of a file to read: `name` itself when something of that name exists; otherwise the
// one entry of the same folder whose name differs from it only in letter case (the first in
// byte order when there are several), so that BOX.DAT is found as box.dat; otherwise `name`
// unchanged (the reader then reports it missing).
std::string ExistingNameIgnoringCase(const std::string& name);

// The program's title: the caption of its questions.
inline constexpr const char* ProgramTitle = "Tesmo";

// When a file `name` exists (can be opened for reading), asks whether to overwrite it. True:
// go on (no such file, or the user said Yes); false: abandon the command.
bool ConfirmOverwrite(const std::string& name);

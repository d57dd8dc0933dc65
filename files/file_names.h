// File-name services shared by every file command. The extension is found by the last period
// in the whole name, directory included.
#pragma once

#include <string>
#include <string_view>

// The name with `extension` appended when it holds no period; a name ending in a period loses
// that period; any other name is returned unchanged. An empty name stays empty.
std::string AddDefaultExtension(std::string_view source, std::string_view extension);

// The name cut at its last period (if any), with `extension` appended unless the rest is empty.
std::string ReplaceExtension(std::string_view source, std::string_view extension);

// The program's title: the caption of its questions.
inline constexpr const char* ProgramTitle = "Tesmo";

// When a file `name` exists (can be opened for reading), asks whether to overwrite it. True:
// go on (no such file, or the user said Yes); false: abandon the command.
bool ConfirmOverwrite(const std::string& name);

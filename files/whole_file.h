// Writing a file formed completely in memory: the one place where the exchange writers (STL,
// OBJ, SVG, PDF) touch the file system.
#pragma once

#include <string>

// Writes `contents` to `path` exactly as named. Only a regular file or a new one is written (a
// FIFO would block, a device is no file). False, with no file of that name left behind, when it
// cannot be written whole.
bool WriteWholeFile(const std::string& path, const std::string& contents);

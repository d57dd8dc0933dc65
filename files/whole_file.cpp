/*
 * Writes a buffer to a file in one go. It refuses any existing path that is not a regular file,
 * and it removes the file again when the write or the close fails.
 */
#include "files/whole_file.h"

#include <cstdio>
#include <filesystem>

bool WriteWholeFile(const std::string& path, const std::string& contents) {
    std::error_code error;
    // A missing path gives not_found. Any other status error gives file_type::none and is refused.
    const auto kind = std::filesystem::status(path, error).type();
    if (kind != std::filesystem::file_type::regular &&
        kind != std::filesystem::file_type::not_found)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // fclose can flush buffered data, so its failure counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    // A full disk must not leave a truncated file that looks complete.
    if (std::filesystem::is_regular_file(path, error)) std::filesystem::remove(path, error);
    return false;
}

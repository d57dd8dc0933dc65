// Runs a console program the way a user does: in a directory of its own, with its answers piped
// to standard input, and collects what it printed and how it ended.
#pragma once

#include <filesystem>
#include <string>

namespace generators_test {

struct RunResult {
    int status = -1;  // exit status; -1 when the program did not end normally
    std::string out;  // standard output
    std::string err;  // standard error
};

RunResult RunProgram(const std::string& program, const std::string& input,
                     const std::filesystem::path& directory);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// A fresh directory below the system's temporary directory, removed again on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace generators_test

/*
 * Implements helpers that run a generator as a shell command and exchange text with it through
 * files. RunProgram writes the answers to a stdin file in a sibling ".io" directory and redirects
 * the program's three streams there via std::system. It then reads back output and error text and
 * removes the sibling. ScratchDir creates the directory the program runs in and removes it again.
 */
#include "tests/generators/run_program.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace generators_test {

namespace fs = std::filesystem;

namespace {

// Single quotes keep the shell from interpreting anything in a path.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // A quote ends the quoted run, adds an escaped quote and opens a new run, so it's
            // becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps CR LF line ends as written, which the data file checks rely on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    // Binary mode writes the text unchanged, so input with CR LF reaches the program as given.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

RunResult RunProgram(const std::string& program, const std::string& input,
                     const fs::path& directory) {
    // The plumbing files live beside the scratch directory, so they never mix with the
    // program's own output.
    const fs::path io = directory.parent_path() / (directory.filename().string() + ".io");
    fs::create_directories(io);
    WriteFile(io / "stdin", input);
    const std::string command = "cd " + Quote(directory.string()) + " && " + Quote(program) +
                                " < " + Quote((io / "stdin").string()) + " > " +
                                Quote((io / "stdout").string()) + " 2> " +
                                Quote((io / "stderr").string());
    const int raw = std::system(command.c_str());
    RunResult result;
    // status stays -1 if the shell could not be started or the program did not exit normally, for
    // instance on a signal.
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    result.out = ReadFile(io / "stdout");
    result.err = ReadFile(io / "stderr");
    // Removed before returning, so a later run in the same directory starts afresh.
    fs::remove_all(io);
    return result;
}

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "tesmo-gen-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp replaces the six X's in place, so it needs a writable NUL-terminated buffer rather
    // than the string's own storage.
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    fs::remove_all(path_, ignored);
}

}  // namespace generators_test

// Runs one generator's dialogue (built into this target with its main renamed) on arbitrary
// input. The input is the dialogue, then optionally a zero byte and the contents of the file
// the dialogue names for reading (curve's control points). When the generator reports
// success, the data file it wrote must open in the program.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "fuzz/generators/generator_trap.h"
#include "model/model_store.h"
#include "platform/headless/headless_host.h"

#undef exit
#undef fopen
#undef fclose
#undef getchar
#undef stdin
#undef stderr

int GeneratorMain();

namespace generator_fuzz {

std::FILE* input = nullptr;
std::FILE* errors = nullptr;

namespace {

std::string readableFile;           // what a file opened for reading holds
std::vector<std::FILE*> openFiles;  // opened by the generator and not closed yet
std::FILE* output = nullptr;        // the last file opened for writing
char* outputBuffer = nullptr;
std::size_t outputSize = 0;
bool outputClosed = false;

}  // namespace

void Exit(int status) { throw GeneratorExit{status}; }

int GetChar() { return std::getc(input); }

std::FILE* Open(const char* name, const char* mode) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    std::FILE* f = nullptr;
    if (std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr) {
        if (output != nullptr) return nullptr;   // one output file per run
        f = open_memstream(&outputBuffer, &outputSize);
        output = f;
    } else {
        if (readableFile.empty()) return nullptr;   // "no such file"
        f = fmemopen(readableFile.data(), readableFile.size(), "r");
    }
    if (f != nullptr) openFiles.push_back(f);
    return f;
}

int Close(std::FILE* file) {
    for (auto it = openFiles.begin(); it != openFiles.end(); ++it)
        if (*it == file) {
            openFiles.erase(it);
            break;
        }
    if (file == output) outputClosed = true;
    return std::fclose(file);
}

}  // namespace generator_fuzz

namespace {
// Collects the reader's messages, to tell why a file was refused.
HeadlessHost* host = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    host = new HeadlessHost();
    // The prompts are of no interest; libFuzzer reports on standard error, which stays.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    generator_fuzz::errors = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace generator_fuzz;
    std::string dialogue(reinterpret_cast<const char*>(data), size);
    readableFile.clear();
    const std::size_t zero = dialogue.find('\0');
    if (zero != std::string::npos) {
        readableFile = dialogue.substr(zero + 1);
        dialogue.resize(zero);
    }
    dialogue.push_back('\n');   // fmemopen wants a buffer of at least one byte
    input = fmemopen(dialogue.data(), dialogue.size(), "r");
    if (input == nullptr) std::abort();
    output = nullptr;
    outputBuffer = nullptr;
    outputSize = 0;
    outputClosed = false;

    int status = 0;
    try {
        status = GeneratorMain();
    } catch (const GeneratorExit& e) {
        status = e.status;
    }
    std::fclose(input);
    input = nullptr;
    for (std::FILE* f : openFiles) {
        if (f == output) outputClosed = true;
        std::fclose(f);
    }
    openFiles.clear();

    if (status == 0 && output != nullptr) {
        // Success claims a finished file: it must have been closed and must open.
        if (!outputClosed) std::abort();
        float rho = 0;
        const std::string text(outputBuffer, outputSize);
        // curve writes a file without vertices for fewer than four control points, as it
        // always has; there is nothing in it to open.
        const bool noVertices = text.rfind("Faces:", 0) == 0;
        host->messageBoxes.clear();
        const bool refused = !noVertices && LoadDataText(nullptr, text, LoadModeOpen, rho) != 0;
        // twocyl can write faces that the reader's fixed planarity tolerance refuses once the
        // coordinates are large (known, reported); anything else is a fault.
        bool planarity = false;
        for (const auto& box : host->messageBoxes)
            if (box.text.rfind("Four points not in the same plane", 0) == 0) planarity = true;
        if (refused && !planarity) {
            std::fprintf(stderr, "generator output does not open:\n%.400s\n", text.c_str());
            std::abort();
        }
        ClearModel(0);
    }
    std::free(outputBuffer);
    outputBuffer = nullptr;
    return 0;
}

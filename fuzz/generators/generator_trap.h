// Force-included into a generator's source when it is built into a fuzz target: the generator
// runs in-process on a dialogue held in memory. Ending the program becomes an exception the
// harness catches, standard input is the fuzz input, messages go nowhere, and files are opened
// in memory (the generator never touches the disk, whatever name the input gives it).
#pragma once

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

struct GeneratorExit {
    int status;
};

namespace generator_fuzz {
extern std::FILE* input;    // the dialogue
extern std::FILE* errors;   // the messages on standard error
[[noreturn]] void Exit(int status);
std::FILE* Open(const char* name, const char* mode);
int Close(std::FILE* file);
int GetChar();   // getchar() on the dialogue
}  // namespace generator_fuzz

// The generators call std::exit, std::fopen and std::fclose.
namespace std {
using generator_fuzz::Close;
using generator_fuzz::Exit;
using generator_fuzz::GetChar;
using generator_fuzz::Open;
}  // namespace std

#define exit Exit
#define fopen Open
#define fclose Close
#undef getchar
#define getchar GetChar
#undef stdin
#define stdin (generator_fuzz::input)
#undef stderr
#define stderr (generator_fuzz::errors)

// The program's one exception: an operation that cannot go on (memory exhausted, a table limit,
// a failed internal check) raises it, and the main window shows its text and ends the program.
#pragma once

#include <stdexcept>
#include <string>

class FatalError : public std::runtime_error {
public:
    explicit FatalError(const std::string& text) : std::runtime_error(text) {}
    explicit FatalError(const char* text) : std::runtime_error(text) {}
    std::string Text() const { return what(); }
};

// Raises FatalError "Out of memory".
[[noreturn]] void RaiseOutOfMemory();

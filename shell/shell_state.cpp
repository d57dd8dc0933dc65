/*
 * Holds the one ShellState, with the helpers that copy text into its name buffers and reset it.
 */
#include "shell/shell_state.h"

#include <cstring>

ShellState shellState;

void SetNameBuffer(char (&buffer)[FileNameBufferSize], std::string_view text) {
    // At most 179 characters are copied, so a 200-character text keeps 179 plus the terminator.
    std::size_t n = text.size() < FileNameBufferSize - 1 ? text.size() : FileNameBufferSize - 1;
    std::memmove(buffer, text.data(), n);
    buffer[n] = '\0';
}

void ResetShellState() { shellState = ShellState{}; }

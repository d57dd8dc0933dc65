/*
 * Defines the single program-wide AppState and two helpers: a bounded copy into its file-name
 * buffers, and the mapping from a display mode to its "drawn last" action code.
 */
#include "shell/app_state.h"

#include <cstring>

AppState appState;

void SetNameBuffer(char (&buffer)[FileNameBufferSize], std::string_view text) {
    // Keeps at most 179 characters so the terminator fits. For example, a 200-character text keeps
    // its first 179 characters and the terminator goes at index 179.
    std::size_t n = text.size() < FileNameBufferSize - 1 ? text.size() : FileNameBufferSize - 1;
    std::memmove(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::int16_t DrawnModeAction(int displayMode) {
    switch (displayMode) {
        case ModeWireFrame: return ActionDrawnWireFrame;
        case ModeHiddenLines: return ActionDrawnHiddenLines;
        case ModePainter: return ActionDrawnPainter;
        case ModeHiddenFaces: return ActionDrawnHiddenFaces;
        case ModeGridBox: return ActionDrawnGridBox;
        default: return ActionDrawnWireFrame;
    }
}

void ResetAppState() { appState = AppState{}; }

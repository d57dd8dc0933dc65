/*
 * Lookups over the DisplayModes table by mode code, View command or batch name, plus the shared
 * display state and its reset.
 */
#include "ui/display_modes.h"

DisplayState displayState;

const DisplayModeInfo& DisplayModeOf(int mode) {
    for (const DisplayModeInfo& row : DisplayModes)
        if (row.mode == mode) return row;
    // Row 4 is the grid box, the fallback for any code that is no mode.
    return DisplayModes[4];
}

const DisplayModeInfo* DisplayModeByCommand(int command) {
    for (const DisplayModeInfo& row : DisplayModes)
        if (row.command == command) return &row;
    // A command that chooses no display mode.
    return nullptr;
}

const DisplayModeInfo* DisplayModeByName(std::string_view name) {
    for (const DisplayModeInfo& row : DisplayModes)
        if (name == row.batchName) return &row;
    return nullptr;
}

void ResetDisplayState() { displayState = DisplayState{}; }

// The display modes and what the program remembers about its pictures.
//
// Each mode has a code (DisplayMode), a View menu command, the last-action code that says its
// picture was drawn, a slot in Statistics | Time and a name on the batch command line; the
// table DisplayModes ties them together, so no other place maps one to another.
//
// DisplayState is read everywhere; its DisplayMode is changed only by the shell's
// SetDisplayMode (shell/display_mode_commands.h), which also keeps the view menu's check mark
// and the view's rules in step.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/command_ids.h"

// Display modes (DisplayMode).
constexpr std::int16_t ModeWireFrame = 101;
constexpr std::int16_t ModeHiddenLines = 102;
constexpr std::int16_t ModePainter = 103;
constexpr std::int16_t ModeHiddenFaces = 104;
constexpr std::int16_t ModeGridBox = 105;

// Codes of LastAction: what happened last, which decides what the next redraw recomputes.
constexpr std::int16_t ActionNone = 0;
constexpr std::int16_t ActionOpened = 1;
constexpr std::int16_t ActionDrawnPainter = 2;
constexpr std::int16_t ActionDrawnHiddenFaces = 3;
constexpr std::int16_t ActionDrawnHiddenLines = 4;
constexpr std::int16_t ActionDrawnWireFrame = 5;
constexpr std::int16_t ActionNewGridBox = 6;
constexpr std::int16_t ActionPicking = 7;
constexpr std::int16_t ActionFaceInserted = 8;
constexpr std::int16_t ActionDrawnGridBox = 9;
constexpr std::int16_t ActionHpglRequested = 10;
constexpr std::int16_t ActionImported = 11;
constexpr std::int16_t ActionModelChanged = 12;

// Slots of DrawTimes, one per display mode.
enum DrawTimeSlot : int {
    TimeWireFrame = 0,
    TimeHiddenLines = 1,
    TimeHiddenFaces = 2,
    TimePainter = 3,
    TimeGridBox = 4,
};
constexpr int DrawTimeSlots = 5;

struct DisplayModeInfo {
    std::int16_t mode;
    int command;               // the View menu item that chooses it
    std::int16_t drawnAction;  // LastAction once its picture is drawn
    DrawTimeSlot timeSlot;
    const char* batchName;     // --mode on the batch command line
    const char* shownName;     // in the status bar
};

inline constexpr DisplayModeInfo DisplayModes[] = {
    {ModeWireFrame, CmdWireFrame, ActionDrawnWireFrame, TimeWireFrame, "wire", "Wire frame"},
    {ModeHiddenLines, CmdHiddenLines, ActionDrawnHiddenLines, TimeHiddenLines, "hidden-lines",
     "Hidden lines"},
    {ModePainter, CmdPainter, ActionDrawnPainter, TimePainter, "painter",
     "Painter's algorithm"},
    {ModeHiddenFaces, CmdHiddenFaces, ActionDrawnHiddenFaces, TimeHiddenFaces, "hidden-faces",
     "Hidden faces"},
    {ModeGridBox, CmdGridBox, ActionDrawnGridBox, TimeGridBox, "grid-box", "Grid box"},
};

// The row of a mode code; a code that is no mode gets the grid box's row (its time slot is
// the last one).
const DisplayModeInfo& DisplayModeOf(int mode);
// The row whose View command or batch name this is; nullptr when there is none.
const DisplayModeInfo* DisplayModeByCommand(int command);
const DisplayModeInfo* DisplayModeByName(std::string_view name);
// Whether the mode draws shaded faces (painter's algorithm or hidden faces).
inline bool IsShadedMode(int mode) { return mode == ModePainter || mode == ModeHiddenFaces; }

struct DisplayState {
    std::int16_t DisplayMode = ModeWireFrame;
    std::int16_t LastAction = ActionNone;
    // Milliseconds of the last redraw per display mode (indexed by DrawTimeSlot).
    std::int32_t DrawTimes[DrawTimeSlots] = {0, 0, 0, 0, 0};
};

extern DisplayState displayState;

// Puts the state back to how the program starts.
void ResetDisplayState();

// The state of the program frame: the main window, the file names the file commands remember,
// the start and About screens, and how the run is going (fatal error, drawing failures, what is
// on file). One program-wide instance, alive from program start to exit, owned by the shell.
//
// The other kinds of state have their own homes: the model tables (model/), the display mode and
// last action (ui/display_modes.h), the title and menu (ui/window_chrome.h), the view
// (view/viewing.h), the mouse gestures (shell/mouse.h), the plot requests
// (files/plot_output.h), the picture exports (shell/vector_export.h). ResetProgramState
// (shell/program_reset.h) resets every one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/menu.h"
#include "platform/types.h"
#include "view/viewing.h"

// Size of the file-name buffers handed to the file dialogs (characters, terminator included).
constexpr std::size_t FileNameBufferSize = 180;

// Texts of the main window whose wording is ours.
inline constexpr const char* MainWindowClassName = "TesmoMainWindow";
inline constexpr const char* StartScreenLine2 = "Build, view and plot polyhedral objects";
inline constexpr const char* StartScreenLine3 = "Wire frame - hidden lines - shaded faces";
inline constexpr const char* HelpFileName = "tesmo.hlp";

struct ShellState {
    // Always zero-terminated within the buffer.
    char FileName[FileNameBufferSize] = {};        // data file last opened or imported
    char FileTitle[FileNameBufferSize] = {};       // bare name last chosen in a file dialog
    char ExportFileName[FileNameBufferSize] = {};  // HP-GL or DXF file chosen for export
    // The file the model was last read from by Open or written to by Save/Save as: what Save
    // writes again. Kept apart from FileName, which also holds a cancelled dialog's proposal and
    // the name of the last imported file.
    std::string currentDataFile;

    bool StartScreenPending = true;
    bool StartScreenShown = false;
    bool AboutShown = false;

    RECT ClientRect{};              // saved at every WM_SIZE
    std::string UndoFileName;

    HWND MainWindow = nullptr;
    HINSTANCE Instance = nullptr;
    HACCEL accelerators = nullptr;

    bool fatalErrorOccurred = false;
    // WM_CLOSE runs the clean-up and WM_DESTROY may follow: the second one must free nothing.
    bool cleanedUp = false;
    bool lastReadSucceeded = false;
    // The viewpoint of the last picture that drew, and how many drawings in a row failed since:
    // what a failed drawing falls back to.
    Viewpoint lastDrawnViewpoint;
    bool haveLastDrawnViewpoint = false;
    int drawingFailures = 0;
    // How long the last picture took to draw (milliseconds; -1 before the first), for the
    // status bar.
    int lastDrawingMs = -1;

    // What the user has on file (shell/unsaved_changes.h): the model's fingerprint when it was
    // last opened, created or saved, and whether it has differed from it since.
    std::uint64_t savedFingerprint = 0;
    bool modelChanged = false;

    // Batch mode runs without a user: nothing is asked and drawing errors end the run.
    bool batchMode = false;
};

extern ShellState shellState;

// Copies `text` into one of the name buffers, cut to fit and always terminated.
void SetNameBuffer(char (&buffer)[FileNameBufferSize], std::string_view text);

// Puts the state back to how the program starts.
void ResetShellState();

// The program frame: program start, the main window procedure, the redraw and the command
// dispatcher. Both entries of the `tesmo` binary (desktop and batch, app/main.cpp) start the
// program through these functions on whatever host is installed.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// Registers the program's resources and window class and creates, shows and updates the main
// window (the start screen is painted by the first WM_PAINT). nullptr when the class or the
// window cannot be made.
HWND StartProgram(HINSTANCE instance, int showCommand);

// Runs the message loop with the accelerators until the quit message; returns its code.
int RunMessageLoop();

// StartProgram, then (when `fileToOpen` is not empty) File | Open of that file, then the
// message loop. Returns the exit code (0 when the window could not be made, as the classic
// start does).
int TesmoMain(HINSTANCE instance, const std::string& fileToOpen, int showCommand);

// The main window procedure.
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The repaint (message WM_REDRAW).
void Redraw();

// File | Open (or Import) of a name already chosen, as if the file dialog had returned it:
// the steps of the command after the dialog. `command` is CmdOpen or CmdImport. Returns
// whether the file was read.
bool OpenChosenFile(int command, std::string_view chosenName);

// Invalidates the whole client area of the main window with erasing (the repaint request of
// every command).
void InvalidateMainWindow();

// Shows a FatalError's text (caption "Error", stop icon) and posts the quit message.
void ReportFatalError(const std::string& text);

// Whether the program has ended through a FatalError (batch mode reports it).
bool FatalErrorOccurred();

// Whether the last Open or Import read its file.
bool LastReadSucceeded();

// The accelerator table the message loop translates keys with (hosts that run their own loop,
// such as the headless one, apply it too).
struct AcceleratorTable;
AcceleratorTable* ProgramAccelerators();

// Destroys the main window if it still exists (its clean-up runs unless it already ran).
void EndProgram();

// The program frame: program start, the message loop and the main window procedure. Both
// entries of the `tesmo` binary (desktop and batch, app/main.cpp) start the program through
// these functions on whatever host is installed.
#pragma once

#include <string>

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

// The accelerator table the message loop translates keys with (hosts that run their own loop,
// such as the headless one, apply it too).
struct AcceleratorTable;
AcceleratorTable* ProgramAccelerators();

// Destroys the main window if it still exists (its clean-up runs unless it already ran).
void EndProgram();

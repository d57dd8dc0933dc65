// The informational screens and reports of the main window: the start screen, the About
// screen, the two Statistics reports (Time, Problem size) and Help. None of them changes the
// model; the two screens are drawn straight into the window and taken away by the next input.
#pragma once

#include "platform/types.h"

void DrawStartScreen(HWND window, HDC dc);
void ShowAbout();
void TimeReport();
void ProblemSizeReport();
void ShowHelp();

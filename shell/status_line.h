// The main window's status bar, below the drawing: what the title bar (which keeps its own
// texts) has no room for. Five fields:
//   0  the file, "Untitled" without one, with " *" after it while the model has unsaved changes
//   1  the display mode ("Hidden faces")
//   2  the counts: "8 vertices, 6 faces"
//   3  the viewpoint: "rho 34.64  theta 20.0  phi 70.0" ("No view" before the first)
//   4  the last drawing: "Drawn in 15 ms"
#pragma once

#include <string>

inline constexpr int StatusFieldCount = 5;

// Gives the main window its fields (at window creation, before the window is shown, so that the
// first painting already leaves room for the bar).
void CreateStatusBar();
// Writes what the fields show now; only texts that changed are handed to the host.
void UpdateStatusBar();

// The texts themselves.
std::string StatusFileText();
std::string StatusModeText();
std::string StatusCountsText();
std::string StatusViewpointText();
std::string StatusDrawingText();

// Changing the display mode: the one place that does it, and the View menu's mode commands.
#pragma once

#include <cstdint>

// Makes `mode` the display mode and checks its View menu item. Leaving the grid box forces a
// new view, because the grid box computes its view around the box rather than the model.
void SetDisplayMode(std::int16_t mode);

// View | Wire frame, Hidden lines, Hidden faces, Painter's algorithm (`command` is the mode's
// View command): the mode, its drawn action, Undo grayed and a repaint.
void DisplayModeCommand(int command);

// Export HPGL and Print leave every display mode but wire frame for hidden lines: only line
// pictures are plotted.
void SwitchToLinePicture();

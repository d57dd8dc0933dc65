// The redraw of the main window (message WM_REDRAW, posted by every WM_PAINT): the picture of
// the display mode drawn outside the paint, so that a long drawing can poll the queue for Esc,
// timed for Statistics | Time, with the selection markers on top.
//
// A picture that cannot be drawn (a viewpoint inside the object, memory, a limit of a drawing
// mode) does not end the program: its message is shown once and the view falls back to one that
// can draw.
#pragma once

void Redraw();

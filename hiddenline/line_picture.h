// The line-picture driver: draws the object as lines in wire-frame (101) and hidden-line (102)
// mode, through PlotTo so that a pending HP-GL file or printed page gets the same strokes; and
// the Esc test by which long drawings can be interrupted.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

// Selects the black pen, opens the pending outputs, draws, then restores the pen and finishes
// the outputs (also when the drawing ends early or raises). Returns 0 when done or interrupted,
// 1 when an internal check of the hidden-line mode failed; may raise FatalError.
int DrawLinePicture(HWND owner, HDC surface, int displayMode);

// Every visible-marked edge of every face, straight from the face table: an edge shared by two
// faces is drawn twice, edges arriving at a negative entry (hole bridges, hidden edges) not at
// all, a one-vertex face as a dot.
void DrawWireFrame(HDC surface);

// The hidden-line mode plugs in here: it runs between the driver's start and end and frees
// what it made before returning. Same results as DrawLinePicture. Until it is part of the
// program a placeholder draws nothing.
int DrawHiddenLines(HWND owner, HDC surface);
// Whether the real hidden-line mode is part of the program (false for the placeholder).
bool HiddenLinesAvailable();

// True when the user pressed Esc. The message queue is looked at (through PeekMessage, which
// lets the host deliver pending input) only on every 32nd call; a key-down for the main window
// found then is taken out. Esc shows "Back to wire-frame mode", switches to wire frame and asks
// for a redraw; any other key is discarded.
bool EscapePressed();

// The call counter of EscapePressed (lives for the whole run; tests set it to line up with the
// 32-call period).
extern std::uint32_t escapePollCount;

// The screen orientation test (ScreenTurn) for triangulating the faces of a picture, through
// which Esc can also stop the triangulation of one long face: every EscapeCheckInterval-th test
// asks EscapePressed. Once Esc was pressed every test answers 0 (collinear), which brings the
// triangulation to a quick end, and Stopped() is true: the caller then abandons the picture.
class EscapableScreenTurn {
public:
    static constexpr std::uint32_t EscapeCheckInterval = 4096;
    int operator()(std::int16_t a, std::int16_t b, std::int16_t c);
    bool Stopped() const { return stopped_; }

private:
    std::uint32_t calls_ = 0;
    bool stopped_ = false;
};

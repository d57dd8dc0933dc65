// Esc during a long drawing: the pictures poll for it, and once it was pressed they stop.
//
// A drawing asks EscapePressed from its loops; the message queue is looked at only on every
// 32nd call (through PeekMessage, which lets the host deliver pending input), so the poll costs
// almost nothing. Esc shows "Back to wire-frame mode" and sets the stop flag; the picture then
// ends as soon as it can, and the shell, seeing the flag after the drawing, returns to wire
// frame. Any other key found by the poll is discarded.
#pragma once

#include <cstdint>

struct EscapePoll {
    // Calls of EscapePressed; lives for the whole run (tests set it to line up with the 32-call
    // period).
    std::uint32_t count = 0;
    // Esc was pressed during the drawing in progress (cleared when a drawing begins).
    bool escaped = false;
};

extern EscapePoll escapePoll;

// Puts the poll back to how the program starts.
void ResetEscapePoll();

// A new drawing begins: no Esc seen yet.
inline void BeginEscapePolling() { escapePoll.escaped = false; }

// True when the user pressed Esc now (see above); the message box is shown and the stop flag
// set. Only a key-down for the main window is taken out of the queue.
bool EscapePressed();

// The stop check of long drawings: Esc was pressed earlier in this drawing, or is pressed now.
inline bool StopRequested() { return escapePoll.escaped || EscapePressed(); }

// The title bar while a drawing can be interrupted.
inline constexpr const char* EscapeHint = "Press Esc to return to wire-frame mode";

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

/*
 * Implements the Esc poll on the global escapePoll, and routes screen-turn tests through the same
 * poll.
 */
#include "view/escape_poll.h"

#include "platform/platform.h"
#include "view/screen_turn.h"

EscapePoll escapePoll;

void ResetEscapePoll() { escapePoll = EscapePoll{}; }

bool EscapePressed() {
    ++escapePoll.count;
    // For example, calls 1 to 31 return false without touching the queue.
    if (escapePoll.count % 32 != 0) return false;
    HWND main = GetMainWindow();
    if (main == nullptr) return false;
    MSG msg;
    if (!PeekMessage(&msg, main, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) return false;
    if (msg.wParam != static_cast<WPARAM>(VK_ESCAPE)) return false;

    MessageBox(main, "Back to wire-frame mode", "", MB_OK);
    escapePoll.escaped = true;
    return true;
}

int EscapableScreenTurn::operator()(std::int16_t a, std::int16_t b, std::int16_t c) {
    if (stopped_) return 0;
    // Only every 4096th test calls EscapePressed, which itself reaches the queue only when its own
    // shared count hits a multiple of 32.
    if (++calls_ % EscapeCheckInterval == 0 && EscapePressed()) {
        stopped_ = true;
        return 0;
    }
    return ScreenTurn(a, b, c);
}

/*
 * Runs the program's single message queue, kept in State(): posted messages are handed out in
 * posting order, then a pending quit request, then a WM_PAINT made up for the first visible window
 * with an invalid region. GetMessage and PeekMessage give the current host a turn to pump input
 * before looking. GetMessage also waits through Host::WaitForInput, and ends with WM_QUIT when
 * there is no host or no more input. Each removed message passes through BecomeCurrent, so
 * GetKeyState answers as of the message being handled. DispatchMessage applies the disabled-window
 * and dialog-key rules, then calls SendMessage.
 */
#include <algorithm>
#include <cctype>

#include "platform/drop_files.h"
#include "platform/messages.h"
#include "platform/window_system.h"

using namespace platform_internal;

namespace {

// A null window matches every message's window, and a (0, 0) range means no range filter. A range
// is inclusive at both ends: (WM_KEYDOWN, WM_CHAR) accepts 0x100, 0x101 and 0x102.
bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    if (window && msg.hwnd != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// The window whose paint is due: the first visible one (main window first, then dialogs in
// the order they opened) with an invalid region.
HWND WindowNeedingPaint(HWND filter) {
    for (auto& w : State().windows) {
        if (!w->alive || !w->visible || !w->invalid) continue;
        // With a filter window, only that window's paint is returned, so filtering on a dialog
        // never yields the main window's paint.
        if (filter && w.get() != filter) continue;
        return w.get();
    }
    return nullptr;
}

// With remove false, this only peeks: the queue and the quit flag are left as they were.
bool TakeMessage(MSG* out, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    WindowSystem& s = State();
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (!Matches(*it, window, filterMin, filterMax)) continue;
        *out = *it;
        // Returning at once matters, since the iterator is no longer valid after the erase.
        if (remove) s.queue.erase(it);
        return true;
    }
    // As classically: posted messages, then the quit request, then paints.
    bool quitWanted = (filterMin == 0 && filterMax == 0) ||
                      (WM_QUIT >= filterMin && WM_QUIT <= filterMax);
    if (s.quitPosted && quitWanted) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(s.quitCode);
        // Clearing the flag on removal reports the quit request once per PostQuitMessage. The
        // message has a null hwnd and the exit code in wParam.
        if (remove) s.quitPosted = false;
        return true;
    }
    bool paintWanted = (filterMin == 0 && filterMax == 0) ||
                       (WM_PAINT >= filterMin && WM_PAINT <= filterMax);
    if (paintWanted) {
        if (HWND w = WindowNeedingPaint(window)) {
            *out = MSG{};
            out->hwnd = w;
            out->message = WM_PAINT;
            out->time = GetTickCount();
            return true;  // a paint stays due until the window is validated
        }
    }
    return false;
}

// Modifiers are replaced by every message, but the held buttons only by mouse messages, so a key
// message keeps the button state of the last mouse message.
void BecomeCurrent(const MSG& msg) {
    WindowSystem& s = State();
    s.currentModifiers = msg.modifiers;
    if (IsMouseMessage(msg.message))
        s.currentButtons = GET_KEYSTATE_WPARAM(msg.wParam) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
}

}  // namespace

bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
}

bool IsInputMessage(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_CHAR) || IsMouseMessage(message) ||
           message == WM_DROPFILES;
}

bool PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      unsigned modifiers) {
    // A null window is accepted (the message goes nowhere), but a non-null window that is no
    // longer live is refused.
    if (window && !IsLive(window)) return false;
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    msg.modifiers = modifiers;
    if (IsMouseMessage(message)) {
        // Going through int16_t keeps negative positions, as when dragging outside the client
        // area: LOWORD 0xFFF6 gives x = -10.
        msg.pt.x = static_cast<std::int16_t>(LOWORD(lParam));
        msg.pt.y = static_cast<std::int16_t>(HIWORD(lParam));
    }
    State().queue.push_back(msg);
    return true;
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message posted from a handler carries the modifiers of the message being handled.
    return PostInputMessage(window, message, wParam, lParam, State().currentModifiers);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A window that is not live gets no call, and the result is 0.
    if (!IsLive(window)) return 0;
    switch (window->kind) {
        case WindowKind::Main:
            return window->proc ? window->proc(window, message, wParam, lParam)
                                : DefWindowProc(window, message, wParam, lParam);
        case WindowKind::Dialog:
            return CallDialogProc(window, message, wParam, lParam);
        case WindowKind::Control:
            return 0;  // controls keep their state in the core; nothing to run
    }
    return 0;
}

bool GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!msg) return false;
    for (;;) {
        // The first look comes before any pumping, so queued messages are served without giving
        // the host a turn. Only then come pump, look again, and wait. A WM_QUIT still fills msg,
        // but the result is false.
        if (TakeMessage(msg, window, filterMin, filterMax, true)) {
            BecomeCurrent(*msg);
            return msg->message != WM_QUIT;
        }
        Host* host = CurrentHost();
        if (host) host->PumpInput();
        if (TakeMessage(msg, window, filterMin, filterMax, true)) {
            BecomeCurrent(*msg);
            return msg->message != WM_QUIT;
        }
        // Nothing will ever come without a host, or once the host says the input has ended:
        // end the loop as if the program had quit, rather than block for ever.
        if (!host || !host->WaitForInput()) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            return false;
        }
    }
}

bool PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) return false;
    if (Host* host = CurrentHost()) host->PumpInput();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (!TakeMessage(msg, window, filterMin, filterMax, remove)) return false;
    // A peek without PM_REMOVE does not call BecomeCurrent, so GetKeyState keeps the state of the
    // last removed message.
    if (remove) BecomeCurrent(*msg);
    return true;
}

LRESULT DispatchMessage(const MSG* msg) {
    // A message posted with no window ends here with 0, since it has no live window.
    if (!msg || !IsLive(msg->hwnd)) return 0;
    HWND window = msg->hwnd;
    // A window disabled by a modal dialog gets no keyboard or mouse input, nor dropped files
    // (whose handle is freed here, since no procedure will see it).
    if (!window->enabled && IsInputMessage(msg->message)) {
        if (msg->message == WM_DROPFILES) DragFinish(reinterpret_cast<HDROP>(msg->wParam));
        return 0;
    }
    if (window->kind == WindowKind::Dialog && msg->message == WM_KEYDOWN) {
        // The dialog manager's keys: Enter presses the default button, Esc cancels.
        if (msg->wParam == static_cast<WPARAM>(VK_RETURN)) {
            // Enter clicks the first DefPushButton in control order. With none, the dialog gets an
            // IDOK BN_CLICKED command with lParam 0.
            for (auto& c : window->controls)
                if (c->controlKind == ControlKind::DefPushButton) {
                    ClickDialogButton(c.get());
                    return 0;
                }
            SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return 0;
        }
        if (msg->wParam == static_cast<WPARAM>(VK_ESCAPE)) {
            SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        }
    }
    if (msg->message != WM_PAINT) return SendMessage(window, msg->message, msg->wParam, msg->lParam);
    // A paint handler that never validates would get WM_PAINT for ever; validate for it.
    unsigned before = window->validations;
    LRESULT r = SendMessage(window, msg->message, msg->wParam, msg->lParam);
    if (IsLive(window) && window->validations == before) ValidateRect(window, nullptr);
    return r;
}

bool TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return false;
    int key = static_cast<int>(msg->wParam);
    bool shift = (msg->modifiers & MK_SHIFT) != 0;
    bool control = (msg->modifiers & MK_CONTROL) != 0;
    int ch = -1;
    // For 'A': with Ctrl it gives 1, with Shift 'A', plain 'a'. Digits give nothing while Ctrl is
    // held. Space, Enter, Esc, Backspace and Tab pass their key codes through as characters, and
    // any other key (arrows, function keys) gives no WM_CHAR.
    if (key >= 'A' && key <= 'Z')
        ch = control ? key - 'A' + 1 : (shift ? key : std::tolower(key));
    else if (key >= '0' && key <= '9' && !control)
        ch = key;
    else if (key == VK_SPACE || key == VK_RETURN || key == VK_ESCAPE || key == VK_BACK ||
             key == VK_TAB)
        ch = key;
    if (ch < 0) return false;
    MSG c = *msg;
    c.message = WM_CHAR;
    c.wParam = static_cast<WPARAM>(ch);
    // The character comes next, ahead of anything posted after the key.
    State().queue.push_front(c);
    return true;
}

void PostQuitMessage(int exitCode) {
    State().quitPosted = true;
    State().quitCode = exitCode;
}

std::int16_t GetKeyState(int virtualKey) {
    const WindowSystem& s = State();
    bool down = false;
    switch (virtualKey) {
        case VK_SHIFT: down = (s.currentModifiers & MK_SHIFT) != 0; break;
        case VK_CONTROL: down = (s.currentModifiers & MK_CONTROL) != 0; break;
        case VK_MENU: down = (s.currentModifiers & MK_ALT) != 0; break;
        case VK_LBUTTON: down = (s.currentButtons & MK_LBUTTON) != 0; break;
        case VK_RBUTTON: down = (s.currentButtons & MK_RBUTTON) != 0; break;
        case VK_MBUTTON: down = (s.currentButtons & MK_MBUTTON) != 0; break;
        default: break;
    }
    // -128 is 0xFF80 as a 16-bit value, so the high bit is set. A key this function does not know
    // always reads as up.
    return down ? static_cast<std::int16_t>(-128) : 0;
}

// Paints are not counted, but a pending quit request is.
bool HasPostedMessages() { return !State().queue.empty() || State().quitPosted; }

// The current modifier and button state is left as it was.
void ClearMessageQueue() {
    State().queue.clear();
    State().quitPosted = false;
    State().quitCode = 0;
}

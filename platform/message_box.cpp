/*
 * Maps an MB_* style to its buttons and default answer, and wraps Host::ShowMessageBox. MessageBox
 * resolves the caption, drops an owner that is no longer live and answers with the default when no
 * host is installed. It replaces a host answer that is not one of the box's buttons with the
 * default, and adds the time spent waiting to a running total.
 */
#include "platform/message_box.h"

#include <string>

#include "platform/window_system.h"

namespace {
// Milliseconds summed over all boxes; the unsigned subtraction stays right across a tick-count
// wrap.
DWORD waitedInBoxes = 0;

// `out` needs room for three; any type not listed gives OK alone.
int ButtonsOf(unsigned style, int* out) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL: out[0] = IDOK; out[1] = IDCANCEL; return 2;
        case MB_ABORTRETRYIGNORE: out[0] = IDABORT; out[1] = IDRETRY; out[2] = IDIGNORE; return 3;
        case MB_YESNOCANCEL: out[0] = IDYES; out[1] = IDNO; out[2] = IDCANCEL; return 3;
        case MB_YESNO: out[0] = IDYES; out[1] = IDNO; return 2;
        case MB_RETRYCANCEL: out[0] = IDRETRY; out[1] = IDCANCEL; return 2;
        default: out[0] = IDOK; return 1;
    }
}
}  // namespace

int MessageBoxButtonCount(unsigned style) {
    int buttons[3];
    return ButtonsOf(style, buttons);
}

int MessageBoxButton(unsigned style, int index) {
    int buttons[3];
    int n = ButtonsOf(style, buttons);
    return index >= 0 && index < n ? buttons[index] : 0;
}

// Example: MB_YESNOCANCEL with a default field of 0x100 gives index 1, so IDNO. An index beyond
// the button count falls back to the first button.
int MessageBoxDefaultResult(unsigned style) {
    int buttons[3];
    int n = ButtonsOf(style, buttons);
    int index = static_cast<int>((style & MB_DEFMASK) >> 8);
    return index < n ? buttons[index] : buttons[0];
}

int MessageBox(HWND owner, std::string_view text, const char* caption, unsigned style) {
    std::string resolved = caption ? std::string(caption) : std::string("Error");
    Host* host = platform_internal::CurrentHost();
    if (!platform_internal::IsLive(owner)) owner = nullptr;
    if (!host) return MessageBoxDefaultResult(style);
    const DWORD shown = GetTickCount();
    int result = host->ShowMessageBox(owner, text, resolved, style);
    waitedInBoxes += GetTickCount() - shown;
    // Only a button the box has can be the answer.
    for (int i = 0; i < MessageBoxButtonCount(style); ++i)
        if (MessageBoxButton(style, i) == result) return result;
    return MessageBoxDefaultResult(style);
}

DWORD MessageBoxWaitTime() { return waitedInBoxes; }

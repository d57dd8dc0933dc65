// The message queue: one per program, shared by the main window and its dialogs.
//
// Posted messages are delivered first, in the order they were posted. A paint request is not a
// message in the queue: GetMessage/PeekMessage produce WM_PAINT only when nothing else is posted
// and some window has an invalid region (the main window before dialogs). Sent messages call the
// window (or dialog) procedure at once.
//
// Parameter packing (fixed for this layer, since handles are pointers):
//   WM_COMMAND        LOWORD(wParam) = command or control id, HIWORD(wParam) = notification code
//                     (0 menu, 1 accelerator, EN_CHANGE/BN_CLICKED for controls),
//                     lParam = the control's HWND (0 for menus and accelerators)
//   WM_HSCROLL/VSCROLL LOWORD(wParam) = SB_* code, HIWORD(wParam) = thumb position (16-bit,
//                     unsigned), lParam = the scroll bar's HWND
//   WM_SIZE           wParam = SIZE_RESTORED..., lParam = MAKELPARAM(client width, height)
//   mouse messages    wParam = MK_* key state (buttons held, Shift, Ctrl, Alt), lParam =
//                     MAKELPARAM(x, y) in client pixels (device pixels: on a high-density
//                     screen the client area, the framebuffer and mouse positions all count
//                     the screen's own pixels)
//   WM_MOUSEWHEEL     LOWORD(wParam) = MK_* key state, HIWORD(wParam) = the distance turned as
//                     a signed 16-bit value in WHEEL_DELTA steps (positive: away from the
//                     user), lParam = MAKELPARAM(x, y) in client pixels (where the pointer is,
//                     not screen coordinates as classically)
//   WM_DROPFILES      wParam = the HDROP of the dropped files (platform/drop_files.h), lParam 0;
//                     the window procedure reads it with DragQueryFile and frees it with
//                     DragFinish
//   WM_KEYDOWN        wParam = virtual key (VK_*), lParam = 1 (repeat count)
//   WM_CHAR           wParam = the character code
//   WM_INITDIALOG     wParam = 0, lParam = the init parameter (0)
#pragma once

#include "platform/types.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_USER = 0x0400;

// WM_SIZE wParam
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;

// Key state carried by mouse messages (wParam) and MSG::modifiers. MK_ALT is this layer's own
// (the classic mouse messages have no Alt bit): a touchpad user drags with Alt held.
constexpr unsigned MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004,
                   MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010, MK_ALT = 0x0020;

// One notch of a mouse wheel; touchpads and fine wheels send parts of it.
constexpr int WHEEL_DELTA = 120;
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((w >> 16) & 0xFFFF));
}
constexpr unsigned GET_KEYSTATE_WPARAM(WPARAM w) { return static_cast<unsigned>(w & 0xFFFF); }

// Virtual keys.
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
              VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
              VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
              VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D,
              VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73,
              VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78,
              VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B;
// Letters and digits are their upper-case ASCII codes ('A', '0').

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
    // Shift/Ctrl/Alt (MK_SHIFT | MK_CONTROL | MK_ALT) held when the input happened; what
    // GetKeyState reports while this message is being handled.
    unsigned modifiers = 0;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001;

// Appends a message to the queue; false for a destroyed window. A null window posts a message
// that is returned with hwnd == nullptr and dispatched nowhere.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts with the given modifier state (hosts use this for keyboard and mouse input).
bool PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned modifiers);
// Calls the window's procedure (or, for a dialog, its dialog procedure) at once.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for the next message (through Host::WaitForInput). Returns false for WM_QUIT, and also
// (with msg->message = WM_QUIT, wParam 0) when the host says no more input will ever come, so a
// message loop never blocks forever. `window` and the range filter as the classic call (0, 0 =
// no range filter).
bool GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
// Calls Host::PumpInput, then looks at the queue; true when a message was found.
bool PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
LRESULT DispatchMessage(const MSG* msg);
// WM_KEYDOWN of a key that types a character posts a WM_CHAR right after it.
bool TranslateMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// High bit set (negative) while the key is down, as of the message being handled.
// Knows VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON, VK_RBUTTON and VK_MBUTTON.
std::int16_t GetKeyState(int virtualKey);

// True when a message (not counting paints) is waiting; used by hosts and modal loops.
bool HasPostedMessages();
// True for keyboard and mouse input messages (what a disabled window does not get).
bool IsInputMessage(UINT message);
// True for the mouse messages that carry a client position in lParam.
bool IsMouseMessage(UINT message);
// Removes every queued message (program end, tests).
void ClearMessageQueue();

// Handles and basic types of Tesmo's window-system layer.
//
// Handles are typed pointers to objects the layer owns; nullptr is "no handle". Message
// parameters keep the classic packing (mouse position in lParam: x low word, y high word), so
// they are plain integers wide enough for a pointer.
#pragma once

#include <cstdint>

struct Instance;       // the program instance (only ever nullptr or the one instance)
struct Window;         // main window or dialog window, or a control inside a dialog
struct Menu;
struct Cursor;
struct Icon;
struct DeviceContext;  // a drawing surface: window, memory bitmap or printer page
struct GdiObject;      // base of pens, brushes, fonts, bitmaps, palettes (see gdi/)

using HINSTANCE = Instance*;
using HWND = Window*;
using HMENU = Menu*;
using HCURSOR = Cursor*;
using HICON = Icon*;
using HDC = DeviceContext*;

using UINT = unsigned;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR as the classic RGB()

struct POINT {
    int x = 0;
    int y = 0;
};

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

constexpr WORD LOWORD(LPARAM v) { return static_cast<WORD>(static_cast<std::uintptr_t>(v) & 0xFFFF); }
constexpr WORD HIWORD(LPARAM v) { return static_cast<WORD>((static_cast<std::uintptr_t>(v) >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(low & 0xFFFF));
}
constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(low & 0xFFFF));
}
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

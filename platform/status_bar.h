// The main window's status bar: a row of text fields under the client area.
//
// SetStatusFields(window, n) gives the main window n fields (0 removes the bar); the host shows
// them under the drawing, so the client area the program draws in ends above the bar (a host
// with real widgets tells the program the smaller size with WM_SIZE). Field 0 takes the room
// left over, the others are as wide as their widest text so far, so that they do not jump
// about while their texts change. Set the fields before the window is first shown: the bar
// then takes its room before the first painting.
//
// The title bar is not touched: it keeps whatever SetWindowText gives it.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// False for a stale window, a window that is not a main window, or a negative count. Texts of
// fields that remain are kept; new fields are empty.
bool SetStatusFields(HWND window, int count);
int GetStatusFieldCount(HWND window);
// False for a stale window or a field that does not exist.
bool SetStatusText(HWND window, int field, std::string_view text);
// "" for a stale window or a field that does not exist.
std::string GetStatusText(HWND window, int field);

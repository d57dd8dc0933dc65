// Message boxes, answered by the current host.
#pragma once

#include <string_view>

#include "platform/types.h"

constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2,
                   MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
                   MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10,
                   MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
                   MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40, MB_DEFBUTTON1 = 0x000,
                   MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_APPLMODAL = 0x0000,
                   MB_TYPEMASK = 0xF, MB_ICONMASK = 0xF0, MB_DEFMASK = 0xF00;

constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
              IDNO = 7;

// caption == nullptr -> the default caption "Error"; caption "" -> a blank title.
// Returns IDOK, IDCANCEL, IDYES, IDNO ... With no host installed, the default button's result.
int MessageBox(HWND owner, std::string_view text, const char* caption, unsigned style);

// Milliseconds (GetTickCount) spent so far in message boxes, waiting for the user, since the
// program started; it wraps around as GetTickCount does. A timing of work subtracts what this
// grew by meanwhile, so that a box left open does not count as work.
DWORD MessageBoxWaitTime();

// The buttons of a style, in order (IDOK..., IDYES, IDNO ...), and the result of its default
// button (the first one unless MB_DEFBUTTON2/3 names another that exists).
int MessageBoxButtonCount(unsigned style);
int MessageBoxButton(unsigned style, int index);   // 0 when out of range
int MessageBoxDefaultResult(unsigned style);

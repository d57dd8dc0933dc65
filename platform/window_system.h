// Internal: the state the core's modules share (not for program code).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/dialog.h"
#include "platform/drop_files.h"
#include "platform/host.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace platform_internal {

struct WindowSystem {
    // Top-level windows (main windows, dialogs) in creation order; controls belong to dialogs.
    std::vector<std::unique_ptr<Window>> windows;
    std::unordered_set<const Window*> live;     // every live window, control or not
    HWND mainWindow = nullptr;
    std::map<std::string, std::unique_ptr<WindowClass>> classes;   // by upper-case name
    std::unordered_set<const Menu*> menus;      // live menus (top level and popups)
    std::vector<HWND> dialogStack;              // dialogs being run, innermost last
    HWND focus = nullptr;
    HCURSOR cursor = nullptr;

    std::vector<std::unique_ptr<DropFiles>> drops;   // WM_DROPFILES handles not yet finished

    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    unsigned currentModifiers = 0;              // of the message being handled
    unsigned currentButtons = 0;                // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON of it
};

WindowSystem& State();

std::string UpperCase(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);
// A live window (top level or control); false for nullptr and stale handles.
bool IsLive(HWND window);
bool IsLiveMenu(HMENU menu);
Host* CurrentHost();
DWORD SteadyTickCount();   // milliseconds since the first call
// Registers/unregisters a window in the live set.
void TrackWindow(Window* window);
void ForgetWindow(Window* window);
// Frees a top-level window object (already sent WM_DESTROY), with its controls and menu.
void FreeTopLevel(HWND window);
// Frees a menu tree (forgetting every popup).
void FreeMenu(Menu* menu);
// Copies `text` into a caller's buffer of maxCount characters (terminated); returns the length
// copied.
int CopyToBuffer(std::string_view text, char* buffer, int maxCount);
// Dialog procedure plus the default dialog handling.
LRESULT CallDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform_internal

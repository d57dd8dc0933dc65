// Modal dialog boxes from templates registered by name, and the operations on their controls.
//
// DialogBox creates the dialog and its controls from the template (dialog units converted to
// pixels with the dialog font's metrics), sends WM_INITDIALOG to the dialog procedure and hands
// the dialog to Host::RunDialog, which returns once EndDialog was called. Meanwhile every message
// (also the main window's paints) keeps being dispatched by RunModalLoop.
//
// Messages the dialog procedure receives (packing in platform/messages.h): WM_INITDIALOG,
// WM_COMMAND from buttons (BN_CLICKED) and edits (EN_CHANGE), WM_HSCROLL/WM_VSCROLL, WM_PAINT
// (BeginPaint on the dialog paints its own framebuffer), WM_SIZE, WM_CLOSE. A dialog procedure
// returns nonzero when it handled the message. Unhandled WM_CLOSE posts WM_COMMAND IDCANCEL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"
#include "platform/window.h"

struct DialogControlTemplate {
    ControlKind kind = ControlKind::LeftText;
    int id = 0;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;   // dialog units
    DWORD style = 0;                    // WS_DISABLED, WS_GROUP (starts a radio group), WS_TABSTOP
};
struct DialogTemplate {
    std::string name;
    std::string caption;
    int x = 0, y = 0, cx = 0, cy = 0;   // dialog units; cx, cy = client size
    std::vector<DialogControlTemplate> controls;
};
void RegisterDialogTemplate(DialogTemplate dialogTemplate);   // replaces one of the same name
// Found without regard to case; nullptr when unknown.
const DialogTemplate* FindDialogTemplate(std::string_view name);

// Notification codes (HIWORD of WM_COMMAND's wParam).
constexpr WORD BN_CLICKED = 0, EN_CHANGE = 0x0300;
// Scroll codes (LOWORD of WM_HSCROLL/WM_VSCROLL's wParam) and bars.
constexpr WORD SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1,
               SB_PAGEUP = 2, SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3,
               SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
               SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2;
constexpr UINT BST_UNCHECKED = 0, BST_CHECKED = 1;

// Runs the dialog modally. Returns the EndDialog result; -1 when the template is unknown (as
// the classic call does when it cannot create the dialog).
int DialogBox(HINSTANCE instance, std::string_view templateName, HWND owner, DLGPROC proc);
bool EndDialog(HWND dialog, int result);
// Dispatches messages until the dialog has ended. When no input will come any more
// (Host::WaitForInput false) or WM_QUIT arrives (it is posted again for the outer loop), the
// dialog is ended with 0 so nothing waits forever. Hosts call this from RunDialog.
int RunModalLoop(HWND dialog);
HWND GetOpenDialog();   // the innermost dialog being run, nullptr when none

// Dialog units to pixels with the dialog font: x * averageCharWidth / 4, y * charHeight / 8.
void MapDialogRect(HWND dialog, RECT* rect);
struct DialogBaseUnits {
    int averageCharWidth = 7;
    int charHeight = 16;
};
DialogBaseUnits GetDialogBaseUnits();

// ---- controls -----------------------------------------------------------------------------
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
// Sets the text; an edit then notifies its dialog with EN_CHANGE, as typing does.
bool SetDlgItemText(HWND dialog, int id, std::string_view text);
int GetDlgItemText(HWND dialog, int id, char* buffer, int maxCount);  // returns the length
std::string GetDlgItemText(HWND dialog, int id);
bool SetDlgItemInt(HWND dialog, int id, int value, bool isSigned);
// Leading blanks, an optional '-' when signed, decimal digits up to the end; *translated tells
// whether the text was such a number within range (0 is returned otherwise).
int GetDlgItemInt(HWND dialog, int id, bool* translated, bool isSigned);
bool CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
bool CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// For scroll bar controls use the control's HWND with SB_CTL (or the dialog and its id through
// GetDlgItem). SetScrollPos clamps to the range and returns the previous position.
bool SetScrollRange(HWND window, int bar, int minPos, int maxPos, bool redraw);
bool GetScrollRange(HWND window, int bar, int* minPos, int* maxPos);
int SetScrollPos(HWND window, int bar, int pos, bool redraw);
int GetScrollPos(HWND window, int bar);

// ---- what a user does (hosts: real input; tests: the headless host) -----------------------
// Click on a button: auto radio buttons and auto check boxes change state first, then the
// dialog gets WM_COMMAND(id, BN_CLICKED). Ignored for disabled controls.
void ClickDialogButton(HWND control);
// Typing into an edit: replaces its text and sends EN_CHANGE (same as SetDlgItemText).
void TypeIntoEdit(HWND control, std::string_view text);
// A scroll action on a scroll bar control: sends WM_HSCROLL or WM_VSCROLL with the code and
// the position (the thumb position for SB_THUMBPOSITION/SB_THUMBTRACK, else the current one).
// The position is not changed: the dialog procedure sets it, as in the classic system.
void ScrollDialogBar(HWND control, WORD code, int thumbPos = 0);

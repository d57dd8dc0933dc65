// The host: what the toolkit-free core needs from whatever shows the program.
//
// The core (messages, windows, menus, dialogs, device contexts) owns all state. A host shows it
// and feeds input into it; it answers the requests only a user can answer. There are two hosts:
// platform/headless (tests and batch runs) and platform/qt (the desktop).
//
// Installing: a host object registers itself with SetCurrentHost(this) (HeadlessHost does it in
// its constructor and removes itself in its destructor). With no host installed, the core
// behaves like a headless host with no answers registered (message boxes give the default
// button, dialogs are cancelled, file and printer dialogs are cancelled).
//
// Threading: everything runs on the one program thread. The core calls the host from inside
// GetMessage/PeekMessage/DialogBox/MessageBox...; the host calls back into the core only through
// the public functions (PostInputMessage, ResizeClientArea, SetDlgItemText, ClickDialogButton,
// TypeIntoEdit, ScrollDialogBar, EndDialog, ...), never from another thread.
//
// Feeding input (what the desktop host does with its toolkit's events):
//   key press          PostInputMessage(main, WM_KEYDOWN, VK_..., 1, modifiers)
//                      (TranslateMessage in the program's loop makes the WM_CHAR)
//   mouse              PostInputMessage(main, WM_LBUTTONDOWN / WM_LBUTTONUP / WM_RBUTTONDOWN /
//                      WM_RBUTTONUP / WM_MBUTTONDOWN / WM_MBUTTONUP / WM_MOUSEMOVE, MK_* state,
//                      MAKELPARAM(x, y), modifiers) with x, y in client (framebuffer) pixels
//   wheel              PostInputMessage(main, WM_MOUSEWHEEL, MAKEWPARAM(MK_* state, delta),
//                      MAKELPARAM(x, y), modifiers)
//   files dropped      PostDroppedFiles(main, paths, point) when AcceptsDroppedFiles(main)
//   menu choice        PostMessage(main, WM_COMMAND, MAKEWPARAM(id, 0), 0) -- only for items
//                      that are not disabled/grayed
//   window resized     ResizeClientArea(window, width, height)
//   window closed      PostMessage(main, WM_CLOSE, 0, 0)
//   in a dialog        TypeIntoEdit(control, text), ClickDialogButton(control),
//                      ScrollDialogBar(control, SB_..., pos), ResizeClientArea(dialog, w, h),
//                      SendMessage(dialog, WM_CLOSE, 0, 0) for the title bar's close button,
//                      PostInputMessage(dialog, WM_KEYDOWN, VK_RETURN / VK_ESCAPE, 1, 0)
//
// Reading the state to show (struct Window in platform/window.h, struct Menu in menu.h):
//   main window        GetMainWindow(); ->text (title), ->framebuffer (client pixels,
//                      0x00RRGGBB, clientWidth x clientHeight), ->menu, ->visible
//   menu bar           Menu::items: kind (Command, Separator, Popup), id, label (mnemonic marks
//                      removed), mnemonic, keyText (right-aligned), grayed/disabled, checked,
//                      popup (a Menu); a top-level Command item is a command on the bar itself
//   status bar         Window::statusTexts (GetStatusFieldCount / GetStatusText); Host::
//                      StatusChanged tells when they change
//   cursor             the class cursor (GetClassCursor(main)) over the client area, replaced
//                      by GetCursor() while the program has set one with SetCursor (the
//                      hourglass during long work); stock cursors by StockCursor, resource
//                      cursors as pictures through GetCursorImage
//   icon               GetIconImage(windowClass->icon)
//   dialogs            Window::controls of the dialog: controlKind, id, text, bounds (client
//                      pixels from the template's dialog units), enabled, visible, checked,
//                      scrollMin/scrollMax/scrollPos; the dialog's own framebuffer is the
//                      canvas under the controls (the procedure paints its figures there);
//                      dialogTemplate->x/y give the position in dialog units
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common_dialogs.h"
#include "platform/types.h"

struct PrinterJob;   // platform/gdi/printer.h

class Host {
public:
    virtual ~Host() = default;

    // ---- requests (modal; the core waits for the answer) ---------------------------------
    // A message box. `caption` is already resolved ("Error" for a null caption, "" stays
    // blank). `style` holds MB_* buttons, icon and default button. Returns IDOK, IDCANCEL,
    // IDYES or IDNO (one of the style's buttons).
    virtual int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption,
                               unsigned style) = 0;

    // A modal dialog, created and initialised (WM_INITDIALOG sent). The dialog window holds
    // its caption (text), client size (clientWidth/clientHeight), framebuffer and controls
    // (Window::controls: kind, id, text, bounds in client pixels, checked, scroll range and
    // position, enabled). Must return once the dialog has ended (Window::dialogEnded), with
    // its result (Window::dialogResult); the usual body is: show it, `return RunModalLoop(d)`,
    // hide it. While it runs, ControlChanged tells about changes made by the procedure.
    virtual int RunDialog(HWND dialog) = 0;

    // A file dialog; the full path chosen, or nullopt when cancelled. The host handles
    // OFN_OVERWRITEPROMPT (asks before returning an existing file for saving).
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;

    // The printer dialog; a job to print into (page size in device units, PrinterJob::onEndDoc
    // set to produce the real output), or nullptr when cancelled.
    virtual std::shared_ptr<PrinterJob> ChoosePrinter(HWND owner) = 0;

    // WinHelp: HELP_CONTENTS/HELP_INDEX show the help file, HELP_QUIT closes it.
    virtual void ShowHelp(HWND owner, std::string_view helpFile, unsigned command,
                          std::uintptr_t data) = 0;

    // ---- input ---------------------------------------------------------------------------
    // Called by GetMessage (and modal loops) when nothing is queued and nothing needs paint:
    // block until input has been posted (true), or return false when no input will ever come
    // (headless script exhausted, desktop application quitting) -- GetMessage then returns
    // as for WM_QUIT.
    virtual bool WaitForInput() = 0;
    // Called by PeekMessage: post pending input without blocking (a long drawing polls for
    // Esc this way). The desktop host also presents the main window from here, at most about
    // 30 times a second, so long drawings show their progress.
    virtual void PumpInput() = 0;

    // ---- notices (the core's state changed; show it) ---------------------------------------
    // Drawing into the window's framebuffer has finished (EndPaint, ReleaseDC).
    virtual void Present(HWND window) = 0;
    virtual void WindowCreated(HWND) {}
    virtual void WindowDestroyed(HWND) {}     // before the object is freed
    virtual void WindowShown(HWND, int /*showCommand*/) {}
    virtual void TitleChanged(HWND) {}        // main window title or dialog caption
    virtual void MenuChanged(HWND) {}         // enable/check state, SetMenu, DrawMenuBar
    virtual void CursorChanged(HCURSOR) {}    // SetCursor or the class cursor changed
    virtual void ControlChanged(HWND) {}      // a dialog control's text/check/scroll/enable
    virtual void Invalidated(HWND) {}         // a window now needs painting (wake a waiting
                                              // loop if the host sleeps in WaitForInput)
    virtual void StatusChanged(HWND) {}       // the main window's status fields or texts

    // ---- environment ---------------------------------------------------------------------
    // The screen in device pixels (the units of client areas and mouse positions).
    virtual int ScreenWidth() const { return 1024; }
    virtual int ScreenHeight() const { return 768; }
    // GetDpiForWindow: 96 times the device pixel ratio of the window's screen.
    virtual UINT WindowDpi(HWND) const { return 96; }
    // Milliseconds for GetTickCount (wraps around as the classic 32-bit counter).
    virtual DWORD TickCount();
    // Metrics of the dialog font (average character width, character height in pixels);
    // by default those of the GDI's dialog font.
    virtual bool DialogFontMetrics(int* averageCharWidth, int* charHeight);
};

Host* GetCurrentHost();
void SetCurrentHost(Host* host);   // nullptr: no host

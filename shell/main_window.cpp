// Program start, the message loop and the main window procedure.
//
// Commands never draw the picture themselves: they change the model or the state and
// invalidate the window. Every WM_PAINT ends by posting WM_REDRAW, and the redraw
// (shell/redraw.h) draws the picture outside the paint, so that a long drawing can poll the
// queue for Esc. WM_COMMAND goes to the command table (shell/command_table.h).
#include "shell/main_window.h"

#include <new>
#include <stdexcept>
#include <string>

#include "model/change_hooks.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/platform.h"
#include "resources/resources.h"
#include "shell/command_table.h"
#include "shell/file_commands.h"
#include "shell/mouse.h"
#include "shell/orbit.h"
#include "shell/recent_files.h"
#include "shell/recovery.h"
#include "shell/redraw.h"
#include "shell/report_commands.h"
#include "shell/shell_state.h"
#include "shell/status_line.h"
#include "shell/undo_history.h"
#include "shell/undo_snapshot.h"
#include "shell/unsaved_changes.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/drawing_objects.h"
#include "view/viewing.h"

namespace {

// ---- the input check before dispatch ---------------------------------------------------------

// True when the message is used up by removing the About or start screen.
bool InputUsedUp(HWND window, UINT message) {
    if (shellState.AboutShown) {
        shellState.AboutShown = false;
        InvalidateRect(window, nullptr, true);
        return true;
    }
    if (shellState.StartScreenShown || nVertexSlots == 0) {
        shellState.StartScreenShown = false;
        HDC dc = GetDC(window);
        if (dc != nullptr) {
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
            FillRect(dc, &shellState.ClientRect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            SelectObject(dc, oldPen);
            ReleaseDC(window, dc);
        }
        if (message != WM_COMMAND) return true;
    }
    return false;
}

// ---- window creation and clean-up ----------------------------------------------------------

void OnCreate(HWND window, const CREATESTRUCT* create) {
    shellState.MainWindow = window;
    shellState.Instance = create != nullptr ? create->hInstance : nullptr;
    shellState.cleanedUp = false;
    shellState.UndoFileName = MakeUndoFileName();
    CreateDrawingObjects();
    shellState.FileTitle[0] = '\0';
    shellState.FileName[0] = '\0';
    mouseState.LeftButtonDown = false;
    viewState.MarkSize = GetSystemMetrics(SM_CXSCREEN) / 100;
    // Before the window is shown, so that its first painting leaves room for the bar.
    CreateStatusBar();
    DragAcceptFiles(window, true);
}

void CleanUp(HWND window) {
    if (shellState.cleanedUp) return;
    shellState.cleanedUp = true;
    DeleteMarkerBitmap();
    ClearPointList(PointList);
    SetClassWord(window, GCW_HBRBACKGROUND, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DeleteDrawingObjects();
    ClearModel(0);
    DeleteUndoFile();
    ResetUndoHistory();
    PostQuitMessage(shellState.fatalErrorOccurred ? 1 : 0);
}

// A file dropped on the window opens as File | Open opens it (only the first of several).
void OnDropFiles(HWND window, HDROP drop) {
    const std::string path = DragQueryFile(drop, 0);
    DragFinish(drop);
    // As a command chosen from the menu: it takes the start screen away and still runs.
    if (InputUsedUp(window, WM_COMMAND) || path.empty()) return;
    OpenDroppedFile(path);
}

// ---- painting --------------------------------------------------------------------------------

void OnPaint(HWND window, WPARAM wParam, LPARAM lParam) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // The start screen stays until the first key or command: a repaint (the window manager
    // maximising or restoring the window) draws it again.
    if ((shellState.StartScreenPending || shellState.StartScreenShown) && dc != nullptr) {
        DrawStartScreen(window, dc);
        shellState.StartScreenPending = false;
        shellState.StartScreenShown = true;
    }
    EndPaint(window, &paint);
    PostMessage(window, WM_REDRAW, wParam, lParam);
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            OnCreate(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
            return 0;
        case WM_SIZE: GetClientRect(window, &shellState.ClientRect); return 0;
        case WM_PAINT: OnPaint(window, wParam, lParam); return 0;
        case WM_REDRAW: Redraw(); return 0;
        case WM_CHAR:
            if (InputUsedUp(window, message)) return 0;
            return DefWindowProc(window, message, wParam, lParam);
        case WM_COMMAND:
            if (InputUsedUp(window, message)) return 0;
            DispatchCommand(LOWORD(static_cast<LPARAM>(wParam)), lParam);
            return 0;
        case WM_LBUTTONDOWN:
            if (InputUsedUp(window, message)) return 0;
            // Alt (or Shift+Alt) with the left button turns the view, as the middle button.
            if (IsOrbitPress(wParam)) {
                OrbitStart(lParam, true);
                return 0;
            }
            MouseLeftDown(wParam, lParam);
            return 0;
        case WM_LBUTTONUP:
            if (OrbitEnd(true)) return 0;
            MouseLeftUp(wParam, lParam);
            return 0;
        case WM_MOUSEMOVE:
            if (OrbitMove(lParam)) return 0;
            MouseMove(wParam, lParam);
            return 0;
        case WM_MBUTTONDOWN:
            if (InputUsedUp(window, message)) return 0;
            OrbitStart(lParam, false);
            return 0;
        case WM_MBUTTONUP: OrbitEnd(false); return 0;
        case WM_MOUSEWHEEL:
            if (!shellState.StartScreenShown && !shellState.AboutShown) OrbitWheel(wParam);
            return 0;
        case WM_DROPFILES: OnDropFiles(window, reinterpret_cast<HDROP>(wParam)); return 0;
        case WM_RBUTTONDOWN: MouseRightDown(wParam, lParam); return 0;
        case WM_RBUTTONUP: MouseRightUp(wParam, lParam); return 0;
        case WM_CLOSE:
            if (!shellState.cleanedUp && !ConfirmDiscardChanges()) return 0;
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CleanUp(window);
            return 0;
        case WM_DESTROY: CleanUp(window); return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// The model's and the selection's calls up into the shell.
void InstallHooks() {
    // Only the selection markers: DeselectAll takes the marks off through eraseAxisMarks.
    selectionHooks.drawSelectionMarks = [](HWND window) { DrawSelectionMarkers(window); };
    selectionHooks.eraseAxisMarks = [](HWND) { EraseAxisMarks(); };
    selectionHooks.restoreTitle = [] { RestoreTitle(); };
    changeHooks.aboutToChange = [] { SaveUndoSnapshot(); };
}

}  // namespace

// ---- public ------------------------------------------------------------------------------------

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // After a fatal error the program is ending: the model may be half-changed, so nothing
    // more is done with it; only the clean-up still runs.
    if (shellState.fatalErrorOccurred && message != WM_DESTROY && message != WM_CLOSE) {
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
        }
        return 0;
    }
    try {
        const LRESULT result = HandleMessage(window, message, wParam, lParam);
        // Input may have changed the model (any command, a mouse edit, a dialog); painting
        // and moves in between cannot, and are too frequent to look at the model each time.
        if (message != WM_PAINT && message != WM_REDRAW && message != WM_MOUSEMOVE &&
            message != WM_SIZE && !shellState.fatalErrorOccurred) {
            NoteModelChanges();
            NoteHistoryChanges();
            UpdateStatusBar();
        }
        return result;
    } catch (const FatalError& e) {
        ReportFatalError(e.Text());
    } catch (const std::bad_alloc&) {
        ReportFatalError("Out of memory");
    } catch (const std::exception& e) {
        ReportFatalError(e.what());
    }
    return 0;
}

HWND StartProgram(HINSTANCE instance, int showCommand) {
    RegisterTesmoResources();
    InstallHooks();
    // What an earlier run in this process left (tests start the program many times).
    shellState.fatalErrorOccurred = false;
    shellState.lastReadSucceeded = false;
    shellState.currentDataFile.clear();
    shellState.haveLastDrawnViewpoint = false;
    shellState.drawingFailures = 0;
    ResetUndoHistory();
    ResetOrbitState();
    MarkModelSaved();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);

    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, IconName);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = MainMenuName;
    wc.lpszClassName = MainWindowClassName;
    if (!RegisterClass(&wc)) return nullptr;

    HWND window = CreateWindow(MainWindowClassName, DefaultTitle,
                               WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, screenWidth,
                               screenHeight, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return nullptr;
    mouseState.GridDragActive = false;

    shellState.accelerators = LoadAccelerators(instance, AcceleratorTableName);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    DisableModelCommands();
    RefreshRedoItem();
    ShowRecentFiles();
    UpdateStatusBar();
    return window;
}

AcceleratorTable* ProgramAccelerators() { return shellState.accelerators; }

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (shellState.MainWindow != nullptr &&
            TranslateAccelerator(shellState.MainWindow, shellState.accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void EndProgram() {
    HWND window = GetMainWindow();
    if (window != nullptr && IsWindow(window)) DestroyWindow(window);
    shellState.MainWindow = nullptr;
}

int TesmoMain(HINSTANCE instance, const std::string& fileToOpen, int showCommand) {
    if (StartProgram(instance, showCommand) == nullptr) return 0;
    if (!fileToOpen.empty()) {
        // As when Open is chosen from the menu: the command takes the start screen away.
        shellState.StartScreenShown = false;
        OpenChosenFile(CmdOpen, fileToOpen);
    }
    const int code = RunMessageLoop();
    EndProgram();
    return code;
}

// Windows: the main window (with its class), dialog windows and the controls inside dialogs.
//
// Every window and dialog owns a Framebuffer the size of its client area; drawing through GetDC
// or BeginPaint lands there and the host shows it. The structs below are public so that hosts can
// read a window's state (title, menu, framebuffer, a dialog's controls); program code uses only
// the functions.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/framebuffer.h"
#include "platform/messages.h"
#include "platform/types.h"

struct Brush;
using HBRUSH = Brush*;  // declared the same way in platform/gdi/gdi.h

// ---- cursors and icons --------------------------------------------------------------------
enum class StockCursor { Arrow, Wait, Cross, UpArrow };
constexpr StockCursor IDC_ARROW = StockCursor::Arrow, IDC_WAIT = StockCursor::Wait,
                      IDC_CROSS = StockCursor::Cross, IDC_UPARROW = StockCursor::UpArrow;

// A cursor resource: rows of equal length, '#' black, 'o' white, anything else transparent.
struct CursorResource {
    std::string name;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::string> rows;
};
// An icon resource: rows of equal length, one character per pixel, looked up in `colours`
// ('.' or ' ' transparent when absent from it).
struct IconResource {
    std::string name;
    std::vector<std::string> rows;
    std::vector<std::pair<char, COLORREF>> colours;
};
void RegisterCursorResource(CursorResource resource);
void RegisterIconResource(IconResource resource);

struct Cursor {
    bool isStock = true;
    StockCursor stock = StockCursor::Arrow;
    const CursorResource* resource = nullptr;  // for resource cursors
};
struct Icon {
    bool isStock = true;
    const IconResource* resource = nullptr;
};

HCURSOR LoadCursor(HINSTANCE instance, StockCursor id);
// A registered cursor resource, found without regard to case; nullptr when there is none.
HCURSOR LoadCursor(HINSTANCE instance, std::string_view resourceName);
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous cursor
HCURSOR GetCursor();
enum class StockIcon { Application };
constexpr StockIcon IDI_APPLICATION = StockIcon::Application;
HICON LoadIcon(HINSTANCE instance, StockIcon id);
HICON LoadIcon(HINSTANCE instance, std::string_view resourceName);  // nullptr when unknown
// Draws the icon with its top-left corner at the logical point (x, y); transparent pixels
// leave the surface as it was.
bool DrawIcon(HDC dc, int x, int y, HICON icon);
// The pixels of an icon or a resource cursor (0x00RRGGBB; 0xFF000000 = transparent), for hosts.
// False for stock cursors (hosts show their own arrow, hourglass, cross and up-arrow).
bool GetIconImage(HICON icon, Framebuffer* image);
bool GetCursorImage(HCURSOR cursor, Framebuffer* image, POINT* hotSpot);

// ---- window classes -----------------------------------------------------------------------
constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002;
constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                WS_DISABLED = 0x08000000, WS_CLIPCHILDREN = 0x02000000,
                WS_CAPTION = 0x00C00000, WS_SYSMENU = 0x00080000, WS_THICKFRAME = 0x00040000,
                WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000,
                WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
                WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;   // a registered menu resource, or nullptr
    const char* lpszClassName = nullptr;
};

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
};

// Registers (or replaces) a class; false without a name or a window procedure.
bool RegisterClass(const WNDCLASS* windowClass);
bool UnregisterClass(const char* className, HINSTANCE instance);

struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0, cx = 0, y = 0, x = 0;
    DWORD style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
};

// ---- the window object --------------------------------------------------------------------
enum class WindowKind { Main, Dialog, Control };

// Control kinds of dialog templates (the classic resource keywords).
enum class ControlKind {
    LeftText,         // static text, left-aligned
    CentredText,      // static text, centred
    Edit,             // one-line edit
    PushButton,
    DefPushButton,    // the default push button (Enter)
    RadioButton,      // the procedure checks it itself
    AutoRadioButton,  // checks itself and unchecks the others of its group when clicked
    CheckBox,
    AutoCheckBox,     // toggles itself when clicked
    GroupBox,
    HScrollBar,
    VScrollBar,
};

struct DialogTemplate;
using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct Window {
    WindowKind kind = WindowKind::Main;
    bool alive = true;
    std::string text;              // title, dialog caption or control text
    DWORD style = 0;
    HINSTANCE instance = nullptr;
    int clientWidth = 0;
    int clientHeight = 0;
    Framebuffer framebuffer;       // main window and dialogs (controls have none)
    bool visible = false;
    bool enabled = true;

    // Pending paint: the union of the invalidated rectangles.
    bool invalid = false;
    bool eraseBackground = false;
    RECT invalidRect{};
    unsigned validations = 0;      // BeginPaint/ValidateRect calls (guards against paint loops)

    // Main window
    WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    HMENU menu = nullptr;
    std::vector<std::string> statusTexts;   // the status bar's fields (none: no bar)
    bool acceptsFiles = false;              // DragAcceptFiles

    // Dialog
    HWND owner = nullptr;
    DLGPROC dialogProc = nullptr;
    const DialogTemplate* dialogTemplate = nullptr;
    std::vector<std::unique_ptr<Window>> controls;
    bool dialogEnded = false;
    int dialogResult = 0;

    // Control
    HWND parent = nullptr;
    int id = 0;
    ControlKind controlKind = ControlKind::LeftText;
    RECT bounds{};                 // in the dialog's client pixels
    bool checked = false;          // radio buttons and check boxes
    int scrollMin = 0;
    int scrollMax = 100;
    int scrollPos = 0;
};

// ---- window operations --------------------------------------------------------------------
// Creates a top-level window of a registered class: sends WM_CREATE (lParam: CREATESTRUCT*;
// returning -1 destroys it and gives nullptr), then WM_SIZE with the client size. The client
// size is the requested size limited to the screen (CW_USEDEFAULT: 640 x 480 limited likewise);
// the host may change it later (WM_SIZE). The first top-level window becomes the main window.
HWND CreateWindow(const char* className, std::string_view title, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* createParam);
// Sends WM_DESTROY, then frees the window; for dialogs use EndDialog instead.
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
HWND GetMainWindow();   // the program's main window, nullptr before it exists
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2,
              SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3, SW_SHOW = 5, SW_MINIMIZE = 6,
              SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9, SW_SHOWDEFAULT = 10;
bool ShowWindow(HWND window, int showCommand);  // returns whether it was visible before
bool UpdateWindow(HWND window);   // sends WM_PAINT at once if the window has an invalid region
bool GetClientRect(HWND window, RECT* rect);
bool SetWindowText(HWND window, std::string_view text);
int GetWindowText(HWND window, char* buffer, int maxCount);  // copies, returns the length
std::string GetWindowText(HWND window);
bool EnableWindow(HWND window, bool enable);    // returns whether it was disabled before
bool IsWindowEnabled(HWND window);
HWND SetFocus(HWND window);                     // returns the previous focus
HWND GetFocus();
HWND GetActiveWindow();                         // the open dialog, else the main window

// Host side: the client area changed size. Resizes the framebuffer, invalidates the window
// (erasing) and sends WM_SIZE.
void ResizeClientArea(HWND window, int width, int height);

enum ClassWordIndex { GCW_HCURSOR = -12, GCW_HBRBACKGROUND = -10 };
void SetClassWord(HWND window, ClassWordIndex index, HCURSOR cursor);
void SetClassWord(HWND window, ClassWordIndex index, HBRUSH brush);
HCURSOR GetClassCursor(HWND window);
HBRUSH GetClassBackground(HWND window);

constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3,
              SM_CYCAPTION = 4, SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXICON = 11,
              SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14, SM_CYMENU = 15,
              SM_CXFRAME = 32, SM_CYFRAME = 33;
int GetSystemMetrics(int index);   // screen size from the host; 0 for unknown indexes
// The window's dots per inch: 96 on an ordinary screen, 192 on one with twice as many pixels
// (device pixel ratio 2). The client area counts device pixels, so a program that draws text
// or marks of a physical size scales them by GetDpiForWindow / 96.
UINT GetDpiForWindow(HWND window);

DWORD GetTickCount();              // milliseconds, from the host's clock

// ---- painting -----------------------------------------------------------------------------
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    bool fErase = false;
    RECT rcPaint{};
};
// Invalidates `rect` (nullptr: the whole client area) of the window; a null window invalidates
// every top-level window. Erasing, once asked for, stays asked until the paint.
bool InvalidateRect(HWND window, const RECT* rect, bool erase);
bool ValidateRect(HWND window, const RECT* rect);   // nullptr: the whole window
bool GetUpdateRect(HWND window, RECT* rect, bool erase);
// Gives a DC over the window's framebuffer (not clipped to the update rectangle: the whole
// client area is drawable), erases the invalid rectangle with the class background brush
// (white for dialogs) when erasing was asked, and validates the window.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
bool EndPaint(HWND window, const PAINTSTRUCT* paint);   // frees the DC, presents the window
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);                     // frees the DC, presents the window

// ---- program instance and procedure instances ---------------------------------------------
using FARPROC = DLGPROC;
inline FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
inline void FreeProcInstance(FARPROC) {}

// Destroys every window and clears the queue and the registered classes (program end, tests).
// Resources (menus, dialogs, accelerators, cursors) stay registered.
void ResetWindowSystem();

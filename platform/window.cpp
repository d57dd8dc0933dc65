/*
 * Implements the window-system layer on one shared WindowSystem state: class registration,
 * creation and destruction of main windows, titles, focus, cursors and icons built from registered
 * resources, and painting into each window's framebuffer through a pending update rectangle. A
 * window counts as valid only while it is in the live set, so functions that act on a window check
 * IsLive before reading its fields. Changes the display must see go to the current Host, when
 * there is one; messages reach the window procedure through SendMessage. ResetWindowSystem tears
 * all of it down, including destroyed main windows held in the graveyard.
 */
#include "platform/window.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/window_system.h"

namespace platform_internal {

// A function-local static builds the single state on first use, and every function here shares it.
WindowSystem& State() {
    static WindowSystem state;
    return state;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Liveness is membership in the live set, not the alive flag, so a destroyed window's pointer is
// rejected by comparison alone; null is rejected first.
bool IsLive(HWND window) { return window && State().live.count(window) != 0; }
bool IsLiveMenu(HMENU menu) { return menu && State().menus.count(menu) != 0; }

void TrackWindow(Window* window) { State().live.insert(window); }

// Removes the window and, recursively, every control it owns from the live set, and clears focus
// if it pointed at any of them; the objects stay owned by their parent's controls list.
void ForgetWindow(Window* window) {
    WindowSystem& s = State();
    s.live.erase(window);
    window->alive = false;
    if (s.focus == window) s.focus = nullptr;
    for (auto& c : window->controls) ForgetWindow(c.get());
}

// Only unregisters the menu and its popup submenus from the live menu set; the caller deletes the
// top menu itself, as FreeTopLevel does.
void FreeMenu(Menu* menu) {
    if (!menu) return;
    State().menus.erase(menu);
    for (auto& item : menu->items)
        if (item.popup) FreeMenu(item.popup.get());
}

namespace {
// Main windows destroyed while their procedure may still be on the stack are kept until the
// window system is reset.
std::vector<std::unique_ptr<Window>>& Graveyard() {
    static std::vector<std::unique_ptr<Window>> graveyard;
    return graveyard;
}
}  // namespace

// Only windows in the top-level list are freed; a control or an unknown pointer returns without
// effect.
void FreeTopLevel(HWND window) {
    WindowSystem& s = State();
    auto it = std::find_if(s.windows.begin(), s.windows.end(),
                           [&](const std::unique_ptr<Window>& w) { return w.get() == window; });
    if (it == s.windows.end()) return;
    // The owning pointer leaves the list before the host and ForgetWindow run, so the object
    // survives until the end of this function.
    std::unique_ptr<Window> owned = std::move(*it);
    s.windows.erase(it);
    // The host hears of the destruction while the window is still live, before ForgetWindow marks
    // it dead.
    if (Host* host = CurrentHost()) host->WindowDestroyed(window);
    ForgetWindow(window);
    if (window->menu) {
        FreeMenu(window->menu);
        delete window->menu;
        window->menu = nullptr;
    }
    if (s.mainWindow == window) s.mainWindow = nullptr;
    // A main window goes to the graveyard instead of being deleted, since DestroyWindow can be
    // reached from inside its own procedure (WM_CLOSE). Other kinds are deleted when owned goes
    // out of scope here.
    if (window->kind == WindowKind::Main)
        Graveyard().push_back(std::move(owned));
}

int CopyToBuffer(std::string_view text, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    // At most maxCount - 1 bytes are copied so the terminator always fits; e.g. "hello" with
    // maxCount 4 stores "hel" plus a zero and returns 3. A null buffer or nonpositive size writes
    // nothing and returns 0.
    int n = static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxCount - 1)));
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

}  // namespace platform_internal

using namespace platform_internal;

// ---- cursors and icons --------------------------------------------------------------------
namespace {
std::map<std::string, std::unique_ptr<CursorResource>>& CursorResources() {
    static std::map<std::string, std::unique_ptr<CursorResource>> r;
    return r;
}
std::map<std::string, std::unique_ptr<IconResource>>& IconResources() {
    static std::map<std::string, std::unique_ptr<IconResource>> r;
    return r;
}
std::map<std::string, std::unique_ptr<Cursor>>& ResourceCursors() {
    static std::map<std::string, std::unique_ptr<Cursor>> r;
    return r;
}
std::map<std::string, std::unique_ptr<Icon>>& ResourceIcons() {
    static std::map<std::string, std::unique_ptr<Icon>> r;
    return r;
}
// Static storage gives LoadCursor stable pointers; LoadCursor indexes this table by the
// StockCursor value, so the order must match values 0 to 3.
Cursor stockCursors[4] = {{true, StockCursor::Arrow, nullptr},
                          {true, StockCursor::Wait, nullptr},
                          {true, StockCursor::Cross, nullptr},
                          {true, StockCursor::UpArrow, nullptr}};
// Every stock icon id returns this one object; it has no resource, so GetIconImage draws the
// built-in cube for it.
Icon applicationIcon{true, nullptr};
}  // namespace

void RegisterCursorResource(CursorResource resource) {
    // Keys are upper-cased so lookups by resource name ignore case.
    std::string key = UpperCase(resource.name);
    auto& slot = CursorResources()[key];
    if (slot)
        *slot = std::move(resource);  // cursors already loaded keep pointing at it
    else
        slot = std::make_unique<CursorResource>(std::move(resource));
}

void RegisterIconResource(IconResource resource) {
    std::string key = UpperCase(resource.name);
    auto& slot = IconResources()[key];
    if (slot)
        *slot = std::move(resource);
    else
        slot = std::make_unique<IconResource>(std::move(resource));
}

HCURSOR LoadCursor(HINSTANCE, StockCursor id) {
    int index = static_cast<int>(id);
    // Out-of-range enum values give null rather than reading past the four-entry table.
    if (index < 0 || index > 3) return nullptr;
    return &stockCursors[index];
}

HCURSOR LoadCursor(HINSTANCE, std::string_view resourceName) {
    std::string key = UpperCase(resourceName);
    auto it = CursorResources().find(key);
    if (it == CursorResources().end()) return nullptr;
    auto& cursor = ResourceCursors()[key];
    // One Cursor per resource name is created lazily and reused, so repeated loads return the same
    // handle; it points at the registered resource object, which re-registration updates in place.
    if (!cursor) cursor = std::make_unique<Cursor>(Cursor{false, StockCursor::Arrow, it->second.get()});
    return cursor.get();
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = State().cursor;
    State().cursor = cursor;
    // The host is told only on a real change; the previous cursor is returned either way and may
    // be null.
    if (cursor != previous)
        if (Host* host = CurrentHost()) host->CursorChanged(cursor);
    return previous;
}

HCURSOR GetCursor() { return State().cursor; }

HICON LoadIcon(HINSTANCE, StockIcon) { return &applicationIcon; }

HICON LoadIcon(HINSTANCE, std::string_view resourceName) {
    std::string key = UpperCase(resourceName);
    auto it = IconResources().find(key);
    if (it == IconResources().end()) return nullptr;
    auto& icon = ResourceIcons()[key];
    if (!icon) icon = std::make_unique<Icon>(Icon{false, it->second.get()});
    return icon.get();
}

namespace {
constexpr std::uint32_t kTransparent = 0xFF000000u;

void ImageFromRows(const std::vector<std::string>& rows,
                   const std::function<std::uint32_t(char)>& colourOf, Framebuffer* image) {
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    // Images are clipped to 256 by 256; width is the longest row, and shorter rows leave the rest
    // of their line at the kTransparent value passed to Resize.
    width = std::min<std::size_t>(width, 256);
    int height = static_cast<int>(std::min<std::size_t>(rows.size(), 256));
    image->Resize(static_cast<int>(width), height, kTransparent);
    for (int y = 0; y < height; ++y)
        for (std::size_t x = 0; x < rows[static_cast<std::size_t>(y)].size() && x < width; ++x)
            image->At(static_cast<int>(x), y) = colourOf(rows[static_cast<std::size_t>(y)][x]);
}

// The stock application icon: a framed yellow cube outline on blue, 32 x 32.
const std::vector<std::string>& ApplicationIconRows() {
    // Built once, on the first call, by an immediately invoked lambda and reused for every later
    // icon image.
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> r(32, std::string(32, 'b'));
        for (int i = 0; i < 32; ++i) {
            r[0][i] = r[31][i] = 'k';
            r[static_cast<std::size_t>(i)][0] = r[static_cast<std::size_t>(i)][31] = 'k';
        }
        auto line = [&](int x0, int y0, int x1, int y1) {
            // Steps along the longer axis so each step moves at most one pixel; e.g. line(6, 12,
            // 20, 12) takes n = 14 and writes x = 6 to 20 at y = 12. The floor of 1 avoids
            // dividing by zero for a single point.
            int n = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
            for (int k = 0; k <= n; ++k)
                r[static_cast<std::size_t>(y0 + (y1 - y0) * k / n)]
                 [static_cast<std::size_t>(x0 + (x1 - x0) * k / n)] = 'y';
        };
        // front square, back square, and the four joining edges
        line(6, 12, 20, 12); line(20, 12, 20, 26); line(20, 26, 6, 26); line(6, 26, 6, 12);
        line(12, 6, 26, 6); line(26, 6, 26, 20); line(12, 6, 6, 12); line(26, 6, 20, 12);
        line(26, 20, 20, 26);
        return r;
    }();
    return rows;
}
}  // namespace

bool GetIconImage(HICON icon, Framebuffer* image) {
    if (!icon || !image) return false;
    if (icon->isStock || !icon->resource) {
        // Stock icons, and any icon without a resource, get the built-in cube, with k, y and the
        // background character each mapped to a fixed colour.
        ImageFromRows(ApplicationIconRows(), [](char c) -> std::uint32_t {
            return c == 'k' ? 0x00000000u : c == 'y' ? 0x00FFFF00u : 0x000000FFu;
        }, image);
        return true;
    }
    const IconResource* r = icon->resource;
    // Each pixel's character is looked up in the resource's colour list by linear search; a
    // character with no entry stays transparent.
    ImageFromRows(r->rows, [r](char c) -> std::uint32_t {
        for (const auto& [key, colour] : r->colours)
            if (key == c) return ColourToPixel(colour);
        return kTransparent;
    }, image);
    return true;
}

bool GetCursorImage(HCURSOR cursor, Framebuffer* image, POINT* hotSpot) {
    // Only cursors loaded from a registered resource have an image; stock cursors fail here. In
    // the rows, '#' and 'o' are drawn and any other character is transparent.
    if (!cursor || cursor->isStock || !cursor->resource || !image) return false;
    ImageFromRows(cursor->resource->rows, [](char c) -> std::uint32_t {
        return c == '#' ? 0x00000000u : c == 'o' ? 0x00FFFFFFu : kTransparent;
    }, image);
    if (hotSpot) *hotSpot = POINT{cursor->resource->hotX, cursor->resource->hotY};
    return true;
}

bool DrawIcon(HDC dc, int x, int y, HICON icon) {
    Framebuffer image;
    if (!dc || !GetIconImage(icon, &image)) return false;
    POINT p{x, y};
    // The position is in logical units, so it is mapped through the DC before drawing at device
    // pixels.
    if (!LPtoDP(dc, &p, 1)) return false;
    return DrawImage(dc, p.x, p.y, image);
}

// ---- classes ------------------------------------------------------------------------------
bool RegisterClass(const WNDCLASS* wc) {
    // Fails on a missing or empty class name or a missing procedure; a null menu name is stored as
    // empty.
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return false;
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    cls->menuName = wc->lpszMenuName ? wc->lpszMenuName : "";
    auto& slot = State().classes[UpperCase(cls->name)];
    // Re-registering a name fails while any window in the list still points at the existing class
    // object.
    if (slot) {
        // Windows of the old registration keep their class object.
        for (auto& w : State().windows)
            if (w->windowClass == slot.get()) return false;
    }
    // Replacing the unique_ptr deletes any previous class object, which the check above shows no
    // listed window uses.
    slot = std::move(cls);
    return true;
}

bool UnregisterClass(const char* className, HINSTANCE) {
    if (!className) return false;
    auto it = State().classes.find(UpperCase(className));
    if (it == State().classes.end()) return false;
    // A class still used by any listed window cannot be removed.
    for (auto& w : State().windows)
        if (w->windowClass == it->second.get()) return false;
    State().classes.erase(it);
    return true;
}

// ---- windows ------------------------------------------------------------------------------
HWND CreateWindow(const char* className, std::string_view title, DWORD style, int x, int y,
                  int width, int height, HWND, HMENU menu, HINSTANCE instance,
                  void* createParam) {
    if (!className) return nullptr;
    // Class names match case-insensitively through the upper-cased key.
    auto it = State().classes.find(UpperCase(className));
    if (it == State().classes.end()) return nullptr;
    WindowClass* cls = it->second.get();

    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    // Every window made here is a main window; the parent handle argument is not used.
    w->kind = WindowKind::Main;
    w->text = std::string(title);
    w->style = style;
    w->instance = instance;
    w->windowClass = cls;
    w->proc = cls->proc;
    w->visible = (style & WS_VISIBLE) != 0;
    w->enabled = (style & WS_DISABLED) == 0;
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // CW_USEDEFAULT sizes become 640 by 480 before clamping.
    if (width == CW_USEDEFAULT) width = 640;
    if (height == CW_USEDEFAULT) height = 480;
    // The requested size becomes the client size, clamped to the screen; e.g. width 2000 on a
    // 1024-wide screen gives 1024, and a negative size gives 0.
    w->clientWidth = std::clamp(width, 0, std::max(screenW, 0));
    w->clientHeight = std::clamp(height, 0, std::max(screenH, 0));
    w->framebuffer.Resize(w->clientWidth, w->clientHeight);
    // A passed menu is used only if it is live; otherwise the class's menu name, if any, is
    // loaded.
    if (menu && IsLiveMenu(menu))
        w->menu = menu;
    else if (!cls->menuName.empty())
        w->menu = LoadMenu(instance, cls->menuName);

    State().windows.push_back(std::move(owned));
    TrackWindow(w);
    // The first window created becomes the main window until it is freed.
    if (!State().mainWindow) State().mainWindow = w;
    // The host learns of the window before WM_CREATE, so the window exists on the host side while
    // the procedure handles it.
    if (Host* host = CurrentHost()) host->WindowCreated(w);

    CREATESTRUCT cs;
    cs.lpCreateParams = createParam;
    cs.hInstance = instance;
    cs.hMenu = w->menu;
    // CREATESTRUCT carries the size before clamping, which can differ from clientWidth and
    // clientHeight.
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = style;
    cs.lpszName = w->text.c_str();
    cs.lpszClass = className;
    // A WM_CREATE result of -1 refuses creation: the window is destroyed, which sends WM_DESTROY,
    // and null is returned.
    if (SendMessage(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    // The procedure may destroy the window during WM_CREATE or WM_SIZE, so liveness is checked
    // after each message before w is used again.
    if (!IsLive(w)) return nullptr;
    SendMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->clientWidth, w->clientHeight));
    if (!IsLive(w)) return nullptr;
    // A window created with WS_VISIBLE is invalidated with erasing, so it gets its first paint.
    if (w->visible) InvalidateRect(w, nullptr, true);
    return w;
}

bool DestroyWindow(HWND window) {
    // Controls cannot be destroyed on their own, and dialogs are routed to EndDialog with result
    // 0.
    if (!IsLive(window) || window->kind == WindowKind::Control) return false;
    if (window->kind == WindowKind::Dialog) return EndDialog(window, 0);
    // WM_DESTROY is sent while the window is still live, so the procedure can still use it;
    // freeing follows.
    SendMessage(window, WM_DESTROY, 0, 0);
    FreeTopLevel(window);
    return true;
}

bool IsWindow(HWND window) { return IsLive(window); }

HWND GetMainWindow() { return State().mainWindow; }

bool ShowWindow(HWND window, int showCommand) {
    if (!IsLive(window)) return false;
    bool was = window->visible;
    // Any command except SW_HIDE counts as showing; the return value is the previous visibility,
    // not success.
    window->visible = showCommand != SW_HIDE;
    if (window->kind == WindowKind::Control) {
        if (Host* host = CurrentHost()) host->ControlChanged(window);
        return was;
    }
    if (Host* host = CurrentHost()) host->WindowShown(window, showCommand);
    // Only a change from hidden to shown invalidates the whole client area.
    if (window->visible && !was) InvalidateRect(window, nullptr, true);
    return was;
}

bool UpdateWindow(HWND window) {
    if (!IsLive(window) || window->kind == WindowKind::Control) return false;
    // Paints synchronously only when an update is pending and the window is visible; a live
    // top-level window returns true either way.
    if (window->invalid && window->visible) SendMessage(window, WM_PAINT, 0, 0);
    return true;
}

bool GetClientRect(HWND window, RECT* rect) {
    if (!rect || !IsLive(window)) return false;
    *rect = RECT{};
    if (window->kind == WindowKind::Control) {
        // A control's client rectangle is its bounds moved to the origin; e.g. bounds 10, 20, 110,
        // 45 give 0, 0, 100, 25.
        rect->right = window->bounds.right - window->bounds.left;
        rect->bottom = window->bounds.bottom - window->bounds.top;
    } else {
        rect->right = window->clientWidth;
        rect->bottom = window->clientHeight;
    }
    return true;
}

bool SetWindowText(HWND window, std::string_view text) {
    if (!IsLive(window)) return false;
    window->text = std::string(text);
    Host* host = CurrentHost();
    // For a top-level window only the title changes and the host is told; nothing is sent to the
    // procedure.
    if (window->kind != WindowKind::Control) {
        if (host) host->TitleChanged(window);
        return true;
    }
    if (host) host->ControlChanged(window);
    // An edit tells its dialog about every change of its text, also one made by the program.
    // A procedure that rewrites the text from its own EN_CHANGE handler nests; the depth is
    // bounded so that one that never settles cannot overflow the stack.
    static int nesting = 0;
    // The static counter is shared by all edits, so nested changes across different edits count
    // toward the same limit of 16; past it, the text still changes but no EN_CHANGE is sent.
    if (window->controlKind == ControlKind::Edit && IsLive(window->parent) && nesting < 16) {
        ++nesting;
        SendMessage(window->parent, WM_COMMAND, MAKEWPARAM(window->id, EN_CHANGE),
                    reinterpret_cast<LPARAM>(window));
        --nesting;
    }
    return true;
}

int GetWindowText(HWND window, char* buffer, int maxCount) {
    if (!IsLive(window)) {
        // A stale window still gets an empty, terminated buffer when one is given.
        CopyToBuffer("", buffer, maxCount);
        return 0;
    }
    return CopyToBuffer(window->text, buffer, maxCount);
}

std::string GetWindowText(HWND window) { return IsLive(window) ? window->text : std::string(); }

bool EnableWindow(HWND window, bool enable) {
    if (!IsLive(window)) return false;
    bool wasDisabled = !window->enabled;
    window->enabled = enable;
    // Equality here means the state flips, e.g. a disabled window (wasDisabled true) being
    // enabled; only then is the host told. Top-level windows are re-announced as SW_SHOWNA or
    // SW_HIDE according to their visibility.
    if (wasDisabled == enable) {
        if (Host* host = CurrentHost()) {
            if (window->kind == WindowKind::Control)
                host->ControlChanged(window);
            else
                host->WindowShown(window, window->visible ? SW_SHOWNA : SW_HIDE);
        }
    }
    return wasDisabled;
}

bool IsWindowEnabled(HWND window) { return IsLive(window) && window->enabled; }

HWND SetFocus(HWND window) {
    HWND previous = State().focus;
    // A stale window leaves focus unchanged; null is accepted and clears focus.
    if (window && !IsLive(window)) return previous;
    State().focus = window;
    if (previous != window) {
        // Focus messages go only to top-level windows, and controls change focus silently.
        // WM_KILLFOCUS is sent before WM_SETFOCUS, and each carries the other window.
        if (IsLive(previous) && previous->kind != WindowKind::Control)
            SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
        if (IsLive(window) && window->kind != WindowKind::Control)
            SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus() { return IsLive(State().focus) ? State().focus : nullptr; }

HWND GetActiveWindow() {
    auto& stack = State().dialogStack;
    // The newest live dialog on the stack wins and stale entries are skipped; with none, the main
    // window is returned, which may be null.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (IsLive(*it)) return *it;
    return State().mainWindow;
}

void ResizeClientArea(HWND window, int width, int height) {
    if (!IsLive(window) || window->kind == WindowKind::Control) return;
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Negative sizes clamp to 0; an unchanged size does nothing and sends no WM_SIZE.
    if (width == window->clientWidth && height == window->clientHeight) return;
    window->clientWidth = width;
    window->clientHeight = height;
    window->framebuffer.Resize(width, height);
    // Clearing invalid makes InvalidateRect start a fresh update rectangle for the new client area
    // instead of growing an old one that may lie outside it.
    window->invalid = false;
    InvalidateRect(window, nullptr, true);
    SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

void SetClassWord(HWND window, ClassWordIndex index, HCURSOR cursor) {
    // Only GCW_HCURSOR is accepted. The class object is shared, so the cursor changes for every
    // window of that class, and the host is told even if the cursor is the same.
    if (!IsLive(window) || !window->windowClass || index != GCW_HCURSOR) return;
    window->windowClass->cursor = cursor;
    if (Host* host = CurrentHost()) host->CursorChanged(cursor);
}

void SetClassWord(HWND window, ClassWordIndex index, HBRUSH brush) {
    // Only GCW_HBRBACKGROUND is accepted; the new brush is used by the next erasing BeginPaint.
    if (!IsLive(window) || !window->windowClass || index != GCW_HBRBACKGROUND) return;
    window->windowClass->background = brush;
}

HCURSOR GetClassCursor(HWND window) {
    return IsLive(window) && window->windowClass ? window->windowClass->cursor : nullptr;
}

HBRUSH GetClassBackground(HWND window) {
    return IsLive(window) && window->windowClass ? window->windowClass->background : nullptr;
}

int GetSystemMetrics(int index) {
    Host* host = CurrentHost();
    switch (index) {
        // Without a host the screen is taken as 1024 by 768; unknown indices give 0.
        case SM_CXSCREEN: return host ? host->ScreenWidth() : 1024;
        case SM_CYSCREEN: return host ? host->ScreenHeight() : 768;
        case SM_CXVSCROLL: case SM_CYHSCROLL: return 16;
        case SM_CYCAPTION: return 20;
        case SM_CXBORDER: case SM_CYBORDER: return 1;
        case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
        case SM_CYMENU: return 20;
        case SM_CXFRAME: case SM_CYFRAME: return 4;
        default: return 0;
    }
}

UINT GetDpiForWindow(HWND window) {
    // 96 is the fallback for a stale window or when there is no host.
    if (!IsLive(window)) return 96;
    Host* host = CurrentHost();
    return host ? host->WindowDpi(window) : 96;
}

DWORD GetTickCount() {
    if (Host* host = CurrentHost()) return host->TickCount();
    // Falls back to a steady clock when no host supplies ticks.
    return SteadyTickCount();
}

// ---- painting -----------------------------------------------------------------------------
namespace {
RECT ClientBounds(HWND window) { return RECT{0, 0, window->clientWidth, window->clientHeight}; }

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not overlap give the all-zero RECT, e.g. {0,0,10,10} with {20,20,30,30}.
    if (r.right <= r.left || r.bottom <= r.top) r = RECT{};
    return r;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
}  // namespace

bool InvalidateRect(HWND window, const RECT* rect, bool erase) {
    // A null window invalidates every listed top-level window whose alive flag is set, and returns
    // true.
    if (!window) {
        for (auto& w : State().windows)
            if (w->alive) InvalidateRect(w.get(), rect, erase);
        return true;
    }
    if (!IsLive(window)) return false;
    // Controls have no update region of their own; the host is only told to redraw them.
    if (window->kind == WindowKind::Control) {
        if (Host* host = CurrentHost()) host->ControlChanged(window);
        return true;
    }
    // The rectangle is clipped to the client area; an empty result, such as one lying wholly
    // outside, changes nothing and the host is not told.
    RECT r = rect ? Intersect(*rect, ClientBounds(window)) : ClientBounds(window);
    if (IsEmpty(r)) return true;
    // A pending update grows to the bounding box of the old and new rectangles; e.g. {0,0,10,10}
    // plus {20,20,30,30} becomes {0,0,30,30}, so the area between is repainted too.
    if (window->invalid) {
        RECT& u = window->invalidRect;
        u = RECT{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                 std::max(u.bottom, r.bottom)};
    } else {
        window->invalidRect = r;
        window->invalid = true;
    }
    // Erasing is sticky: once any invalidation asks for it, it stays requested until the update is
    // validated or painted.
    window->eraseBackground = window->eraseBackground || erase;
    if (Host* host = CurrentHost()) host->Invalidated(window);
    return true;
}

bool ValidateRect(HWND window, const RECT* rect) {
    if (!IsLive(window) || window->kind == WindowKind::Control) return false;
    ++window->validations;
    if (!window->invalid) return true;
    if (rect) {
        // A bounding rectangle only shrinks when the validated part covers it on three sides.
        RECT& u = window->invalidRect;
        RECT v = *rect;
        if (v.left <= u.left && v.right >= u.right) {
            // For example, with {0,0,100,50} pending and {0,0,100,20} validated, the validated
            // part spans the full width and covers the top, so top becomes 20 and {0,20,100,50}
            // stays pending.
            if (v.top <= u.top && v.bottom > u.top) u.top = std::min(v.bottom, u.bottom);
            else if (v.bottom >= u.bottom && v.top < u.bottom) u.bottom = std::max(v.top, u.top);
        } else if (v.top <= u.top && v.bottom >= u.bottom) {
            if (v.left <= u.left && v.right > u.left) u.left = std::min(v.right, u.right);
            else if (v.right >= u.right && v.left < u.right) u.right = std::max(v.left, u.left);
        }
        // A partial validation that leaves some area keeps the update pending; one that empties
        // it, or a null rectangle, clears all of it below.
        if (!IsEmpty(u)) return true;
    }
    window->invalid = false;
    window->eraseBackground = false;
    window->invalidRect = RECT{};
    return true;
}

bool GetUpdateRect(HWND window, RECT* rect, bool) {
    if (!IsLive(window) || window->kind == WindowKind::Control) return false;
    // The erase argument is not used; the result says whether an update is pending.
    if (rect) *rect = window->invalid ? window->invalidRect : RECT{};
    return window->invalid;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (!IsLive(window) || window->kind == WindowKind::Control) return nullptr;
    ++window->validations;
    // The DC draws straight into the window's framebuffer; EndPaint deletes it and asks the host
    // to present.
    HDC dc = CreateSurfaceDC(window->framebuffer);
    if (!dc) return nullptr;
    RECT area = window->invalid ? window->invalidRect : RECT{};
    // Erasing covers only the pending rectangle; with no pending update the area is empty and
    // nothing is filled.
    if (window->invalid && window->eraseBackground) {
        if (window->kind == WindowKind::Dialog) {
            // Dialogs have a white background of their own (no class brush).
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    if (window->framebuffer.Contains(x, y)) window->framebuffer.At(x, y) = 0x00FFFFFF;
        } else if (window->windowClass && window->windowClass->background) {
            FillRect(dc, &area, window->windowClass->background);
        }
    }
    if (paint) {
        paint->hdc = dc;
        paint->fErase = false;  // erased above
        paint->rcPaint = area;
    }
    // The whole update is validated here, even if the procedure paints only part of rcPaint.
    window->invalid = false;
    window->eraseBackground = false;
    window->invalidRect = RECT{};
    return dc;
}

bool EndPaint(HWND window, const PAINTSTRUCT* paint) {
    // The DC is deleted even for a stale window, so it is still released; only a live window is
    // presented.
    if (paint && paint->hdc) DeleteDC(paint->hdc);
    if (!IsLive(window)) return false;
    if (Host* host = CurrentHost()) host->Present(window);
    return true;
}

HDC GetDC(HWND window) {
    if (!IsLive(window) || window->kind == WindowKind::Control) return nullptr;
    return CreateSurfaceDC(window->framebuffer);
}

int ReleaseDC(HWND window, HDC dc) {
    if (!dc) return 0;
    DeleteDC(dc);
    // Releasing a window DC also presents the window, so drawing done outside WM_PAINT reaches the
    // host on release.
    if (IsLive(window))
        if (Host* host = CurrentHost()) host->Present(window);
    return 1;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (!IsLive(window)) return 0;
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // Default painting only validates and presents, leaving the framebuffer as BeginPaint
            // erased it.
            BeginPaint(window, &ps);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_CLOSE:
            // Default close destroys the window; for a dialog, DestroyWindow turns this into
            // EndDialog(window, 0).
            DestroyWindow(window);
            return 0;
        case WM_ERASEBKGND:
            // Returns 1 without filling, since BeginPaint already erases with the class brush.
            return 1;
        default:
            return 0;
    }
}

void ResetWindowSystem() {
    WindowSystem& s = State();
    // Frees from the back; FreeTopLevel removes each entry, so the loop ends when the list is
    // empty. No WM_DESTROY is sent to these windows.
    while (!s.windows.empty()) {
        HWND w = s.windows.back().get();
        FreeTopLevel(w);
    }
    s.windows.clear();
    // This deletes the main windows kept after destruction, so it must only run when none of their
    // procedures is on the stack.
    Graveyard().clear();
    s.live.clear();
    s.mainWindow = nullptr;
    // Classes are dropped after all windows, since windows point at their class objects.
    s.classes.clear();
    s.dialogStack.clear();
    s.focus = nullptr;
    s.cursor = nullptr;
    s.currentModifiers = 0;
    s.currentButtons = 0;
    ClearMessageQueue();
    s.drops.clear();
}

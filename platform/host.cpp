#include "platform/host.h"

#include <chrono>

#include "platform/gdi/gdi.h"
#include "platform/window_system.h"

namespace {
Host* currentHost = nullptr;
}

Host* GetCurrentHost() { return currentHost; }
void SetCurrentHost(Host* host) { currentHost = host; }

DWORD Host::TickCount() { return platform_internal::SteadyTickCount(); }

DWORD platform_internal::SteadyTickCount() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
    return static_cast<DWORD>(static_cast<std::uint64_t>(ms) & 0xFFFFFFFFu);
}

namespace {
// The dialog font: 8-point sans serif at 96 dpi (11 pixels of character height), measured
// through the GDI so that both hosts lay dialogs out alike.
bool MeasureDialogFont(int* averageCharWidth, int* charHeight) {
    Framebuffer scratch;
    scratch.Resize(1, 1);
    HDC dc = CreateSurfaceDC(scratch);
    if (!dc) return false;
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, false, false, false, ANSI_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            VARIABLE_PITCH | FF_SWISS, nullptr);
    HFONT old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm;
    bool ok = GetTextMetrics(dc, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0;
    if (font) {
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
    if (!ok) return false;
    *averageCharWidth = tm.tmAveCharWidth;
    *charHeight = tm.tmHeight;
    return true;
}
}  // namespace

bool Host::DialogFontMetrics(int* averageCharWidth, int* charHeight) {
    // Measured once: the font file does not change while the program runs.
    static int width = 0, height = 0;
    static const bool ok = MeasureDialogFont(&width, &height);
    if (!ok) return false;
    *averageCharWidth = width;
    *charHeight = height;
    return true;
}

namespace platform_internal {
Host* CurrentHost() { return currentHost; }
}  // namespace platform_internal

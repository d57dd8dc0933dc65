// Device contexts: creation, the mapping from logical to device units, and the drawing state.
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "platform/gdi/gdi_internal.h"

namespace {

// Holds every DC made by NewDC until DeleteDC removes it. IsLiveDC trusts a handle only if it is
// found here or is the cached lastLiveDC.
std::unordered_set<const DeviceContext*>& LiveDCs() {
    static std::unordered_set<const DeviceContext*> live;
    return live;
}

// The DC last found live: a drawing asks about the same one call after call.
const DeviceContext* lastLiveDC = nullptr;

// The caller owns the DC until DeleteDC, which is the only place it is removed from the registry
// and freed.
HDC NewDC(DeviceContext::Kind kind) {
    auto* dc = new DeviceContext;
    dc->kind = kind;
    gdi::InitialiseDC(*dc);
    LiveDCs().insert(dc);
    return dc;
}

std::int64_t Abs64(std::int64_t v) { return v < 0 ? -v : v; }

// In MM_ISOTROPIC the viewport extent in effect is the one set, shrunk on the axis that would
// give the larger unit. It is always derived from the extents as set, so that the order in
// which the program sets them does not change the outcome.
void UpdateViewportExtent(DeviceContext& dc) {
    dc.viewportExt = dc.viewportExtSet;
    if (dc.mapMode != MM_ISOTROPIC) return;
    const std::int64_t vx = Abs64(dc.viewportExtSet.cx), vy = Abs64(dc.viewportExtSet.cy);
    const std::int64_t wx = Abs64(dc.windowExt.cx), wy = Abs64(dc.windowExt.cy);
    // Compares the two unit sizes by cross-multiplying instead of dividing. Example: window 100 x
    // 100, viewport set 200 x -50: 200*100 > 50*100, so the else branch makes cx =
    // round(50*100/100) = 50, and the viewport in effect is 50 x -50.
    if (vx * wy < vy * wx) {
        // Units along x are smaller: make y's the same.
        std::int64_t ny = gdi::MulDivRound(vx, wy, wx);
        // A floor of 1 keeps the effective extent from becoming zero when one window extent dwarfs
        // the other, since a zero extent would collapse every mapped coordinate.
        if (ny < 1) ny = 1;
        dc.viewportExt.cy = static_cast<int>(dc.viewportExtSet.cy < 0 ? -ny : ny);
    } else if (vx * wy > vy * wx) {
        std::int64_t nx = gdi::MulDivRound(vy, wx, wy);
        if (nx < 1) nx = 1;
        dc.viewportExt.cx = static_cast<int>(dc.viewportExtSet.cx < 0 ? -nx : nx);
    }
}

// Limits values to about half the int range, so the sum or difference of two clamped values still
// fits an int.
int Clamp32(std::int64_t v) {
    if (v > 0x3FFFFFFF) return 0x3FFFFFFF;
    if (v < -0x3FFFFFFF) return -0x3FFFFFFF;
    return static_cast<int>(v);
}

}  // namespace

namespace gdi {

// The cache skips the set lookup for repeated calls on one DC. DeleteDC must clear it, or a freed
// address would still pass.
bool IsLiveDC(HDC dc) {
    if (dc == nullptr) return false;
    if (dc == lastLiveDC) return true;
    if (LiveDCs().count(dc) == 0) return false;
    lastLiveDC = dc;
    return true;
}

// Printer DCs record pages and have no pixels, and a memory DC without a bitmap has none either,
// so both give nullptr.
Framebuffer* Target(HDC dc) {
    if (!IsLiveDC(dc)) return nullptr;
    switch (dc->kind) {
    case DeviceContext::Kind::Surface: return dc->surface;
    case DeviceContext::Kind::Memory: return dc->bitmap ? &dc->bitmap->pixels : nullptr;
    case DeviceContext::Kind::Printer: return nullptr;
    }
    return nullptr;
}

// Computes a*b/c rounded half away from zero, with the result capped at 2^62 in magnitude:
// MulDivRound(5, 1, 2) gives 3 and MulDivRound(-5, 1, 2) gives -3. A zero divisor gives 0.
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return 0;
    // Products of screen-sized numbers (nearly every call) fit 64 bits with room for the
    // rounding: the same result without the slow 128-bit division.
    constexpr std::int64_t Room = std::int64_t{1} << 62;
    std::int64_t product;
    // The fast path is taken only if the product neither overflows 64 bits nor exceeds 2^62, which
    // leaves room for adding ac/2.
    if (!__builtin_mul_overflow(a, b, &product) && product >= -Room && product <= Room &&
        c >= -Room && c <= Room) {
        const bool negative = (product < 0) != (c < 0);
        const std::int64_t an = product < 0 ? -product : product, ac = c < 0 ? -c : c;
        std::int64_t q = (an + ac / 2) / ac;
        if (q > Room) q = Room;
        return negative ? -q : q;
    }
    // Wide enough for any product of two 32-bit differences; results are clamped by callers.
    const __int128 n = static_cast<__int128>(a) * b;
    const bool negative = (n < 0) != (c < 0);
    const __int128 an = n < 0 ? -n : n, ac = c < 0 ? -static_cast<__int128>(c) : c;
    __int128 q = (an + ac / 2) / ac;
    const __int128 limit = static_cast<__int128>(1) << 62;  // room for adding an origin
    if (q > limit) q = limit;
    return static_cast<std::int64_t>(negative ? -q : q);
}

// Device = viewportOrg + (logical - windowOrg) * viewportExt / windowExt per axis. Example: window
// ext 1000, viewport ext 500, viewport origin 10, window origin 0, x = 3 gives 10 + round(1.5) =
// 12.
POINT ToDevice(HDC dc, POINT p) {
    POINT d;
    d.x = Clamp32(dc->viewportOrg.x + MulDivRound(static_cast<std::int64_t>(p.x) - dc->windowOrg.x,
                                                  dc->viewportExt.cx, dc->windowExt.cx));
    d.y = Clamp32(dc->viewportOrg.y + MulDivRound(static_cast<std::int64_t>(p.y) - dc->windowOrg.y,
                                                  dc->viewportExt.cy, dc->windowExt.cy));
    return d;
}

// Lengths are taken as absolute values, so a flipped axis (negative extent) still gives a positive
// width. The Unscale forms apply the inverse ratio.
int ScaleX(HDC dc, int length) {
    return Clamp32(Abs64(MulDivRound(length, dc->viewportExt.cx, dc->windowExt.cx)));
}
int ScaleY(HDC dc, int length) {
    return Clamp32(Abs64(MulDivRound(length, dc->viewportExt.cy, dc->windowExt.cy)));
}
int UnscaleX(HDC dc, int length) {
    return Clamp32(Abs64(MulDivRound(length, dc->windowExt.cx, dc->viewportExt.cx)));
}
int UnscaleY(HDC dc, int length) {
    return Clamp32(Abs64(MulDivRound(length, dc->windowExt.cy, dc->viewportExt.cy)));
}

}  // namespace gdi

// Only the framebuffer's address is stored, so its size is read at each use.
HDC CreateSurfaceDC(Framebuffer& target) {
    HDC dc = NewDC(DeviceContext::Kind::Surface);
    dc->surface = &target;
    return dc;
}

HDC CreateCompatibleDC(HDC /*reference*/) { return NewDC(DeviceContext::Kind::Memory); }

// A null job creates and registers nothing.
HDC CreatePrinterDC(std::shared_ptr<PrinterJob> job) {
    if (!job) return nullptr;
    HDC dc = NewDC(DeviceContext::Kind::Printer);
    dc->job = std::move(job);
    return dc;
}

// The DC's objects are released before it leaves the registry. The cache is cleared before delete
// so that a new DC at the same address is not taken as live from the cache.
bool DeleteDC(HDC dc) {
    if (!gdi::IsLiveDC(dc)) return false;
    if (dc->kind == DeviceContext::Kind::Printer) gdi::ReleasePrinter(dc);
    gdi::ReleaseDCObjects(*dc);
    LiveDCs().erase(dc);
    if (lastLiveDC == dc) lastLiveDC = nullptr;
    delete dc;
    return true;
}

int GetDeviceCaps(HDC dc, int index) {
    if (!gdi::IsLiveDC(dc)) return 0;
    const bool printer = dc->kind == DeviceContext::Kind::Printer;
    const Framebuffer* fb = gdi::Target(dc);
    switch (index) {
    case HORZRES: return printer ? dc->job->horzRes : (fb ? fb->width : 0);
    case VERTRES: return printer ? dc->job->vertRes : (fb ? fb->height : 0);
    case LOGPIXELSX: return printer ? dc->job->logPixelsX : 96;
    case LOGPIXELSY: return printer ? dc->job->logPixelsY : 96;
    // Example: a 960-pixel-wide surface at the fixed 96 dpi gives MulDivRound(960, 254, 960) = 254
    // mm.
    case HORZSIZE: {  // millimetres
        const int res = printer ? dc->job->horzRes : (fb ? fb->width : 0);
        const int dpi = printer ? dc->job->logPixelsX : 96;
        return dpi > 0 ? static_cast<int>(gdi::MulDivRound(res, 254, dpi * 10)) : 0;
    }
    case VERTSIZE: {
        const int res = printer ? dc->job->vertRes : (fb ? fb->height : 0);
        const int dpi = printer ? dc->job->logPixelsY : 96;
        return dpi > 0 ? static_cast<int>(gdi::MulDivRound(res, 254, dpi * 10)) : 0;
    }
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT;
    case SIZEPALETTE: return 0;
    default: return 0;
    }
}

// An unsupported mode returns 0 and leaves the DC unchanged. Only MM_TEXT resets the extents, so
// moving from MM_TEXT to MM_ISOTROPIC starts from 1 x 1 extents.
int SetMapMode(HDC dc, int mode) {
    if (!gdi::IsLiveDC(dc)) return 0;
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
    const int previous = dc->mapMode;
    dc->mapMode = mode;
    if (mode == MM_TEXT) {
        dc->windowExt = SIZE{1, 1};
        dc->viewportExtSet = SIZE{1, 1};
    }
    // Recomputed on every mode change, so moving from MM_ISOTROPIC to MM_ANISOTROPIC restores the
    // viewport extent as it was set.
    UpdateViewportExtent(*dc);
    return previous;
}

int GetMapMode(HDC dc) { return gdi::IsLiveDC(dc) ? dc->mapMode : 0; }

void SetWindowExt(HDC dc, int x, int y) {
    // A zero extent is rejected because the window extent is the divisor in ToDevice and the
    // viewport extent is the divisor in DPtoLP.
    if (!gdi::IsLiveDC(dc) || dc->mapMode == MM_TEXT || x == 0 || y == 0) return;
    dc->windowExt = SIZE{x, y};
    UpdateViewportExtent(*dc);
}

void SetViewportExt(HDC dc, int x, int y) {
    if (!gdi::IsLiveDC(dc) || dc->mapMode == MM_TEXT || x == 0 || y == 0) return;
    dc->viewportExtSet = SIZE{x, y};
    UpdateViewportExtent(*dc);
}

// Origins are taken in every mode, MM_TEXT included.
void SetWindowOrg(HDC dc, int x, int y) {
    if (gdi::IsLiveDC(dc)) dc->windowOrg = POINT{x, y};
}

void SetViewportOrg(HDC dc, int x, int y) {
    if (gdi::IsLiveDC(dc)) dc->viewportOrg = POINT{x, y};
}

SIZE GetWindowExt(HDC dc) { return gdi::IsLiveDC(dc) ? dc->windowExt : SIZE{}; }
SIZE GetViewportExt(HDC dc) { return gdi::IsLiveDC(dc) ? dc->viewportExt : SIZE{}; }
POINT GetWindowOrg(HDC dc) { return gdi::IsLiveDC(dc) ? dc->windowOrg : POINT{}; }
POINT GetViewportOrg(HDC dc) { return gdi::IsLiveDC(dc) ? dc->viewportOrg : POINT{}; }

// A count of 0 with null points succeeds, while a negative count fails.
bool LPtoDP(HDC dc, POINT* points, int count) {
    if (!gdi::IsLiveDC(dc) || (!points && count > 0) || count < 0) return false;
    for (int i = 0; i < count; ++i) points[i] = gdi::ToDevice(dc, points[i]);
    return true;
}

// Applies the inverse of ToDevice with the viewport extent in effect. Each direction rounds, so a
// round trip can be off by a unit.
bool DPtoLP(HDC dc, POINT* points, int count) {
    if (!gdi::IsLiveDC(dc) || (!points && count > 0) || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        POINT& p = points[i];
        p.x = Clamp32(dc->windowOrg.x + gdi::MulDivRound(static_cast<std::int64_t>(p.x) - dc->viewportOrg.x,
                                                         dc->windowExt.cx, dc->viewportExt.cx));
        p.y = Clamp32(dc->windowOrg.y + gdi::MulDivRound(static_cast<std::int64_t>(p.y) - dc->viewportOrg.y,
                                                         dc->windowExt.cy, dc->viewportExt.cy));
    }
    return true;
}

int SetROP2(HDC dc, int mode) {
    // Modes outside R2_BLACK..R2_WHITE return 0 and leave the DC's mode as it was.
    if (!gdi::IsLiveDC(dc) || mode < R2_BLACK || mode > R2_WHITE) return 0;
    const int previous = dc->rop2;
    dc->rop2 = mode;
    return previous;
}
int GetROP2(HDC dc) { return gdi::IsLiveDC(dc) ? dc->rop2 : 0; }

int SetBkMode(HDC dc, int mode) {
    if (!gdi::IsLiveDC(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}
int GetBkMode(HDC dc) { return gdi::IsLiveDC(dc) ? dc->bkMode : 0; }

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    if (!gdi::IsLiveDC(dc)) return CLR_INVALID;
    const COLORREF previous = dc->bkColour;
    dc->bkColour = colour;
    return previous;
}
COLORREF GetBkColor(HDC dc) { return gdi::IsLiveDC(dc) ? dc->bkColour : CLR_INVALID; }

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    if (!gdi::IsLiveDC(dc)) return CLR_INVALID;
    const COLORREF previous = dc->textColour;
    dc->textColour = colour;
    return previous;
}
COLORREF GetTextColor(HDC dc) { return gdi::IsLiveDC(dc) ? dc->textColour : CLR_INVALID; }

unsigned SetTextAlign(HDC dc, unsigned align) {
    if (!gdi::IsLiveDC(dc)) return 0;
    const unsigned previous = dc->textAlign;
    dc->textAlign = align;
    return previous;
}
unsigned GetTextAlign(HDC dc) { return gdi::IsLiveDC(dc) ? dc->textAlign : 0; }

int SetPolyFillMode(HDC dc, int mode) {
    if (!gdi::IsLiveDC(dc) || (mode != ALTERNATE && mode != WINDING)) return 0;
    const int previous = dc->polyFillMode;
    dc->polyFillMode = mode;
    return previous;
}

// The previous position is packed into one DWORD, so only the low 16 bits of each coordinate
// survive the packing.
DWORD MoveTo(HDC dc, int x, int y) {
    if (!gdi::IsLiveDC(dc)) return 0;
    const POINT previous = dc->position;
    dc->position = POINT{x, y};
    return static_cast<DWORD>(MAKELPARAM(previous.x, previous.y));
}

// The previous position is optional, but the move happens either way.
bool MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (!gdi::IsLiveDC(dc)) return false;
    if (previous) *previous = dc->position;
    dc->position = POINT{x, y};
    return true;
}

// A null output pointer fails instead of being skipped.
bool GetCurrentPositionEx(HDC dc, POINT* position) {
    if (!gdi::IsLiveDC(dc) || !position) return false;
    *position = dc->position;
    return true;
}

// Inside of the drawing layer: the objects behind the handles of gdi.h and the helpers the
// parts of the layer share. Not for program code.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

struct DeviceContext {
    enum class Kind { Surface, Memory, Printer };
    Kind kind = Kind::Surface;
    Framebuffer* surface = nullptr;           // Surface DCs
    HBITMAP bitmap = nullptr;                 // Memory DCs: the selected bitmap
    std::shared_ptr<PrinterJob> job;          // Printer DCs

    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;

    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0}, viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExtSet{1, 1};  // as set by the program
    SIZE viewportExt{1, 1};     // in effect (isotropic adjustment applied)

    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColour = RGB(255, 255, 255);
    COLORREF textColour = RGB(0, 0, 0);
    unsigned textAlign = TA_LEFT | TA_TOP;
    int polyFillMode = ALTERNATE;
    POINT position{0, 0};  // current position, logical

    // Pixels touched by the primitive being drawn carry the current stamp, so that no pixel is
    // combined twice within one primitive.
    std::vector<std::uint32_t> stamps;
    std::uint32_t stamp = 0;
};

namespace gdi {

bool IsLiveDC(HDC dc);
bool IsLiveObject(const GdiObject* object);

// Object bookkeeping of a DC (objects.cpp): the stock defaults, and letting go at DeleteDC.
void InitialiseDC(DeviceContext& dc);
void ReleaseDCObjects(DeviceContext& dc);
HBITMAP DefaultBitmap();

// The framebuffer a DC draws into (nullptr for printers and invalid DCs).
Framebuffer* Target(HDC dc);

// Colours: PALETTEINDEX resolved through the DC's palette; result is RGB.
COLORREF Resolve(HDC dc, COLORREF colour);

// Mapping helpers (logical -> device), rounding as LPtoDP.
POINT ToDevice(HDC dc, POINT p);
// Scales a logical length on each axis to device units (magnitudes, rounded).
int ScaleX(HDC dc, int length);
int ScaleY(HDC dc, int length);
// Device lengths back to logical (magnitudes, rounded).
int UnscaleX(HDC dc, int length);
int UnscaleY(HDC dc, int length);

// Rounded a * b / c, halves away from zero; c must not be 0.
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c);

// Text (text.cpp).
struct RealizedFontMetrics {
    int height = 0, ascent = 0, descent = 0, internalLeading = 0, aveCharWidth = 0,
        maxCharWidth = 0, weight = FW_NORMAL;
    bool italic = false;
    int pitchAndFamily = 0;
};
// Metrics of the DC's font in device units.
RealizedFontMetrics DeviceFontMetrics(HDC dc);
int DeviceTextWidth(HDC dc, std::string_view text);
// Draws text whose cell has its top-left corner at the device point (left, top).
void RenderText(HDC dc, int left, int top, std::string_view text);
// The DC font's size in device units (cell height, average width 0 = natural) and style.
void DeviceFontRequest(HDC dc, int& cellHeight, int& width, int& weight, bool& italic);

// Printing (printer.cpp): the page being recorded, or nullptr.
PrintedPage* OpenPage(HDC dc);
void ReleasePrinter(HDC dc);

}  // namespace gdi

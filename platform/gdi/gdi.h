// Device contexts and drawing: the classic drawing interface, rasterised into 32-bit
// framebuffers (window surfaces and memory bitmaps) or recorded on printer pages.
//
// The program's reversible markers depend on the exact semantics kept here: a primitive touches
// every pixel at most once, ROP2 modes combine the pen (and brush) with the destination, lines
// leave out their last pixel, fills leave out the right and bottom edges. Pixels are a pure
// function of the calls (and the font file), so pictures are the same on every machine.
//
// Coordinates passed to drawing functions are logical units, converted by the DC's mapping
// mode; results come back in logical units too. Colours are COLORREF (0x00BBGGRR), an RGB value
// or PALETTEINDEX(i), which is resolved through the palette selected into the DC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/framebuffer.h"
#include "platform/gdi/printer.h"
#include "platform/types.h"

// ---- objects ---------------------------------------------------------------------------------

struct Pen;
struct Brush;
struct Font;
struct Bitmap;
struct Palette;
using HGDIOBJ = GdiObject*;
using HPEN = Pen*;
using HBRUSH = Brush*;
using HFONT = Font*;
using HBITMAP = Bitmap*;
using HPALETTE = Palette*;

struct SIZE {
    int cx = 0;
    int cy = 0;
};

using BYTE = std::uint8_t;

constexpr COLORREF PALETTEINDEX(int index) { return 0x01000000u | static_cast<COLORREF>(index & 0xFFFF); }
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// Pen styles.
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4,
              PS_NULL = 5, PS_INSIDEFRAME = 6;

HPEN CreatePen(int style, int width, COLORREF colour);  // width in logical units (0 = 1 pixel)
HBRUSH CreateSolidBrush(COLORREF colour);

// Stock objects (never deleted; DeleteObject on them is a harmless no-op).
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3,
              BLACK_BRUSH = 4, NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6,
              BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11,
              ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14,
              DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17;
HGDIOBJ GetStockObject(int index);  // nullptr for an unknown index

// Selects a pen, brush, font or bitmap (memory DCs only) and returns the one it replaces, or
// nullptr on failure. Palettes are selected with SelectPalette.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HPEN SelectObject(HDC dc, HPEN pen);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HFONT SelectObject(HDC dc, HFONT font);
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
// Deleting an object that is still selected somewhere is deferred until it is deselected;
// stock objects and unknown handles are ignored.
bool DeleteObject(HGDIOBJ object);

// ---- palettes --------------------------------------------------------------------------------

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};
// Fixed capacity instead of the classic trailing array: palNumEntries says how many are used.
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[256] = {};
};
constexpr BYTE PC_RESERVED = 0x01, PC_EXPLICIT = 0x02, PC_NOCOLLAPSE = 0x04;

HPALETTE CreatePalette(const LOGPALETTE* palette);  // nullptr for no or an empty palette
HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool forceBackground);
unsigned RealizePalette(HDC dc);  // number of entries of the selected palette

// ---- device contexts -------------------------------------------------------------------------

// A DC drawing into a framebuffer (used by GetDC/BeginPaint of the window layer, and by tests).
// The framebuffer must outlive the DC; it may be resized in between.
HDC CreateSurfaceDC(Framebuffer& target);
// A memory DC; it draws into the bitmap selected into it (a 1 x 1 bitmap at first).
HDC CreateCompatibleDC(HDC reference);
// A bitmap of w x h pixels, black at first.
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
// The pixels of a bitmap (nullptr for an invalid handle), e.g. to show or inspect it.
Framebuffer* GetBitmapPixels(HBITMAP bitmap);
bool DeleteDC(HDC dc);

constexpr int HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12,
              PLANES = 14, NUMCOLORS = 24, RASTERCAPS = 38, LOGPIXELSX = 88, LOGPIXELSY = 90,
              SIZEPALETTE = 104;
constexpr int RC_PALETTE = 0x0100, RC_BITBLT = 0x0001;
int GetDeviceCaps(HDC dc, int index);

// ---- mapping ---------------------------------------------------------------------------------

constexpr int MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4,
              MM_HIENGLISH = 5, MM_TWIPS = 6, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;
// Returns the previous mode (0 on failure). Only MM_TEXT, MM_ISOTROPIC and MM_ANISOTROPIC are
// provided; entering MM_TEXT resets the extents to 1 and keeps the origins.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// Extents are ignored in MM_TEXT. In MM_ISOTROPIC the viewport extent in effect is the one set,
// shrunk on the axis that would give the larger unit, so that a logical unit is equally large
// on both axes (signs kept); the shrinking is redone from the extents as set whenever either
// extent changes, so the order of the two calls does not matter. Zero extents are ignored.
void SetWindowExt(HDC dc, int x, int y);
void SetViewportExt(HDC dc, int x, int y);
void SetWindowOrg(HDC dc, int x, int y);
void SetViewportOrg(HDC dc, int x, int y);
SIZE GetWindowExt(HDC dc);
SIZE GetViewportExt(HDC dc);  // the extent in effect (after the isotropic adjustment)
POINT GetWindowOrg(HDC dc);
POINT GetViewportOrg(HDC dc);
// Convert in place, rounding to the nearest unit (halves away from zero).
bool LPtoDP(HDC dc, POINT* points, int count);
bool DPtoLP(HDC dc, POINT* points, int count);

// ---- drawing state ---------------------------------------------------------------------------

constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
              R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
              R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
              R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
int SetROP2(HDC dc, int mode);  // returns the previous mode (0 on failure)
int GetROP2(HDC dc);

constexpr int TRANSPARENT = 1, OPAQUE = 2;
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);

constexpr int ALTERNATE = 1, WINDING = 2;
int SetPolyFillMode(HDC dc, int mode);

// ---- lines and shapes ------------------------------------------------------------------------

// Classic 16-bit MoveTo: returns the previous position, x in the low word, y in the high word.
DWORD MoveTo(HDC dc, int x, int y);
bool MoveToEx(HDC dc, int x, int y, POINT* previous);
bool GetCurrentPositionEx(HDC dc, POINT* position);
// Draws from the current position up to, but not including, (x, y) and moves there.
bool LineTo(HDC dc, int x, int y);
// One primitive: every pixel it touches is combined with the pen once.
bool Polyline(HDC dc, const POINT* points, int count);
// Filled with the brush (right and bottom edges excluded), outlined with the pen.
bool Polygon(HDC dc, const POINT* points, int count);
// Outline on the pixels left..right-1, top..bottom-1; with the null pen the filled area is one
// pixel smaller in width and height, as classically.
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
bool Ellipse(HDC dc, int left, int top, int right, int bottom);
// Fills left..right-1, top..bottom-1 (logical) with the brush, ignoring the pen and ROP2.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
bool InvertRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);  // ignores ROP2; CLR_INVALID outside
COLORREF GetPixel(HDC dc, int x, int y);                  // CLR_INVALID outside the surface

// Direct access for pictures made of very many runs of one colour (the shaded pictures): the
// DC is checked and the colours resolved once, then runs are written straight into the pixels,
// with exactly the pixels FillRect would give in MM_TEXT with zero origins.
struct RunSurface {
    std::uint32_t* pixels = nullptr;  // row by row from the top, `width` a row
    int width = 0, height = 0;
    // Fills the device pixels x0..x1-1 of row y, clipped to the surface.
    void FillRun(int y, int x0, int x1, std::uint32_t pixel) const {
        if (y < 0 || y >= height) return;
        if (x0 < 0) x0 = 0;
        if (x1 > width) x1 = width;
        std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = x0; x < x1; ++x) row[x] = pixel;
    }
};
// The pixels behind a window or memory DC; false for printers, DCs without pixels and invalid
// DCs (draw through FillRect then). Valid until the DC's bitmap or surface changes size.
bool GetRunSurface(HDC dc, RunSurface* surface);
// The pixel value FillRect paints with `brush` on `dc` (the colour resolved through the DC's
// palette); false for a hollow or invalid brush.
bool GetBrushPixel(HDC dc, HBRUSH brush, std::uint32_t* pixel);

// ---- block transfers -------------------------------------------------------------------------

// Ternary raster operations: bits 16..23 are the result for the pattern (brush, bit 2), source
// (bit 1) and destination (bit 0); any operation is supported.
constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
                PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
// Sizes and positions are logical units of the destination (the source position in the
// source's own); there is no stretching. Source pixels outside the source are left out.
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
bool PatBlt(HDC dest, int x, int y, int width, int height, DWORD rop);
// Copies an image to the device position (x, y), clipped; pixels whose top byte is not 0 are
// transparent (used by the window layer to draw icons and cursors).
bool DrawImage(HDC dest, int x, int y, const Framebuffer& image);

// ---- text ------------------------------------------------------------------------------------

constexpr unsigned TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
                   TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;
unsigned SetTextAlign(HDC dc, unsigned align);  // returns the previous alignment
unsigned GetTextAlign(HDC dc);

constexpr int FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400,
              FW_MEDIUM = 500, FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900;
constexpr int ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, OUT_DEFAULT_PRECIS = 0,
              CLIP_DEFAULT_PRECIS = 0, DEFAULT_QUALITY = 0, DEFAULT_PITCH = 0, FIXED_PITCH = 1,
              VARIABLE_PITCH = 2, FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20,
              FF_MODERN = 0x30, FF_SCRIPT = 0x40, FF_DECORATIVE = 0x50;
// height > 0: cell height, height < 0: character height, 0: a default size; width 0: natural
// proportions, otherwise the average character width. Both in logical units of the DC the font
// is used on. The family picks DejaVu Sans (swiss, don't care), Serif (roman) or Sans Mono
// (modern, fixed pitch) through fontconfig; a face name, when given, is asked for first.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 bool italic, bool underline, bool strikeOut, int charSet, int outPrecision,
                 int clipPrecision, int quality, int pitchAndFamily, const char* faceName);

// Text is 8-bit: each byte is one character (Latin-1).
bool TextOut(HDC dc, int x, int y, const char* text, int count);
bool TextOut(HDC dc, int x, int y, std::string_view text);

struct TEXTMETRIC {
    int tmHeight = 0;            // cell height = ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;   // cell height - character height
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    int tmOverhang = 0;
    int tmDigitizedAspectX = 96;
    int tmDigitizedAspectY = 96;
    BYTE tmFirstChar = 32;
    BYTE tmLastChar = 255;
    BYTE tmDefaultChar = '?';
    BYTE tmBreakChar = ' ';
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
bool GetTextMetrics(HDC dc, TEXTMETRIC* metrics);  // logical units
// Classic 16-bit form: width in the low word, height in the high word (logical units).
DWORD GetTextExtent(HDC dc, const char* text, int count);
bool GetTextExtentPoint(HDC dc, const char* text, int count, SIZE* size);

// ---- images ----------------------------------------------------------------------------------

bool WritePng(const Framebuffer& fb, const std::string& path);
bool ReadPng(const std::string& path, Framebuffer& fb);  // false (fb untouched) on failure

// Framebuffer pixels are 0x00RRGGBB; COLORREFs are 0x00BBGGRR.
constexpr std::uint32_t ColourToPixel(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
}
constexpr COLORREF PixelToColour(std::uint32_t p) {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

#include "platform/gdi/gdi_objects.h"  // IWYU pragma: export

// Text: fonts found with fontconfig, glyphs rendered by FreeType, laid out and blended into the
// DC's framebuffer (or recorded on a printer page).
//
// Glyphs are rendered without hinting from the font's outlines and advanced by whole pixels,
// so a string's pixels depend only on the font file, the size and the position. Font files are
// opened once and rendered glyphs are cached.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "platform/gdi/gdi_internal.h"

namespace {

// One entry per family, weight and slant key, held in FontLibrary's map for the life of the
// process; when no scalable file is found, face stays null and these defaults are what Realize
// scales by.
struct FaceEntry {
    FT_Face face = nullptr;
    // Design metrics in font units, as the classic cell is defined: ascent + descent.
    int unitsPerEm = 2048;
    int ascent = 1901;
    int descent = 483;
    int avgWidth = 1038;
    int maxAdvance = 2000;
};

// left and top place the bitmap relative to the pen position and the baseline, with top measured
// upward, so RenderText draws row j at baseline - top + j; coverage is row-major, width by rows,
// one 0..255 value per pixel, and is empty when nothing was rendered.
struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<std::uint8_t> coverage;
};

class FontLibrary {
public:
    // A function-local static, built on first use and destroyed at exit, so faces and rendered
    // glyphs are shared by every DC and never evicted.
    static FontLibrary& Instance() {
        static FontLibrary library;
        return library;
    }

    // The key joins family, weight and slant, e.g. "Sans|bu" for bold upright. The entry is
    // inserted before the lookup, so a family that cannot be loaded is searched for only once. The
    // returned reference stays valid because std::map nodes never move and nothing is erased;
    // Realized keeps a pointer to it and GlyphOf keys its cache by its address.
    FaceEntry& Face(const std::string& family, bool bold, bool italic) {
        const std::string key = family + (bold ? "|b" : "|r") + (italic ? "i" : "u");
        auto it = faces_.find(key);
        if (it != faces_.end()) return it->second;
        FaceEntry& entry = faces_[key];
        std::string file;
        int index = 0;
        if (FindFile(family, bold, italic, file, index) && ft_) {
            FT_Face face = nullptr;
            if (FT_New_Face(ft_, file.c_str(), index, &face) == 0) {
                // Bitmap-only fonts cannot be scaled to arbitrary sizes, so they are closed and
                // the entry keeps a null face.
                if (!FT_IS_SCALABLE(face)) {
                    FT_Done_Face(face);
                } else {
                    entry.face = face;
                    entry.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
                    entry.ascent = face->ascender;
                    // FreeType reports the descender as a negative number, so it is negated to
                    // give a positive descent.
                    entry.descent = -face->descender;
                    entry.maxAdvance = face->max_advance_width;
                    entry.avgWidth = entry.unitsPerEm / 2;
                    // The Windows ascent and descent of the OS/2 table take precedence when their
                    // sum is positive; otherwise the face's ascender and descender stay.
                    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
                        if (os2->usWinAscent + os2->usWinDescent > 0) {
                            entry.ascent = os2->usWinAscent;
                            entry.descent = os2->usWinDescent;
                        }
                        if (os2->xAvgCharWidth > 0) entry.avgWidth = os2->xAvgCharWidth;
                    }
                    // Realize divides by ascent + descent, so the cell is forced positive; with
                    // 1000 units per em this gives 800 and 200.
                    if (entry.ascent + entry.descent <= 0) {
                        entry.ascent = entry.unitsPerEm * 4 / 5;
                        entry.descent = entry.unitsPerEm / 5;
                    }
                }
            }
        }
        return entry;
    }

    // Sizes are 26.6 fixed point. The character size is set on each miss because one FT_Face
    // serves every size, and at 72 dpi a 26.6 point size equals the same number of pixels. A
    // failed load still leaves an empty glyph with advance 0 in the cache.
    const Glyph& GlyphOf(FaceEntry& face, int emX26, int emY26, unsigned char code) {
        const auto key = std::make_tuple(static_cast<const void*>(&face), emX26, emY26, code);
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return it->second;
        Glyph& g = glyphs_[key];
        if (!face.face) return g;
        if (FT_Set_Char_Size(face.face, emX26, emY26, 72, 72) != 0) return g;
        if (FT_Load_Char(face.face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_NORMAL) != 0)
            return g;
        const FT_GlyphSlot slot = face.face->glyph;
        // The 26.6 advance is rounded to the nearest whole pixel: 600 becomes (600 + 32) >> 6 = 9,
        // from 9.375.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const FT_Bitmap& bm = slot->bitmap;
        // Only 8-bit grey bitmaps are copied; any other mode keeps the advance but has no
        // coverage.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.buffer == nullptr) return g;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
        // A row of the FreeType bitmap is pitch bytes long, which may exceed its width, so rows
        // are copied one by one into the tightly packed coverage.
        for (int y = 0; y < g.rows; ++y) {
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            std::copy(row, row + g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
        }
        return g;
    }

private:
    // If either library fails to start, the failure is only recorded here, and every Face lookup
    // then ends with a null face.
    FontLibrary() {
        if (FT_Init_FreeType(&ft_) != 0) ft_ = nullptr;
        fcReady_ = FcInit() == FcTrue;
    }
    ~FontLibrary() {
        for (auto& [key, entry] : faces_)
            if (entry.face) FT_Done_Face(entry.face);
        if (ft_) FT_Done_FreeType(ft_);
    }

    // The configuration and default substitutions are applied before matching, so fontconfig
    // returns its nearest installed face rather than failing when the family is absent; index
    // selects the face within a collection file.
    bool FindFile(const std::string& family, bool bold, bool italic, std::string& file, int& index) {
        if (!fcReady_) return false;
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return false;
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        bool found = false;
        if (match) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
                file = reinterpret_cast<const char*>(path);
                int i = 0;
                index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
                found = true;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return found;
    }

    FT_Library ft_ = nullptr;
    bool fcReady_ = false;
    std::map<std::string, FaceEntry> faces_;
    // Glyphs are keyed by the FaceEntry's address, which stays unique and valid because faces_
    // never erases.
    std::map<std::tuple<const void*, int, int, unsigned char>, Glyph> glyphs_;
};

// A font as drawn on a particular DC: sizes in device pixels.
struct Realized {
    // emX26 and emY26 are the em sizes in 26.6 pixels; requestedWidth is 0 when the font asks for
    // no width.
    FaceEntry* face = nullptr;
    int emX26 = 64, emY26 = 64;
    bool renderable = false;
    gdi::RealizedFontMetrics m;
    int requestedWidth = 0;
};

constexpr int kMaxRenderedEm = 4096;  // larger text is laid out but not rendered

// A named face wins; otherwise the family bits, or the fixed-pitch bits, choose a generic family.
std::string FamilyOf(const Font& font) {
    if (!font.faceName.empty()) return font.faceName;
    const int family = font.pitchAndFamily & 0xF0;
    if (family == FF_ROMAN) return "DejaVu Serif";
    if (family == FF_MODERN || (font.pitchAndFamily & 0x3) == FIXED_PITCH) return "DejaVu Sans Mono";
    return "DejaVu Sans";
}

// A positive height is the whole cell (ascent + descent), a negative one the em. For example, with
// 1000 units, ascent 900 and descent 300, a height of 24 gives emY = 24 * 1000 / 1200 = 20, ascent
// 18, descent 6 and an internal leading of 4.
Realized Realize(HDC dc) {
    Realized r;
    const Font* font = dc->font ? dc->font : static_cast<const Font*>(GetStockObject(SYSTEM_FONT));
    const bool bold = font->weight >= FW_SEMIBOLD;
    FaceEntry& face = FontLibrary::Instance().Face(FamilyOf(*font), bold, font->italic);
    r.face = &face;

    const bool printer = dc->kind == DeviceContext::Kind::Printer;
    long long h, w;
    // Device-unit heights are pixels on a 96 dpi screen, rescaled only for a printer's resolution;
    // a width request is ignored.
    if (font->deviceUnits) {
        h = font->height;
        if (printer) h = gdi::MulDivRound(h, dc->job->logPixelsY, 96);
        w = 0;
    } else {
        // A zero height selects a 16-pixel cell, scaled to the printer's resolution there; the
        // mapping scales the magnitude and the sign is put back.
        const int defaultCell = printer ? static_cast<int>(gdi::MulDivRound(16, dc->job->logPixelsY, 96)) : 16;
        h = font->height == 0 ? defaultCell
                              : (font->height < 0 ? -static_cast<long long>(gdi::ScaleY(dc, -font->height))
                                                  : gdi::ScaleY(dc, font->height));
        if (h == 0) h = 1;
        w = font->width > 0 ? std::max(1, gdi::ScaleX(dc, font->width)) : 0;
    }
    // Clamping keeps the later products and roundings within int range for any requested height.
    h = std::clamp<long long>(h, -(1 << 20), 1 << 20);

    const double units = face.unitsPerEm;
    double emY;
    if (h > 0) {
        r.m.height = static_cast<int>(h);
        emY = static_cast<double>(h) * units / (face.ascent + face.descent);
        r.m.ascent = static_cast<int>(std::lround(face.ascent * emY / units));
        r.m.descent = r.m.height - r.m.ascent;
    } else {
        emY = static_cast<double>(-h);
        r.m.ascent = static_cast<int>(std::lround(face.ascent * emY / units));
        r.m.descent = static_cast<int>(std::lround(face.descent * emY / units));
        r.m.height = r.m.ascent + r.m.descent;
    }
    // The internal leading is the cell minus the em, never below zero.
    r.m.internalLeading = std::max(0, r.m.height - static_cast<int>(std::lround(emY)));
    const double naturalAverage = face.avgWidth * emY / units;
    double emX = emY;
    // A requested width stretches the em horizontally so the average character comes out at w: a
    // natural average of 10 pixels and w = 15 give emX = 1.5 emY.
    if (w > 0 && naturalAverage > 0) {
        emX = emY * static_cast<double>(w) / naturalAverage;
        r.m.aveCharWidth = static_cast<int>(w);
    } else {
        r.m.aveCharWidth = static_cast<int>(std::lround(naturalAverage));
    }
    r.requestedWidth = static_cast<int>(w);
    r.m.maxCharWidth = static_cast<int>(std::lround(face.maxAdvance * emX / units));
    r.m.weight = font->weight;
    r.m.italic = font->italic;
    r.m.pitchAndFamily = font->pitchAndFamily;
    // Rendered sizes are at least one pixel; emY = 20 gives 1280.
    r.emX26 = static_cast<int>(std::lround(std::max(emX, 1.0) * 64.0));
    r.emY26 = static_cast<int>(std::lround(std::max(emY, 1.0) * 64.0));
    // Text above kMaxRenderedEm is still measured, through aveCharWidth in Advance, but draws no
    // glyphs.
    r.renderable = face.face && emX <= kMaxRenderedEm && emY <= kMaxRenderedEm;
    return r;
}

int Advance(Realized& r, unsigned char c) {
    if (r.renderable) return FontLibrary::Instance().GlyphOf(*r.face, r.emX26, r.emY26, c).advance;
    return r.m.aveCharWidth;
}

// The sum is capped at 0x3FFFFFFF so that the int result, and the position sums TextOut builds
// from it, cannot overflow.
int Width(Realized& r, std::string_view text) {
    long long total = 0;
    for (unsigned char c : text) total += Advance(r, c);
    return static_cast<int>(std::min<long long>(total, 0x3FFFFFFF));
}

// Each of the three low bytes is a rounded weighted average of fore and back: a = 128, fore 255,
// back 0 gives (32640 + 127) / 255 = 128; the top byte of the result is always zero.
std::uint32_t Blend(std::uint32_t back, std::uint32_t fore, unsigned a) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned b = (back >> shift) & 0xFF, f = (fore >> shift) & 0xFF;
        out |= ((f * a + b * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

namespace gdi {

RealizedFontMetrics DeviceFontMetrics(HDC dc) { return Realize(dc).m; }

// Each call realizes the font again; only the face and glyph lookups are cached.
int DeviceTextWidth(HDC dc, std::string_view text) {
    Realized r = Realize(dc);
    return Width(r, text);
}

// left and top are the top-left of the cell in device pixels. An opaque background fills width by
// cell height before the glyphs are blended over it, and it is filled even when the text is too
// large to render.
void RenderText(HDC dc, int left, int top, std::string_view text) {
    Framebuffer* fb = Target(dc);
    if (!fb) return;
    Realized r = Realize(dc);
    const int width = Width(r, text);
    if (dc->bkMode == OPAQUE) {
        const std::uint32_t back = ColourToPixel(Resolve(dc, dc->bkColour));
        const long long y0 = std::max<long long>(top, 0), y1 = std::min<long long>(static_cast<long long>(top) + r.m.height, fb->height);
        const long long x0 = std::max<long long>(left, 0), x1 = std::min<long long>(static_cast<long long>(left) + width, fb->width);
        for (long long y = y0; y < y1; ++y)
            for (long long x = x0; x < x1; ++x) fb->At(static_cast<int>(x), static_cast<int>(y)) = back;
    }
    if (!r.renderable) return;
    const std::uint32_t fore = ColourToPixel(Resolve(dc, dc->textColour));
    const long long baseline = static_cast<long long>(top) + r.m.ascent;
    long long penX = left;
    for (unsigned char c : text) {
        const Glyph& g = FontLibrary::Instance().GlyphOf(*r.face, r.emX26, r.emY26, c);
        const long long gx = penX + g.left, gy = baseline - g.top;
        for (int j = 0; j < g.rows; ++j) {
            const long long y = gy + j;
            if (y < 0 || y >= fb->height) continue;
            for (int i = 0; i < g.width; ++i) {
                const long long x = gx + i;
                if (x < 0 || x >= fb->width) continue;
                const unsigned a = g.coverage[static_cast<std::size_t>(j) * g.width + i];
                if (a == 0) continue;
                std::uint32_t& d = fb->At(static_cast<int>(x), static_cast<int>(y));
                d = a == 255 ? fore : Blend(d & 0x00FFFFFF, fore, a);
            }
        }
        penX += g.advance;
        // Stops once the pen is far beyond the right edge, which bounds the work for very long
        // strings.
        if (penX > fb->width + 0x10000LL) break;
    }
}

// Supplies the size as it was requested, for a printed record that is laid out again later;
// cellHeight is in device pixels.
void DeviceFontRequest(HDC dc, int& cellHeight, int& width, int& weight, bool& italic) {
    Realized r = Realize(dc);
    cellHeight = r.m.height;
    width = r.requestedWidth;
    weight = r.m.weight;
    italic = r.m.italic;
}

}  // namespace gdi

bool TextOut(HDC dc, int x, int y, std::string_view text) {
    if (!gdi::IsLiveDC(dc)) return false;
    const bool updateCP = (dc->textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the current position is the reference point and x and y are ignored.
    const POINT reference = gdi::ToDevice(dc, updateCP ? dc->position : POINT{x, y});
    const int width = gdi::DeviceTextWidth(dc, text);
    if (updateCP) {
        // The current position moves along the text by its logical width.
        const int logical = gdi::UnscaleX(dc, width);
        const bool flipped = (dc->viewportExt.cx < 0) != (dc->windowExt.cx < 0);
        const int dx = flipped ? -logical : logical;
        // Masking with TA_CENTER keeps both horizontal alignment bits; centred text leaves the
        // current position where it is.
        const unsigned h = dc->textAlign & TA_CENTER;
        if (h == TA_LEFT) dc->position.x += dx;
        else if (h == TA_RIGHT) dc->position.x -= dx;
    }
    if (dc->kind == DeviceContext::Kind::Printer) {
        if (PrintedPage* page = gdi::OpenPage(dc)) {
            PrintedOp op;
            op.kind = PrintedOp::Kind::Text;
            op.points = {reference};
            op.text = std::string(text);
            gdi::DeviceFontRequest(dc, op.fontHeight, op.fontWidth, op.fontWeight, op.italic);
            // The printed record keeps the alignment so that the printer places the text; the
            // current position has already been moved here.
            op.textAlign = dc->textAlign & ~TA_UPDATECP;
            op.textColour = gdi::Resolve(dc, dc->textColour);
            op.opaqueBackground = dc->bkMode == OPAQUE;
            op.backgroundColour = gdi::Resolve(dc, dc->bkColour);
            page->ops.push_back(std::move(op));
        }
        return true;
    }
    const gdi::RealizedFontMetrics m = gdi::DeviceFontMetrics(dc);
    long long left = reference.x, top = reference.y;
    // The reference point becomes the cell's top-left, moved left by the whole or half width and
    // up by the ascent or the full cell height.
    switch (dc->textAlign & TA_CENTER) {
    case TA_CENTER: left -= width / 2; break;
    case TA_RIGHT: left -= width; break;
    default: break;
    }
    switch (dc->textAlign & TA_BASELINE) {
    case TA_BASELINE: top -= m.ascent; break;
    case TA_BOTTOM: top -= m.height; break;
    default: break;
    }
    gdi::RenderText(dc, static_cast<int>(std::clamp<long long>(left, -0x3FFFFFFF, 0x3FFFFFFF)),
                    static_cast<int>(std::clamp<long long>(top, -0x3FFFFFFF, 0x3FFFFFFF)), text);
    return true;
}

bool TextOut(HDC dc, int x, int y, const char* text, int count) {
    if (!text || count < 0) return false;
    return TextOut(dc, x, y, std::string_view(text, static_cast<std::size_t>(count)));
}

bool GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    if (!gdi::IsLiveDC(dc) || !metrics) return false;
    const gdi::RealizedFontMetrics m = gdi::DeviceFontMetrics(dc);
    TEXTMETRIC tm;
    tm.tmHeight = gdi::UnscaleY(dc, m.height);
    tm.tmAscent = gdi::UnscaleY(dc, m.ascent);
    // The descent is taken as height minus ascent, so the two logical values still add up to the
    // height after rounding.
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmInternalLeading = gdi::UnscaleY(dc, m.internalLeading);
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = gdi::UnscaleX(dc, m.aveCharWidth);
    tm.tmMaxCharWidth = gdi::UnscaleX(dc, m.maxCharWidth);
    tm.tmWeight = m.weight;
    tm.tmItalic = m.italic ? 1 : 0;
    tm.tmPitchAndFamily = static_cast<BYTE>(m.pitchAndFamily);
    const bool printer = dc->kind == DeviceContext::Kind::Printer;
    tm.tmDigitizedAspectX = printer ? dc->job->logPixelsX : 96;
    tm.tmDigitizedAspectY = printer ? dc->job->logPixelsY : 96;
    *metrics = tm;
    return true;
}

bool GetTextExtentPoint(HDC dc, const char* text, int count, SIZE* size) {
    // A null text is accepted only with a count of 0, and it measures as an empty string with the
    // font's height.
    if (!gdi::IsLiveDC(dc) || !size || count < 0 || (!text && count > 0)) return false;
    const std::string_view s = text ? std::string_view(text, static_cast<std::size_t>(count)) : std::string_view();
    size->cx = gdi::UnscaleX(dc, gdi::DeviceTextWidth(dc, s));
    size->cy = gdi::UnscaleY(dc, gdi::DeviceFontMetrics(dc).height);
    return true;
}

DWORD GetTextExtent(HDC dc, const char* text, int count) {
    SIZE size;
    if (!GetTextExtentPoint(dc, text, count, &size)) return 0;
    // MAKELPARAM puts cx in the low 16 bits and cy in the high 16 bits.
    return static_cast<DWORD>(MAKELPARAM(size.cx, size.cy));
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps a few bytes of its parsed configuration unreachable for the life of the
// process; that is the library's, not ours, and must not fail the leak check of every program
// that draws text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

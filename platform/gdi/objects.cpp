// Pens, brushes, fonts, bitmaps and palettes: creation, stock objects, selection and deletion.
//
// Handles are plain pointers, so every entry point first checks that the handle names a live
// object; a stale or foreign handle is refused instead of being dereferenced.
#include <algorithm>
#include <unordered_set>

#include "platform/gdi/gdi_internal.h"

namespace {

// A function-local static is built on first call, so the set exists before the stock objects'
// constructor below inserts into it, whatever order statics are initialised in.
std::unordered_set<const GdiObject*>& LiveObjects() {
    static std::unordered_set<const GdiObject*> live;
    return live;
}

// Every object the create functions hand out goes through here; an object not in the set is
// refused by IsLiveObject and so by every entry point.
template <typename T>
T* Register(T* object) {
    LiveObjects().insert(object);
    return object;
}

// Leaves the set before the memory is freed, so a later call with the same handle is refused
// rather than dereferenced.
void Destroy(GdiObject* object) {
    LiveObjects().erase(object);
    delete object;
}

Palette* MakeDefaultPalette() {
    // The twenty static colours every classic display palette starts with.
    static const BYTE colours[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    auto* palette = new Palette;
    for (const auto& c : colours) palette->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    return palette;
}

// Built once on first use of Stock(); its objects are registered and marked stock, so DeleteObject
// and Release never destroy them.
struct StockObjects {
    // Slots that no stock object is assigned to stay nullptr; the registration loop skips them and
    // GetStockObject returns them as nullptr.
    std::array<GdiObject*, 18> objects{};
    Bitmap* defaultBitmap = nullptr;

    StockObjects() {
        auto brush = [](COLORREF colour, bool hollow = false) {
            auto* b = new Brush;
            b->colour = colour;
            b->hollow = hollow;
            return b;
        };
        auto pen = [](int style, COLORREF colour) {
            auto* p = new Pen;
            p->style = style;
            p->colour = colour;
            return p;
        };
        auto font = [](int height, int weight, int pitchAndFamily) {
            auto* f = new Font;
            f->height = height;
            f->weight = weight;
            f->pitchAndFamily = pitchAndFamily;
            // Marks sizes as device pixels, unlike fonts from CreateFont.
            f->deviceUnits = true;
            return f;
        };
        objects[WHITE_BRUSH] = brush(RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
        objects[GRAY_BRUSH] = brush(RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
        objects[BLACK_BRUSH] = brush(RGB(0, 0, 0));
        objects[NULL_BRUSH] = brush(0, true);
        objects[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
        objects[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
        objects[NULL_PEN] = pen(PS_NULL, 0);
        // Stock fonts are sized in device pixels, like the classic device fonts.
        objects[OEM_FIXED_FONT] = font(16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        objects[ANSI_FIXED_FONT] = font(16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        objects[ANSI_VAR_FONT] = font(15, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        objects[SYSTEM_FONT] = font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        objects[DEVICE_DEFAULT_FONT] = font(16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        objects[DEFAULT_PALETTE] = MakeDefaultPalette();
        objects[SYSTEM_FIXED_FONT] = font(16, FW_BOLD, FIXED_PITCH | FF_MODERN);
        objects[DEFAULT_GUI_FONT] = font(15, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        // A memory DC starts with this 1x1 bitmap selected, so its bitmap slot is never empty
        // until the DC is released.
        defaultBitmap = new Bitmap;
        defaultBitmap->pixels.Resize(1, 1, 0);
        for (GdiObject* o : objects) {
            if (o) {
                o->stock = true;
                LiveObjects().insert(o);
            }
        }
        defaultBitmap->stock = true;
        LiveObjects().insert(defaultBitmap);
    }
};

StockObjects& Stock() {
    static StockObjects stock;
    return stock;
}

// A DC stops using an object: a deferred deletion happens once nobody uses it.
void Release(GdiObject* object) {
    // Accepts nullptr so ReleaseDCObjects can pass the bitmap slot of non-memory DCs unchanged.
    if (!object) return;
    if (object->selections > 0) --object->selections;
    // Only a deletion that DeleteObject deferred is carried out here; an object that was never
    // deleted stays alive at zero selections, for the program to select again or delete.
    if (object->deletePending && object->selections == 0 && !object->stock) Destroy(object);
}

void Use(GdiObject* object) {
    if (object) ++object->selections;
}

}  // namespace

namespace gdi {

// Calling Stock() first makes sure the stock objects are in the set before it is consulted.
bool IsLiveObject(const GdiObject* object) {
    Stock();
    return object && LiveObjects().count(object) > 0;
}

HBITMAP DefaultBitmap() { return Stock().defaultBitmap; }

// Each default counts as one selection, so the Release calls in SelectObject and ReleaseDCObjects
// stay balanced against these Use calls.
void InitialiseDC(DeviceContext& dc) {
    auto& stock = Stock();
    dc.pen = static_cast<HPEN>(stock.objects[BLACK_PEN]);
    dc.brush = static_cast<HBRUSH>(stock.objects[WHITE_BRUSH]);
    dc.font = static_cast<HFONT>(stock.objects[SYSTEM_FONT]);
    dc.palette = static_cast<HPALETTE>(stock.objects[DEFAULT_PALETTE]);
    Use(dc.pen);
    Use(dc.brush);
    Use(dc.font);
    Use(dc.palette);
    if (dc.kind == DeviceContext::Kind::Memory) {
        dc.bitmap = stock.defaultBitmap;
        Use(dc.bitmap);
    }
}

// Fields are cleared after release so that a second call releases nothing twice.
void ReleaseDCObjects(DeviceContext& dc) {
    Release(dc.pen);
    Release(dc.brush);
    Release(dc.font);
    Release(dc.palette);
    Release(dc.bitmap);
    dc.pen = nullptr;
    dc.brush = nullptr;
    dc.font = nullptr;
    dc.palette = nullptr;
    dc.bitmap = nullptr;
}

COLORREF Resolve(HDC dc, COLORREF colour) {
    // A PALETTEINDEX colour carries 0x01 in its top byte and the index in the low 16 bits.
    if ((colour >> 24) == 0x01) {
        // A DC without a palette, or no DC at all, resolves through the stock default palette.
        const Palette* palette = dc && dc->palette ? dc->palette
                                                   : static_cast<Palette*>(Stock().objects[DEFAULT_PALETTE]);
        std::size_t index = colour & 0xFFFF;
        if (palette->entries.empty()) return 0;
        // An index beyond the palette falls back to the first entry.
        if (index >= palette->entries.size()) index = 0;
        const PALETTEENTRY& e = palette->entries[index];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    // Any other top byte is dropped: 0x02FF0000 resolves to 0x00FF0000.
    return colour & 0x00FFFFFF;
}

}  // namespace gdi

HPEN CreatePen(int style, int width, COLORREF colour) {
    auto* pen = new Pen;
    // A style outside PS_SOLID..PS_INSIDEFRAME becomes PS_SOLID; a negative width becomes 0.
    pen->style = (style >= PS_SOLID && style <= PS_INSIDEFRAME) ? style : PS_SOLID;
    pen->width = width < 0 ? 0 : width;
    pen->colour = colour;
    return Register(pen);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* brush = new Brush;
    brush->colour = colour;
    return Register(brush);
}

HFONT CreateFont(int height, int width, int /*escapement*/, int /*orientation*/, int weight,
                 bool italic, bool /*underline*/, bool /*strikeOut*/, int /*charSet*/,
                 int /*outPrecision*/, int /*clipPrecision*/, int /*quality*/, int pitchAndFamily,
                 const char* faceName) {
    auto* font = new Font;
    font->height = height;
    // Only the magnitude of the width is kept, while the height keeps its sign as given.
    font->width = width < 0 ? -width : width;
    // A weight of 0 or less means FW_NORMAL; above 1000 it is capped at 1000.
    font->weight = weight <= 0 ? FW_NORMAL : std::min(weight, 1000);
    font->italic = italic;
    font->pitchAndFamily = pitchAndFamily;
    // Face names are cut to 31 characters: a 40-character name keeps its first 31.
    if (faceName) font->faceName = std::string(faceName).substr(0, 31);
    return Register(font);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palNumEntries == 0) return nullptr;
    auto* p = new Palette;
    // Entries past 256 are ignored; a palette with no entries is refused above.
    const int count = std::min<int>(palette->palNumEntries, 256);
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + count);
    return Register(p);
}

HBITMAP CreateCompatibleBitmap(HDC /*reference*/, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // Refuse sizes that could not reasonably be a window-sized picture.
    if (static_cast<long long>(width) * height > (1LL << 26)) return nullptr;
    auto* bitmap = new Bitmap;
    bitmap->pixels.Resize(width, height, 0);
    return Register(bitmap);
}

Framebuffer* GetBitmapPixels(HBITMAP bitmap) {
    // The pointer stays valid only while the bitmap is alive; it points into the object, not at a
    // copy.
    if (!gdi::IsLiveObject(bitmap) || bitmap->kind != GdiObject::Kind::Bitmap) return nullptr;
    return &bitmap->pixels;
}

HGDIOBJ GetStockObject(int index) {
    auto& stock = Stock();
    if (index < 0 || index >= static_cast<int>(stock.objects.size())) return nullptr;
    return stock.objects[index];
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    // Returns nullptr on failure, so a caller cannot tell a refused selection from a lost previous
    // object by the result alone.
    if (!gdi::IsLiveDC(dc) || !gdi::IsLiveObject(object)) return nullptr;
    GdiObject** slot = nullptr;
    switch (object->kind) {
    case GdiObject::Kind::Pen: slot = reinterpret_cast<GdiObject**>(&dc->pen); break;
    case GdiObject::Kind::Brush: slot = reinterpret_cast<GdiObject**>(&dc->brush); break;
    case GdiObject::Kind::Font: slot = reinterpret_cast<GdiObject**>(&dc->font); break;
    case GdiObject::Kind::Bitmap:
        // Only memory DCs hold bitmaps; surface and printer DCs refuse them.
        if (dc->kind != DeviceContext::Kind::Memory) return nullptr;
        // A bitmap can be drawn on through one DC at a time.
        if (object != dc->bitmap && !object->stock && object->selections > 0) return nullptr;
        slot = reinterpret_cast<GdiObject**>(&dc->bitmap);
        break;
    // Palettes are selected through SelectPalette, which keeps the DC's palette slot.
    case GdiObject::Kind::Palette: return nullptr;
    }
    GdiObject* previous = *slot;
    // Selecting the current object returns early so its selection count is not raised a second
    // time.
    if (previous == object) return previous;
    Use(object);
    *slot = object;
    // The previous object stays valid for the caller to select back, unless a deletion of it
    // was deferred: then it goes now, as its deletion asked.
    bool destroyed = previous && previous->deletePending && previous->selections == 1 && !previous->stock;
    Release(previous);
    // A destroyed object's handle is not returned, since selecting it back would be refused.
    return destroyed ? nullptr : previous;
}

HPEN SelectObject(HDC dc, HPEN pen) { return static_cast<HPEN>(SelectObject(dc, static_cast<HGDIOBJ>(pen))); }
HBRUSH SelectObject(HDC dc, HBRUSH brush) {
    return static_cast<HBRUSH>(SelectObject(dc, static_cast<HGDIOBJ>(brush)));
}
HFONT SelectObject(HDC dc, HFONT font) { return static_cast<HFONT>(SelectObject(dc, static_cast<HGDIOBJ>(font))); }
HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
    return static_cast<HBITMAP>(SelectObject(dc, static_cast<HGDIOBJ>(bitmap)));
}

bool DeleteObject(HGDIOBJ object) {
    if (!gdi::IsLiveObject(object)) return false;
    // Deleting a stock object reports success and changes nothing.
    if (object->stock) return true;
    if (object->selections > 0) {
        // A selected object is only marked; the last Release of it frees it.
        object->deletePending = true;
        return true;
    }
    Destroy(object);
    return true;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool /*forceBackground*/) {
    if (!gdi::IsLiveDC(dc) || !gdi::IsLiveObject(palette) || palette->kind != GdiObject::Kind::Palette)
        return nullptr;
    HPALETTE previous = dc->palette;
    if (previous == palette) return previous;
    Use(palette);
    dc->palette = palette;
    // Same order as in SelectObject: the deferred deletion is detected before Release can free the
    // palette.
    bool destroyed = previous && previous->deletePending && previous->selections == 1 && !previous->stock;
    Release(previous);
    return destroyed ? nullptr : previous;
}

unsigned RealizePalette(HDC dc) {
    // Every surface has 32-bit pixels: palette colours are used exactly, nothing to map.
    if (!gdi::IsLiveDC(dc) || !dc->palette) return 0;
    // The count of the selected palette's entries, e.g. 20 for the default palette.
    return static_cast<unsigned>(dc->palette->entries.size());
}

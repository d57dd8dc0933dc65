/*
 * Owns the GDI handles the pictures draw with, kept in drawingObjects, and the light and
 * dot-product range kept in shading. CreateDrawingObjects makes the palette and fixed brushes and
 * pens. CreateShadeBrushes adds the redraw's palette-index brushes, and DeleteDrawingObjects
 * deletes all of them along with any fallbacks. The accessor functions return the made object when
 * it exists; otherwise they build an equivalent on first use and cache it in a fallback field.
 */
#include "view/drawing_objects.h"

#include <algorithm>

DrawingObjects drawingObjects;
ShadingState shading;

namespace {

template <typename Handle>
void Delete(Handle& handle) {
    if (handle != nullptr) DeleteObject(handle);
    handle = nullptr;
}

}  // namespace

LOGPALETTE ShadePaletteEntries() {
    LOGPALETTE lp{};
    lp.palVersion = 0x300;
    lp.palNumEntries = ShadeCount;
    // Entry 0 is pure blue, the shaded background.
    lp.palPalEntry[0] = {0, 0, 255, 0};
    for (int i = 1; i < ShadeCount; ++i) {
        // Levels rise by 15 per entry, so entry 1 is (15, 15, 0) and entry 17 is (255, 255, 0),
        // still within a byte.
        const auto level = static_cast<BYTE>(15 * i);
        lp.palPalEntry[i] = {level, level, 0, 0};
    }
    return lp;
}

void CreateDrawingObjects() {
    // Deleting first keeps a repeated call from leaking the handles of the previous one.
    DeleteDrawingObjects();
    DrawingObjects& d = drawingObjects;
    const LOGPALETTE entries = ShadePaletteEntries();
    d.palette = CreatePalette(&entries);
    d.yellowBrush = CreateSolidBrush(RGB(255, 255, 0));
    d.redBrush = CreateSolidBrush(RGB(255, 0, 0));
    d.blueBrush = CreateSolidBrush(RGB(0, 0, 255));
    d.whiteBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    d.hollowBrush = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    d.yellowPen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
    d.redPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    d.cyanDottedPen = CreatePen(PS_DOT, 1, RGB(0, 255, 255));
    d.hollowPen = static_cast<HPEN>(GetStockObject(NULL_PEN));
    d.blackPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
}

void DeleteDrawingObjects() {
    DrawingObjects& d = drawingObjects;
    DeleteShadeBrushes();
    Delete(d.palette);
    Delete(d.yellowBrush);
    Delete(d.redBrush);
    Delete(d.blueBrush);
    Delete(d.yellowPen);
    Delete(d.redPen);
    Delete(d.cyanDottedPen);
    // Stock objects are not deleted, only forgotten.
    d.whiteBrush = nullptr;
    d.hollowBrush = nullptr;
    d.hollowPen = nullptr;
    d.blackPen = nullptr;
    // The fallbacks are made lazily by the accessors below, and are deleted here as well.
    Delete(d.fallbackBlueBrush);
    Delete(d.fallbackRedPen);
    for (HBRUSH& brush : d.fallbackShadeBrushes) Delete(brush);
}

// Assigning a fresh struct nulls every handle, fallbacks and shade brushes included, without
// calling DeleteObject.
void ForgetDrawingObjects() { drawingObjects = DrawingObjects{}; }

void CreateShadeBrushes() {
    DeleteShadeBrushes();
    // PALETTEINDEX brushes take their colour from the palette realised on the surface, not from a
    // fixed RGB value.
    for (int i = 0; i < ShadeCount; ++i)
        drawingObjects.shadeBrushes[i] = CreateSolidBrush(PALETTEINDEX(i));
}

void DeleteShadeBrushes() {
    for (HBRUSH& brush : drawingObjects.shadeBrushes) Delete(brush);
}

HBRUSH BlueBrush() {
    if (drawingObjects.blueBrush != nullptr) return drawingObjects.blueBrush;
    HBRUSH& fallback = drawingObjects.fallbackBlueBrush;
    // Made on the first call and reused until DeleteDrawingObjects deletes it.
    if (fallback == nullptr) fallback = CreateSolidBrush(RGB(0, 0, 255));
    return fallback;
}

HBRUSH WhiteBrush() {
    if (drawingObjects.whiteBrush != nullptr) return drawingObjects.whiteBrush;
    // Stock objects are never deleted, so no fallback field is needed.
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

HPEN RedPen() {
    if (drawingObjects.redPen != nullptr) return drawingObjects.redPen;
    HPEN& fallback = drawingObjects.fallbackRedPen;
    if (fallback == nullptr) fallback = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    return fallback;
}

HPEN BlackPen() {
    if (drawingObjects.blackPen != nullptr) return drawingObjects.blackPen;
    return static_cast<HPEN>(GetStockObject(BLACK_PEN));
}

HBRUSH ShadeBrush(int shade) {
    // Clamping keeps both arrays indexed within 0..17; for example, -3 becomes 0 and 20 becomes
    // 17.
    shade = std::clamp(shade, 0, ShadeCount - 1);
    if (drawingObjects.shadeBrushes[shade] != nullptr) return drawingObjects.shadeBrushes[shade];
    HBRUSH& fallback = drawingObjects.fallbackShadeBrushes[shade];
    if (fallback == nullptr) {
        // Uses the palette's colours as direct RGB values; for example, shade 4 gives (60, 60, 0).
        fallback = shade == 0 ? CreateSolidBrush(RGB(0, 0, 255))
                              : CreateSolidBrush(RGB(15 * shade, 15 * shade, 0));
    }
    return fallback;
}

void ResetShading() {
    // An inverted, empty range: the first dot product compared lowers DotMin and raises DotMax.
    shading.DotMin = 1e30;
    shading.DotMax = -1e30;
    shading.LightX = 1;
    shading.LightY = -1;
    shading.LightZ = 0;
}

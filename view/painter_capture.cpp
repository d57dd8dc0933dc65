/*
 * Holds the one capture record, resets it to empty, and packs a shade's palette entry as 0xRRGGBB.
 */
#include "view/painter_capture.h"

#include <algorithm>

#include "view/drawing_objects.h"

PainterCapture painterCapture;

void ResetPainterCapture() { painterCapture = PainterCapture{}; }

std::uint32_t ShadeColour(int shade) {
    // Built once, on the first call, and reused afterwards.
    static const LOGPALETTE entries = ShadePaletteEntries();
    const PALETTEENTRY& e = entries.palPalEntry[std::clamp(shade, 0, ShadeCount - 1)];
    return (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
}

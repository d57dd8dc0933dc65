// The painter's picture kept as it is painted, for the vector exports (SVG, PDF): the shell arms
// the capture before it asks for a redraw, and the painter's step of the next painter's drawing
// records every triangle it paints, in the order painted, with the colour it painted it in.
#pragma once

#include <cstdint>
#include <vector>

struct PaintedTriangle {
    std::int16_t x[3] = {}, y[3] = {};  // logical picture coordinates of the corners
    std::uint32_t rgb = 0;              // 0xRRGGBB of the face's shade
};

struct PainterCapture {
    bool armed = false;     // the next painter's drawing records its triangles
    bool taken = false;     // one did: `triangles` holds what it painted (up to an Esc)
    std::uint32_t background = 0;   // 0xRRGGBB the picture was painted on
    std::vector<PaintedTriangle> triangles;
};

extern PainterCapture painterCapture;

void ResetPainterCapture();

// The colour shade s (0..17, clamped) paints with: the shade palette's entry.
std::uint32_t ShadeColour(int shade);

// The orientation of three vertices on the screen, and the 32-bit integer arithmetic of the
// pictures' logical screen coordinates (the vertices' screenX, screenY).
#pragma once

#include <cstdint>

#include "view/triangulate.h"

// +1 when vertices a, b, c run counter-clockwise on the screen, -1 clockwise, 0 when nearly
// collinear (twice the triangle's area within 250 square logical units).
int ScreenTurn(std::int16_t a, std::int16_t b, std::int16_t c);
// The logical screen position of a vertex, for the triangulation's ear search alongside
// ScreenTurn (which keeps its promise there: its products are exact within 32767 units).
PolygonPoint ScreenPoint(std::int16_t v);

// 32-bit products as the picture's integer arithmetic forms them: wrapping instead of
// overflowing, which only matters for coordinates saturated at the 16-bit limits.
inline std::int32_t Mul32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
inline std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The square and triangle marks: two vertices the user marks with the mouse as the fixed point
// of Stretch/Mirror and the axis of Rotate/RevSurf. The mouse module draws them; the model
// keeps them here because clearing and renumbering the model must clear and renumber them too.
#pragma once

#include <cstdint>

struct AxisMarks {
    std::int16_t SquareMark = 0;
    std::int16_t TriangleMark = 0;
    bool SquareMarkSet = false;
    bool TriangleMarkSet = false;
};

extern AxisMarks axisMarks;

// Forgets both marks without drawing anything.
inline void ClearAxisMarks() {
    axisMarks.SquareMarkSet = false;
    axisMarks.TriangleMarkSet = false;
}

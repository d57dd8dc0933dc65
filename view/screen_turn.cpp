/*
 * Reads the vertices' logical screen positions from the vertex table, to classify the turn of
 * three corners and to hand points to the triangulation.
 */
#include "view/screen_turn.h"

#include "model/model_store.h"

int ScreenTurn(std::int16_t a, std::int16_t b, std::int16_t c) {
    const VertexInfo& A = vertexTable.info[a];
    const VertexInfo& B = vertexTable.info[b];
    const VertexInfo& C = vertexTable.info[c];
    // Twice the signed area: for (0,0), (10,0), (0,30) d = 300, so +1.
    const std::int32_t d = Sub32(Mul32(B.screenX - A.screenX, C.screenY - A.screenY),
                                 Mul32(B.screenY - A.screenY, C.screenX - A.screenX));
    if (d < -250) return -1;
    if (d > 250) return 1;
    return 0;
}

PolygonPoint ScreenPoint(std::int16_t v) {
    const VertexInfo& info = vertexTable.info[v];
    return PolygonPoint{info.screenX, info.screenY};
}

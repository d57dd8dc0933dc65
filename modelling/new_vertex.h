// Create | Vertex: the dialog CREATEVERTEX ("Define a new point") asks for the absolute
// coordinates of one new vertex; CreateStockObject(StockVertex, 0) then adds it.
#pragma once

#include "platform/platform.h"

inline constexpr const char* CreateVertexDialogName = "CREATEVERTEX";
constexpr int IdVertexX = 6009, IdVertexY = 6010, IdVertexZ = 6011;

// The coordinates the dialog read last.
struct NewVertexCoordinates {
    float x = 0, y = 0, z = 0;
};
extern NewVertexCoordinates NewVertex;

// The dialog procedure. Ends with 1 when all three coordinates were read (they are then in
// NewVertex), with 0 on Cancel or when one of them is not a number (NewVertex unchanged).
LRESULT CRVTXDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

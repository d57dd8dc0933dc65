// Stock objects of the Create menu -- cube, prism/cylinder, pyramid/cone, sphere -- and the
// parameter dialog NBOX that asks for their n (and, relabelled, for the new group number of
// Change group numbers). Every object is built around the origin at a fixed size, its faces
// turned outwards, and its vertices become the whole selection.
//
// AddSelectedVertex and AppendFace are the construction helpers the other modelling
// operations use as well.
#pragma once

#include <cstdint>

#include "platform/platform.h"

inline constexpr const char* ParameterDialogName = "NBOX";
constexpr int IdParameterEdit = 5005;

// What NBOX is asked for: the command numbers of the requests.
constexpr int StockCube = 5001, StockPrism = 5002, StockPyramid = 5003, StockSphere = 5004,
              StockVertex = 5006, ParameterGroupNumber = 4016;

// The parameter request: the kind of request when NBOX opens, the number n once it closes
// with OK. Cube and Vertex set it to 0 without the dialog.
extern std::int16_t ParameterRequest;

// Default and smallest accepted n of a kind of request (0 for kinds NBOX does not serve).
std::int16_t ParameterDefault(int kind);
std::int16_t ParameterMinimum(int kind);
// The prompt NBOX draws for a kind of request ("" for kinds it does not serve).
const char* ParameterPrompt(int kind);

// The dialog procedure of NBOX. Ends with 1 (OK, n in ParameterRequest) or 0 (Cancel).
LRESULT NBOXDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Adds vertex nVertexSlots (display words "unknown") and appends it to the selection.
void AddSelectedVertex(double x, double y, double z);

// Appends the face (a, b, c), or (a, b, c, d) when d is not 0; the entries are stored as given,
// signs (invisible edges) included. Raises FatalError when the face table is full.
void AppendFace(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d);

// How many vertices and faces CreateStockObject(kind, n) adds; false for an unknown kind.
struct StockObjectSize {
    std::int32_t vertices = 0;
    std::int32_t faces = 0;
};
bool StockObjectSizeOf(int kind, int n, StockObjectSize& size);

// Builds the stock object `kind` (a command number; 5006 is the single vertex of Create |
// Vertex at NewVertex) with parameter n (ignored for the cube and the vertex), numbered from the
// present nVertexSlots on, and makes its vertices the selection. An object that would not fit
// into the tables (vertex numbers or face count) is refused with a message and nothing changes.
// Returns whether the object was built.
bool CreateStockObject(int kind, int n);

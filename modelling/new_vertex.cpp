/*
 * Reads the three coordinates of a new vertex from CREATEVERTEX, which start at "0.0", and stores
 * them in NewVertex only when all three scan as numbers.
 */
#include "modelling/new_vertex.h"

#include "modelling/dialog_fields.h"

NewVertexCoordinates NewVertex;

namespace {

// The edits are read whole up to this many characters.
constexpr int MaxCoordinateChars = 39;

// The buffer is zero-filled and cut at MaxCoordinateChars. The result is ScanFloat's success.
bool ReadCoordinate(HWND dialog, int id, float& value) {
    char text[MaxCoordinateChars + 1] = {};
    GetDlgItemText(dialog, id, text, MaxCoordinateChars + 1);
    text[MaxCoordinateChars] = '\0';
    return ScanFloat(text, value);
}

void Ok(HWND dialog) {
    // Values are read into a local copy, and && stops at the first field that fails, so a partial
    // read leaves NewVertex untouched.
    NewVertexCoordinates read;
    const bool complete = ReadCoordinate(dialog, IdVertexX, read.x) &&
                          ReadCoordinate(dialog, IdVertexY, read.y) &&
                          ReadCoordinate(dialog, IdVertexZ, read.z);
    if (complete) NewVertex = read;
    EndDialog(dialog, complete ? 1 : 0);
}

}  // namespace

LRESULT CRVTXDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            for (int id : {IdVertexX, IdVertexY, IdVertexZ}) SetDlgItemText(dialog, id, "0.0");
            return 1;
        case WM_COMMAND:
            switch (LOWORD(static_cast<LPARAM>(wParam))) {
                case IDOK: Ok(dialog); return 1;
                case IDCANCEL: EndDialog(dialog, 0); return 1;
                default: return 0;
            }
        default: return 0;
    }
}

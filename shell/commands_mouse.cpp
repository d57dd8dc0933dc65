// Mouse interaction, marks and labels of the main window. The selection markers, marks, zoom
// and labels are drawn by the mouse module once it is part of the program; until then the
// mouse does nothing and only the title rule of the selection markers holds.
#include "shell/app_state.h"
#include "shell/command_handlers.h"
#include "shell/menus.h"
#include "view/viewing.h"

void DrawSelectionMarks() {
    // Every redraw in normal view ends with the default title.
    if (viewState.NormalView) RestoreTitle();
}
void EraseAxisMarks() {}
void ZoomRestore() {}
void ShowCoordinates(int) {}
void ShowVertices(HDC) {}
void SquareMarkCommand() {}
void TriangleMarkCommand() {}
void MouseLeftDown(WPARAM, LPARAM) {}
void MouseLeftUp(WPARAM, LPARAM) {}
void MouseMove(WPARAM, LPARAM) {}
void MouseRightDown(WPARAM, LPARAM) {}
void MouseRightUp(WPARAM, LPARAM) {}
void DeleteMarkerBitmap() {}

// The grid-box dialog "New grid box": the bounds of the box on each axis and the number of
// divisions, one row per axis.
#include "modelling/grid_box_dialog.h"
#include "platform/dialog.h"

void RegisterDialog_newbox() {
    DialogTemplate t;
    t.name = "NEWBOX";
    t.caption = "New grid box";
    t.x = 30;
    t.y = 30;
    t.cx = 259;
    t.cy = 110;
    using K = ControlKind;
    const auto add = [&t](K kind, int id, const char* text, int x, int y, int cx, int cy) {
        const DWORD style = kind == K::LeftText ? 0 : WS_TABSTOP;
        t.controls.push_back(DialogControlTemplate{kind, id, text, x, y, cx, cy, style});
    };
    // Row per axis: minimum, maximum, divisions.
    const char* const labels[3][3] = {{"xmin = ", "xmax = ", "nx = "},
                                      {"ymin = ", "ymax = ", "ny = "},
                                      {"zmin = ", "zmax = ", "nz = "}};
    for (int axis = 0; axis < 3; ++axis) {
        const int y = 14 + 20 * axis;
        add(K::LeftText, -1, labels[axis][0], 20, y, 30, 12);
        add(K::Edit, IdXMin + 2 * axis, "", 50, y, 30, 12);
        add(K::LeftText, -1, labels[axis][1], 105, y, 30, 12);
        add(K::Edit, IdXMax + 2 * axis, "", 135, y, 30, 12);
        add(K::LeftText, -1, labels[axis][2], 190, y, 30, 12);
        add(K::Edit, IdNX + axis, "", 210, y, 30, 12);
    }
    add(K::DefPushButton, 1, "OK", 80, 85, 30, 15);
    add(K::PushButton, 2, "Cancel", 150, 85, 30, 15);
    RegisterDialogTemplate(std::move(t));
}

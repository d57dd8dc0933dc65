// The face orientation dialog: which way the vertices of a face run on the screen, with the two
// radio buttons that turn it around. The buttons are checked by the dialog procedure; there is
// no Cancel button.
#include "modelling/orientation_dialog.h"
#include "platform/dialog.h"

void RegisterDialog_showorientation() {
    DialogTemplate t;
    t.name = "SHOWORIENTATION";
    t.caption = "Orientation of vertices";
    t.x = 40;
    t.y = 40;
    t.cx = 180;
    t.cy = 120;
    using K = ControlKind;
    const auto add = [&t](K kind, int id, const char* text, int x, int y, int cx, int cy,
                          DWORD style = 0) {
        t.controls.push_back(DialogControlTemplate{kind, id, text, x, y, cx, cy, style});
    };
    add(K::LeftText, 5000, "The vertices of the face just inserted have the", 15, 10, 160, 14);
    add(K::LeftText, 5000, "orientation shown below (with current viewpoint).", 15, 22, 160, 14);
    add(K::LeftText, 5000, "If not correct, change:", 15, 34, 75, 14);
    add(K::RadioButton, IdCounterClockwise, "&Counter-clockwise (face visible)", 30, 50, 115, 12,
        WS_GROUP | WS_TABSTOP);
    add(K::RadioButton, IdClockwise, "&Clockwise (face hidden by object)", 30, 70, 120, 12);
    add(K::DefPushButton, 1, "OK", 75, 95, 30, 15, WS_GROUP | WS_TABSTOP);
    RegisterDialogTemplate(std::move(t));
}

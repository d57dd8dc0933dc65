// "Rotate about axis": the three modes (checked by the dialog procedure, which refuses the
// sweep for a single point), the total angle and the number of steps.
#include "modelling/rotation.h"
#include "platform/dialog.h"

// Builds and registers "ROTATEBOX": three plain radio buttons for the mode, an angle edit with a
// degree label, and a steps edit beside a three-line label. The radio buttons do not check
// themselves, so the dialog procedure sets and clears them.
void RegisterDialog_rotatebox() {
    DialogTemplate t;
    t.name = "ROTATEBOX";
    t.caption = "Rotate about axis";
    t.cx = 188;
    t.cy = 160;
    using K = ControlKind;
    const auto add = [&t](K kind, int id, const char* text, int x, int y, int cx, int cy,
                          DWORD style = 0) {
        t.controls.push_back(DialogControlTemplate{kind, id, text, x, y, cx, cy, style});
    };
    // WS_GROUP opens the group of the three radio buttons; the WS_GROUP on the angle label ends
    // it.
    add(K::RadioButton, IdRotateMove, "Rotate &Move", 20, 10, 65, 10, WS_GROUP | WS_TABSTOP);
    add(K::RadioButton, IdRotateCopy, "Rotate &Copy (leave original/regular polygon)", 20, 25, 160, 12);
    add(K::RadioButton, IdRotateSweep, "Rotate &Sweep (revolution surface)", 20, 40, 120, 12);
    add(K::LeftText, -1, "Angle of rotation (total): ", 20, 60, 75, 12, WS_GROUP);
    add(K::Edit, IdRotateAngle, "", 100, 60, 40, 12, WS_TABSTOP);
    add(K::LeftText, -1, "  (degrees)", 140, 60, 40, 12);
    add(K::LeftText, -1, "Number of steps", 20, 95, 65, 12);
    add(K::LeftText, -1, "(for regular polygon", 20, 105, 75, 12);
    add(K::LeftText, -1, "or revolution surface):", 20, 115, 75, 12);
    // The edit spans y 110 to 122, level with the middle of the three label lines at 95, 105 and
    // 115.
    add(K::Edit, IdRotateSteps, "", 100, 110, 40, 12, WS_TABSTOP);
    // Neither button starts a new group, so they follow the angle and steps edits in tab order.
    add(K::DefPushButton, 1, "OK", 50, 135, 30, 15, WS_TABSTOP);
    add(K::PushButton, 2, "Cancel", 105, 135, 30, 15, WS_TABSTOP);
    RegisterDialogTemplate(std::move(t));
}

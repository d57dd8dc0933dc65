// "Move previously selected points": the offset edits with their spin bars, the three modes,
// and room on the left for the dialog's axes diagram.
#include "modelling/move_copy_sweep.h"
#include "platform/dialog.h"

// Builds and registers "MOVEBOX", leaving its position at the template's defaults. Each offset
// edit has a narrow vertical scroll bar beside it as a spin control, and three auto radio buttons
// below choose move, copy or sweep. Every control starts at x 55 or more, so the left strip stays
// free for the dialog's own drawing.
void RegisterDialog_movebox() {
    DialogTemplate t;
    t.name = "MOVEBOX";
    t.caption = "Move previously selected points";
    t.cx = 170;
    t.cy = 195;
    using K = ControlKind;
    // The style defaults to 0, so labels and spin bars stay out of the tab order unless a call
    // passes WS_TABSTOP.
    const auto add = [&t](K kind, int id, const char* text, int x, int y, int cx, int cy,
                          DWORD style = 0) {
        t.controls.push_back(DialogControlTemplate{kind, id, text, x, y, cx, cy, style});
    };
    add(K::LeftText, -1, "Moves are relative to current position", 20, 10, 180, 20);
    add(K::LeftText, -1, "x", 85, 40, 8, 12);
    add(K::Edit, IdMoveDx, "", 94, 40, 30, 12, WS_TABSTOP);
    // The bar starts at x 124, where the 30-wide edit at x 94 ends, so it sits flush against its
    // edit.
    add(K::VScrollBar, IdSpinX, "", 124, 40, 8, 12);
    add(K::LeftText, -1, "y", 85, 60, 8, 12);
    add(K::Edit, IdMoveDy, "", 94, 60, 30, 12, WS_TABSTOP);
    add(K::VScrollBar, IdSpinY, "", 124, 60, 8, 12);
    add(K::LeftText, -1, "z", 85, 80, 8, 12);
    add(K::Edit, IdMoveDz, "", 94, 80, 30, 12, WS_TABSTOP);
    add(K::VScrollBar, IdSpinZ, "", 124, 80, 8, 12);
    // WS_GROUP here opens the radio group and the next WS_GROUP, on OK, closes it, so clicking any
    // mode unchecks only the other two.
    add(K::AutoRadioButton, IdMoveMode, "&Move", 55, 110, 80, 12, WS_GROUP | WS_TABSTOP);
    add(K::AutoRadioButton, IdCopyMode, "&Copy (leave original)", 55, 130, 80, 12);
    add(K::AutoRadioButton, IdSweepMode, "&Sweep (make prism)", 55, 150, 80, 12);
    add(K::DefPushButton, 1, "OK", 45, 170, 30, 15, WS_GROUP | WS_TABSTOP);
    add(K::PushButton, 2, "Cancel", 95, 170, 30, 15, WS_TABSTOP);
    RegisterDialogTemplate(std::move(t));
}

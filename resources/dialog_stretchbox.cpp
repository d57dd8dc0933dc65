// "STRETCH & MIRROR": a percentage edit with its spin bar and a mirror check box per axis,
// and the choice to stretch a copy instead of the selection.
#include "modelling/move_copy_sweep.h"
#include "modelling/stretch_mirror.h"
#include "platform/dialog.h"

// Builds and registers "STRETCHBOX", leaving its position at the template's defaults. Each axis
// row, at y 40, 70 and 100, has a percentage edit, a narrow vertical scroll bar as its spin
// control, and an auto check box that mirrors that axis. The "Leave original" check box below
// picks stretching a copy. The spin-bar ids come from the move dialog's header, so both dialogs
// share them.
void RegisterDialog_stretchbox() {
    DialogTemplate t;
    t.name = "STRETCHBOX";
    t.caption = "STRETCH & MIRROR";
    t.cx = 200;
    t.cy = 200;
    using K = ControlKind;
    const auto add = [&t](K kind, int id, const char* text, int x, int y, int cx, int cy,
                          DWORD style = 0) {
        t.controls.push_back(DialogControlTemplate{kind, id, text, x, y, cx, cy, style});
    };
    add(K::LeftText, -1, "The point surrounded by a square mark will not move.", 10, 10, 180, 10);
    add(K::LeftText, -1, "Stretch x:", 10, 40, 35, 12);
    add(K::Edit, IdStretchX, "", 55, 40, 30, 12, WS_TABSTOP);
    // The bar ends at x 98, leaving a 5-unit gap after the edit, which ends at x 85.
    add(K::VScrollBar, IdSpinX, "", 90, 40, 8, 12);
    // As an AutoCheckBox it toggles itself when clicked, so the procedure only reads its state.
    add(K::AutoCheckBox, IdMirrorX, "Mirror x", 130, 40, 40, 12, WS_TABSTOP);
    add(K::LeftText, -1, "Stretch y:", 10, 70, 35, 12);
    add(K::Edit, IdStretchY, "", 55, 70, 30, 12, WS_TABSTOP);
    add(K::VScrollBar, IdSpinY, "", 90, 70, 8, 12);
    add(K::AutoCheckBox, IdMirrorY, "Mirror y", 130, 70, 40, 12, WS_TABSTOP);
    add(K::LeftText, -1, "Stretch z:", 10, 100, 35, 12);
    add(K::Edit, IdStretchZ, "", 55, 100, 30, 12, WS_TABSTOP);
    add(K::VScrollBar, IdSpinZ, "", 90, 100, 8, 12);
    add(K::AutoCheckBox, IdMirrorZ, "Mirror z", 130, 100, 40, 12, WS_TABSTOP);
    // Off: the selection itself is stretched.
    add(K::AutoCheckBox, IdLeaveOriginal, "Leave original", 80, 130, 60, 12, WS_TABSTOP);
    add(K::DefPushButton, 1, "OK", 55, 160, 30, 15, WS_TABSTOP);
    add(K::PushButton, 2, "Cancel", 115, 160, 30, 15, WS_TABSTOP);
    RegisterDialogTemplate(std::move(t));
}

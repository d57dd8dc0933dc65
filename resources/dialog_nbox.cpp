// The parameter dialog of the stock objects (and of Change group numbers): one edit for the
// number n. The prompt above the edit is not a control; the dialog draws it, because its text
// depends on what is asked.
#include "modelling/stock_objects.h"
#include "platform/dialog.h"

void RegisterDialog_nbox() {
    DialogTemplate t;
    t.name = "NBOX";
    t.caption = "Parameter n for creating a stock object";
    t.x = 40;
    t.y = 40;
    t.cx = 203;
    t.cy = 99;
    using K = ControlKind;
    const auto add = [&t](K kind, int id, const char* text, int x, int y, int cx, int cy) {
        t.controls.push_back(DialogControlTemplate{kind, id, text, x, y, cx, cy, WS_TABSTOP});
    };
    add(K::Edit, IdParameterEdit, "", 80, 40, 40, 12);
    add(K::DefPushButton, 1, "OK", 55, 75, 30, 15);
    add(K::PushButton, 2, "Cancel", 114, 75, 30, 15);
    RegisterDialogTemplate(std::move(t));
}

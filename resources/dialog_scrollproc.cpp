// The viewpoint dialog "Viewpoint parameters": three bars for rho, theta and phi with their
// minimum, current and maximum values above them, the buttons on the right, and the lower part
// left free for the dialog's own figure and diagram.
#include "platform/dialog.h"

void RegisterDialog_scrollproc() {
    DialogTemplate t;
    t.name = "SCROLLPROC";
    t.caption = "Viewpoint parameters";
    t.x = 7;
    t.y = 15;
    t.cx = 140;
    t.cy = 200;
    using K = ControlKind;
    const auto add = [&t](K kind, int id, const char* text, int x, int y, int cx, int cy) {
        t.controls.push_back(DialogControlTemplate{kind, id, text, x, y, cx, cy, 0});
    };
    add(K::CentredText, -1, "&rho", 2, 15, 18, 8);
    add(K::HScrollBar, 10, "", 20, 13, 70, 13);
    add(K::CentredText, 13, "rho0", 14, 5, 18, 8);
    add(K::CentredText, 16, "rhoc", 45, 5, 18, 8);
    add(K::CentredText, 19, "rho1", 76, 5, 18, 8);
    add(K::CentredText, -1, "&theta", 2, 43, 18, 8);
    add(K::HScrollBar, 11, "", 20, 41, 70, 13);
    add(K::CentredText, 14, "th0", 14, 33, 18, 8);
    add(K::CentredText, 17, "thc", 45, 33, 18, 8);
    add(K::CentredText, 20, "th1", 76, 33, 18, 8);
    add(K::CentredText, -1, "&phi", 2, 71, 18, 8);
    add(K::HScrollBar, 12, "", 20, 69, 70, 13);
    add(K::CentredText, 15, "phi0", 14, 61, 18, 8);
    add(K::CentredText, 18, "phic", 45, 61, 18, 8);
    add(K::CentredText, 21, "phi1", 76, 61, 18, 8);
    add(K::LeftText, -1, "rho: viewing distance", 2, 90, 70, 10);
    add(K::LeftText, -1, "phi, theta: angles in degrees", 2, 99, 95, 10);
    add(K::LeftText, -1, "(see below)", 2, 108, 40, 10);
    add(K::DefPushButton, 1, "OK", 107, 45, 28, 16);
    add(K::PushButton, 2, "Cancel", 107, 70, 28, 16);
    add(K::PushButton, 3003, "Default", 107, 95, 28, 16);
    add(K::CentredText, 123, "Text", 96, 5, 40, 11);
    RegisterDialogTemplate(std::move(t));
}

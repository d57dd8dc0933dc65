// The viewpoint dialog "Viewpoint parameters": three bars for rho, theta and phi with their
// minimum, current and maximum values above them, the buttons on the right, and the lower part
// left free for the dialog's own figure and diagram.
#include "platform/dialog.h"
#include "view/viewpoint_dialog.h"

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
    add(K::HScrollBar, IdRhoBar, "", 20, 13, 70, 13);
    add(K::CentredText, IdRhoBar + 3, "rho0", 14, 5, 18, 8);
    add(K::CentredText, IdRhoBar + 6, "rhoc", 45, 5, 18, 8);
    add(K::CentredText, IdRhoBar + 9, "rho1", 76, 5, 18, 8);
    add(K::CentredText, -1, "&theta", 2, 43, 18, 8);
    add(K::HScrollBar, IdThetaBar, "", 20, 41, 70, 13);
    add(K::CentredText, IdThetaBar + 3, "th0", 14, 33, 18, 8);
    add(K::CentredText, IdThetaBar + 6, "thc", 45, 33, 18, 8);
    add(K::CentredText, IdThetaBar + 9, "th1", 76, 33, 18, 8);
    add(K::CentredText, -1, "&phi", 2, 71, 18, 8);
    add(K::HScrollBar, IdPhiBar, "", 20, 69, 70, 13);
    add(K::CentredText, IdPhiBar + 3, "phi0", 14, 61, 18, 8);
    add(K::CentredText, IdPhiBar + 6, "phic", 45, 61, 18, 8);
    add(K::CentredText, IdPhiBar + 9, "phi1", 76, 61, 18, 8);
    add(K::LeftText, -1, "rho: viewing distance", 2, 90, 70, 10);
    add(K::LeftText, -1, "phi, theta: angles in degrees", 2, 99, 95, 10);
    add(K::LeftText, -1, "(see below)", 2, 108, 40, 10);
    add(K::DefPushButton, 1, "OK", 107, 45, 28, 16);
    add(K::PushButton, 2, "Cancel", 107, 70, 28, 16);
    add(K::PushButton, IdDefault, "Default", 107, 95, 28, 16);
    add(K::CentredText, IdRhoScale, "Text", 96, 5, 40, 11);
    RegisterDialogTemplate(std::move(t));
}

// The dialog "Define a new point" of Create | Vertex: the three absolute coordinates.
#include "modelling/new_vertex.h"
#include "platform/dialog.h"

// Builds and registers the dialog template "CREATEVERTEX": a centred heading, one labelled edit
// per axis for x, y and z, and OK and Cancel buttons. Every control is appended in order through
// the local `add` helper.
void RegisterDialog_createvertex() {
    DialogTemplate t;
    t.name = "CREATEVERTEX";
    t.caption = "Define a new point";
    t.x = 60;
    t.y = 30;
    t.cx = 136;
    t.cy = 132;
    using K = ControlKind;
    const auto add = [&t](K kind, int id, const char* text, int x, int y, int cx, int cy) {
        // Only static text stays out of the tab order; every edit and button gets WS_TABSTOP.
        const DWORD style = (kind == K::LeftText || kind == K::CentredText) ? 0 : WS_TABSTOP;
        t.controls.push_back(DialogControlTemplate{kind, id, text, x, y, cx, cy, style});
    };
    // Id -1 marks labels that the dialog procedure never addresses.
    add(K::CentredText, -1, "Absolute coordinates", 20, 10, 95, 10);
    add(K::LeftText, -1, "x", 39, 40, 8, 12);
    add(K::Edit, IdVertexX, "", 64, 40, 30, 12);
    add(K::LeftText, -1, "y", 39, 60, 8, 12);
    add(K::Edit, IdVertexY, "", 64, 60, 30, 12);
    add(K::LeftText, -1, "z", 39, 80, 8, 12);
    add(K::Edit, IdVertexZ, "", 64, 80, 30, 12);
    // The default button (Enter) takes id 1 and Cancel takes id 2.
    add(K::DefPushButton, 1, "OK", 24, 110, 28, 16);
    add(K::PushButton, 2, "Cancel", 74, 110, 28, 16);
    RegisterDialogTemplate(std::move(t));
}

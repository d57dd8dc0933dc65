#include "view/draw_picture.h"

#include "hiddenline/line_picture.h"
#include "platform/platform.h"
#include "ui/display_modes.h"
#include "view/drawing_objects.h"
#include "view/escape_poll.h"
#include "view/face_picture.h"
#include "view/grid_box_display.h"
#include "view/viewing.h"

namespace {

// The client area in pixels: the window's, or for a surface without a window (a test canvas)
// the whole surface.
RECT ClientArea(HWND owner, HDC surface) {
    RECT r{};
    if (owner != nullptr && GetClientRect(owner, &r)) return r;
    r.right = GetDeviceCaps(surface, HORZRES);
    r.bottom = GetDeviceCaps(surface, VERTRES);
    return r;
}

// Clears the picture. The surface may still carry the mapping of an earlier drawing, so it is
// put back to pixels first; ComputeView sets the picture's mapping afterwards.
void ClearBackground(HWND owner, HDC surface, std::int16_t displayMode) {
    SetMapMode(surface, MM_TEXT);
    SetWindowOrg(surface, 0, 0);
    SetViewportOrg(surface, 0, 0);
    const RECT r = ClientArea(owner, surface);
    FillRect(surface, &r, IsShadedMode(displayMode) ? BlueBrush() : WhiteBrush());
}

}  // namespace

int DrawPicture(HWND owner, HDC surface, Viewpoint& vp, std::int16_t& lastAction,
                std::int16_t displayMode) {
    if (surface == nullptr) return 1;
    viewState.target = surface;
    viewState.owner = owner;
    BeginEscapePolling();
    ResetShading();
    ClearBackground(owner, surface, displayMode);

    if (ComputeView(owner, surface, vp, displayMode) == 1) return 1;
    if (lastAction == ActionNewGridBox) lastAction = ActionDrawnGridBox;

    switch (displayMode) {
    case ModeWireFrame:
    case ModeHiddenLines:
        // An interrupted or failed line drawing has already told the user what there is to
        // tell; the picture counts as drawn either way.
        DrawLinePicture(owner, surface, displayMode);
        viewState.ScreenCoordsStale = 0;
        return 0;
    case ModeGridBox:
        DrawGridBoxDisplay(surface);
        return 0;
    case ModePainter:
    case ModeHiddenFaces:
        return DrawFacePicture(owner, surface, displayMode);
    default:
        return 0;
    }
}

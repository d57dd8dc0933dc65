/*
 * Runs the viewpoint dialog. SCROLLPROC hands each message to a handler. InitDialog builds the
 * three bars' ranges from the viewpoint and viewState.MinRho, scales rho so that it fits a bar,
 * and saves the viewpoint. Scroll clamps the moved position, rebuilds the whole viewpoint from the
 * three bars and repaints the diagram region. Paint draws the fixed figure and then
 * DrawViewDiagram, which projects the grid box with a temporary viewing state and restores the
 * program's state afterwards. Close starts a redraw of the main window only when the viewpoint
 * differs from the one saved at start.
 */
#include "view/viewpoint_dialog.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "model/model_store.h"
#include "view/drawing_objects.h"
#include "view/viewing.h"
#include "view/world_pen.h"

ViewpointDialogState viewpointDialog;

namespace {

// The first index of range selects the bar and the second selects minimum, position or maximum.
constexpr int RhoIndex = 0, ThetaIndex = 1, PhiIndex = 2;
constexpr int Minimum = 0, Position = 1, Maximum = 2;

// Truncation towards zero into 32 bits; a value beyond the range (a huge grid box) saturates
// instead of being undefined, NaN becomes 0.
std::int32_t Truncate32(double v) {
    // NaN is the only value that compares unequal to itself.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// Truncation to a 16-bit value, as the angles' positions are taken.
std::int32_t Truncate16(double v) {
    const std::int32_t t = Truncate32(v);
    // Only the low 16 bits are kept, read as signed; for positive values the +0.5 added by callers
    // rounds, e.g. theta 20 gives 200.5, which becomes position 200.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(t)));
}

// The value a bar's texts show for a position: theta is shown as -180 .. 180.
int Shown(int bar, std::int32_t position) {
    // Theta positions 0..360 stand for -180..180 degrees, so position 200 shows as 20.
    return bar == IdThetaBar ? position - 180 : position;
}

void InitDialog(HWND dialog) {
    ViewpointDialogState& s = viewpointDialog;
    const Viewpoint& vp = viewpoint;
    std::int32_t(&rho)[3] = s.range[RhoIndex];
    // Rho runs from MinRho to 100 times MinRho; the position is taken as it stands and is not
    // clamped into that range here.
    rho[Minimum] = Truncate32(viewState.MinRho);
    rho[Position] = Truncate32(vp.rho);
    rho[Maximum] = Truncate32(100 * viewState.MinRho);
    s.range[ThetaIndex][Minimum] = 0;
    s.range[ThetaIndex][Position] = Truncate16(vp.theta + 180.5);
    s.range[ThetaIndex][Maximum] = 360;
    s.range[PhiIndex][Minimum] = 0;
    s.range[PhiIndex][Position] = Truncate16(vp.phi + 0.5);
    s.range[PhiIndex][Maximum] = 180;

    s.rhoFactor = 1;
    // A bar position must fit in 16 bits, so all three values are divided by 10 until the maximum
    // is at most 32000. With MinRho 500 the range 500..50000 becomes 50..5000 with factor 10, and
    // rho 1234 becomes position 123, which Scroll writes back as 1230.
    while (rho[Maximum] > 32000) {
        for (std::int32_t& v : rho) v /= 10;
        s.rhoFactor *= 10;
    }
    if (s.rhoFactor == 1) {
        // Blanks overwrite any scale text left from an earlier opening.
        SetDlgItemText(dialog, IdRhoScale, "      ");
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "(x %ld)", static_cast<long>(s.rhoFactor));
        SetDlgItemText(dialog, IdRhoScale, text);
    }

    for (int bar = IdRhoBar; bar <= IdPhiBar; ++bar) {
        const std::int32_t(&r)[3] = s.range[bar - IdRhoBar];
        HWND control = GetDlgItem(dialog, bar);
        SetScrollRange(control, SB_CTL, r[Minimum], r[Maximum], false);
        SetScrollPos(control, SB_CTL, r[Position], false);
        // The ids bar + 3, bar + 6 and bar + 9 are the texts for minimum, position and maximum.
        SetDlgItemInt(dialog, bar + 3, Shown(bar, r[Minimum]), true);
        SetDlgItemInt(dialog, bar + 6, Shown(bar, r[Position]), true);
        SetDlgItemInt(dialog, bar + 9, Shown(bar, r[Maximum]), true);
    }

    // The client size is kept for Scroll, which uses it to invalidate only the diagram region.
    RECT client{};
    GetClientRect(dialog, &client);
    s.clientWidth = client.right - client.left;
    s.clientHeight = client.bottom - client.top;
    // Cancel restores these values, and Close compares against them.
    s.savedRho = vp.rho;
    s.savedTheta = vp.theta;
    s.savedPhi = vp.phi;
}

bool Scroll(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    // Only the three bars are handled; any other scroll message, including one without a control,
    // goes unhandled.
    const int bar = control != nullptr ? GetDlgCtrlID(control) : 0;
    if (bar < IdRhoBar || bar > IdPhiBar) return false;
    ViewpointDialogState& s = viewpointDialog;
    std::int32_t(&r)[3] = s.range[bar - IdRhoBar];

    // A rho page is one twentieth of its range and an angle page is 10 degrees.
    const std::int32_t page = bar == IdRhoBar ? (r[Maximum] - r[Minimum]) / 20 : 10;
    std::int32_t position = r[Position];
    switch (LOWORD(wParam)) {
        case SB_LINELEFT: position -= 1; break;
        case SB_LINERIGHT: position += 1; break;
        case SB_PAGELEFT:
            // The float path with Truncate32 saturates instead of overflowing.
            position = Truncate32(static_cast<float>(position) - static_cast<float>(page));
            break;
        case SB_PAGERIGHT:
            position = Truncate32(static_cast<float>(position) + static_cast<float>(page));
            break;
        case SB_THUMBPOSITION:
        // The thumb position arrives in the high word of wParam as an unsigned 16-bit value.
        case SB_THUMBTRACK: position = static_cast<std::uint16_t>(HIWORD(wParam)); break;
        case SB_TOP: position = r[Minimum]; break;
        case SB_BOTTOM: position = r[Maximum]; break;
        default: return false;
    }
    // Clamping applies to every action, so line steps and thumb drags cannot leave the range.
    if (position < r[Minimum]) position = r[Minimum];
    if (position > r[Maximum]) position = r[Maximum];
    r[Position] = position;
    SetScrollPos(control, SB_CTL, position, true);
    SetDlgItemInt(dialog, bar + 6, Shown(bar, position), true);

    // All three values come from the bars, whichever moved. The product is formed wide: a
    // position near 32000 times a large factor does not fit 32 bits.
    viewpoint.rho = static_cast<float>(static_cast<std::int64_t>(s.range[RhoIndex][Position]) *
                                       s.rhoFactor);
    viewpoint.theta = static_cast<float>(s.range[ThetaIndex][Position] - 180);
    viewpoint.phi = static_cast<float>(s.range[PhiIndex][Position]);
    // A zero rho can occur when MinRho is below 1 and the bar sits at 0; the floor keeps the
    // distance positive.
    if (viewpoint.rho < 1e-9f) viewpoint.rho = 1e-9f;

    // The rectangle is the right half of the client area below 5/9 of its height, where Paint
    // places the diagram.
    const RECT diagram{s.clientWidth / 2, s.clientHeight * 5 / 9, s.clientWidth, s.clientHeight};
    InvalidateRect(dialog, &diagram, true);
    // The bar itself is repainted without erasing its background.
    InvalidateRect(control, nullptr, false);
    return true;
}

// Cancel, Default and OK all close through WM_CLOSE, so Close decides whether the main picture is
// redrawn. Any other command leaves the dialog open.
void Command(HWND dialog, WPARAM wParam) {
    const ViewpointDialogState& s = viewpointDialog;
    switch (LOWORD(wParam)) {
        case IDCANCEL:
            viewpoint.rho = s.savedRho;
            viewpoint.theta = s.savedTheta;
            viewpoint.phi = s.savedPhi;
            break;
        case IdDefault:
            viewpoint.rho = DefaultViewDistance();
            viewpoint.theta = 20.0f;
            viewpoint.phi = 70.0f;
            break;
        case IDOK: break;
        default: return;
    }
    SendMessage(dialog, WM_CLOSE, 0, 0);
}

void Close(HWND dialog) {
    const ViewpointDialogState& s = viewpointDialog;
    if (viewpoint.rho != s.savedRho || viewpoint.theta != s.savedTheta ||
        viewpoint.phi != s.savedPhi) {
        // A stale flag makes the next ComputeView recompute every vertex's screen coordinates.
        // Pressing Default with values already equal to the defaults triggers no redraw.
        viewState.ScreenCoordsStale = 1;
        HWND main = GetMainWindow();
        if (main != nullptr) InvalidateRect(main, nullptr, true);
    }
    EndDialog(dialog, 0);
}

void Paint(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    if (dc == nullptr) return;
    SetMapMode(dc, MM_ISOTROPIC);
    RECT client{};
    GetClientRect(dialog, &client);
    DrawViewpointFigure(dc, client);

    const int w = client.right - client.left, h = client.bottom - client.top;
    // The diagram mapping puts its origin at 3/4 of the width and 7/9 of the height. 14000 logical
    // units span a sixth of the client size, and the negative y extent makes y point upwards.
    SetViewportOrg(dc, w * 3 / 4, h * 7 / 9);
    SetWindowExt(dc, 14000, 14000);
    SetViewportExt(dc, w / 6, -h / 6);
    HGDIOBJ previousPen = SelectObject(dc, static_cast<HGDIOBJ>(BlackPen()));
    DrawViewDiagram(dc, viewpoint.rho, viewpoint.theta, viewpoint.phi);
    if (previousPen != nullptr) SelectObject(dc, previousPen);
    EndPaint(dialog, &paint);
}

// The first point is a move and each later point draws a segment; an empty list draws nothing.
void Line(HDC dc, std::initializer_list<POINT> points) {
    bool first = true;
    for (const POINT& p : points) {
        if (first) {
            MoveTo(dc, p.x, p.y);
            first = false;
        } else {
            LineTo(dc, p.x, p.y);
        }
    }
}

}  // namespace

LRESULT SCROLLPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: InitDialog(dialog); return 1;
        case WM_HSCROLL: return Scroll(dialog, wParam, lParam) ? 1 : 0;
        case WM_COMMAND: Command(dialog, wParam); return 1;
        case WM_CLOSE: Close(dialog); return 1;
        case WM_PAINT: Paint(dialog); return 1;
        default: return 0;
    }
}

void DrawViewpointFigure(HDC dc, const RECT& client) {
    const int w = client.right - client.left, h = client.bottom - client.top;
    // The figure's origin sits at 1/5 of the width and 6/7 of the height, with y upwards. Under
    // the isotropic mode set by Paint, the system adjusts the extents to keep equal units on both
    // axes.
    SetViewportOrg(dc, w * 4 / 20, h * 6 / 7);
    SetWindowExt(dc, 2000, 2000);
    SetViewportExt(dc, w, -h / 4);
    HGDIOBJ previousPen = SelectObject(dc, static_cast<HGDIOBJ>(BlackPen()));
    // The labels sit close to the lines and the object point; an opaque text background would
    // cut pieces out of them.
    const int previousBkMode = SetBkMode(dc, TRANSPARENT);

    Line(dc, {{0, 1650}, {0, 0}, {-800, -500}});
    Line(dc, {{0, 0}, {1600, -350}});
    TextOut(dc, -950, -400, "x");
    TextOut(dc, 1500, -320, "y");
    TextOut(dc, -200, 1650, "z");
    // These are the eye's projection lines: from O to the foot below the eye, then up to the eye
    // at (650, 800).
    Line(dc, {{0, 0}, {650, -750}, {650, 800}, {0, 1350}});
    Line(dc, {{-650, -400}, {650, -750}, {1250, -260}});
    Line(dc, {{0, 0}, {650, 800}});

    // Both brushes are deleted only after the previous brush has been selected back, so neither is
    // still selected when it is deleted.
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    HBRUSH previousBrush = SelectObject(dc, blue);
    // The blue disc marks the eye and the yellow disc marks the object point at the origin.
    Ellipse(dc, 550, 900, 750, 700);
    SelectObject(dc, yellow);
    Ellipse(dc, -100, 100, 100, -100);
    if (previousBrush != nullptr) SelectObject(dc, previousBrush);
    DeleteObject(blue);
    DeleteObject(yellow);

    // The arc between the x axis and the line to the eye's foot marks theta, and the next line
    // marks phi between the z axis and the line to the eye. The lines that follow are leaders to
    // the labels.
    Line(dc, {{-300, -200}, {0, -240}, {200, -240}});
    Line(dc, {{0, 720}, {100, 600}, {160, 400}, {160, 220}});
    Line(dc, {{-140, -250}, {-300, -800}});
    TextOut(dc, -700, -800, "theta");
    Line(dc, {{137, 500}, {-500, 500}});
    TextOut(dc, -1000, 680, "phi");
    Line(dc, {{400, 500}, {1000, 300}});
    TextOut(dc, 1100, 400, "rho");
    TextOut(dc, 750, 1000, "Eye");
    TextOut(dc, -630, 250, "Obj.");
    SetBkMode(dc, previousBkMode);
    if (previousPen != nullptr) SelectObject(dc, previousPen);
}

void DrawViewDiagram(HDC dc, float rho, float theta, float phi) {
    // The program's view state is copied here and restored at the end, so the main picture's
    // matrix, extents and target are unaffected. Setting target makes MoveToWorld and LineToWorld
    // draw on this surface.
    const ViewState saved = viewState;
    ViewState& v = viewState;
    const GridBox& g = gridBox;
    v.target = dc;
    // O is the centre of the grid box, as in the main view.
    v.Ox = (static_cast<double>(g.xmin) + g.xmax) * 0.5;
    v.Oy = (static_cast<double>(g.ymin) + g.ymax) * 0.5;
    v.Oz = (static_cast<double>(g.zmin) + g.zmax) * 0.5;

    const double corners[8][3] = {
        {g.xmin, g.ymin, g.zmin}, {g.xmax, g.ymin, g.zmin}, {g.xmin, g.ymax, g.zmin},
        {g.xmax, g.ymax, g.zmin}, {g.xmin, g.ymin, g.zmax}, {g.xmax, g.ymin, g.zmax},
        {g.xmin, g.ymax, g.zmax}, {g.xmax, g.ymax, g.zmax}};
    // A distance of 0 (or less) could never be widened out to put the corners in front.
    if (!(rho > 0)) rho = 1e-9f;
    const double thetaRad = theta * DegreesToRadians, phiRad = phi * DegreesToRadians;
    SetViewingMatrix(rho, thetaRad, phiRad);
    // The extents start at opposite extremes so that the first corner sets them all.
    v.Xmin = v.Ymin = v.EyeZMin = 1e30;
    v.Xmax = v.Ymax = v.EyeZMax = -1e30;
    for (const auto& c : corners) {
        ProjectedPoint p = ProjectPoint(c[0], c[1], c[2]);
        // 1.3 to the power of 400 is far beyond any float: the distance is infinite long before.
        for (int step = 0; p.ze <= 0 && step < 400; ++step) {
            rho = static_cast<float>(1.3 * rho);
            SetViewingMatrix(rho, thetaRad, phiRad);
            p = ProjectPoint(c[0], c[1], c[2]);
        }
        if (p.X < v.Xmin) v.Xmin = p.X;
        if (p.X > v.Xmax) v.Xmax = p.X;
        if (p.Y < v.Ymin) v.Ymin = p.Y;
        if (p.Y > v.Ymax) v.Ymax = p.Y;
        if (p.ze < v.EyeZMin) v.EyeZMin = p.ze;
        if (p.ze > v.EyeZMax) v.EyeZMax = p.ze;
    }
    v.Width = v.Xmax - v.Xmin;
    v.Height = v.Ymax - v.Ymin;
    // The longer projected side spans 30400 logical units, and the 1e-6 keeps a flat box from
    // dividing by zero. A width of 0.8 and a height of 0.5 give a scale of about 38000.
    v.Scale = 30400 / ((v.Width > v.Height ? v.Width : v.Height) + 1e-6);
    v.Xc = (v.Xmin + v.Xmax) * 0.5;
    v.Yc = (v.Ymin + v.Ymax) * 0.5;

    // p lies three quarters of the way from the minimum corner to the maximum corner of the grid
    // box.
    const float px = 0.75f * g.xmax + 0.25f * g.xmin;
    const float py = 0.75f * g.ymax + 0.25f * g.ymin;
    const float pz = 0.75f * g.zmax + 0.25f * g.zmin;
    // Three grid-box edges from the minimum corner serve as the x, y and z axes.
    MoveToWorld(g.xmax, g.ymin, g.zmin);
    LineToWorld(g.xmin, g.ymin, g.zmin);
    LineToWorld(g.xmin, g.ymax, g.zmin);
    MoveToWorld(g.xmin, g.ymin, g.zmax);
    LineToWorld(g.xmin, g.ymin, g.zmin);
    // These lines are the edges of an inner box from the minimum corner to p, apart from those
    // already drawn along the axes.
    MoveToWorld(px, py, pz);
    LineToWorld(px, g.ymin, pz);
    LineToWorld(g.xmin, g.ymin, pz);
    LineToWorld(g.xmin, py, pz);
    LineToWorld(px, py, pz);
    MoveToWorld(g.xmin, py, pz);
    LineToWorld(g.xmin, py, g.zmin);
    LineToWorld(px, py, g.zmin);
    LineToWorld(px, py, pz);
    MoveToWorld(px, py, g.zmin);
    LineToWorld(px, g.ymin, g.zmin);
    LineToWorld(px, g.ymin, pz);

    // Labels are centred on their baseline. The raise is in logical units and lifts each label
    // above its axis end, because y points upwards in this mapping.
    const unsigned previousAlign = SetTextAlign(dc, TA_CENTER | TA_BASELINE);
    const auto label = [&](double x, double y, double z, int raise, const char* text) {
        const ProjectedPoint p = ProjectPoint(x, y, z);
        TextOut(dc, ToLogicalX(p.X), ToLogicalY(p.Y) + raise, text);
    };
    label(g.xmax, g.ymin, g.zmin, 2000, "x");
    label(g.xmin, g.ymax, g.zmin, 2000, "y");
    label(g.xmin, g.ymin, g.zmax, 4000, "z");
    SetTextAlign(dc, previousAlign);

    viewState = saved;
}

/*
 * Keeps the one global viewpoint and view state, and turns model points into the pictures' 16-bit
 * logical screen coordinates and depth integers. ComputeView rebuilds the viewing matrix when rho,
 * theta or phi changed, a recompute is forced or the grid-box display is asked for. It then
 * centres the model on the grid box and gathers the perspective extents and depth range over the
 * vertices in use. After that it sets the isotropic mapping and scale for the client size and
 * reprojects the vertices when their screen coordinates are stale. The other functions read these
 * shared fields, so they are meaningful only after ComputeView; the From functions,
 * PointOnGroundPlane and HeightAtScreenY invert the projection.
 */
#include "view/viewing.h"

#include <cmath>

#include "model/model_store.h"
#include "platform/platform.h"

Viewpoint viewpoint;
ViewState viewState;

void ResetView() {
    viewpoint = Viewpoint{};
    viewState = ViewState{};
}

namespace {

constexpr int kGridBoxMode = 105;
// Sentinels that the first covered point replaces; a minimum still at kNoMinimum afterwards means
// nothing was covered.
constexpr double kNoMinimum = 1e30;
constexpr double kNoMaximum = -1e30;

// Rounds halves away from zero into 16 bits. Values beyond the range (and NaN, which compares
// false with everything) saturate instead of wrapping, so a far-away point can never reappear
// on the other side of the picture.
std::int16_t RoundToInt16(double t) {
    if (t > 32767.0) return 32767;
    if (!(t >= -32768.0)) return -32768;
    return static_cast<std::int16_t>(t >= 0 ? t + 0.5 : t - 0.5);
}

// Truncates towards zero into 16 bits, saturating like RoundToInt16 (NaN gives 0).
std::int16_t TruncateToInt16(double t) {
    if (std::isnan(t)) return 0;
    if (t > 32767.0) return 32767;
    if (t < -32768.0) return -32768;
    return static_cast<std::int16_t>(t);
}

void Widen(double value, double& minimum, double& maximum) {
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
}

}  // namespace

// Half the grid box's diagonal r (at least 0.001) sets MinRho to 1.5 r and the default distance to
// 6 r. For a box 0..2 on each axis, r = 1.732, MinRho 2.60, distance 10.39.
float DefaultViewDistance() {
    const GridBox& b = gridBox;
    const float dx = static_cast<float>((static_cast<double>(b.xmax) - b.xmin) / 2);
    const float dy = static_cast<float>((static_cast<double>(b.ymax) - b.ymin) / 2);
    const float dz = static_cast<float>((static_cast<double>(b.zmax) - b.zmin) / 2);
    float r = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx +
                                           static_cast<double>(dy) * dy +
                                           static_cast<double>(dz) * dz));
    if (r < 0.001f) r = 0.001f;
    viewState.MinRho = static_cast<float>(1.5 * r);
    return static_cast<float>(6.0 * r);
}

// The eye lies at distance rho along the unit vector (sin phi cos theta, sin phi sin theta, cos
// phi), and ze is rho minus a point's component along it. Theta = phi = 0 gives xe = y, ye = -x,
// ze = rho - z: a view straight down the z axis.
void SetViewingMatrix(double rho, double theta, double phi) {
    const double st = std::sin(theta), ct = std::cos(theta);
    const double sp = std::sin(phi), cp = std::cos(phi);
    ViewState& v = viewState;
    v.m11 = -st;
    v.m12 = -cp * ct;
    v.m13 = -sp * ct;
    v.m21 = ct;
    v.m22 = -cp * st;
    v.m23 = -sp * st;
    v.m32 = sp;
    v.m33 = -cp;
    v.m43 = rho;
}

EyePoint EyeCoordinates(double x, double y, double z) {
    const ViewState& v = viewState;
    return {v.m11 * x + v.m21 * y,
            v.m12 * x + v.m22 * y + v.m32 * z,
            v.m13 * x + v.m23 * y + v.m33 * z + v.m43};
}

ProjectedPoint ProjectPoint(double x, double y, double z) {
    const EyePoint e = EyeCoordinates(x - viewState.Ox, y - viewState.Oy, z - viewState.Oz);
    return {e.xe / e.ze, e.ye / e.ze, e.ze};
}

int ComputeView(HWND owner, HDC target, const Viewpoint& vp, int displayMode) {
    ViewState& v = viewState;
    v.target = target;
    v.owner = owner;

    const bool gridBoxMode = displayMode == kGridBoxMode;
    // Otherwise the saved extents are reused and only the mapping below is refreshed.
    const bool recompute = vp.rho != v.PrevRho || vp.theta != v.PrevTheta ||
                           vp.phi != v.PrevPhi || v.ForceRecompute != 0 || gridBoxMode;
    if (recompute) {
        SetViewingMatrix(vp.rho, vp.theta * DegreesToRadians, vp.phi * DegreesToRadians);
        v.ScreenCoordsStale = 1;
        v.Ox = (static_cast<double>(gridBox.xmin) + gridBox.xmax) * 0.5;
        v.Oy = (static_cast<double>(gridBox.ymin) + gridBox.ymax) * 0.5;
        v.Oz = (static_cast<double>(gridBox.zmin) + gridBox.zmax) * 0.5;
        v.ForceRecompute = 0;

        double xmin = kNoMinimum, ymin = kNoMinimum, zmin = kNoMinimum;
        double xmax = kNoMaximum, ymax = kNoMaximum, zmax = kNoMaximum;
        const auto cover = [&](float x, float y, float z) {
            const EyePoint e = EyeCoordinates(x - v.Ox, y - v.Oy, z - v.Oz);
            // A negative depth puts the point behind the eye, where the perspective division would
            // flip its signs, so the picture is refused instead.
            if (e.ze < 0) {
                throw FatalError(
                    "Object point O and a vertex on different sides of viewpoint E. "
                    "Increase rho, using View | Viewpoint.");
            }
            // A vertex exactly at the eye is placed as ProjectVertex will place it, so that
            // the extents stay finite and cover it.
            const double ze = e.ze == 0 ? 0.01 : e.ze;
            Widen(e.xe / ze, xmin, xmax);
            Widen(e.ye / ze, ymin, ymax);
            Widen(ze, zmin, zmax);
        };
        // Slot 0 is never covered, and unused slots are skipped.
        for (int i = 1; i < nVertexSlots; ++i) {
            if (vertexTable.info[i].group == VertexNotInUse) continue;
            cover(vertexTable.x[i], vertexTable.y[i], vertexTable.z[i]);
        }
        // The grid-box display covers the box's eight corners as well (as points only: a full
        // model has no vertex numbers to spare for them).
        if (gridBoxMode) {
            const GridBox& b = gridBox;
            for (float x : {b.xmin, b.xmax})
                for (float y : {b.ymin, b.ymax})
                    for (float z : {b.zmin, b.zmax}) cover(x, y, z);
        }
        // Nothing was covered: the user is told and 1 is returned, with the previous extents and
        // Prev values left as they were, so the next call recomputes again.
        if (xmin == kNoMinimum) {
            MessageBox(owner, "Incorrect input file", "Error", MB_OK | MB_ICONSTOP);
            return 1;
        }
        v.Xmin = xmin;
        v.Xmax = xmax;
        v.Ymin = ymin;
        v.Ymax = ymax;
        v.EyeZMin = zmin;
        v.EyeZMax = zmax;
        v.Width = xmax - xmin;
        v.Height = ymax - ymin;
        v.Xc = (xmin + xmax) * 0.5;
        v.Yc = (ymin + ymax) * 0.5;
        // Saved so that the next call with the same viewpoint skips the recompute.
        v.PrevRho = vp.rho;
        v.PrevTheta = vp.theta;
        v.PrevPhi = vp.phi;
    }

    // Done on every call, since the client size may change without the viewpoint.
    SetScreenMapping(owner, target);
    // Maps the depth range onto 0..32000, and the tiny addend keeps a flat range finite. With
    // EyeZMin 8 and EyeZMax 12 the scale is about 8000, so ze = 10 gives 16000.
    v.DepthScale = 32000.0 / (v.EyeZMax - v.EyeZMin + 1e-6);
    v.ExtentLeft = ToLogicalX(v.Xmin);
    v.ExtentRight = ToLogicalX(v.Xmax);
    v.ExtentBottom = ToLogicalY(v.Ymin);
    v.ExtentTop = ToLogicalY(v.Ymax);
    if (v.ScreenCoordsStale != 0) {
        for (int i = 1; i < nVertexSlots; ++i) ProjectVertex(static_cast<std::int16_t>(i));
    }
    return 0;
}

void SetScreenMapping(HWND window, HDC target) {
    RECT client{};
    if (window != nullptr) GetClientRect(window, &client);
    SetScreenMappingForClient(target, client.right - client.left, client.bottom - client.top);
}

void SetScreenMappingForClient(HDC target, int clientWidth, int clientHeight) {
    ViewState& v = viewState;
    v.ClientWidth = TruncateToInt16(clientWidth);
    v.ClientHeight = TruncateToInt16(clientHeight);
    // Written as "not at least" so that a NaN extent (from a NaN coordinate) is caught as well.
    if (!(v.Width >= 1e-8)) v.Width = 1e-8;
    if (!(v.Height >= 1e-8)) v.Height = 1e-8;
    // Makes the longer extent 32000 logical units: Width 2 and Height 1 give s = 16000 and window
    // extents of 32000 by 16000.
    const double s = 32000.0 / (v.Width > v.Height ? v.Width : v.Height);
    // With NormalView off, the previous origin and window extents stay; only the client size and
    // Scale change.
    if (v.NormalView != 0) {
        v.ViewportOrgX = static_cast<std::int16_t>(v.ClientWidth / 2);
        v.ViewportOrgY = static_cast<std::int16_t>(v.ClientHeight / 2);
        if (v.Width > v.Height) {
            v.WindowExtX = 32000;
            v.WindowExtY = TruncateToInt16(s * v.Height);
        } else {
            v.WindowExtX = TruncateToInt16(s * v.Width);
            v.WindowExtY = 32000;
        }
        // A picture that is a line would truncate its thin side to 0, and a window extent of 0
        // is no mapping at all; one unit keeps it valid and changes nothing visible.
        if (v.WindowExtX < 1) v.WindowExtX = 1;
        if (v.WindowExtY < 1) v.WindowExtY = 1;
    }
    if (target != nullptr) {
        SetMapMode(target, MM_ISOTROPIC);
        SetViewportOrg(target, v.ViewportOrgX, v.ViewportOrgY);
        // The negative height makes logical y grow upwards, and MM_ISOTROPIC keeps a logical unit
        // the same size on both axes.
        SetViewportExt(target, v.ClientWidth, -v.ClientHeight);
        SetWindowExt(target, v.WindowExtX, v.WindowExtY);
    }
    // Five percent under s leaves a margin: in the example above the extents land at ±15200 within
    // the 32000-unit window extent.
    v.Scale = 0.95 * s;
}

// (X - Xc) * Scale, rounded and saturated: X = Xc + 1 with Scale 15200 gives 15200.
std::int16_t ToLogicalX(double X) { return RoundToInt16((X - viewState.Xc) * viewState.Scale); }

std::int16_t ToLogicalY(double Y) { return RoundToInt16((Y - viewState.Yc) * viewState.Scale); }

double FromLogicalX(std::int16_t x) { return FromLogicalX(viewState, x); }

double FromLogicalY(std::int16_t y) { return FromLogicalY(viewState, y); }

// Inverts ToLogicalX and clamps to the picture's extents, so a position off the picture gives the
// nearest edge.
double FromLogicalX(const ViewState& view, std::int16_t x) {
    const double X = x / view.Scale + view.Xc;
    if (X < view.Xmin) return view.Xmin;
    if (X > view.Xmax) return view.Xmax;
    return X;
}

double FromLogicalY(const ViewState& view, std::int16_t y) {
    const double Y = y / view.Scale + view.Yc;
    if (Y < view.Ymin) return view.Ymin;
    if (Y > view.Ymax) return view.Ymax;
    return Y;
}

// FromDepthInt is the inverse, up to the rounding of half a step.
std::int16_t ToDepthInt(double ze) {
    return RoundToInt16((ze - viewState.EyeZMin) * viewState.DepthScale);
}

double FromDepthInt(std::int16_t depth) {
    return depth / viewState.DepthScale + viewState.EyeZMin;
}

void ProjectVertex(std::int16_t vertex) {
    // Out-of-range numbers and unused slots are left untouched, and ze = 0 becomes 0.01, as in
    // ComputeView's cover.
    if (vertex < 1 || vertex >= nVertexSlots) return;
    VertexInfo& info = vertexTable.info[vertex];
    if (info.group == VertexNotInUse) return;
    const ViewState& v = viewState;
    const EyePoint e = EyeCoordinates(vertexTable.x[vertex] - v.Ox, vertexTable.y[vertex] - v.Oy,
                                      vertexTable.z[vertex] - v.Oz);
    const double ze = e.ze == 0 ? 0.01 : e.ze;
    info.depth = ToDepthInt(ze);
    info.screenX = ToLogicalX(e.xe / ze);
    info.screenY = ToLogicalY(e.ye / ze);
}

// Solves xe - X ze = 0 and ye - Y ze = 0 by Cramer's rule for the point at model z = 0 (zp is that
// height relative to the centre), then shifts it back by Ox, Oy.
GroundPoint PointOnGroundPlane(double X, double Y) {
    const ViewState& v = viewState;
    const double zp = -v.Oz;
    const double a11 = v.m11 - X * v.m13, a12 = v.m21 - X * v.m23;
    const double b1 = X * (v.m33 * zp + v.m43);
    const double a21 = v.m12 - Y * v.m13, a22 = v.m22 - Y * v.m23;
    const double b2 = Y * (v.m33 * zp + v.m43) - v.m32 * zp;
    const double d = a11 * a22 - a12 * a21;
    return {(b1 * a22 - a12 * b2) / d + v.Ox, (a11 * b2 - a21 * b1) / d + v.Oy};
}

// Solves ye - Y ze = 0 for z with x and y fixed: the height at which model point (x, y) projects
// to screen row Y.
double HeightAtScreenY(double Y, double x, double y) {
    const ViewState& v = viewState;
    double d = Y * v.m33 - v.m32;
    // After the warning, a tiny divisor still lets a value come back.
    if (d == 0) {
        MessageBox(v.owner, "Different viewpoint recommended", "Suspicious result",
                   MB_OK | MB_ICONEXCLAMATION);
        d = 1e-12;
    }
    return ((v.m12 - Y * v.m13) * (x - v.Ox) + (v.m22 - Y * v.m23) * (y - v.Oy) - Y * v.m43) / d +
           v.Oz;
}

// Viewing transformation and perspective projection.
//
// World coordinates of the object become the 16-bit logical coordinates every picture of the
// main window is drawn in, and logical coordinates become world coordinates again for mouse
// input. The pipeline: world -> eye coordinates (relative to the object point O, the centre of
// the grid box) -> projection X = xe/ze, Y = ye/ze -> logical x, y (centre of the picture at
// (0, 0), y upwards, the longer side spanning 30400 units) -> pixels through an isotropic
// mapping. Depths become integers 0..32000, larger meaning farther from the eye.
//
// The state is one program-wide `viewState`; the operations below read and write it. Code that
// needs a projection of its own (the viewpoint dialog's diagram) saves `viewState` by value and
// puts it back afterwards.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Where the eye E is: at distance rho from O, theta degrees from the x axis towards the y axis
// in the xy-plane, phi degrees away from the z axis.
struct Viewpoint {
    float rho = -1.0f;  // negative: no view has been set up yet
    float theta = 20.0f;
    float phi = 70.0f;
};

// The viewpoint of the program (part of the application state; the file reader, the viewpoint
// dialog, the grid-box dialog and the undo restore change it).
extern Viewpoint viewpoint;

// Degrees to radians. The program has always used this truncated constant rather than pi/180;
// pictures and mouse positions depend on it.
constexpr double DegreesToRadians = 0.0174532;

struct ViewState {
    // Viewing matrix; the elements not stored are 0 or 1.
    double m11 = 0, m12 = 0, m13 = 0, m21 = 0, m22 = 0, m23 = 0, m32 = 0, m33 = 0, m43 = 0;
    // Object point O at the last full view computation.
    double Ox = 0, Oy = 0, Oz = 0;
    // Ranges of X, Y and ze over the vertices in use at the last full view computation.
    double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    double EyeZMin = 0, EyeZMax = 0;
    double Width = 0, Height = 0;  // never below 1e-8 once the mapping has been set
    double Xc = 0, Yc = 0;         // centre of the projected picture
    double Scale = 0;              // logical units per unit of X and Y
    double DepthScale = 0;         // depth integer units per unit of ze
    // Logical coordinates of Xmin, Xmax, Ymin, Ymax: the mouse is kept inside them.
    std::int16_t ExtentLeft = 0, ExtentRight = 0, ExtentBottom = 0, ExtentTop = 0;
    // Viewpoint of the last full view computation. Setting PrevRho to 0 forces the next one.
    float PrevRho = 0, PrevTheta = 0, PrevPhi = 0;
    std::int16_t ForceRecompute = 0;     // set by Open and Import
    std::int16_t ScreenCoordsStale = 0;  // vertex screen coordinates must be recomputed
    std::int16_t NormalView = 1;         // 0 while a zoomed mapping is shown
    std::int16_t ClientWidth = 0, ClientHeight = 0;
    std::int16_t ViewportOrgX = 0, ViewportOrgY = 0;
    std::int16_t WindowExtX = 0, WindowExtY = 0;
    float MinRho = 0;  // smallest distance the viewpoint dialog offers
    HDC target = nullptr;   // drawing surface of the current drawing
    HWND owner = nullptr;   // window that owns message boxes raised during it
    // The zoomed region of the picture in logical units, set by the zoom command. While a
    // zoomed mapping is shown (NormalView == 0) the hidden-line picture skips edges wholly on
    // one side of it.
    std::int16_t ZoomLeft = 0, ZoomRight = 0, ZoomBottom = 0, ZoomTop = 0;
    int MarkSize = 0;  // marker size in pixels: screen width / 100, set with the main window
};

extern ViewState viewState;

// Puts the viewpoint and the view state back to how the program starts.
void ResetView();

struct EyePoint {
    double xe, ye, ze;
};

struct ProjectedPoint {
    double X, Y, ze;
};

struct GroundPoint {
    double x, y;
};

// The default rho for the current grid box (6 x its half-diagonal, at least 0.006); also sets
// viewState.MinRho.
float DefaultViewDistance();

// rho in world units, theta and phi in radians.
void SetViewingMatrix(double rho, double theta, double phi);

// (x, y, z) is P - O.
EyePoint EyeCoordinates(double x, double y, double z);

// Perspective image of a world point; ze is 0 at the eye (no guard against dividing by it).
ProjectedPoint ProjectPoint(double x, double y, double z);

// Brings the view up to date at the start of a drawing: the matrix, O and the extents when the
// viewpoint changed (or a recomputation was forced, or in grid-box mode), then the mapping of
// `target` and, when stale, every vertex's screen coordinates. Returns 0 to go on drawing, 1
// when the drawing is abandoned (a message has been shown). Raises FatalError when a vertex lies
// behind the eye.
int ComputeView(HWND owner, HDC target, const Viewpoint& vp, int displayMode);

// Fits the projected picture into the client area of `window` with an isotropic mapping on
// `target` (or, while zoomed, the zoom's mapping) and sets viewState.Scale.
void SetScreenMapping(HWND window, HDC target);

// The same for a client area of the given size (SetScreenMapping measures the window and calls
// this). `target` may be null: then only viewState is updated.
void SetScreenMappingForClient(HDC target, int clientWidth, int clientHeight);

// Projection coordinates to logical coordinates, saturating at the 16-bit limits.
std::int16_t ToLogicalX(double X);
std::int16_t ToLogicalY(double Y);

// Logical coordinates back to projection coordinates, limited to the projected picture.
double FromLogicalX(std::int16_t x);
double FromLogicalY(std::int16_t y);
// The same on a copy of the view, for work running beside the program (which may change it).
double FromLogicalX(const ViewState& view, std::int16_t x);
double FromLogicalY(const ViewState& view, std::int16_t y);

// Eye depth to depth integer (0..32000 inside the depth range of the last full computation).
std::int16_t ToDepthInt(double ze);
double FromDepthInt(std::int16_t depth);

// Fills screenX, screenY and depth of a vertex in use.
void ProjectVertex(std::int16_t vertex);

// World (x, y) of the point on the plane z = 0 whose projection is (X, Y).
GroundPoint PointOnGroundPlane(double X, double Y);

// World z of the point above world (x, y) whose projection has the coordinate Y. Warns the user
// when the viewing direction makes the height undeterminable.
double HeightAtScreenY(double Y, double x, double y);

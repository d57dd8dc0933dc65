// Mouse interaction, marks and labels of the main window.
//
// Two kinds of surface are used: a "picture surface" carries the picture's logical mapping (set
// by SetScreenMapping) and is where marks, rubber rectangles, stalks and labels are drawn and
// where mouse positions are converted; selection markers are copied from the cached marker
// bitmap onto a fresh surface in plain pixels, so they have the same size at every zoom.
#include "shell/mouse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/axis_marks.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "modelling/face_records.h"
#include "platform/platform.h"
#include "resources/resources.h"
#include "shell/display_mode.h"
#include "shell/shell_state.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/drawing_objects.h"
#include "view/grid_box_display.h"
#include "view/pixel_mapping.h"
#include "view/viewing.h"

// Shared mouse state: the mode (0 idle, 1 armed for a rectangle, 2 dragging one), the drag and
// stalk points, pending marks and the cached marker bitmap. This file owns the bitmap and frees it
// in DeleteMarkerBitmap.
MouseState mouseState;

namespace {

// Destination XOR source XOR brush: with the white default brush, white parts of the bitmap
// leave the window as it is and the red ring is XORed in, so a second copy takes it out again.
constexpr DWORD MarkerRop = 0x00960169;

// Saturates into 16 bits: for example, 40000 gives 32767 and -40000 gives -32768.
std::int16_t ClampToInt16(long long v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<std::int16_t>(v);
}

// Truncation towards zero into 16 bits. Out-of-range values saturate and NaN gives 0, so a
// wild mouse position or a degenerate view can never make the conversion undefined.
std::int16_t TruncateToInt16(double t) {
    if (std::isnan(t)) return 0;
    if (t >= 32767.0) return 32767;
    if (t <= -32768.0) return -32768;
    return static_cast<std::int16_t>(t);
}

// The coordinates are sign-extended from 16 bits, so a captured mouse left of or above the client
// area gives negative positions.
POINT PressPosition(LPARAM lParam) {
    return POINT{static_cast<std::int16_t>(LOWORD(lParam)),
                 static_cast<std::int16_t>(HIWORD(lParam))};
}

// A drawing surface of a window with the picture's logical coordinates.
class PictureSurface {
public:
    // Takes the window's DC and applies the picture mapping; the DC is released when the surface
    // goes out of scope.
    explicit PictureSurface(HWND window = shellState.MainWindow)
        : window_(window), dc_(window != nullptr ? GetDC(window) : nullptr) {
        if (dc_ != nullptr) SetScreenMapping(window_, dc_);
    }
    ~PictureSurface() {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
    }
    PictureSurface(const PictureSurface&) = delete;
    PictureSurface& operator=(const PictureSurface&) = delete;

    // False when there is no window or GetDC failed; the conversions below must only be used when
    // this is true.
    explicit operator bool() const { return dc_ != nullptr; }
    HDC dc() const { return dc_; }

    POINT ToPixels(POINT logical) const {
        LPtoDP(dc_, &logical, 1);
        return logical;
    }
    // Converted points are clamped into 16 bits, the width in which the rest of the code keeps
    // logical positions.
    POINT ToLogical(POINT pixel) const {
        DPtoLP(dc_, &pixel, 1);
        return POINT{ClampToInt16(pixel.x), ClampToInt16(pixel.y)};
    }

private:
    HWND window_;
    HDC dc_;
};

// The marker bitmap: made on first use and kept until the window goes. A different mark size
// (another screen) makes it anew.
HBITMAP MarkerBitmap(HDC reference) {
    // The bitmap side is twice MarkSize. The cache is reused while the side matches and is rebuilt
    // otherwise. A MarkSize below 1 gives no bitmap, and every MarkerPainter then draws nothing.
    const int s = viewState.MarkSize;
    if (s < 1) return nullptr;
    if (mouseState.markerBitmap != nullptr && mouseState.markerBitmapSide == 2 * s)
        return mouseState.markerBitmap;
    DeleteMarkerBitmap();

    HDC memory = CreateCompatibleDC(reference);
    if (memory == nullptr) return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(reference, 2 * s, 2 * s);
    if (bitmap == nullptr) {
        DeleteDC(memory);
        return nullptr;
    }
    HBITMAP previousBitmap = SelectObject(memory, bitmap);
    HGDIOBJ previousBrush = SelectObject(memory, static_cast<HGDIOBJ>(WhiteBrush()));
    HGDIOBJ previousPen = SelectObject(memory, GetStockObject(NULL_PEN));
    // The +1 covers the last row and column, which a rectangle drawn with the null pen leaves
    // unfilled.
    Rectangle(memory, 0, 0, 2 * s + 1, 2 * s + 1);
    SelectObject(memory, static_cast<HGDIOBJ>(RedPen()));
    SelectObject(memory, GetStockObject(HOLLOW_BRUSH));
    Ellipse(memory, 1, 1, 2 * s - 2, 2 * s - 2);
    SelectObject(memory, previousPen);
    SelectObject(memory, previousBrush);
    // The bitmap is selected out before the memory DC is deleted, so it can later be selected into
    // the painter's own memory DC.
    SelectObject(memory, previousBitmap);
    DeleteDC(memory);

    // Ownership passes to mouseState; DeleteMarkerBitmap frees it.
    mouseState.markerBitmap = bitmap;
    mouseState.markerBitmapSide = 2 * s;
    return mouseState.markerBitmap;
}

// Copies the selection marker onto a fresh pixel surface of a window.
class MarkerPainter {
public:
    explicit MarkerPainter(HWND window = shellState.MainWindow)
        : window_(window), dc_(window != nullptr ? GetDC(window) : nullptr) {
        if (dc_ == nullptr) return;
        HBITMAP bitmap = MarkerBitmap(dc_);
        if (bitmap == nullptr) return;
        // The memory DC holds the marker bitmap while the painter lives; if any step above failed,
        // Draw does nothing.
        memory_ = CreateCompatibleDC(dc_);
        if (memory_ != nullptr) previous_ = SelectObject(memory_, bitmap);
    }
    ~MarkerPainter() {
        if (memory_ != nullptr) {
            if (previous_ != nullptr) SelectObject(memory_, previous_);
            DeleteDC(memory_);
        }
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
    }
    MarkerPainter(const MarkerPainter&) = delete;
    MarkerPainter& operator=(const MarkerPainter&) = delete;

    void Draw(POINT pixel) {
        if (memory_ == nullptr) return;
        // The marker is centred on the pixel: with a side of 16, the copy starts 8 pixels left of
        // and above it and covers 16 by 16 pixels.
        const int s = mouseState.markerBitmapSide / 2;
        BitBlt(dc_, pixel.x - s, pixel.y - s, 2 * s, 2 * s, memory_, 0, 0, MarkerRop);
    }

private:
    HWND window_;
    HDC dc_;
    HDC memory_ = nullptr;
    HBITMAP previous_ = nullptr;
};

POINT ScreenPosition(int vertex) {
    const VertexInfo& info = vertexTable.info[vertex];
    return POINT{info.screenX, info.screenY};
}

// The square or triangle mark around a vertex, red, in R2_NOTXORPEN (drawn twice it is gone).
void DrawMark(HDC dc, int vertex, bool square) {
    // Vertices not in use are skipped. The outlines are offsets in logical units, so the marks
    // scale with the picture.
    if (dc == nullptr || !VertexInUse(vertex)) return;
    const POINT c = ScreenPosition(vertex);
    const int x = c.x, y = c.y;
    HGDIOBJ previousPen = SelectObject(dc, static_cast<HGDIOBJ>(RedPen()));
    // With not-XOR drawing, the same mark drawn twice restores the pixels; this is how SetMarkAt
    // and EraseAxisMarks remove a mark.
    const int previousRop = SetROP2(dc, R2_NOTXORPEN);
    if (square) {
        const POINT outline[5] = {{x - 600, y - 600}, {x + 600, y - 600}, {x + 600, y + 600},
                                  {x - 600, y + 600}, {x - 600, y - 600}};
        Polyline(dc, outline, 5);
    } else {
        const POINT outline[4] = {{x - 700, y - 420}, {x + 700, y - 420}, {x, y + 840},
                                  {x - 700, y - 420}};
        Polyline(dc, outline, 4);
    }
    if (previousRop != 0) SetROP2(dc, previousRop);
    if (previousPen != nullptr) SelectObject(dc, previousPen);
}

// Toggles every mark that is set: the same call draws them or takes them off.
void DrawSetMarks(HDC dc) {
    if (axisMarks.SquareMarkSet) DrawMark(dc, axisMarks.SquareMark, true);
    if (axisMarks.TriangleMarkSet) DrawMark(dc, axisMarks.TriangleMark, false);
}

// The rubber rectangle: cyan dotted pen, R2_XORPEN, transparent gaps.
void DrawRubberRectangle(HDC dc) {
    if (dc == nullptr) return;
    HPEN pen = drawingObjects.cyanDottedPen;
    HPEN ownPen = nullptr;
    // Without the cached pen, a temporary one is made and deleted at the end.
    if (pen == nullptr) pen = ownPen = CreatePen(PS_DOT, 1, RGB(0, 255, 255));
    const POINT a = mouseState.DragStart, b = mouseState.DragEnd;
    // The closed outline spans DragStart and DragEnd in logical units; with XOR, a second draw of
    // the same outline erases it.
    const POINT outline[5] = {a, {a.x, b.y}, b, {b.x, a.y}, a};
    HGDIOBJ previousPen = SelectObject(dc, static_cast<HGDIOBJ>(pen));
    const int previousRop = SetROP2(dc, R2_XORPEN);
    const int previousBk = SetBkMode(dc, TRANSPARENT);
    Polyline(dc, outline, 5);
    if (previousBk != 0) SetBkMode(dc, previousBk);
    if (previousRop != 0) SetROP2(dc, previousRop);
    if (previousPen != nullptr) SelectObject(dc, previousPen);
    if (ownPen != nullptr) DeleteObject(ownPen);
}

// The stalk from the ground point to the vertex being placed, with the surface's current pen.
void DrawStalk(HDC dc, int rop) {
    if (dc == nullptr) return;
    // R2_NOT drawn twice restores the pixels, which MouseMove and FinishPlacing use to move the
    // stalk; R2_COPYPEN leaves it in the picture.
    const int previousRop = SetROP2(dc, rop);
    MoveTo(dc, mouseState.StalkStart.x, mouseState.StalkStart.y);
    LineTo(dc, mouseState.StalkEnd.x, mouseState.StalkEnd.y);
    if (previousRop != 0) SetROP2(dc, previousRop);
}

// Which vertex numbers are selected, looked up in constant time.
std::vector<bool> SelectedVertices() {
    // Sized by nVertexSlots (at least 1), so any valid vertex number can index it; list entries
    // outside 1..nVertexSlots-1 are ignored.
    std::vector<bool> selected(static_cast<std::size_t>(std::max<int>(nVertexSlots, 1)), false);
    ListType& list = PointList;
    // Resets the shared cursor of PointList, so this must not run while another walk of the list
    // is in progress.
    list.cursor = 0;
    while (NextListEntry(list)) {
        const int v = list.entries[list.cursor];
        if (v >= 1 && v < nVertexSlots) selected[v] = true;
        ++list.cursor;
    }
    return selected;
}

POINT LogicalPoint(const ProjectedPoint& p) { return POINT{ToLogicalX(p.X), ToLogicalY(p.Y)}; }

// ---- presses -----------------------------------------------------------------------------------

void StartRectangle(LPARAM lParam) {
    HWND window = shellState.MainWindow;
    // A press without an armed mode first arms it and shows the cross cursor; either way the drag
    // then runs in mode 2.
    if (mouseState.MouseMode != 1) {
        mouseState.MouseMode = 1;
        if (window != nullptr) SetClassWord(window, GCW_HCURSOR, LoadCursor(nullptr, IDC_CROSS));
    }
    PictureSurface surface(window);
    // Without a surface, DragStart keeps its previous value and DragEnd copies it.
    if (surface) mouseState.DragStart = surface.ToLogical(PressPosition(lParam));
    mouseState.DragEnd = mouseState.DragStart;
    mouseState.MouseMode = 2;
}

// A pending square takes precedence; otherwise the triangle is set. The old mark is drawn again at
// its previous vertex to remove it before the new one is drawn.
void SetMarkAt(std::int16_t vertex, HDC dc) {
    if (mouseState.SquarePending) {
        mouseState.SquarePending = false;
        if (axisMarks.SquareMarkSet) DrawMark(dc, axisMarks.SquareMark, true);
        DrawMark(dc, vertex, true);
        axisMarks.SquareMarkSet = true;
        axisMarks.SquareMark = vertex;
    } else {
        mouseState.TrianglePending = false;
        if (axisMarks.TriangleMarkSet) DrawMark(dc, axisMarks.TriangleMark, false);
        DrawMark(dc, vertex, false);
        axisMarks.TriangleMarkSet = true;
        axisMarks.TriangleMark = vertex;
    }
    SetArrowClassCursor();
    RestoreTitle();
    // When both marks end up at the same screen position, both are erased and a message is shown.
    if (axisMarks.SquareMarkSet && axisMarks.TriangleMarkSet &&
        VertexInUse(axisMarks.SquareMark) && VertexInUse(axisMarks.TriangleMark)) {
        const POINT a = ScreenPosition(axisMarks.SquareMark);
        const POINT b = ScreenPosition(axisMarks.TriangleMark);
        if (a.x == b.x && a.y == b.y) {
            EraseAxisMarks();
            MessageBox(shellState.MainWindow, "Use two distinct points",
                       "Square and triangle marks must not coincide", MB_OK);
        }
    }
}

void PickVertex(LPARAM lParam) {
    // Resets LastHeight so that the first height of the next grid drag always counts as a change
    // in MouseMove.
    mouseState.LastHeight = 1e9;
    PictureSurface surface;
    if (!surface) return;
    // The press is clamped to the picture extents and passed through FromLogical and ToLogical, so
    // the probe is in the same units as the vertex screen positions NearestVertex compares.
    const POINT p = ClampToPicture(surface.ToLogical(PressPosition(lParam)));
    const double X = FromLogicalX(static_cast<std::int16_t>(p.x));
    const double Y = FromLogicalY(static_cast<std::int16_t>(p.y));
    int distance = 0;
    const std::int16_t vertex = NearestVertex(ToLogicalX(X), ToLogicalY(Y), &distance);
    // Nothing happens when no vertex is in use (0) or when the nearest one is PickLimit or more
    // away.
    if (vertex == 0 || distance >= PickLimit) return;

    // While a mark command waits, a right-button pick sets the mark instead of selecting.
    if (mouseState.SquarePending || mouseState.TrianglePending) {
        SetMarkAt(vertex, surface.dc());
        return;
    }
    // The vertex joins the selection, and its marker is copied in at its pixel position.
    AddToPointList(PointList, vertex);
    MarkerPainter painter;
    painter.Draw(surface.ToPixels(ScreenPosition(vertex)));
}

void StartPlacing(LPARAM lParam) {
    PictureSurface surface;
    if (!surface) return;
    const GridBox& b = gridBox;
    // The negated test also rejects a NaN spacing.
    if (!(b.dx > 0) || !(b.dy > 0)) return;
    const POINT p = ClampToPicture(surface.ToLogical(PressPosition(lParam)));
    const GroundPoint g = PointOnGroundPlane(FromLogicalX(static_cast<std::int16_t>(p.x)),
                                             FromLogicalY(static_cast<std::int16_t>(p.y)));
    // A line of sight parallel to the ground plane meets it nowhere.
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) return;
    // Snaps to the nearest grid line. With dx 10, xmin 0 and a ground x of 23, (5 + 23) / 10 = 2.8
    // truncates to 2 and gives 20; a ground x of 26 gives 3.1, so 30.
    const double x0 = TruncateToInt16((b.dx * 0.5 + g.x - b.xmin) / b.dx) * static_cast<double>(b.dx) + b.xmin;
    const double y0 = TruncateToInt16((b.dy * 0.5 + g.y - b.ymin) / b.dy) * static_cast<double>(b.dy) + b.ymin;
    // Points that snap outside the box start no placement; the 0.001 slack allows for rounding.
    if (x0 < b.xmin - 0.001 || x0 > b.xmax + 0.001) return;
    if (y0 < b.ymin - 0.001 || y0 > b.ymax + 0.001) return;

    mouseState.GroundX = x0;
    mouseState.GroundY = y0;
    mouseState.Height = 0;
    // The stalk starts at the snapped ground point at height 0 and has no length until the mouse
    // moves.
    mouseState.StalkStart = LogicalPoint(ProjectPoint(x0, y0, 0));
    mouseState.StalkEnd = mouseState.StalkStart;
    mouseState.GridDragActive = true;
}

// The height of the vertex being placed for a cursor position: snapped to the grid and kept in
// the box. False when the view cannot tell a height.
bool DraggedHeight(const PictureSurface& surface, LPARAM lParam, double* z) {
    const POINT p = ClampToPicture(surface.ToLogical(PressPosition(lParam)));
    const double Y = FromLogicalY(static_cast<std::int16_t>(p.y));
    double h = HeightAtScreenY(Y, mouseState.GroundX, mouseState.GroundY);
    if (!std::isfinite(h)) return false;
    const GridBox& b = gridBox;
    // Snapped to the dz grid the same way x and y are in StartPlacing, then clamped so the height
    // stays within zmin..zmax.
    if (b.dz > 0) h = TruncateToInt16((b.dz * 0.5 + h - b.zmin) / b.dz) * static_cast<double>(b.dz) + b.zmin;
    if (h < b.zmin) h = b.zmin;
    if (h > b.zmax) h = b.zmax;
    *z = h;
    return true;
}

void FinishPlacing(LPARAM lParam) {
    // The drag ends however the placement ends, also when adding the vertex raises.
    struct EndDrag {
        ~EndDrag() { mouseState.GridDragActive = false; }
    } endDrag;
    RestoreTitle();
    PictureSurface surface;
    if (!surface) return;
    double z = 0;
    const bool known = DraggedHeight(surface, lParam, &z);
    // The rubber stalk is erased first, so it is gone on every early return below.
    DrawStalk(surface.dc(), R2_NOT);
    if (!known) return;
    const double x0 = mouseState.GroundX, y0 = mouseState.GroundY;
    // A vertex at exactly the coordinates of an existing one is not added.
    if (!IsNewPosition(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(z)))
        return;
    // A full model takes no more vertices: refused, and the program goes on.
    if (!RoomForConstruction(1, 0)) return;

    const ProjectedPoint end = ProjectPoint(x0, y0, z);
    mouseState.Height = z;
    mouseState.StalkEnd = LogicalPoint(end);
    // The stalk is drawn for good, so markers it could cross come off first.
    DrawSelectionMarks();
    DrawStalk(surface.dc(), R2_COPYPEN);
    DrawSelectionMarks();
    // A nonzero result from AddVertex ends the program through the quit message.
    if (AddVertex(x0, y0, z, static_cast<std::int16_t>(mouseState.StalkEnd.x),
                  static_cast<std::int16_t>(mouseState.StalkEnd.y), ToDepthInt(end.ze)) != 0) {
        PostQuitMessage(0);
        return;
    }
    // The first vertex brings nVertexSlots to 2, and that is when the model commands are enabled.
    if (nVertexSlots == 2) EnableModelCommands();
    DrawVertexMarker(surface.dc(), surface.ToPixels(mouseState.StalkEnd).x,
                     surface.ToPixels(mouseState.StalkEnd).y);
}

// The steps a press shares between the buttons (the right button enters with RightButtonPick).
void Press(WPARAM wParam, LPARAM lParam) {
    HWND window = shellState.MainWindow;
    // A second press while the left button is held posts a left-up tagged UnfinishedGestureTag.
    // That ends the current gesture but keeps LeftButtonDown set.
    if (mouseState.LeftButtonDown) {
        PostMessage(window, WM_LBUTTONUP, UnfinishedGestureTag, lParam);
        return;
    }
    if (!mouseState.RightButtonPick) {
        mouseState.LeftButtonDown = true;
        // A left press drags a rectangle when a command has armed mode 1 or when the grid box is
        // not shown.
        if (mouseState.MouseMode == 1 || displayState.DisplayMode != ModeGridBox) {
            StartRectangle(lParam);
            return;
        }
    }
    // A press during a grid drag finishes the placement as a button release would.
    if (mouseState.GridDragActive) {
        PostMessage(window, WM_LBUTTONUP, wParam, lParam);
        return;
    }
    // A left press after a right-button pick switches back to placement, so in grid box mode the
    // left button places and the right button picks.
    if (!mouseState.RightButtonPick && displayState.LastAction == ActionPicking)
        displayState.LastAction = ActionDrawnGridBox;
    if (displayState.DisplayMode == ModeGridBox && displayState.LastAction != ActionPicking) {
        StartPlacing(lParam);
    } else if (displayState.LastAction == ActionPicking) {
        PickVertex(lParam);
    }
}

void MarkCommand(bool square) {
    const bool set = square ? axisMarks.SquareMarkSet : axisMarks.TriangleMarkSet;
    // When the requested mark already exists, the command removes both marks. Otherwise it waits
    // for a right-button pick, shown by the up-arrow cursor and the title hint.
    if (set) {
        EraseAxisMarks();
        return;
    }
    (square ? mouseState.SquarePending : mouseState.TrianglePending) = true;
    if (shellState.MainWindow != nullptr)
        SetClassWord(shellState.MainWindow, GCW_HCURSOR, LoadCursor(nullptr, IDC_UPARROW));
    SetStatusTitle("Use right mouse button to mark a vertex");
}

}  // namespace

// ---- public ------------------------------------------------------------------------------------

void ResetMouseState() { mouseState = MouseState{}; }

// Keeps a logical point inside the picture extents; y runs from ExtentBottom up to ExtentTop.
POINT ClampToPicture(POINT p) {
    const ViewState& v = viewState;
    if (p.x < v.ExtentLeft) p.x = v.ExtentLeft;
    if (p.x > v.ExtentRight) p.x = v.ExtentRight;
    if (p.y < v.ExtentBottom) p.y = v.ExtentBottom;
    if (p.y > v.ExtentTop) p.y = v.ExtentTop;
    return p;
}

// Returns the in-use vertex with the smallest half Manhattan distance, each axis halved
// separately. Example: a vertex at (1000, 2000) and a probe at (1100, 1950) give 50 + 25 = 75.
// With no vertex in use, it returns 0 and a distance of 30000; ties keep the lower number.
std::int16_t NearestVertex(int tx, int ty, int* distance) {
    int best = 30000;
    std::int16_t found = 0;
    for (int v = 1; v < nVertexSlots; ++v) {
        const VertexInfo& info = vertexTable.info[v];
        if (info.group == VertexNotInUse) continue;
        const int d = std::abs(info.screenX - tx) / 2 + std::abs(info.screenY - ty) / 2;
        if (d < best) {
            best = d;
            found = static_cast<std::int16_t>(v);
        }
    }
    if (distance != nullptr) *distance = best;
    return found;
}

// Exact comparison against every vertex in use; false means a vertex already sits at these
// coordinates.
bool IsNewPosition(float x, float y, float z) {
    for (int v = 1; v < nVertexSlots; ++v) {
        if (vertexTable.info[v].group == VertexNotInUse) continue;
        if (vertexTable.x[v] == x && vertexTable.y[v] == y && vertexTable.z[v] == z) return false;
    }
    return true;
}

// Flag 1 with a rectangle of nonzero width and height zooms into it; anything else, including a
// click without dragging, returns to the normal view. Either way the next rectangle selects, and
// the whole window is repainted.
void Zoom(int flag) {
    const POINT a = mouseState.DragStart, b = mouseState.DragEnd;
    HWND window = shellState.MainWindow;
    if (flag == 1 && a.x != b.x && a.y != b.y) {
        // Hidden faces and hidden lines are switched off and grayed while zoomed; LeaveZoomedView
        // enables them again.
        if (displayState.DisplayMode == ModeHiddenFaces || displayState.DisplayMode == ModeHiddenLines) {
            SetDisplayMode(ModeWireFrame);
        }
        EnableCommand(CmdHiddenFaces, false);
        EnableCommand(CmdHiddenLines, false);

        const int xlo = std::min(a.x, b.x), xhi = std::max(a.x, b.x);
        const int ylo = std::min(a.y, b.y), yhi = std::max(a.y, b.y);
        const int cx = (xlo + xhi) / 2, cy = (ylo + yhi) / 2;

        PictureSurface surface(window);
        RECT client{};
        if (window != nullptr) GetClientRect(window, &client);
        // The client corners in logical units give the picture's width W and height H under the
        // current mapping.
        POINT corners[2] = {{client.left, client.bottom}, {client.right, client.top}};
        if (surface) DPtoLP(surface.dc(), corners, 2);
        const float W = static_cast<float>(corners[1].x - corners[0].x);
        const float H = static_cast<float>(corners[1].y - corners[0].y);

        // Worked in 32 bits: a rectangle across the whole 16-bit range has an extent of 65535.
        long long extX = xhi - xlo + 1, extY = yhi - ylo + 1;
        // The scale fits the rectangle into the window along its tighter axis.
        float s = std::min(W / static_cast<float>(extX), H / static_cast<float>(extY));
        float tx = 0, ty = 0;
        // The scale shrinks by 0.8 until the scaled rectangle centre fits in 16 bits; the extents
        // grow by the inverse factor and are capped at 2^20.
        for (;;) {
            tx = static_cast<float>(cx) * s;
            ty = static_cast<float>(cy) * s;
            if (std::fabs(tx) < 32767 && std::fabs(ty) < 32767) break;
            s = s * 0.8f;
            extX = std::min<long long>(extX * 10 / 8, 1 << 20);
            extY = std::min<long long>(extY * 10 / 8, 1 << 20);
        }
        // Example: a rectangle from (100, 200) to (300, 600) has centre x 200 and extX 201, so
        // ZoomLeft is 200 - 101 = 99 and ZoomRight is 301, one unit of margin on each side.
        viewState.ZoomLeft = ClampToInt16(cx - (extX / 2 + 1));
        viewState.ZoomRight = ClampToInt16(cx + (extX / 2 + 1));
        viewState.ZoomBottom = ClampToInt16(cy - (extY / 2 + 1));
        viewState.ZoomTop = ClampToInt16(cy + (extY / 2 + 1));
        viewState.WindowExtX = ClampToInt16(extX);
        viewState.WindowExtY = ClampToInt16(extY);

        // The viewport origin is the pixel where the logical point (-cx·s, -cy·s) lies under the
        // current mapping.
        POINT origin{static_cast<int>(-tx), static_cast<int>(-ty)};
        if (surface) LPtoDP(surface.dc(), &origin, 1);
        viewState.ViewportOrgX = ClampToInt16(origin.x);
        viewState.ViewportOrgY = ClampToInt16(origin.y);

        // While NormalView is 0, ZoomInCommand does nothing until the view is restored.
        viewState.NormalView = 0;
        SetStatusTitle("Press F3 to restore normal view");
    } else {
        RestoreTitle();
        LeaveZoomedView();
    }
    mouseState.BoxSelect = true;
    SetArrowClassCursor();
    if (window != nullptr) InvalidateRect(window, nullptr, true);
}

void ZoomRestore() { Zoom(0); }

void LeaveZoomedView() {
    EnableCommand(CmdHiddenFaces, true);
    EnableCommand(CmdHiddenLines, true);
    viewState.NormalView = 1;
}

// Arms mode 1 with the zoom cursor and clears BoxSelect, so the next dragged rectangle zooms. This
// works only from the normal view.
void ZoomInCommand() {
    if (!viewState.NormalView) return;
    mouseState.MouseMode = 1;
    SetClassWord(shellState.MainWindow, GCW_HCURSOR,
                 LoadCursor(shellState.Instance, ZoomCursorName));
    mouseState.BoxSelect = false;
    EnableUndo(false);
}

void BoxSelectCommand() {
    mouseState.MouseMode = 1;
    SetClassWord(shellState.MainWindow, GCW_HCURSOR, LoadCursor(nullptr, IDC_CROSS));
    mouseState.BoxSelect = true;
}

// Erases the rubber rectangle by drawing it once more. It then adds every in-use vertex whose
// screen position lies in the rectangle, bounds included, and draws its marker.
void BoxSelectRect() {
    SetArrowClassCursor();
    PictureSurface surface;
    if (surface) DrawRubberRectangle(surface.dc());
    const POINT a = mouseState.DragStart, b = mouseState.DragEnd;
    const int xlo = std::min(a.x, b.x), xhi = std::max(a.x, b.x);
    const int ylo = std::min(a.y, b.y), yhi = std::max(a.y, b.y);
    MarkerPainter painter;
    for (int v = 1; v < nVertexSlots; ++v) {
        const VertexInfo& info = vertexTable.info[v];
        if (info.group == VertexNotInUse) continue;
        if (info.screenX < xlo || info.screenX > xhi || info.screenY < ylo || info.screenY > yhi)
            continue;
        AddToPointList(PointList, static_cast<std::int16_t>(v));
        if (surface) painter.Draw(surface.ToPixels(ScreenPosition(v)));
    }
}

void DrawSelectionMarkers(HWND window) {
    if (window == nullptr || PointList.selected <= 0) return;
    // Pixel positions are taken while the picture mapping is set. The mapped surface is released
    // at the end of the block, and the painter then draws on a fresh DC in plain pixels.
    std::vector<POINT> pixels;
    {
        PictureSurface surface(window);
        if (!surface) return;
        ListType& list = PointList;
        list.cursor = 0;
        while (NextListEntry(list)) {
            const int v = list.entries[list.cursor];
            if (VertexInUse(v)) pixels.push_back(surface.ToPixels(ScreenPosition(v)));
            ++list.cursor;
        }
    }
    MarkerPainter painter(window);
    for (const POINT& p : pixels) painter.Draw(p);
}

void DrawSelectionMarks() {
    // Every redraw in normal view ends with the default title.
    if (viewState.NormalView) RestoreTitle();
    // Markers and marks are XOR-drawn, so each call toggles them; callers call it once before and
    // once after drawing that could cut through them.
    if (PointList.selected <= 0 && !axisMarks.SquareMarkSet && !axisMarks.TriangleMarkSet) return;
    HWND window = shellState.MainWindow;
    if (window == nullptr) return;
    DrawSelectionMarkers(window);
    if (axisMarks.SquareMarkSet || axisMarks.TriangleMarkSet) {
        PictureSurface surface(window);
        DrawSetMarks(surface.dc());
    }
}

// Takes both marks off the screen by drawing them again, then clears them in the model.
void EraseAxisMarks() {
    if (!axisMarks.SquareMarkSet && !axisMarks.TriangleMarkSet) return;
    if (shellState.MainWindow != nullptr) {
        PictureSurface surface;
        DrawSetMarks(surface.dc());
    }
    ClearAxisMarks();
}

// Kind 3 prints the vertex number as an integer. Other kinds print one decimal and drop a trailing
// zero and point. Example: 12.0 gives " 12" and 2.5 gives "  2.5", because the %5.1f padding
// stays.
std::string CoordinateLabel(int kind, double value) {
    char text[80];
    if (kind == 3) {
        std::snprintf(text, sizeof text, "%3d", static_cast<int>(TruncateToInt16(value)));
        return text;
    }
    std::snprintf(text, sizeof text, "%5.1f", value);
    std::string label = text;
    if (label.find('.') != std::string::npos) {
        while (!label.empty() && label.back() == '0') label.pop_back();
        if (!label.empty() && label.back() == '.') label.pop_back();
    }
    return label;
}

// A which of 0 to 2 shows x, y or z, and 3 shows the vertex number, the default value below; any
// other value does nothing.
void ShowCoordinates(int which) {
    if (which < 0 || which > 3) return;
    if (PointList.selected <= 0) {
        ShowNoPointsSelected(shellState.MainWindow);
        return;
    }
    PictureSurface surface;
    if (!surface) return;
    HDC dc = surface.dc();
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    ListType& list = PointList;
    list.cursor = 0;
    while (NextListEntry(list)) {
        const int v = list.entries[list.cursor];
        ++list.cursor;
        if (!VertexInUse(v)) continue;
        double value = v;
        if (which == 0) value = vertexTable.x[v];
        if (which == 1) value = vertexTable.y[v];
        if (which == 2) value = vertexTable.z[v];
        const POINT at = ScreenPosition(v);
        TextOut(dc, at.x, at.y, "       ");
        TextOut(dc, at.x, at.y, CoordinateLabel(which, value));
    }
}

void ShowCoordinatesCommand(int command) {
    // The markers are taken off and put back around the labels, which would cut them.
    DrawSelectionMarks();
    ShowCoordinates(command - CmdShowX);
    DrawSelectionMarks();
    EnableUndo(false);
}

void ShowVerticesCommand() {
    HWND window = shellState.MainWindow;
    HDC dc = GetDC(window);
    ShowVertices(dc);
    ReleaseDC(window, dc);
}

// Draws a filled blue dot at every vertex in use that is not selected; selected vertices are
// skipped.
void ShowVertices(HDC dc) {
    if (dc == nullptr) return;
    SetScreenMapping(shellState.MainWindow, dc);
    const std::vector<bool> selected = SelectedVertices();
    std::vector<POINT> pixels;
    for (int v = 1; v < nVertexSlots; ++v) {
        if (!VertexInUse(v) || selected[v]) continue;
        POINT p = ScreenPosition(v);
        LPtoDP(dc, &p, 1);
        pixels.push_back(p);
    }
    const int h = VertexMarkerHalfSize();
    // The pixel positions were converted above, before `plain` is constructed, while the picture
    // mapping was still set.
    PixelMapping plain(dc);
    HGDIOBJ previousBrush = SelectObject(dc, static_cast<HGDIOBJ>(BlueBrush()));
    const int previousRop = SetROP2(dc, R2_COPYPEN);
    for (const POINT& p : pixels) Ellipse(dc, p.x - h, p.y - h, p.x + h, p.y + h);
    if (previousRop != 0) SetROP2(dc, previousRop);
    if (previousBrush != nullptr) SelectObject(dc, previousBrush);
}

void SquareMarkCommand() { MarkCommand(true); }
void TriangleMarkCommand() { MarkCommand(false); }

void MouseLeftDown(WPARAM wParam, LPARAM lParam) { Press(wParam, lParam); }

// Right presses are ignored while a mode is armed or a rectangle is dragged; otherwise the press
// picks a vertex through Press.
void MouseRightDown(WPARAM wParam, LPARAM lParam) {
    if (mouseState.MouseMode != 0) return;
    displayState.LastAction = ActionPicking;
    mouseState.RightButtonPick = true;
    Press(wParam, lParam);
}

void MouseRightUp(WPARAM, LPARAM) { mouseState.RightButtonPick = false; }

void MouseMove(WPARAM, LPARAM lParam) {
    // While a rectangle is dragged, the old outline is XORed off and the new one drawn.
    if (mouseState.MouseMode == 2) {
        PictureSurface surface;
        if (!surface) return;
        DrawRubberRectangle(surface.dc());
        mouseState.DragEnd = ClampToPicture(surface.ToLogical(PressPosition(lParam)));
        DrawRubberRectangle(surface.dc());
        return;
    }
    if (!mouseState.GridDragActive) return;
    PictureSurface surface;
    if (!surface) return;
    double z = 0;
    if (!DraggedHeight(surface, lParam, &z)) return;
    // Heights are snapped, so most moves give the same height and cost no redraw.
    if (z == mouseState.LastHeight) return;
    mouseState.LastHeight = z;
    mouseState.Height = z;
    // The first R2_NOT draw erases the old stalk, and the second draws it at the new height.
    DrawStalk(surface.dc(), R2_NOT);
    mouseState.StalkEnd = LogicalPoint(ProjectPoint(mouseState.GroundX, mouseState.GroundY, z));
    DrawStalk(surface.dc(), R2_NOT);
    char title[96];
    std::snprintf(title, sizeof title, "z = %4.2f", z);
    SetStatusTitle(title);
}

void MouseLeftUp(WPARAM wParam, LPARAM lParam) {
    // A release tagged by Press keeps LeftButtonDown set.
    if (wParam != UnfinishedGestureTag) mouseState.LeftButtonDown = false;
    // Releasing a rectangle drag returns to mode 0 and then either selects the vertices inside or
    // zooms.
    if (mouseState.MouseMode == 2) {
        mouseState.MouseMode = 0;
        if (mouseState.BoxSelect) {
            BoxSelectRect();
        } else {
            Zoom(1);
        }
        return;
    }
    if (mouseState.GridDragActive) FinishPlacing(lParam);
}

// Frees the cached marker bitmap; the next MarkerBitmap call makes a new one.
void DeleteMarkerBitmap() {
    if (mouseState.markerBitmap != nullptr) DeleteObject(mouseState.markerBitmap);
    mouseState.markerBitmap = nullptr;
    mouseState.markerBitmapSide = 0;
}

// Returns 0 while no bitmap is cached, otherwise its side in pixels.
int MarkerBitmapSize() {
    return mouseState.markerBitmap != nullptr ? mouseState.markerBitmapSide : 0;
}

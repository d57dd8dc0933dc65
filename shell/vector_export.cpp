#include "shell/vector_export.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "files/plot_output.h"
#include "files/vector_picture.h"
#include "platform/platform.h"
#include "shell/display_mode.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/painter_capture.h"

VectorExportState vectorExports;

namespace {

// Logical picture coordinates in plotter units without the 16-bit wrap of ToPlotterUnits: the
// window's corners may lie beyond the logical range the picture itself uses.
double PlotterUnits(double logical) { return (logical + 16002) / 5; }

// The client area of `window` in plotter units, rounded outwards.
void SetShownArea(HWND window, HDC surface, VectorPicture& picture) {
    RECT client{};
    GetClientRect(window, &client);
    POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
    DPtoLP(surface, corners, 2);
    const double x0 = PlotterUnits(std::min(corners[0].x, corners[1].x));
    const double x1 = PlotterUnits(std::max(corners[0].x, corners[1].x));
    const double y0 = PlotterUnits(std::min(corners[0].y, corners[1].y));
    const double y1 = PlotterUnits(std::max(corners[0].y, corners[1].y));
    picture.low = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0))};
    picture.high = {static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))};
    if (picture.high.x <= picture.low.x) picture.high.x = picture.low.x + 1;
    if (picture.high.y <= picture.low.y) picture.high.y = picture.low.y + 1;
    // Seams closed at the window's own size: a pixel and a half of it in plotter units, so
    // that a pixel a diagonal seam crosses is covered whole.
    if (client.right > client.left)
        picture.seamWidth = std::max(1.0, 1.5 * (x1 - x0) / (client.right - client.left));
}

// The painter's triangles as filled polygons on the page; corners in plotter units as the
// line pictures' strokes are.
void AddPaintedTriangles(const PainterCapture& capture, VectorPicture& picture) {
    picture.background = capture.background;
    picture.polygons.reserve(capture.triangles.size());
    for (const PaintedTriangle& t : capture.triangles) {
        FilledPolygon polygon;
        polygon.rgb = t.rgb;
        for (int i = 0; i < 3; ++i)
            polygon.corners.push_back({ToPlotterUnits(t.x[i]), ToPlotterUnits(t.y[i])});
        picture.polygons.push_back(std::move(polygon));
    }
}

bool WriteTarget(const VectorExportTarget& target, const VectorPicture& picture) {
    VectorReport report;
    if (target.format == VectorFormat::Svg) return WriteSvgFile(target.path, picture, report);
    return WritePdfFile(target.path, picture, LocalePaperSize(), report);
}

}  // namespace

void ResetVectorExports() {
    vectorExports = VectorExportState{};
    ResetPainterCapture();
    plotRequests.StrokesPending = 0;
    strokeRecord = StrokeRecord{};
}

void RequestVectorExport(const std::string& path, VectorFormat format) {
    const std::int16_t mode = displayState.DisplayMode;
    if (IsShadedMode(mode)) {
        if (mode == ModeHiddenFaces) {
            SetDisplayMode(ModePainter);
            displayState.LastAction = ActionDrawnPainter;
        }
        vectorExports.picture = ExportedPicture::Painter;
        painterCapture.armed = true;
    } else {
        SwitchToLinePicture();
        vectorExports.picture = ExportedPicture::Lines;
        plotRequests.StrokesPending = 1;
    }
    vectorExports.targets.push_back({path, format});
    InvalidateMainWindow();
}

void FinishVectorExports(HWND window, HDC surface, bool drawn) {
    if (vectorExports.targets.empty()) return;
    const VectorExportState request = std::move(vectorExports);
    StrokeRecord strokes = std::move(strokeRecord);
    PainterCapture painted = std::move(painterCapture);
    ResetVectorExports();

    VectorPicture picture;
    bool recorded = false;
    if (drawn && request.picture == ExportedPicture::Lines && strokes.recorded) {
        // No background: a pen plotter or cutter would take a filled page for a shape.
        picture.strokes = std::move(strokes.strokes);
        recorded = true;
    } else if (drawn && request.picture == ExportedPicture::Painter && painted.taken) {
        AddPaintedTriangles(painted, picture);
        recorded = true;
    }
    if (recorded) SetShownArea(window, surface, picture);

    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    for (const VectorExportTarget& target : request.targets) {
        if (!recorded) {
            MessageBox(window, "The picture was not drawn, so " + target.path + " was not written.",
                       "Error", MB_OK | MB_ICONSTOP);
        } else if (!WriteTarget(target, picture)) {
            MessageBox(window, "Cannot write file " + target.path, "Error", MB_OK | MB_ICONSTOP);
        }
    }
    SetCursor(previous);
}

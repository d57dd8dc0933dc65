#include "hiddenline/line_picture.h"

#include <cstdlib>

#include "files/plot_output.h"
#include "hiddenline/hidden_lines.h"
#include "model/model_store.h"
#include "platform/platform.h"
#include "ui/display_modes.h"

namespace {

// The driver's end runs on every way out of the drawing, also when it raises: the pen goes
// back and the outputs are finished with what was drawn, so no file or printer page stays open.
class LineDrawingFrame {
public:
    LineDrawingFrame(HWND owner, HDC surface) : surface_(surface) {
        previousPen_ = SelectObject(surface_, GetStockObject(BLACK_PEN));
        BeginPlotOutputs(owner);
    }
    ~LineDrawingFrame() {
        if (previousPen_ != nullptr) SelectObject(surface_, previousPen_);
        EndPlotOutputs();
    }
    LineDrawingFrame(const LineDrawingFrame&) = delete;
    LineDrawingFrame& operator=(const LineDrawingFrame&) = delete;

private:
    HDC surface_;
    HGDIOBJ previousPen_ = nullptr;
};

}  // namespace

int DrawLinePicture(HWND owner, HDC surface, int displayMode) {
    if (surface == nullptr) return 0;
    LineDrawingFrame frame(owner, surface);
    if (displayMode == ModeHiddenLines) return DrawHiddenLines(owner, surface);
    DrawWireFrame(surface);
    return 0;
}

void DrawWireFrame(HDC surface) {
    for (int f = 0; f < nFaces; ++f) {
        const std::int32_t start = faceTable[f];
        if (start < 0 || start >= listCapacity) continue;
        const int n = faceVertexList[start];
        if (n <= 0 || start + n >= listCapacity) continue;
        const std::int16_t* e = &faceVertexList[start + 1];
        for (int i = 1; i < n; ++i) {
            if (e[i] >= 0) PlotEdge(surface, std::abs(e[i - 1]), e[i]);
        }
        if (e[0] > 0) PlotEdge(surface, std::abs(e[n - 1]), e[0]);
    }
}

#include "files/plot_output.h"

#include <cstdio>
#include <string>

#include "files/file_names.h"
#include "model/model_store.h"
#include "platform/platform.h"
#include "view/viewing.h"

PlotRequests plotRequests;
StrokeRecord strokeRecord;

namespace {

std::FILE* hpglStream = nullptr;

// The stroke record while a drawing fills it, and where the pen is in plotter units.
struct StrokeSink {
    bool open = false;
    PlotPoint pen;
};
StrokeSink strokeSink;

struct PrinterOutput {
    HDC dc = nullptr;
    HPEN pen = nullptr;
    HGDIOBJ previousPen = nullptr;
};
PrinterOutput printer;

void OpenHpglFile(HWND owner) {
    const std::string& name = plotRequests.hpglFileName;
    if (!ConfirmOverwrite(name)) return;
    // Binary mode: the line end is written as the program's text files have it (CR LF).
    hpglStream = std::fopen(name.c_str(), "wb");
    if (hpglStream == nullptr) {
        MessageBox(owner, "Cannot open HP-GL file", "", MB_OK);
        return;
    }
    std::fputs("IN;SP1;\r\n", hpglStream);
}

void OpenPrinterPage(HWND owner) {
    PRINTDLG pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_RETURNDC;
    if (!PrintDlg(&pd) || pd.hDC == nullptr) {
        MessageBox(owner, "Print attempt failed", "Error", MB_OK);
        plotRequests.PrintPending = 0;
        return;
    }
    HDC dc = pd.hDC;
    DOCINFO doc;
    doc.lpszDocName = plotRequests.documentName.c_str();
    StartDoc(dc, &doc);
    StartPage(dc);

    // The picture's logical window centred on the page at six sevenths of its size, y upwards.
    const int h = GetDeviceCaps(dc, HORZRES);
    const int v = GetDeviceCaps(dc, VERTRES);
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExt(dc, viewState.WindowExtX, viewState.WindowExtY);
    SetViewportExt(dc, h - h / 7, v / 7 - v);
    SetViewportOrg(dc, h / 2, v / 2);

    printer.dc = dc;
    printer.pen = CreatePen(PS_SOLID, viewState.WindowExtX / 1000 + viewState.WindowExtY / 1000,
                            RGB(0, 0, 0));
    printer.previousPen = SelectObject(dc, static_cast<HGDIOBJ>(printer.pen));
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void ClosePrinterPage() {
    if (printer.dc == nullptr) return;
    EndPage(printer.dc);
    EndDoc(printer.dc);
    if (printer.previousPen != nullptr) SelectObject(printer.dc, printer.previousPen);
    DeleteObject(printer.pen);
    DeleteDC(printer.dc);
    printer = PrinterOutput{};
}

}  // namespace

std::int16_t ToPlotterUnits(std::int16_t v) {
    // The sum wraps in 16 bits as the plotter output always did; the division truncates.
    const auto sum = static_cast<std::int16_t>(v + 16002);
    return static_cast<std::int16_t>(sum / 5);
}

void PlotTo(bool down, HDC surface, std::int16_t x, std::int16_t y) {
    if (surface != nullptr) {
        if (down) {
            LineTo(surface, x, y);
            // LineTo leaves out the end point; a drawn stroke ends on a black pixel.
            SetPixel(surface, x, y, RGB(0, 0, 0));
        } else {
            MoveTo(surface, x, y);
        }
    }
    if (hpglStream != nullptr) {
        std::fprintf(hpglStream, down ? "PD;PA%d,%d;" : "PU;PA%d,%d;", ToPlotterUnits(x),
                     ToPlotterUnits(y));
    }
    if (printer.dc != nullptr) {
        if (down)
            LineTo(printer.dc, x, y);
        else
            MoveTo(printer.dc, x, y);
    }
    if (strokeSink.open) {
        const PlotPoint to{ToPlotterUnits(x), ToPlotterUnits(y)};
        if (down) strokeRecord.strokes.push_back({strokeSink.pen, to});
        strokeSink.pen = to;
    }
}

void PlotEdge(HDC surface, int a, int b) {
    // A damaged face may name a number that is not in use; its screen words mean nothing.
    if (!VertexInUse(a) || !VertexInUse(b)) return;
    const VertexInfo& from = vertexTable.info[a];
    const VertexInfo& to = vertexTable.info[b];
    PlotTo(false, surface, from.screenX, from.screenY);
    PlotTo(true, surface, to.screenX, to.screenY);
}

void BeginPlotOutputs(HWND owner) {
    if (plotRequests.HpglPending != 0 && hpglStream == nullptr) OpenHpglFile(owner);
    if (plotRequests.PrintPending != 0 && printer.dc == nullptr) OpenPrinterPage(owner);
    if (plotRequests.StrokesPending != 0 && !strokeSink.open) {
        strokeRecord = StrokeRecord{};
        // The plotter's pen starts at its origin, as "IN;" puts it there.
        strokeSink = StrokeSink{true, PlotPoint{0, 0}};
    }
}

void EndPlotOutputs() {
    plotRequests.HpglPending = 0;
    if (hpglStream != nullptr) std::fclose(hpglStream);
    hpglStream = nullptr;
    plotRequests.PrintPending = 0;
    ClosePrinterPage();
    plotRequests.StrokesPending = 0;
    if (strokeSink.open) strokeRecord.recorded = true;
    strokeSink = StrokeSink{};
}

void ResetPlotRequests() {
    EndPlotOutputs();
    plotRequests = PlotRequests{};
    strokeRecord = StrokeRecord{};
}

bool HpglOutputOpen() { return hpglStream != nullptr; }
bool PrinterOutputOpen() { return printer.dc != nullptr; }
bool StrokeRecordOpen() { return strokeSink.open; }

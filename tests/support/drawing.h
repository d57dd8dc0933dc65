// Shared set-up of the drawing tests: a headless host with a main window (with the display-mode
// menu items), a clean model and view, models from data-file text, and a recording surface that
// keeps every stroke as the printer page does.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/data_file.h"
#include "files/plot_output.h"
#include "hiddenline/line_picture.h"
#include "model/model_store.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/program_reset.h"
#include "shell/shell_state.h"
#include "ui/display_modes.h"
#include "view/drawing_objects.h"
#include "view/viewing.h"

namespace draw_test {

inline LRESULT PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// A drawing surface that records instead of rasterising: a printer DC on a page the size of
// the window's client area, with its page open.
struct RecordingSurface {
    std::shared_ptr<PrinterJob> job = std::make_shared<PrinterJob>();
    HDC dc = nullptr;
    RecordingSurface(int w, int h) {
        job->horzRes = w;
        job->vertRes = h;
        dc = CreatePrinterDC(job);
        DOCINFO doc;
        doc.lpszDocName = "strokes";
        StartDoc(dc, &doc);
        StartPage(dc);
    }
    ~RecordingSurface() { DeleteDC(dc); }
    RecordingSurface(const RecordingSurface&) = delete;
    RecordingSurface& operator=(const RecordingSurface&) = delete;

    const std::vector<PrintedOp>& Ops() const { return job->pages.back().ops; }
    std::vector<PrintedOp> Lines(COLORREF colour) const {
        std::vector<PrintedOp> out;
        for (const PrintedOp& op : Ops())
            if (op.kind == PrintedOp::Kind::Line && op.penColour == colour) out.push_back(op);
        return out;
    }
    std::vector<PrintedOp> Texts() const {
        std::vector<PrintedOp> out;
        for (const PrintedOp& op : Ops())
            if (op.kind == PrintedOp::Kind::Text) out.push_back(op);
        return out;
    }
};

class DrawTest : public ::testing::Test {
protected:
    static constexpr int Width = 640;
    static constexpr int Height = 480;

    void SetUp() override {
        ResetProgramState();
        RegisterMenuResource({"DRAWTESTMENU",
                              {MenuPopup("&View", {MenuCommand(1012, "&Wire frame"),
                                                   MenuCommand(1011, "&Hidden lines"),
                                                   MenuCommand(1009, "Hidden &faces"),
                                                   MenuCommand(1010, "&Painter's algorithm"),
                                                   MenuCommand(1013, "&Grid box")})}});
        WNDCLASS wc;
        wc.lpfnWndProc = PlainProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszMenuName = "DRAWTESTMENU";
        wc.lpszClassName = "DrawTestWindow";
        ASSERT_TRUE(RegisterClass(&wc));
        main = CreateWindow("DrawTestWindow", "Draw test", WS_OVERLAPPEDWINDOW, 0, 0, Width,
                            Height, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        ShowWindow(main, SW_SHOWNORMAL);
        shellState.MainWindow = main;
        RECT r{};
        GetClientRect(main, &r);
        clientWidth = r.right;
        clientHeight = r.bottom;
    }
    void TearDown() override {
        EndPlotOutputs();
        DeleteDrawingObjects();
        ResetProgramState();
        for (const auto& path : tempFiles) std::filesystem::remove(path);
    }

    // Opens a model given as data-file text, as File | Open leaves it.
    void LoadModel(const std::string& text) {
        float rho = 0;
        ASSERT_EQ(LoadDataText(nullptr, text, LoadModeOpen, rho), 0);
        viewState.ForceRecompute = 1;
        viewpoint.rho = rho;
        viewpoint.theta = 20;
        viewpoint.phi = 70;
        viewState.PrevRho = 0;
        viewState.ScreenCoordsStale = 1;
    }

    // Brings the view up to date for the main window (vertex screen positions).
    void ComputeViewFor(HDC dc, int mode = ModeWireFrame) {
        ASSERT_EQ(ComputeView(main, dc, viewpoint, mode), 0);
    }

    std::string TempPath(const std::string& name) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("tesmo-draw-" + std::to_string(::getpid()) + "-" + name);
        tempFiles.push_back(path);
        return path.string();
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    HeadlessHost host;
    HWND main = nullptr;
    int clientWidth = 0;
    int clientHeight = 0;
    std::vector<std::filesystem::path> tempFiles;
};

// Appends a vertex with its screen position set directly (no view needed).
inline int AddScreenVertex(int screenX, int screenY) {
    const int v = nVertexSlots < 1 ? 1 : nVertexSlots;
    AddVertex(0, 0, 0, static_cast<std::int16_t>(screenX), static_cast<std::int16_t>(screenY), 0);
    return v;
}

// Appends a face with the given signed entries.
inline int AddFace(std::initializer_list<int> entries) {
    const std::int32_t at = NextFreeListIndex();
    const auto n = static_cast<std::int32_t>(entries.size());
    EnsureListCapacity(nullptr, at + n + 1);
    EnsureFaceCapacity(nullptr, nFaces + 1);
    faceVertexList[at] = static_cast<std::int16_t>(n);
    std::int32_t i = at + 1;
    for (int e : entries) faceVertexList[i++] = static_cast<std::int16_t>(e);
    faceTable[nFaces] = at;
    return nFaces++;
}

// The unit cube with outward faces.
inline const char* const CubeText =
    "1 0 0 0\r\n2 1 0 0\r\n3 1 1 0\r\n4 0 1 0\r\n5 0 0 1\r\n6 1 0 1\r\n7 1 1 1\r\n8 0 1 1\r\n"
    "Faces:\r\n"
    " 1 4 3 2.\r\n 5 6 7 8.\r\n 1 2 6 5.\r\n 2 3 7 6.\r\n 3 4 8 7.\r\n 4 1 5 8.\r\n";

}  // namespace draw_test

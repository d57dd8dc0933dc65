// Shaded pictures of large models: hidden faces and the painter's algorithm for the stock
// sphere of 126 slices (31502 vertices, 31752 faces) and the screw generator's thread (6560
// vertices, 9682 faces), at 1280 x 960 and 1920 x 1080. Each iteration is one whole face
// picture as a redraw makes it: triangulation, shading and the painting. The last argument is
// the number of threads: 1, or 0 for all the cores (or TESMO_THREADS); the painter's algorithm
// draws on one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "files/data_file.h"
#include "model/model_store.h"
#include "model/test_limits.h"
#include "platform/platform.h"
#include "ui/display_modes.h"
#include "view/draw_picture.h"
#include "view/drawing_objects.h"
#include "view/face_picture.h"
#include "view/viewing.h"

namespace {

struct Picture {
    Framebuffer fb;
    HDC dc = nullptr;
    HPALETTE previousPalette = nullptr;
    Picture(int w, int h) {
        fb.Resize(w, h);
        dc = CreateSurfaceDC(fb);
        CreateDrawingObjects();
        previousPalette = SelectPalette(dc, drawingObjects.palette, false);
        RealizePalette(dc);
        CreateShadeBrushes();
    }
    ~Picture() {
        SelectPalette(dc, previousPalette, false);
        DeleteDrawingObjects();
        DeleteDC(dc);
    }
};

void AppendFace(std::initializer_list<int> entries) {
    const std::int32_t at = NextFreeListIndex();
    const auto n = static_cast<std::int32_t>(entries.size());
    EnsureListCapacity(nullptr, at + n + 1);
    EnsureFaceCapacity(nullptr, nFaces + 1);
    faceVertexList[at] = static_cast<std::int16_t>(n);
    std::int32_t i = at + 1;
    for (int e : entries) faceVertexList[i++] = static_cast<std::int16_t>(e);
    faceTable[nFaces++] = at;
}

// The stock sphere of 126 slices as Create | Sphere builds it: the two poles, 125 rings of 252
// vertices, triangles at the poles and quadrilaterals between the rings.
bool LoadSphere() {
    ClearModel(0);
    const int m = 126, N = 2 * m;
    const double psi = 2 * 3.14159265358979323846 / N;
    AddVertex(0, 0, -1, 0, 0, 0);
    AddVertex(0, 0, 1, 0, 0, 0);
    for (int k = 1; k <= m - 1; ++k)
        for (int j = 0; j < N; ++j)
            AddVertex(std::sin(k * psi) * std::cos(j * psi), std::sin(k * psi) * std::sin(j * psi),
                      std::cos(k * psi), 0, 0, 0);
    const auto R = [&](int k, int j) { return 3 + (k - 1) * N + j; };
    for (int j = 0; j < N; ++j) AppendFace({2, R(1, j), R(1, (j + 1) % N)});
    for (int k = 1; k <= m - 2; ++k)
        for (int j = 0; j < N; ++j)
            AppendFace({R(k, j), R(k + 1, j), R(k + 1, (j + 1) % N), R(k, (j + 1) % N)});
    for (int j = 0; j < N; ++j) AppendFace({R(m - 1, j), 1, R(m - 1, (j + 1) % N)});
    ComputeBoundingBox(false);
    return true;
}

bool LoadScrew() {
    std::ifstream in(SCREW_BENCH_FILE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ClearModel(0);
    float rho = 0;
    return LoadDataText(nullptr, text.str(), LoadModeOpen, rho) == 0;
}

void DrawFaces(benchmark::State& state, bool (*load)(), int mode) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Picture picture(w, h);
    if (!load()) {
        state.SkipWithError("cannot build the model");
        return;
    }
    viewState = ViewState{};
    viewpoint = Viewpoint{DefaultViewDistance(), 20, 70};
    viewState.ScreenCoordsStale = 1;
    ComputeView(nullptr, picture.dc, viewpoint, mode);
    SetScreenMappingForClient(picture.dc, w, h);
    PainterWarned = 1;  // the warning box is shown once per file, not per drawing
    testLimits.drawingThreads = static_cast<int>(state.range(2));
    for (auto _ : state) {
        displayState.DisplayMode = static_cast<std::int16_t>(mode);
        ResetShading();
        benchmark::DoNotOptimize(DrawFacePicture(nullptr, picture.dc, mode));
    }
    testLimits.drawingThreads = 0;
    state.counters["faces"] = nFaces;
}

void BM_HiddenFacesSphere126(benchmark::State& state) { DrawFaces(state, LoadSphere, ModeHiddenFaces); }
void BM_PainterSphere126(benchmark::State& state) { DrawFaces(state, LoadSphere, ModePainter); }
void BM_HiddenFacesScrew(benchmark::State& state) { DrawFaces(state, LoadScrew, ModeHiddenFaces); }
void BM_PainterScrew(benchmark::State& state) { DrawFaces(state, LoadScrew, ModePainter); }

#define SHADE_SIZES \
    ArgsProduct({{1280}, {960}, {1, 0}})->ArgsProduct({{1920}, {1080}, {1, 0}})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_HiddenFacesSphere126)->SHADE_SIZES;
BENCHMARK(BM_PainterSphere126)->SHADE_SIZES;
BENCHMARK(BM_HiddenFacesScrew)->SHADE_SIZES;
BENCHMARK(BM_PainterScrew)->SHADE_SIZES;

}  // namespace

BENCHMARK_MAIN();

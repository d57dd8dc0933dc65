// Hidden-line pictures of large models at 1280 x 960: the stock sphere of 16, 32, 64 and 126
// slices (the last 31502 vertices, 31752 faces), to see the time per face as the model grows,
// and the screw generator's thread (6560 vertices, 9682 faces). The last argument is the number
// of threads: 1, or 0 for all the cores (or TESMO_THREADS).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "files/data_file.h"
#include "hiddenline/line_picture.h"
#include "model/model_store.h"
#include "model/test_limits.h"
#include "platform/platform.h"
#include "ui/display_modes.h"
#include "view/viewing.h"

namespace {

// Stores one face at the next free place of the face list: first its entry count, then its vertex
// numbers as 16-bit values, and records where it starts in faceTable. Room for n + 1 entries and
// one more face is made first, so a triangle takes 4 entries.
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

// The stock sphere of m slices, as Create | Sphere builds it.
void BuildSphere(int m) {
    ClearModel(0);
    // N points per ring and psi = 2π/N = π/m, so ring k sits at angle k·psi from the +z pole.
    // Rings 1 to m − 1 lie strictly between the poles, and angle m·psi would land on z = −1.
    const int N = 2 * m;
    const double psi = 2 * 3.14159265358979323846 / N;
    AddVertex(0, 0, -1, 0, 0, 0);
    AddVertex(0, 0, 1, 0, 0, 0);
    const int c = 1;
    for (int k = 1; k <= m - 1; ++k) {
        const double z = std::cos(k * psi), r = std::sin(k * psi);
        for (int j = 0; j < N; ++j) AddVertex(r * std::cos(j * psi), r * std::sin(j * psi), z, 0, 0, 0);
    }
    // Rings are numbered from vertex 3 after the two poles: R(1, 0) = 3, and R(2, 0) = 3 + N. For
    // m = 16 (N = 32) there are 2 + 15·32 = 482 vertices and 32 + 14·32 + 32 = 512 faces. For m =
    // 126 this gives 31502 and 31752.
    const auto R = [&](int k, int j) { return c + 2 + (k - 1) * N + j; };
    // Triangles join vertex 2, the pole at z = 1 added second, to ring 1, which lies nearest it.
    for (int j = 0; j < N; ++j) AppendFace({c + 1, R(1, j), R(1, (j + 1) % N)});
    for (int k = 1; k <= m - 2; ++k)
        for (int j = 0; j < N; ++j)
            AppendFace({R(k, j), R(k + 1, j), R(k + 1, (j + 1) % N), R(k, (j + 1) % N)});
    // Triangles join the last ring to vertex 1, the pole at z = −1.
    for (int j = 0; j < N; ++j) AppendFace({R(m - 1, j), c, R(m - 1, (j + 1) % N)});
    ComputeBoundingBox(false);
}

// fb is declared before dc, so the surface exists when the device context is made on it. The
// destructor deletes dc before fb itself is destroyed.
struct Picture {
    Framebuffer fb;
    HDC dc = nullptr;
    int width, height;
    Picture(int w, int h) : width(w), height(h) {
        fb.Resize(w, h);
        dc = CreateSurfaceDC(fb);
    }
    ~Picture() { DeleteDC(dc); }
};

void PrepareView(const Picture& picture, float rho) {
    viewState = ViewState{};
    viewpoint = Viewpoint{rho, 20, 70};
    // Marking the screen coordinates stale makes ComputeView project the freshly loaded model
    // again.
    viewState.ScreenCoordsStale = 1;
    ComputeView(nullptr, picture.dc, viewpoint, ModeHiddenLines);
    SetScreenMappingForClient(picture.dc, picture.width, picture.height);
    displayState.DisplayMode = ModeHiddenLines;
}

// The thread count goes into testLimits only for the timed loop and is put back to 0 afterwards.
void DrawAll(benchmark::State& state, HDC dc, int threads) {
    testLimits.drawingThreads = threads;
    for (auto _ : state) {
        displayState.DisplayMode = ModeHiddenLines;
        benchmark::DoNotOptimize(DrawLinePicture(nullptr, dc, ModeHiddenLines));
    }
    testLimits.drawingThreads = 0;
    state.counters["faces"] = nFaces;
    // kIsIterationInvariantRate multiplies nFaces by the iterations and divides by the time.
    // kInvert turns that into seconds per face.
    state.counters["per_face"] = benchmark::Counter(
        nFaces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HiddenLinesSphere(benchmark::State& state) {
    // Arguments are slices, width, height and threads, in the order of ArgsProduct below.
    Picture picture(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    BuildSphere(static_cast<int>(state.range(0)));
    PrepareView(picture, DefaultViewDistance());
    DrawAll(state, picture.dc, static_cast<int>(state.range(3)));
}
BENCHMARK(BM_HiddenLinesSphere)
    ->ArgsProduct({{16, 32, 64, 126}, {1280}, {960}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

void BM_HiddenLinesScrew(benchmark::State& state) {
    Picture picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::ifstream in(SCREW_BENCH_FILE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ClearModel(0);
    float rho = 0;
    // The loader fills rho with the default view distance of the model it has read.
    if (LoadDataText(nullptr, text.str(), LoadModeOpen, rho) != 0) {
        state.SkipWithError("cannot load the screw");
        return;
    }
    PrepareView(picture, rho);
    DrawAll(state, picture.dc, static_cast<int>(state.range(2)));
}
BENCHMARK(BM_HiddenLinesScrew)->ArgsProduct({{1280}, {960}, {1, 0}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

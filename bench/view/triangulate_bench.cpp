// A star face of many corners (tips and notches alternating, flat in z = 0), seen from the
// default viewpoint at 1280 x 960: its triangulation on the screen as the pictures ask for it
// (with the Esc check), by this build and by the triangulation as it was before the ear search
// used a grid; and the hidden-line and hidden-face pictures of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "hiddenline/line_picture.h"
#include "model/model_store.h"
#include "platform/platform.h"
#include "tests/view/triangulate_reference.h"
#include "ui/display_modes.h"
#include "view/drawing_objects.h"
#include "view/escape_poll.h"
#include "view/face_picture.h"
#include "view/screen_turn.h"
#include "view/triangulate.h"
#include "view/viewing.h"

namespace {

// Vertices 1 to corners alternate between radius 1 (even k) and 0.5 (odd k) in z = 0. One face
// lists them in order. Its count is one 16-bit entry, so 32000 corners still fit.
void BuildStar(int corners) {
    ClearModel(0);
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < corners; ++k) {
        const double a = 2 * pi * k / corners, r = k % 2 ? 0.5 : 1.0;
        AddVertex(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0, 0, 0, 0);
    }
    const std::int32_t at = NextFreeListIndex();
    EnsureListCapacity(nullptr, at + corners + 1);
    EnsureFaceCapacity(nullptr, 1);
    faceVertexList[at] = static_cast<std::int16_t>(corners);
    for (int k = 0; k < corners; ++k) faceVertexList[at + 1 + k] = static_cast<std::int16_t>(k + 1);
    faceTable[nFaces++] = at;
    ComputeBoundingBox(false);
}

// Builds the star and projects it at 1280 × 960 in the same steps as the picture benchmarks. The
// view then stays fixed for every iteration.
struct StarView {
    Framebuffer fb;
    HDC dc = nullptr;
    explicit StarView(int corners) {
        fb.Resize(1280, 960);
        dc = CreateSurfaceDC(fb);
        BuildStar(corners);
        viewState = ViewState{};
        viewpoint = Viewpoint{DefaultViewDistance(), 20, 70};
        viewState.ScreenCoordsStale = 1;
        ComputeView(nullptr, dc, viewpoint, ModeHiddenLines);
        SetScreenMappingForClient(dc, 1280, 960);
    }
    ~StarView() { DeleteDC(dc); }
};

// The output holds three entries for each corner. A simple polygon of n corners splits into n − 2
// triangles, so 1000 corners need 2994 entries.
template <class Split>
void TriangulateStar(benchmark::State& state, Split split) {
    const int corners = static_cast<int>(state.range(0));
    StarView view(corners);
    std::vector<std::int16_t> polygon(static_cast<std::size_t>(corners)), output(3 * static_cast<std::size_t>(corners));
    std::int16_t triangles = 0;
    for (auto _ : state) {
        // The split gets a writable polygon, so the list is refilled with 1..corners before every
        // run.
        for (int k = 0; k < corners; ++k) polygon[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k + 1);
        EscapableScreenTurn turn;
        triangles = split(polygon.data(), static_cast<std::int16_t>(corners), output.data(), turn);
        benchmark::DoNotOptimize(output.data());
    }
    // Records the triangle count returned by the last run.
    state.counters["triangles"] = triangles;
}

void BM_TriangulateStar(benchmark::State& state) {
    TriangulateStar(state, [](std::int16_t* p, std::int16_t n, std::int16_t* out, EscapableScreenTurn& turn) {
        return Triangulate(p, n, out, turn, ScreenPoint);
    });
}
BENCHMARK(BM_TriangulateStar)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_TriangulateStarReference(benchmark::State& state) {
    TriangulateStar(state, [](std::int16_t* p, std::int16_t n, std::int16_t* out, EscapableScreenTurn& turn) {
        return reference::ReferenceTriangulate(p, n, out, turn);
    });
}
BENCHMARK(BM_TriangulateStarReference)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void DrawStar(benchmark::State& state, int mode) {
    StarView view(static_cast<int>(state.range(0)));
    // Set so that the warning box, shown once per file, does not come up during the timed drawing.
    PainterWarned = 1;
    for (auto _ : state) {
        displayState.DisplayMode = static_cast<std::int16_t>(mode);
        ResetShading();
        // Hidden lines go through the line picture; every other mode goes through the face
        // picture.
        if (mode == ModeHiddenLines)
            benchmark::DoNotOptimize(DrawLinePicture(nullptr, view.dc, mode));
        else
            benchmark::DoNotOptimize(DrawFacePicture(nullptr, view.dc, mode));
    }
}

void BM_HiddenLinesStar(benchmark::State& state) { DrawStar(state, ModeHiddenLines); }
// Only the largest star, 32000 corners, is drawn.
BENCHMARK(BM_HiddenLinesStar)->Arg(32000)->Unit(benchmark::kMillisecond);
void BM_HiddenFacesStar(benchmark::State& state) { DrawStar(state, ModeHiddenFaces); }
BENCHMARK(BM_HiddenFacesStar)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

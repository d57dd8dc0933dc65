#include "hiddenline/hidden_lines.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "files/plot_output.h"
#include "hiddenline/candidate_index.h"
#include "hiddenline/segment_test.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "model/test_limits.h"
#include "platform/platform.h"
#include "ui/window_chrome.h"
#include "view/drawing_threads.h"
#include "view/escape_poll.h"
#include "view/screen_turn.h"
#include "view/triangulate.h"
#include "view/viewing.h"

namespace {

constexpr std::int32_t EdgeSetStep = 2048;
constexpr std::int32_t CompactionInterval = 500;
constexpr std::int32_t CandidateStep = 500;

HWND edgeSetOwner = nullptr;  // owner of the message when the edge set cannot grow

std::uint32_t HashKey(std::int32_t key) {
    return static_cast<std::uint32_t>(key) * 2654435761u;
}

// Returns true when the key was not in the set of seen keys yet (and adds it).
bool NoteKey(segsettype& set, std::int32_t key) {
    if (2 * (set.seenCount + 1) > static_cast<std::int32_t>(set.seen.size())) {
        std::vector<std::int32_t> old;
        old.swap(set.seen);
        set.seen.assign(std::max<std::size_t>(4096, 2 * old.size()), 0);
        const std::uint32_t mask = static_cast<std::uint32_t>(set.seen.size() - 1);
        for (std::int32_t k : old) {
            if (k == 0) continue;
            std::uint32_t i = HashKey(k) & mask;
            while (set.seen[i] != 0) i = (i + 1) & mask;
            set.seen[i] = k;
        }
    }
    const std::uint32_t mask = static_cast<std::uint32_t>(set.seen.size() - 1);
    // Keys are at least 65536 + 1 for real vertex numbers; 0 stays the free mark.
    const std::int32_t stored = key == 0 ? -1 : key;
    std::uint32_t i = HashKey(stored) & mask;
    while (set.seen[i] != 0) {
        if (set.seen[i] == stored) return false;
        i = (i + 1) & mask;
    }
    set.seen[i] = stored;
    ++set.seenCount;
    return true;
}

[[noreturn]] void EdgeSetCannotGrow() {
    MessageBox(edgeSetOwner, "Not enough memory for hidden-line removal", "Error",
               MB_OK | MB_ICONSTOP);
    RaiseOutOfMemory();
}

}  // namespace

void AddEdge(segsettype& set, std::int16_t a, std::int16_t b) {
    const std::int32_t key = std::min(a, b) + 65536 * std::max(a, b);
    bool added = false;
    try {
        added = NoteKey(set, key);
    } catch (const std::bad_alloc&) {
        EdgeSetCannotGrow();
    }
    if (added) {
        if (set.count == set.capacity) {
            const std::int32_t grown = set.capacity + EdgeSetStep;
            if (testLimits.edgeSetGrowth != 0 && static_cast<std::size_t>(grown) > testLimits.edgeSetGrowth)
                EdgeSetCannotGrow();
            try {
                set.entries.resize(static_cast<std::size_t>(grown));
            } catch (const std::bad_alloc&) {
                EdgeSetCannotGrow();
            }
            set.capacity = grown;
        }
        if (set.count > 0 && key < set.entries[set.count - 1]) set.sorted = false;
        set.entries[set.count++] = key;
    }
    // The compaction every 500 insertions only kept the set close to its distinct edges;
    // repeated keys are dropped on insertion here, so all that is left is its bookkeeping. The
    // keys are sorted once, when the edges are taken (the order is the same).
    if (++set.pending > CompactionInterval) set.pending = 0;
}

std::int32_t CompactEdges(segsettype& set) {
    if (set.capacity == 0) return 0;
    const auto begin = set.entries.begin();
    if (!set.sorted) std::sort(begin, begin + set.count);
    set.count = static_cast<std::int32_t>(std::unique(begin, begin + set.count) - begin);
    set.sorted = true;
    set.pending = 0;
    return set.count;
}

void FreeEdges(segsettype& set) { set = segsettype{}; }

int CompleteTriangles(std::vector<PlaneRecord>& planes, std::vector<TriangleRecord>& triangles,
                      int p, int L, int s, const std::int16_t* buffer) {
    int chosen = L - 1;
    for (int i = L / 2; i < L; ++i) {
        if (ScreenTurn(buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]) == 1) {
            chosen = i;
            break;
        }
    }
    double P[3][3];
    for (int k = 0; k < 3; ++k) {
        const VertexInfo& info = vertexTable.info[buffer[3 * chosen + k]];
        const double z = FromDepthInt(info.depth);
        P[k][0] = FromLogicalX(info.screenX) * z;
        P[k][1] = FromLogicalY(info.screenY) * z;
        P[k][2] = z;
    }
    const double u[3] = {P[1][0] - P[0][0], P[1][1] - P[0][1], P[1][2] - P[0][2]};
    const double v[3] = {P[2][0] - P[0][0], P[2][1] - P[0][1], P[2][2] - P[0][2]};
    const double N[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    const double h = N[0] * P[0][0] + N[1] * P[0][1] + N[2] * P[0][2];
    const double m = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    PlaneRecord& plane = planes[static_cast<std::size_t>(p)];
    // A plane triangle flat in eye space has no normal (m = 0). One whose plane puts the eye
    // behind the face (h < 0, which only rounding of a face seen nearly edge-on or a corner
    // flat on the screen gives) would call everything in front of it "behind". Either face gets
    // no covering power: h = 0 makes the segment test pass it over, and nothing divides by 0.
    if (m > 0 && std::isfinite(m) && std::isfinite(h) && h >= 0) {
        plane.a = N[0] / m;
        plane.b = N[1] / m;
        plane.c = N[2] / m;
        plane.h = static_cast<float>(h / m);
    } else {
        plane = PlaneRecord{};
    }

    for (int i = 0; i < L; ++i) {
        TriangleRecord& t = triangles[static_cast<std::size_t>(s + i)];
        t.V1 = buffer[3 * i];
        t.V2 = buffer[3 * i + 1];
        t.V3 = buffer[3 * i + 2];
        const std::int16_t d1 = vertexTable.info[t.V1].depth, d2 = vertexTable.info[t.V2].depth,
                           d3 = vertexTable.info[t.V3].depth;
        const std::int32_t sum = std::min({d1, d2, d3}) + std::max({d1, d2, d3});
        t.depthKey = static_cast<std::int16_t>(sum / 2);
        t.plane = &plane;
    }
    return 0;
}

namespace {

// The state of one hidden-line drawing: the grid, the edges, the triangles and the tables the
// edge tests read. It lives while the drawing runs and goes with it, also when it ends early or
// raises. The edge tests read nothing else, so that they can run beside the program.
struct HiddenLineDrawing {
    ScreenGrid grid;
    segsettype edges;
    std::vector<TriangleRecord> triangles;
    std::vector<PlaneRecord> planes;
    std::int32_t triangleCount = 0;  // triangles made
    CandidateIndex index;
    std::vector<SegmentTriangle> prepared;
    std::vector<SegmentEnd> ends;    // by vertex number: a segment end at that vertex
    SegmentTestInputs inputs;
    bool filter = true;              // testLimits.hiddenLineCandidateFilter at the start
    bool zoomed = false;             // a zoomed mapping is shown: edges beside the zoom are skipped
    std::int16_t zoomLeft = 0, zoomRight = 0, zoomBottom = 0, zoomTop = 0;

    void Reset() { *this = HiddenLineDrawing{}; }
};

// What one thread testing edges keeps from edge to edge.
struct EdgeTester {
    CandidateScratch scratch;
    std::vector<std::int32_t> candidates;
    SegmentWork work;

    EdgeTester(const HiddenLineDrawing& drawing, std::vector<VisiblePiece>* visible) {
        drawing.index.PrepareScratch(scratch);
        work.inputs = &drawing.inputs;
        work.visible = visible;
        try {
            candidates.reserve(CandidateStep);
        } catch (const std::bad_alloc&) {
            RaiseOutOfMemory();
        }
    }
};

// The entries of face f, or nullptr when its record does not fit the list (nothing to draw).
const std::int16_t* FaceEntries(int f, int& n) {
    const std::int32_t start = faceTable[f];
    n = 0;
    if (start < 0 || start >= listCapacity) return nullptr;
    n = faceVertexList[start];
    if (n < 0 || start + n >= listCapacity) {
        n = 0;
        return nullptr;
    }
    return &faceVertexList[start + 1];
}

// Every entry names a vertex in use (the model keeps it so; a face that does not is left out
// rather than read outside the tables).
bool EntriesValid(const std::int16_t* e, int n) {
    for (int i = 0; i < n; ++i)
        if (!VertexInUse(std::abs(e[i]))) return false;
    return true;
}

template <class T>
void Allocate(std::vector<T>& v, std::size_t n) {
    try {
        v.assign(n, T{});
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
}

// The edges of every usable face into the edge set, and the triangles of the front faces with
// their planes. Returns 1 when an internal check failed (a message has been shown).
int CollectEdgesAndTriangles(HWND owner, HiddenLineDrawing& d) {
    segsettype& edges = d.edges;

    // Count the triangles of the faces whose first corner turns towards the eye.
    std::int32_t triangleCount = 0;
    int maxN = 3;
    std::vector<char> faceUsable(static_cast<std::size_t>(std::max<int>(nFaces, 0)), 0);
    for (int f = 0; f < nFaces; ++f) {
        int n;
        const std::int16_t* e = FaceEntries(f, n);
        if (e == nullptr || !EntriesValid(e, n)) continue;
        faceUsable[f] = 1;
        maxN = std::max(maxN, n);
        if (n >= 3 && ScreenTurn(std::abs(e[0]), std::abs(e[1]), std::abs(e[2])) >= 0) {
            triangleCount += n - 2;
            if (triangleCount > MaxTriangles) throw FatalError("Too many triangles");
        }
    }
    if (triangleCount == 0) triangleCount = 1;

    // The triangle table and the buffers of one face.
    std::vector<std::int16_t> polygon, triangulation;
    Allocate(d.triangles, static_cast<std::size_t>(triangleCount));
    Allocate(polygon, static_cast<std::size_t>(maxN));
    Allocate(triangulation, static_cast<std::size_t>(3 * (maxN - 2)));

    // A face faces the eye when its first non-collinear corner turns counter-clockwise.
    std::vector<char> front(faceUsable.size(), 0);
    int frontCount = 0;
    for (int f = 0; f < nFaces; ++f) {
        int n;
        const std::int16_t* e = FaceEntries(f, n);
        if (!faceUsable[f] || n < 3) continue;
        int turn = 0;
        for (int k = 2; k < n && turn == 0; ++k)
            turn = ScreenTurn(std::abs(e[0]), std::abs(e[1]), std::abs(e[k]));
        if (turn >= 0) {
            front[f] = 1;
            ++frontCount;
        }
    }
    if (frontCount == 0) frontCount = 1;
    Allocate(d.planes, static_cast<std::size_t>(frontCount));

    SetStatusTitle(EscapeHint);

    // Collect the edges and triangulate the front faces.
    std::int32_t p = 0, s = 0;
    for (int f = 0; f < nFaces; ++f) {
        if (EscapePressed()) break;
        if (!faceUsable[f]) continue;
        int n;
        const std::int16_t* e = FaceEntries(f, n);
        if (n > maxN) {
            MessageBox(owner, "Program error: maxnpoly", nullptr, MB_OK | MB_ICONSTOP);
            return 1;
        }
        std::copy(e, e + n, polygon.begin());
        if (n == 2) {
            if (polygon[0] > 0 && polygon[1] > 0) AddEdge(edges, polygon[0], polygon[1]);
            continue;
        }
        if (n < 3 || !front[f]) continue;
        // The edge arriving at a negative entry (a hole's bridge, an edge made invisible) is
        // left out.
        for (int i = 1; i <= n; ++i) {
            const int j = i % n;
            if (polygon[j] < 0) {
                polygon[j] = static_cast<std::int16_t>(-polygon[j]);
            } else {
                AddEdge(edges, static_cast<std::int16_t>(std::abs(polygon[i - 1])), polygon[j]);
            }
        }
        EscapableScreenTurn turn;
        const std::int16_t L = Triangulate(polygon.data(), static_cast<std::int16_t>(n),
                                           triangulation.data(), turn, ScreenPoint);
        if (turn.Stopped()) break;
        if (L == TriangulateNoMemory) throw FatalError("Memory problem in triangulation");
        if (L <= 0) continue;
        if (s + L > triangleCount) throw FatalError("Program error 1 (please contact author)");
        // Checked before the plane is written rather than after, so a miscount can never write
        // past the plane table.
        if (p + 1 > static_cast<int>(d.planes.size()))
            throw FatalError("Program error 2 (please contact author)");
        CompleteTriangles(d.planes, d.triangles, p, L, s, triangulation.data());
        ++p;
        s += L;
    }
    d.triangleCount = s;
    return 0;
}

// The grid, the candidate index and the tables of the edge tests; the edges in order. Returns 1
// when the grid could not be filled.
int PrepareEdgeTests(HiddenLineDrawing& d, HDC surface) {
    if (FillScreenGrid(d.grid, d.triangles.data(), d.triangleCount) == 1) return 1;
    d.index.Build(d.triangles.data(), d.triangleCount, d.grid);
    PrepareSegmentTriangles(d.triangles.data(), d.triangleCount, d.prepared);
    Allocate(d.ends, static_cast<std::size_t>(std::max<int>(nVertexSlots, 1)));
    for (int v = 1; v < nVertexSlots; ++v) {
        if (!VertexInUse(v)) continue;
        const VertexInfo& info = vertexTable.info[v];
        d.ends[static_cast<std::size_t>(v)] =
            SegmentEnd{info.screenX, info.screenY, FromDepthInt(info.depth), static_cast<std::int16_t>(v)};
    }

    // The width of a pixel, the depth tolerance.
    POINT pixel{0, 0};
    LPtoDP(surface, &pixel, 1);
    pixel.x += 1;
    DPtoLP(surface, &pixel, 1);
    d.inputs.triangles = d.prepared.data();
    d.inputs.eps = (viewState.EyeZMax - viewState.EyeZMin) * 0.005;
    d.inputs.minLength = static_cast<std::int16_t>(pixel.x);
    d.inputs.surface = surface;
    d.inputs.view = viewState;
    d.filter = testLimits.hiddenLineCandidateFilter;
    d.zoomed = viewState.NormalView == 0;
    d.zoomLeft = viewState.ZoomLeft;
    d.zoomRight = viewState.ZoomRight;
    d.zoomBottom = viewState.ZoomBottom;
    d.zoomTop = viewState.ZoomTop;
    if (d.edges.pending > 0 || !d.edges.sorted) CompactEdges(d.edges);
    SetStatusTitle(EscapeHint);
    return 0;
}

// Edge i against its candidates, found in the order the grid's cells give them; its visible
// pieces go where the tester's work sends them. Returns 1 when a test failed.
int TestEdge(const HiddenLineDrawing& d, EdgeTester& tester, std::int32_t i) {
    const std::int32_t key = d.edges.entries[static_cast<std::size_t>(i)];
    const SegmentEnd& A = d.ends[static_cast<std::size_t>(key & 0xFFFF)];
    const SegmentEnd& B = d.ends[static_cast<std::size_t>(key >> 16)];
    if (d.zoomed) {
        if ((A.x < d.zoomLeft && B.x < d.zoomLeft) || (A.x > d.zoomRight && B.x > d.zoomRight) ||
            (A.y < d.zoomBottom && B.y < d.zoomBottom) || (A.y > d.zoomTop && B.y > d.zoomTop))
            return 0;
    }

    std::int32_t x1 = A.x, y1 = A.y, x2 = B.x, y2 = B.y;
    if (x2 < x1 || (x2 == x1 && y2 < y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Differences beyond 16 bits wrap in the segment test, and its pieces could land anywhere:
    // such an edge (only ever seen with coordinates saturated by a zoom) gets every candidate.
    const bool filter = d.filter && x2 - x1 <= 32767 && std::max(y1, y2) - std::min(y1, y2) <= 32767;
    d.index.Gather(d.grid, x1, y1, x2, y2, filter, tester.scratch, tester.candidates);

    tester.work.candidates = tester.candidates.data();
    if (TestSegment(tester.work, A, B, static_cast<std::int32_t>(tester.candidates.size())) == 1)
        return 1;
    return DrainSegmentStack(tester.work);
}

// Whether the drawing goes on before the next edge: not once Esc was pressed.
bool EdgeTestsGoOn() { return !StopRequested(); }

// The edges tested one after the other, each drawn as soon as it is tested.
int TestEdgesInTurn(const HiddenLineDrawing& d) {
    EdgeTester tester(d, nullptr);
    for (std::int32_t i = 0; i < d.edges.count; ++i) {
        if (!EdgeTestsGoOn()) break;
        if (TestEdge(d, tester, i) == 1) return 1;
    }
    return 0;
}

// The edges tested by several threads in runs of consecutive edges, the pieces of each run kept
// until all runs before it are drawn; then drawn edge after edge with the checks of one thread,
// so the strokes and their order are the same. Only the calling thread draws and looks for Esc.
class ParallelEdgeTests {
public:
    ParallelEdgeTests(const HiddenLineDrawing& d, int threads) : d_(d), threads_(threads) {
        runs_ = (d.edges.count + RunLength - 1) / RunLength;
        results_.resize(static_cast<std::size_t>(runs_));
    }
    ~ParallelEdgeTests() { Stop(); }
    ParallelEdgeTests(const ParallelEdgeTests&) = delete;
    ParallelEdgeTests& operator=(const ParallelEdgeTests&) = delete;

    int Run() {
        for (int t = 1; t < threads_; ++t) workers_.emplace_back([this] { Work(); });
        EdgeTester tester(d_, nullptr);
        std::vector<VisiblePiece> own;
        tester.work.visible = &own;
        for (std::int32_t run = 0; run < runs_; ++run) {
            // Help with the runs still waiting until this one is done.
            for (;;) {
                std::unique_lock<std::mutex> lock(mutex_);
                if (results_[static_cast<std::size_t>(run)].done) break;
                const std::int32_t next = Claim();
                if (next < 0) {
                    doneChanged_.wait(lock);
                    continue;
                }
                lock.unlock();
                Test(next, tester, own);
            }
            Result& result = results_[static_cast<std::size_t>(run)];
            const std::int32_t first = run * RunLength;
            const std::int32_t last = std::min(first + RunLength, d_.edges.count);
            std::size_t piece = 0;
            for (std::int32_t i = first; i < last; ++i) {
                if (!EdgeTestsGoOn()) return 0;
                const std::size_t end = result.ends[static_cast<std::size_t>(i - first)];
                for (; piece < end; ++piece) {
                    const VisiblePiece& v = result.pieces[piece];
                    PlotTo(false, d_.inputs.surface, v.first.x, v.first.y);
                    PlotTo(true, d_.inputs.surface, v.second.x, v.second.y);
                }
                if (i == result.failedAt) {
                    if (result.error) std::rethrow_exception(result.error);
                    return 1;
                }
            }
            Result().Swap(result);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++drawn_;
            }
            drawnChanged_.notify_all();
        }
        return 0;
    }

private:
    static constexpr std::int32_t RunLength = 64;
    static constexpr std::int32_t RunsAhead = 64;  // runs tested but not yet drawn, at most

    struct Result {
        std::vector<VisiblePiece> pieces;
        std::vector<std::size_t> ends;      // per edge of the run: the end of its pieces
        std::int32_t failedAt = -1;         // the edge whose test failed or raised
        std::exception_ptr error;
        bool done = false;
        void Swap(Result& other) noexcept {
            pieces.swap(other.pieces);
            ends.swap(other.ends);
            std::swap(failedAt, other.failedAt);
            std::swap(error, other.error);
            std::swap(done, other.done);
        }
    };

    // The next run to test, or -1 when none may start now (the caller holds the lock).
    std::int32_t Claim() {
        if (stop_ || claimed_ >= runs_ || claimed_ >= drawn_ + RunsAhead) return -1;
        return claimed_++;
    }

    void Test(std::int32_t run, EdgeTester& tester, std::vector<VisiblePiece>& pieces) {
        Result result;
        pieces.clear();
        const std::int32_t first = run * RunLength;
        const std::int32_t last = std::min(first + RunLength, d_.edges.count);
        try {
            result.ends.reserve(static_cast<std::size_t>(last - first));
            for (std::int32_t i = first; i < last; ++i) {
                const bool failed = TestEdge(d_, tester, i) == 1;
                result.ends.push_back(pieces.size());
                if (failed) {
                    result.failedAt = i;
                    break;
                }
            }
        } catch (...) {
            result.failedAt = first + static_cast<std::int32_t>(result.ends.size());
            result.error = std::current_exception();
            tester.work.Reset();
            try {
                result.ends.push_back(pieces.size());
            } catch (...) {
                // No room to say how far it came: none of the edge's pieces are drawn.
                result.failedAt = first + static_cast<std::int32_t>(result.ends.size()) - 1;
            }
        }
        result.pieces.swap(pieces);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            result.done = true;
            results_[static_cast<std::size_t>(run)].Swap(result);
        }
        doneChanged_.notify_all();
    }

    void Work() {
        try {
            EdgeTester tester(d_, nullptr);
            std::vector<VisiblePiece> pieces;
            tester.work.visible = &pieces;
            for (;;) {
                std::int32_t run;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    drawnChanged_.wait(lock, [this] {
                        return stop_ || claimed_ >= runs_ || claimed_ < drawn_ + RunsAhead;
                    });
                    run = Claim();
                    if (run < 0) return;
                }
                Test(run, tester, pieces);
            }
        } catch (...) {
            // A worker that cannot even start leaves its runs to the others.
        }
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        drawnChanged_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

    const HiddenLineDrawing& d_;
    int threads_;
    std::int32_t runs_ = 0;
    std::vector<Result> results_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable doneChanged_, drawnChanged_;
    std::int32_t claimed_ = 0, drawn_ = 0;
    bool stop_ = false;
};

}  // namespace

int DrawHiddenLines(HWND owner, HDC surface) {
    HiddenLineDrawing drawing;
    edgeSetOwner = owner;
    // The grid over the picture; the edge set starts empty.
    CreateGridCells(drawing.grid, MaxGridSize, 1024);
    SetGridRectangle(drawing.grid);
    if (CollectEdgesAndTriangles(owner, drawing) == 1) return 1;
    if (PrepareEdgeTests(drawing, surface) == 1) return 1;
    const int threads = std::min<std::int32_t>(DrawingThreads(), drawing.edges.count / 256 + 1);
    if (threads <= 1) return TestEdgesInTurn(drawing);
    ParallelEdgeTests tests(drawing, threads);
    return tests.Run();
}

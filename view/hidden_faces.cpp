#include "view/hidden_faces.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "hiddenline/screen_grid.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "model/test_limits.h"
#include "platform/platform.h"
#include "ui/window_chrome.h"
#include "view/drawing_objects.h"
#include "view/drawing_threads.h"
#include "view/escape_poll.h"
#include "view/viewing.h"

int hiddenFaceTilesUsed = 0;

namespace {

// Tiles are at most this many pixels wide and high, and there are at most 10 x 10 of them.
constexpr int LargestTileSide = 16383;
constexpr int LargestTiling = 10;

// The depth value of inverse eye depth w: 1 at the farthest vertex, 32668 at the nearest,
// larger meaning nearer. `zScale` 0 (no depth range) makes every depth 1.
struct DepthScale {
    double wFar = 0;
    double zScale = 0;

    std::uint16_t operator()(double w) const {
        const double d = (w - wFar) * zScale + 1;
        // Inside the depth range the value is 1..32668; rounding at the range's ends and a
        // vertex at the eye must not wrap it into something nearer than everything.
        if (!(d >= 1)) return 1;
        if (d >= 65535) return 65535;
        return static_cast<std::uint16_t>(d);
    }
};

struct TileRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The depth buffer of one tile: a triangle number and a depth value (0 nothing, and then the
// number means nothing) per pixel. Triangle numbers are 32-bit so that pictures of more than 32767 triangles stay right.
struct TileBuffer {
    // Left as they come: every tile clears the depths it uses, and a triangle number is only
    // read where a depth was written.
    std::unique_ptr<std::int32_t[]> triangle;
    std::unique_ptr<std::uint16_t[]> depth;

    bool Obtain(std::size_t cells) {
        if (testLimits.hiddenFaceBuffer != 0 && cells > testLimits.hiddenFaceBuffer) return false;
        triangle.reset(new (std::nothrow) std::int32_t[cells]);
        depth.reset(new (std::nothrow) std::uint16_t[cells]);
        if (triangle == nullptr || depth == nullptr) {
            Release();
            return false;
        }
        return true;
    }
    void Release() {
        triangle.reset();
        depth.reset();
    }
};

// Pixel positions, the pixel bounding box and the corners' inverse eye depths of every
// triangle: all the rasterisation reads of the model, taken before it starts.
struct PixelTriangle {
    POINT p[3];
    int xmin, xmax, ymin, ymax;
    double w[3];
};

class HiddenFacePicture {
public:
    HiddenFacePicture(HWND owner, HDC surface, const TriangleRecord* triangles, std::int32_t count)
        : owner_(owner), surface_(surface), triangles_(triangles), count_(count) {}

    void Draw();

private:
    void MeasureSurface();
    void ProjectTriangles();
    TileRect Tile(int c, int r, int N);
    void DrawTile(const TileRect& tile, int N);
    void Rasterise(std::int32_t k, const TileRect& tile, int yFrom, int yTo);
    void RasteriseBand(const TileRect& tile, int N, int yFrom, int yTo, const std::atomic<bool>& stop);
    void OutputTile(const TileRect& tile, int bands);
    void OutputRows(const TileRect& tile, int yFrom, int yTo);
    bool ResolveShades();
    void FillRun(std::int32_t k, int x0, int x1, int y);
    void ProgressBand(int percent, HBRUSH brush);
    void PixelMapping();
    void LogicalMapping();

    HWND owner_;
    HDC surface_;
    const TriangleRecord* triangles_;
    std::int32_t count_;
    DepthScale depthOf_;
    // The picture's rectangle, cut into the tiles (no cells are made).
    ScreenGrid grid_;
    RECT client_{};
    std::vector<PixelTriangle> pixels_;
    TileBuffer buffer_;
    POINT windowOrg_{};
    // The runs go straight into the surface's pixels when it has them (checked once per
    // picture), each shade's pixel value resolved the first time it is needed.
    RunSurface runs_{};
    bool direct_ = false;
    std::array<std::uint32_t, ShadeCount> shadePixel_{};
    std::array<bool, ShadeCount> shadeResolved_{};
};

void HiddenFacePicture::MeasureSurface() {
    if (owner_ == nullptr || !GetClientRect(owner_, &client_)) {
        client_ = RECT{0, 0, GetDeviceCaps(surface_, HORZRES), GetDeviceCaps(surface_, VERTRES)};
    }
}

void HiddenFacePicture::ProjectTriangles() {
    // Each vertex once (a vertex serves several triangles), through the surface's mapping.
    const auto slots = static_cast<std::size_t>(std::max<int>(nVertexSlots, 1));
    std::vector<POINT> device(slots);
    std::vector<double> depth(slots);
    for (std::size_t v = 1; v < slots; ++v) {
        const VertexInfo& info = vertexTable.info[v];
        device[v] = POINT{info.screenX, info.screenY};
        depth[v] = FromDepthInt(info.depth);
    }
    LPtoDP(surface_, device.data(), static_cast<int>(slots));
    pixels_.resize(static_cast<std::size_t>(count_));
    for (std::int32_t k = 0; k < count_; ++k) {
        const TriangleRecord& tr = triangles_[k];
        PixelTriangle& pt = pixels_[k];
        const std::int16_t v[3] = {tr.V1, tr.V2, tr.V3};
        for (int i = 0; i < 3; ++i) pt.p[i] = device[static_cast<std::size_t>(v[i])];
        pt.xmin = std::min({pt.p[0].x, pt.p[1].x, pt.p[2].x});
        pt.xmax = std::max({pt.p[0].x, pt.p[1].x, pt.p[2].x});
        pt.ymin = std::min({pt.p[0].y, pt.p[1].y, pt.p[2].y});
        pt.ymax = std::max({pt.p[0].y, pt.p[1].y, pt.p[2].y});
        double z[3];
        for (int i = 0; i < 3; ++i) z[i] = depth[static_cast<std::size_t>(v[i])];
        if (z[0] == 0 || z[1] == 0 || z[2] == 0) {
            for (double& zi : z) zi += 1e-8;
        }
        for (int i = 0; i < 3; ++i) pt.w[i] = 1 / z[i];
    }
}

// The pixel rectangle of tile (c, r) of an N x N cut of the screen grid's rectangle, limited to
// the surface: what lies beyond it is never seen, and no zoom can make a tile too large.
TileRect HiddenFacePicture::Tile(int c, int r, int N) {
    grid_.N = static_cast<std::int16_t>(N);
    POINT corners[2] = {
        {static_cast<int>(GridColumnStart(grid_, c)), static_cast<int>(GridRowStart(grid_, r + 1))},
        {static_cast<int>(GridColumnStart(grid_, c + 1)), static_cast<int>(GridRowStart(grid_, r))}};
    LPtoDP(surface_, corners, 2);
    TileRect t{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    t.left = std::max(t.left, static_cast<int>(client_.left));
    t.top = std::max(t.top, static_cast<int>(client_.top));
    t.right = std::min(t.right, static_cast<int>(client_.right));
    t.bottom = std::min(t.bottom, static_cast<int>(client_.bottom));
    if (t.right < t.left) t.right = t.left;
    if (t.bottom < t.top) t.bottom = t.top;
    return t;
}

void HiddenFacePicture::Draw() {
    SetGridRectangle(grid_);
    const double wNear = 1 / viewState.EyeZMin;
    depthOf_.wFar = 1 / viewState.EyeZMax;
    // All vertices at one eye depth (or one at the eye itself) leave no depth range to scale:
    // every depth value is then 1, and where triangles meet the first one written stays.
    const double range = wNear - depthOf_.wFar;
    depthOf_.zScale = range > 0 && std::isfinite(range) ? 32667 / range : 0;

    MeasureSurface();
    SetStatusTitle(EscapeHint);

    // The tiling: the fewest tiles per side whose largest tile buffer can be obtained.
    int N = 1;
    for (;;) {
        if (StopRequested()) return;
        int maxW = 0, maxH = 0;
        for (int c = 0; c < N; ++c) {
            for (int r = 0; r < N; ++r) {
                const TileRect t = Tile(c, r, N);
                maxW = std::max(maxW, t.right - t.left);
                maxH = std::max(maxH, t.bottom - t.top);
            }
        }
        if (maxW <= LargestTileSide && maxH <= LargestTileSide &&
            buffer_.Obtain(static_cast<std::size_t>(maxW) * static_cast<std::size_t>(maxH)))
            break;
        buffer_.Release();
        if (++N > LargestTiling) RaiseOutOfMemory();
    }
    hiddenFaceTilesUsed = N;

    ProjectTriangles();
    windowOrg_ = GetWindowOrg(surface_);
    direct_ = testLimits.hiddenFaceDirectRuns && GetRunSurface(surface_, &runs_);

    for (int c = 0; c < N; ++c) {
        for (int r = N - 1; r >= 0; --r) {
            if (StopRequested()) break;
            DrawTile(Tile(c, r, N), N);
        }
    }
    buffer_.Release();
}

// The rows top + H * b / bands .. of band b of a tile H rows high.
int BandRow(const TileRect& tile, int b, int bands) {
    return tile.top + static_cast<int>(static_cast<std::int64_t>(tile.bottom - tile.top) * b / bands);
}

// Bands 1 .. bands-1 of a tile shared out among up to `threads` - 1 helper threads and the
// calling thread; the helpers are joined whichever way the caller leaves.
class BandHelpers {
public:
    BandHelpers(int bands, int threads, std::function<void(int)> work)
        : bands_(bands), work_(std::move(work)) {
        for (int t = 1; t < threads && t < bands; ++t) {
            try {
                helpers_.emplace_back([this] { Share(); });
            } catch (const std::system_error&) {
                break;  // fewer helpers: the calling thread takes their bands
            }
        }
    }
    ~BandHelpers() { Join(); }
    BandHelpers(const BandHelpers&) = delete;
    BandHelpers& operator=(const BandHelpers&) = delete;

    // The calling thread takes the bands still waiting, then waits for the helpers.
    void Finish() {
        Share();
        Join();
    }

private:
    void Share() {
        for (int b = next_++; b < bands_; b = next_++) work_(b);
    }
    void Join() {
        for (std::thread& helper : helpers_) helper.join();
        helpers_.clear();
    }

    int bands_;
    std::function<void(int)> work_;
    std::atomic<int> next_{1};
    std::vector<std::thread> helpers_;
};

// Bands to rasterise a tile in: one per thread when the tile and the picture are large enough
// for the threads to pay.
int BandsFor(const TileRect& tile, std::int32_t triangles) {
    const int threads = DrawingThreads();
    if (threads <= 1 || triangles < 256) return 1;
    return std::clamp((tile.bottom - tile.top) / 32, 1, threads);
}

void HiddenFacePicture::DrawTile(const TileRect& tile, int N) {
    const int W = tile.right - tile.left, H = tile.bottom - tile.top;
    const std::size_t cells = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    // Depth 0 marks a pixel no triangle has reached; its triangle number is never read.
    std::fill_n(buffer_.depth.get(), cells, std::uint16_t{0});

    // Band 0 is rasterised here with the stop checks and the progress band, as one thread
    // rasterises the whole tile; the other bands beside it. Every pixel gets the triangles that
    // reach it in table order whichever band it is in, so the buffer is the same.
    const int bands = W > 0 && H > 0 ? BandsFor(tile, count_) : 1;
    std::atomic<bool> stop{false};
    BandHelpers helpers(bands, DrawingThreads(), [&](int b) {
        RasteriseBand(tile, N, BandRow(tile, b, bands), BandRow(tile, b + 1, bands), stop);
    });
    const int yTo = BandRow(tile, 1, bands);

    const std::int32_t step = std::max<std::int32_t>(count_ / 20, 1);
    HBRUSH yellow = nullptr, red = nullptr, blue = nullptr;
    if (N == 1) {
        yellow = CreateSolidBrush(RGB(255, 255, 0));
        red = CreateSolidBrush(RGB(255, 0, 0));
        blue = CreateSolidBrush(RGB(0, 0, 255));
        ProgressBand(100, yellow);
    }
    for (std::int32_t k = 0; k < count_; ++k) {
        if (N > 1) {
            // With several tiles a tile takes only the triangles that reach it; the table order
            // is kept, so the picture is the one a single tile gives.
            const PixelTriangle& pt = pixels_[k];
            if (pt.xmax < tile.left || pt.xmin >= tile.right || pt.ymax <= tile.top ||
                pt.ymin >= tile.bottom)
                continue;
        }
        if (StopRequested()) {
            stop = true;
            break;
        }
        if (N == 1 && k % step == 0)
            ProgressBand(static_cast<int>(static_cast<std::int64_t>(k) * 100 / count_), red);
        if (W > 0 && H > 0) Rasterise(k, tile, tile.top, yTo);
    }
    helpers.Finish();
    if (N == 1) {
        ProgressBand(100, blue);
        DeleteObject(yellow);
        DeleteObject(red);
        DeleteObject(blue);
    }
    if (W > 0 && H > 0) OutputTile(tile, bands);
}

void HiddenFacePicture::RasteriseBand(const TileRect& tile, int N, int yFrom, int yTo,
                                      const std::atomic<bool>& stop) {
    for (std::int32_t k = 0; k < count_; ++k) {
        if ((k & 255) == 0 && stop.load(std::memory_order_relaxed)) return;
        if (N > 1) {
            const PixelTriangle& pt = pixels_[k];
            if (pt.xmax < tile.left || pt.xmin >= tile.right || pt.ymax <= tile.top ||
                pt.ymin >= tile.bottom)
                continue;
        }
        Rasterise(k, tile, yFrom, yTo);
    }
}

void HiddenFacePicture::ProgressBand(int percent, HBRUSH brush) {
    HGDIOBJ previousPen = SelectObject(surface_, GetStockObject(NULL_PEN));
    HBRUSH previousBrush = SelectObject(surface_, brush);
    // The null pen leaves the right and bottom pixel of the rectangle out; the band reaches
    // the full width all the same (its logical width exceeds the picture).
    Rectangle(surface_, -16000, 800, 320 * percent - 16000, -800);
    if (previousBrush != nullptr) SelectObject(surface_, previousBrush);
    if (previousPen != nullptr) SelectObject(surface_, previousPen);
}

// One triangle into the tile's depth buffer, rows yFrom .. yTo-1 of it. Rows and edges are found
// in floating point once per row; along a row the depth value is stepped with integer
// additions and an error term.
void HiddenFacePicture::Rasterise(std::int32_t k, const TileRect& tile, int yFrom, int yTo) {
    const PixelTriangle& pt = pixels_[k];

    int t = 0, b = 0;
    for (int i = 1; i < 3; ++i) {
        if (pt.p[i].y < pt.p[t].y) t = i;
        if (pt.p[i].y > pt.p[b].y) b = i;
    }
    const bool sideFlag = (b + 1) % 3 == t;
    const int m = ((sideFlag ? t : b) + 1) % 3;

    const int yt = pt.p[t].y, ym = pt.p[m].y, yb = pt.p[b].y;
    const int yStart = std::max(yt, yFrom);
    const int yEnd = std::min(yb, yTo);
    if (yStart >= yEnd) return;

    const double* w = pt.w;

    // x = y*s + o along an edge, and w = y*dw + cw.
    struct Edge {
        double s = 0, o = 0, dw = 0, cw = 0;
    };
    const auto xEdge = [&](int from, int to, double offset) {
        Edge e;
        const double x1 = pt.p[from].x, y1 = pt.p[from].y;
        const double x2 = pt.p[to].x, y2 = pt.p[to].y;
        e.s = (x2 - x1) / (y2 - y1);
        e.o = x1 - y1 * e.s + offset;
        return e;
    };
    const auto wEdge = [&](Edge e, int from, int to) {
        const double y1 = pt.p[from].y, y2 = pt.p[to].y;
        e.dw = (w[to] - w[from]) / ((y2 - y1) + 1e-9);
        e.cw = w[from] - y1 * e.dw;
        return e;
    };

    Edge upperLeft, upperRight, lowerLeft, lowerRight;
    if (ym > yStart) {
        upperLeft = sideFlag ? wEdge(xEdge(t, m, 0.5), t, m) : wEdge(xEdge(t, b, 0.5), t, b);
        upperRight = sideFlag ? wEdge(xEdge(t, b, 1.0), t, b) : wEdge(xEdge(t, m, 1.0), t, m);
    }
    if (ym < yEnd) {
        lowerLeft = sideFlag ? wEdge(xEdge(m, b, 0.5), m, b) : wEdge(xEdge(t, b, 0.5), t, b);
        lowerRight = sideFlag ? wEdge(xEdge(t, b, 1.0), t, b) : wEdge(xEdge(m, b, 1.0), m, b);
    }

    const int W = tile.right - tile.left;
    for (int y = yStart; y < yEnd; ++y) {
        const Edge& L = y < ym ? upperLeft : lowerLeft;
        const Edge& R = y < ym ? upperRight : lowerRight;
        const int xa = static_cast<int>(y * L.s + L.o);
        const int xb = static_cast<int>(y * R.s + R.o);
        const int x0 = std::max(xa, tile.left);
        const int x1 = std::min(xb, tile.right);
        if (x0 >= x1) continue;
        const int dx = xb - xa;  // > 0, since x0 < x1 implies xa < xb
        const double wa = y * L.dw + L.cw;
        const double wb = y * R.dw + R.cw;
        const std::uint16_t da = depthOf_(wa), db = depthOf_(wb);
        const bool neg = db < da;
        const int diff = neg ? da - db : db - da;
        const auto q = static_cast<std::uint16_t>(neg ? -(diff / dx) : diff / dx);
        const int r2 = 2 * (diff % dx);
        // Unclipped on the left (the common case) the start is the left end itself: the
        // expression below is then exactly wa, and its division can be spared.
        std::uint16_t d = x0 == xa && std::isfinite(wa) && std::isfinite(wb)
                              ? da
                              : depthOf_((x0 - xa) * (wb - wa) / (dx + 1e-6) + wa);
        int err = 0;

        const std::size_t row = static_cast<std::size_t>(y - tile.top) * static_cast<std::size_t>(W);
        std::int32_t* cellTriangle = buffer_.triangle.get() + row - tile.left;
        std::uint16_t* cellDepth = buffer_.depth.get() + row - tile.left;
        for (int x = x0; x < x1; ++x) {
            if (cellDepth[x] < d) {
                cellDepth[x] = d;
                cellTriangle[x] = k;
            }
            d = static_cast<std::uint16_t>(d + q);
            err += r2;
            if (err > dx) {
                d = static_cast<std::uint16_t>(neg ? d - 1 : d + 1);
                err -= 2 * dx;
            }
        }
    }
}

void HiddenFacePicture::PixelMapping() {
    SetMapMode(surface_, MM_TEXT);
    SetWindowOrg(surface_, 0, 0);
    SetViewportOrg(surface_, 0, 0);
}

void HiddenFacePicture::LogicalMapping() {
    const ViewState& v = viewState;
    SetMapMode(surface_, MM_ISOTROPIC);
    SetWindowOrg(surface_, windowOrg_.x, windowOrg_.y);
    SetViewportOrg(surface_, v.ViewportOrgX, v.ViewportOrgY);
    SetViewportExt(surface_, v.ClientWidth, -v.ClientHeight);
    SetWindowExt(surface_, v.WindowExtX, v.WindowExtY);
}

// Pixels x0..x1 of row y (device units, the pixel mapping in effect) in triangle k's shade.
void HiddenFacePicture::FillRun(std::int32_t k, int x0, int x1, int y) {
    const PlaneRecord* plane = triangles_[k].plane;
    const int shade = std::clamp<int>(plane != nullptr ? plane->shade : 0, 0, ShadeCount - 1);
    if (direct_) {
        if (!shadeResolved_[shade]) {
            // A brush without a pixel value (none such is made) takes the drawing layer's path.
            if (!GetBrushPixel(surface_, ShadeBrush(shade), &shadePixel_[shade])) {
                const RECT r{x0, y, x1 + 1, y + 1};
                FillRect(surface_, &r, ShadeBrush(shade));
                return;
            }
            shadeResolved_[shade] = true;
        }
        runs_.FillRun(y, x0, x1 + 1, shadePixel_[shade]);
        return;
    }
    const RECT r{x0, y, x1 + 1, y + 1};
    FillRect(surface_, &r, ShadeBrush(shade));
}

// Every shade the triangles use, resolved to the surface's pixel value before the runs are
// written beside each other; false when one cannot be (they then go through FillRect).
bool HiddenFacePicture::ResolveShades() {
    for (std::int32_t k = 0; k < count_; ++k) {
        const PlaneRecord* plane = triangles_[k].plane;
        const int shade = std::clamp<int>(plane != nullptr ? plane->shade : 0, 0, ShadeCount - 1);
        if (shadeResolved_[shade]) continue;
        if (!GetBrushPixel(surface_, ShadeBrush(shade), &shadePixel_[shade])) return false;
        shadeResolved_[shade] = true;
    }
    return true;
}

// The tile's pixels as horizontal runs of equal triangle, one rectangle each; written straight
// into the surface in bands beside each other when they can be (rows never share a pixel).
void HiddenFacePicture::OutputTile(const TileRect& tile, int bands) {
    PixelMapping();
    if (bands > 1 && direct_ && ResolveShades()) {
        BandHelpers helpers(bands, DrawingThreads(), [&](int b) {
            OutputRows(tile, BandRow(tile, b, bands), BandRow(tile, b + 1, bands));
        });
        OutputRows(tile, tile.top, BandRow(tile, 1, bands));
        helpers.Finish();
    } else {
        OutputRows(tile, tile.top, tile.bottom);
    }
    LogicalMapping();
}

void HiddenFacePicture::OutputRows(const TileRect& tile, int yFrom, int yTo) {
    const int W = tile.right - tile.left;
    for (int y = yFrom; y < yTo; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - tile.top) * static_cast<std::size_t>(W);
        // A pixel some triangle reached has a depth of at least 1; only there is its triangle
        // number meaningful.
        const std::int32_t* cell = buffer_.triangle.get() + row - tile.left;
        const std::uint16_t* written = buffer_.depth.get() + row - tile.left;
        int x = tile.left;
        while (x < tile.right) {
            while (x < tile.right && written[x] == 0) ++x;
            if (x == tile.right) break;
            const std::int32_t cur = cell[x];
            const int start = x;
            while (x < tile.right && written[x] != 0 && cell[x] == cur) ++x;
            FillRun(cur, start, x - 1, y);
        }
    }
}

}  // namespace

void DrawHiddenFaces(HWND owner, HDC surface, const TriangleRecord* triangles, std::int32_t count) {
    if (surface == nullptr || triangles == nullptr || count <= 0) return;
    HiddenFacePicture picture(owner, surface, triangles, count);
    picture.Draw();
}

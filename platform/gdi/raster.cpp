// The rasteriser: lines, shapes, fills and block transfers into a DC's framebuffer, or their
// record on a printer page.
//
// Within one primitive every pixel is combined with the destination at most once (the stamp
// buffer of the DC remembers which ones were touched), so drawing a primitive twice in an XOR
// mode restores the picture exactly, also where lines of a polyline meet or an outline meets
// its fill. Pixel centres are at (x + 0.5, y + 0.5); fills take the pixels whose centres lie
// inside, which leaves out the right and bottom edges of a shape.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace {

std::uint32_t Rop2(int mode, std::uint32_t pen, std::uint32_t dest) {
    // The mode's four bits give the result for (pen, dest) = (0,0), (0,1), (1,0), (1,1).
    const unsigned table = static_cast<unsigned>(mode - 1) & 0xF;
    std::uint32_t r = 0;
    if (table & 1) r |= ~pen & ~dest;
    if (table & 2) r |= ~pen & dest;
    if (table & 4) r |= pen & ~dest;
    if (table & 8) r |= pen & dest;
    return r & 0x00FFFFFF;
}

std::uint32_t Rop3(unsigned code, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest) {
    std::uint32_t r = 0;
    for (unsigned index = 0; index < 8; ++index) {
        if (!((code >> index) & 1)) continue;
        r |= ((index & 4) ? pattern : ~pattern) & ((index & 2) ? source : ~source) &
             ((index & 1) ? dest : ~dest);
    }
    return r & 0x00FFFFFF;
}

int ClampInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
__int128 FloorDiv128(__int128 a, __int128 b) {
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// One primitive being drawn on a framebuffer.
class Raster {
public:
    // overlapping: the primitive's parts may cover a pixel more than once (a polyline, an
    // outline with its fill, a wide pen), so touched pixels must be remembered. A single thin
    // line or a plain fill never covers a pixel twice and is drawn without that bookkeeping.
    Raster(HDC dc, bool overlapping) : dc_(dc), fb_(gdi::Target(dc)), stamped_(overlapping) {
        if (!fb_ || fb_->width <= 0 || fb_->height <= 0) {
            fb_ = nullptr;
            return;
        }
        if (!stamped_) return;
        if (dc->stamps.size() != fb_->pixels.size()) {
            dc->stamps.assign(fb_->pixels.size(), 0);
            dc->stamp = 0;
        }
        if (++dc->stamp == 0) {
            std::fill(dc->stamps.begin(), dc->stamps.end(), 0);
            dc->stamp = 1;
        }
    }
    bool Valid() const { return fb_ != nullptr; }
    int Width() const { return fb_->width; }
    int Height() const { return fb_->height; }

    // Combines one pixel with colour (RGB COLORREF already resolved) by the ROP2 mode.
    void Plot(std::int64_t x, std::int64_t y, std::uint32_t pixel, int rop) {
        if (x < 0 || y < 0 || x >= fb_->width || y >= fb_->height) return;
        const std::size_t i = static_cast<std::size_t>(y) * fb_->width + static_cast<std::size_t>(x);
        if (stamped_) {
            if (dc_->stamps[i] == dc_->stamp) return;
            dc_->stamps[i] = dc_->stamp;
        }
        fb_->pixels[i] = rop == R2_COPYPEN ? pixel & 0x00FFFFFF : Rop2(rop, pixel, fb_->pixels[i]);
    }
    void Span(std::int64_t y, std::int64_t x0, std::int64_t x1, std::uint32_t pixel, int rop) {
        if (y < 0 || y >= fb_->height) return;
        x0 = std::max<std::int64_t>(x0, 0);
        x1 = std::min<std::int64_t>(x1, fb_->width);
        if (x0 >= x1) return;
        if (!stamped_ && rop == R2_COPYPEN) {
            // The common fill: every pixel of the run simply takes the colour.
            std::uint32_t* row = fb_->pixels.data() + static_cast<std::size_t>(y) * fb_->width;
            std::fill(row + x0, row + x1, pixel & 0x00FFFFFF);
            return;
        }
        for (std::int64_t x = x0; x < x1; ++x) Plot(x, y, pixel, rop);
    }

private:
    HDC dc_;
    Framebuffer* fb_;
    bool stamped_;
};

// The pen as it is drawn on a device.
struct DevicePen {
    bool visible = false;
    int width = 1;  // device pixels
    int style = PS_SOLID;
    std::uint32_t pixel = 0;
    COLORREF colour = 0;
};

DevicePen PenOf(HDC dc) {
    DevicePen p;
    const Pen* pen = dc->pen;
    if (!pen || pen->style == PS_NULL) return p;
    p.visible = true;
    p.width = pen->width <= 1 ? 1 : std::max(1, gdi::ScaleX(dc, pen->width));
    p.style = p.width > 1 ? PS_SOLID : pen->style;  // styled pens are one pixel wide only
    p.colour = gdi::Resolve(dc, pen->colour);
    p.pixel = ColourToPixel(p.colour);
    return p;
}

bool BrushVisible(HDC, HBRUSH brush) { return brush && !brush->hollow; }

// Dash patterns in pixels: on, off, on, off ...
const std::vector<int>& Pattern(int style) {
    static const std::vector<int> solid{};
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
    }
}

bool PatternOn(const std::vector<int>& pattern, std::int64_t i) {
    if (pattern.empty()) return true;
    int period = 0;
    for (int v : pattern) period += v;
    std::int64_t k = i % period;
    for (std::size_t j = 0; j < pattern.size(); ++j) {
        if (k < pattern[j]) return j % 2 == 0;
        k -= pattern[j];
    }
    return true;
}

// A one-pixel line from a to b in device units. The last pixel is left out; the pixels are
// those nearest to the ideal line along the major axis (halves rounded up), which makes the
// line a function of its end points only.
void ThinLine(Raster& r, HDC dc, const DevicePen& pen, POINT a, POINT b) {
    const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x, dy = static_cast<std::int64_t>(b.y) - a.y;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::int64_t n = std::max(adx, ady);
    if (n == 0) return;
    const bool xMajor = adx >= ady;
    const std::int64_t major0 = xMajor ? a.x : a.y;
    const std::int64_t step = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t minor0 = xMajor ? a.y : a.x;
    // Only the steps whose major coordinate is on the surface are visited.
    const std::int64_t lo = 0, hi = (xMajor ? r.Width() : r.Height()) - 1;
    std::int64_t iFirst, iLast;
    if (step > 0) {
        iFirst = lo - major0;
        iLast = hi - major0;
    } else {
        iFirst = major0 - hi;
        iLast = major0 - lo;
    }
    iFirst = std::max<std::int64_t>(iFirst, 0);
    iLast = std::min<std::int64_t>(iLast, n - 1);
    const auto& pattern = Pattern(pen.style);
    const bool opaqueGaps = dc->bkMode == OPAQUE;
    const std::uint32_t gapPixel = ColourToPixel(gdi::Resolve(dc, dc->bkColour));
    // The minor coordinate is minor0 + floor((2 i minorDelta + n) / 2n). Lines within 2^30
    // pixels (all but absurd ones) step it exactly with a remainder instead of dividing.
    const bool stepped = n < (std::int64_t{1} << 30);
    std::int64_t quotient = 0, remainder = 0;
    if (stepped && iFirst <= iLast) {
        quotient = FloorDiv(2 * iFirst * minorDelta + n, 2 * n);
        remainder = 2 * iFirst * minorDelta + n - quotient * 2 * n;
    }
    for (std::int64_t i = iFirst; i <= iLast; ++i) {
        const std::int64_t major = major0 + step * i;
        std::int64_t minor;
        if (stepped) {
            minor = minor0 + quotient;
            // |minorDelta| <= n: the next quotient differs by at most one.
            remainder += 2 * minorDelta;
            if (remainder >= 2 * n) {
                remainder -= 2 * n;
                ++quotient;
            } else if (remainder < 0) {
                remainder += 2 * n;
                --quotient;
            }
        } else {
            minor = minor0 + static_cast<std::int64_t>(
                                 FloorDiv128(2 * static_cast<__int128>(i) * minorDelta + n, 2 * n));
        }
        const std::int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
        if (PatternOn(pattern, i))
            r.Plot(x, y, pen.pixel, dc->rop2);
        else if (opaqueGaps)
            r.Plot(x, y, gapPixel, dc->rop2);
    }
}

// A wide line: every pixel whose centre is within width/2 of the segment (round ends).
void WideLine(Raster& r, HDC dc, const DevicePen& pen, POINT a, POINT b) {
    const double rad = pen.width / 2.0;
    // An odd width is centred on the pixels of the ideal line, an even one on their top-left
    // corners, so that a line of width w covers w pixels across in either case.
    const double off = pen.width % 2 ? 0.5 : 0.0;
    const double ax = a.x + off, ay = a.y + off, bx = b.x + off, by = b.y + off;
    const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
    const double top = std::max(0.0, std::floor(std::min(ay, by) - rad));
    const double bottom = std::min<double>(r.Height() - 1, std::ceil(std::max(ay, by) + rad));
    const double left = std::max(0.0, std::floor(std::min(ax, bx) - rad));
    const double right = std::min<double>(r.Width() - 1, std::ceil(std::max(ax, bx) + rad));
    const double r2 = rad * rad;
    for (double y = top; y <= bottom; ++y) {
        for (double x = left; x <= right; ++x) {
            const double px = x + 0.5 - ax, py = y + 0.5 - ay;
            double t = len2 > 0 ? (px * vx + py * vy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = px - t * vx, ey = py - t * vy;
            if (ex * ex + ey * ey <= r2)
                r.Plot(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), pen.pixel, dc->rop2);
        }
    }
}

void Stroke(Raster& r, HDC dc, const DevicePen& pen, POINT a, POINT b) {
    if (!pen.visible) return;
    if (pen.width > 1)
        WideLine(r, dc, pen, a, b);
    else
        ThinLine(r, dc, pen, a, b);
}

// Scan-converts a polygon in device units: each row's pixels whose centres are inside.
void FillPolygon(Raster& r, const POINT* pts, std::size_t n, int fillMode, std::uint32_t pixel, int rop) {
    if (n < 3) return;
    std::int64_t minY = pts[0].y, maxY = pts[0].y;
    for (std::size_t i = 0; i < n; ++i) {
        minY = std::min<std::int64_t>(minY, pts[i].y);
        maxY = std::max<std::int64_t>(maxY, pts[i].y);
    }
    minY = std::max<std::int64_t>(minY, 0);
    maxY = std::min<std::int64_t>(maxY, r.Height());
    if (minY >= maxY) return;
    // The edges that are not horizontal, top end first. Where an edge crosses a row's centre,
    // the first pixel whose centre is at or right of it is ceil(num / d) with
    // num = (2 ax - 1) ey + (2 y + 1 - 2 ay) ex and d = 2 ey; from row to row num grows by
    // 2 ex, so the quotient is stepped exactly with num = x d - s, 0 <= s < d, not divided.
    struct Edge {
        std::int64_t ay, by;
        std::int64_t x, s;    // the crossing at the current row, and the remainder above
        std::int64_t d, dq, dr;  // 2 ex = dq d + dr, 0 <= dr < d
        int dir;
    };
    struct Crossing {
        std::int64_t x;
        int dir;
    };
    // Triangles and other small polygons (nearly every call) need no heap.
    constexpr std::size_t Small = 8;
    std::array<Edge, Small> smallEdges;
    std::array<Crossing, Small> smallCrossings;
    std::vector<Edge> largeEdges;
    std::vector<Crossing> largeCrossings;
    Edge* edges = smallEdges.data();
    Crossing* crossings = smallCrossings.data();
    if (n > Small) {
        largeEdges.resize(n);
        largeCrossings.resize(n);
        edges = largeEdges.data();
        crossings = largeCrossings.data();
    }
    std::size_t edgeCount = 0;
    for (std::size_t i = 0; i < n; ++i) {
        POINT a = pts[i], b = pts[(i + 1) % n];
        if (a.y == b.y) continue;
        int dir = 1;
        if (a.y > b.y) {
            std::swap(a, b);
            dir = -1;
        }
        const std::int64_t ex = static_cast<std::int64_t>(b.x) - a.x;
        const std::int64_t ey = static_cast<std::int64_t>(b.y) - a.y;
        Edge e{a.y, b.y, 0, 0, 2 * ey, FloorDiv(2 * ex, 2 * ey), 0, dir};
        e.dr = 2 * ex - e.dq * e.d;
        // The first row the edge is met on.
        const std::int64_t y = std::max<std::int64_t>(a.y, minY);
        const std::int64_t num = (2 * static_cast<std::int64_t>(a.x) - 1) * ey + (2 * y + 1 - 2 * a.y) * ex;
        e.x = CeilDiv(num, e.d);
        e.s = e.x * e.d - num;
        edges[edgeCount++] = e;
    }
    for (std::int64_t y = minY; y < maxY; ++y) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < edgeCount; ++i) {
            Edge& e = edges[i];
            if (y < e.ay || y >= e.by) continue;
            crossings[count++] = {e.x, e.dir};
            e.x += e.dq;
            e.s -= e.dr;
            if (e.s < 0) {
                e.s += e.d;
                ++e.x;
            }
        }
        // In order of x (crossings at the same x give the same spans in either order); a few
        // are sorted by insertion.
        if (count <= Small) {
            for (std::size_t i = 1; i < count; ++i) {
                const Crossing c = crossings[i];
                std::size_t j = i;
                for (; j > 0 && c.x < crossings[j - 1].x; --j) crossings[j] = crossings[j - 1];
                crossings[j] = c;
            }
        } else {
            std::sort(crossings, crossings + count,
                      [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        }
        if (fillMode == WINDING) {
            int winding = 0;
            for (std::size_t i = 0; i + 1 < count; ++i) {
                winding += crossings[i].dir;
                if (winding != 0) r.Span(y, crossings[i].x, crossings[i + 1].x, pixel, rop);
            }
        } else {
            for (std::size_t i = 0; i + 1 < count; i += 2)
                r.Span(y, crossings[i].x, crossings[i + 1].x, pixel, rop);
        }
    }
}

std::vector<POINT> ToDevice(HDC dc, const POINT* points, int count) {
    std::vector<POINT> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = gdi::ToDevice(dc, points[i]);
    return out;
}

bool IsPrinter(HDC dc) { return dc->kind == DeviceContext::Kind::Printer; }

PrintedOp ShapeOp(HDC dc, PrintedOp::Kind kind, std::vector<POINT> points, bool fill) {
    PrintedOp op;
    op.kind = kind;
    op.points = std::move(points);
    const DevicePen pen = PenOf(dc);
    op.penStyle = dc->pen ? dc->pen->style : PS_NULL;
    op.penWidth = pen.visible ? pen.width : 0;
    op.penColour = pen.colour;
    op.filled = fill && BrushVisible(dc, dc->brush);
    op.fillColour = op.filled ? gdi::Resolve(dc, dc->brush->colour) : 0;
    return op;
}

void Record(HDC dc, PrintedOp op) {
    if (PrintedPage* page = gdi::OpenPage(dc)) page->ops.push_back(std::move(op));
}

void NormaliseBox(POINT& a, POINT& b) {
    if (a.x > b.x) std::swap(a.x, b.x);
    if (a.y > b.y) std::swap(a.y, b.y);
}

bool InEllipse(std::int64_t x, std::int64_t y, std::int64_t l, std::int64_t t, std::int64_t rgt, std::int64_t btm) {
    const std::int64_t w = rgt - l, h = btm - t;
    if (w <= 0 || h <= 0) return false;
    const __int128 X = 2 * x + 1 - (l + rgt), Y = 2 * y + 1 - (t + btm);
    return X * X * h * h + Y * Y * w * w <= static_cast<__int128>(w) * w * h * h;
}

}  // namespace

bool LineTo(HDC dc, int x, int y) {
    if (!gdi::IsLiveDC(dc)) return false;
    const POINT from = gdi::ToDevice(dc, dc->position), to = gdi::ToDevice(dc, POINT{x, y});
    dc->position = POINT{x, y};
    if (IsPrinter(dc)) {
        if (PenOf(dc).visible) Record(dc, ShapeOp(dc, PrintedOp::Kind::Line, {from, to}, false));
        return true;
    }
    Raster r(dc, false);
    if (r.Valid()) Stroke(r, dc, PenOf(dc), from, to);
    return true;
}

bool Polyline(HDC dc, const POINT* points, int count) {
    if (!gdi::IsLiveDC(dc) || !points || count < 2) return false;
    const std::vector<POINT> pts = ToDevice(dc, points, count);
    if (IsPrinter(dc)) {
        if (PenOf(dc).visible)
            for (std::size_t i = 0; i + 1 < pts.size(); ++i)
                Record(dc, ShapeOp(dc, PrintedOp::Kind::Line, {pts[i], pts[i + 1]}, false));
        return true;
    }
    Raster r(dc, true);
    if (!r.Valid()) return true;
    const DevicePen pen = PenOf(dc);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) Stroke(r, dc, pen, pts[i], pts[i + 1]);
    return true;
}

bool Polygon(HDC dc, const POINT* points, int count) {
    if (!gdi::IsLiveDC(dc) || !points || count < 2) return false;
    if (IsPrinter(dc)) {
        Record(dc, ShapeOp(dc, PrintedOp::Kind::Polygon, ToDevice(dc, points, count), true));
        return true;
    }
    // Small polygons (the shaded pictures' triangles, very many of them) stay off the heap.
    std::array<POINT, 8> small;
    std::vector<POINT> large;
    POINT* pts = small.data();
    const auto n = static_cast<std::size_t>(count);
    if (n > small.size()) {
        large.resize(n);
        pts = large.data();
    }
    for (std::size_t i = 0; i < n; ++i) pts[i] = gdi::ToDevice(dc, points[i]);
    const DevicePen pen = PenOf(dc);
    Raster r(dc, pen.visible);
    if (!r.Valid()) return true;
    for (std::size_t i = 0; i < n; ++i) Stroke(r, dc, pen, pts[i], pts[(i + 1) % n]);
    if (BrushVisible(dc, dc->brush))
        FillPolygon(r, pts, n, dc->polyFillMode, ColourToPixel(gdi::Resolve(dc, dc->brush->colour)), dc->rop2);
    return true;
}

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!gdi::IsLiveDC(dc)) return false;
    POINT a = gdi::ToDevice(dc, POINT{left, top}), b = gdi::ToDevice(dc, POINT{right, bottom});
    NormaliseBox(a, b);
    if (IsPrinter(dc)) {
        Record(dc, ShapeOp(dc, PrintedOp::Kind::Rectangle, {a, b}, true));
        return true;
    }
    Raster r(dc, PenOf(dc).visible);
    if (!r.Valid() || b.x <= a.x || b.y <= a.y) return true;
    const DevicePen pen = PenOf(dc);
    std::int64_t fillLeft = a.x, fillTop = a.y, fillRight = b.x - 1, fillBottom = b.y - 1;
    if (pen.visible) {
        const POINT c[4] = {{a.x, a.y}, {b.x - 1, a.y}, {b.x - 1, b.y - 1}, {a.x, b.y - 1}};
        if (b.x - a.x == 1 && b.y - a.y == 1)
            r.Plot(a.x, a.y, pen.pixel, dc->rop2);
        for (int i = 0; i < 4; ++i) Stroke(r, dc, pen, c[i], c[(i + 1) % 4]);
        fillLeft = a.x + 1;
        fillTop = a.y + 1;
    }
    if (BrushVisible(dc, dc->brush)) {
        const std::uint32_t pixel = ColourToPixel(gdi::Resolve(dc, dc->brush->colour));
        const std::int64_t y0 = std::max<std::int64_t>(fillTop, 0);
        const std::int64_t y1 = std::min<std::int64_t>(fillBottom, r.Height());
        for (std::int64_t y = y0; y < y1; ++y) r.Span(y, fillLeft, fillRight, pixel, dc->rop2);
    }
    return true;
}

bool Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!gdi::IsLiveDC(dc)) return false;
    POINT a = gdi::ToDevice(dc, POINT{left, top}), b = gdi::ToDevice(dc, POINT{right, bottom});
    NormaliseBox(a, b);
    if (IsPrinter(dc)) {
        Record(dc, ShapeOp(dc, PrintedOp::Kind::Ellipse, {a, b}, true));
        return true;
    }
    Raster r(dc, false);
    if (!r.Valid()) return true;
    const DevicePen pen = PenOf(dc);
    const bool fill = BrushVisible(dc, dc->brush);
    std::int64_t l = a.x, t = a.y, rt = b.x, bt = b.y;
    if (!pen.visible) {  // as with rectangles, one pixel smaller without an outline
        --rt;
        --bt;
    }
    if (rt <= l || bt <= t) return true;
    const std::uint32_t fillPixel = fill ? ColourToPixel(gdi::Resolve(dc, dc->brush->colour)) : 0;
    const std::int64_t y0 = std::max<std::int64_t>(t, 0), y1 = std::min<std::int64_t>(bt, r.Height());
    const std::int64_t x0 = std::max<std::int64_t>(l, 0), x1 = std::min<std::int64_t>(rt, r.Width());
    const int w = pen.width;
    // Outline: the pixels of the ellipse that are not inside the ellipse shrunk by the pen
    // width (a thin pen: those with a neighbour outside), drawn before the inside.
    auto onOutline = [&](std::int64_t x, std::int64_t y) {
        if (w > 1) return !InEllipse(x, y, l + w, t + w, rt - w, bt - w);
        return !InEllipse(x - 1, y, l, t, rt, bt) || !InEllipse(x + 1, y, l, t, rt, bt) ||
               !InEllipse(x, y - 1, l, t, rt, bt) || !InEllipse(x, y + 1, l, t, rt, bt);
    };
    for (std::int64_t y = y0; y < y1; ++y) {
        for (std::int64_t x = x0; x < x1; ++x) {
            if (!InEllipse(x, y, l, t, rt, bt)) continue;
            if (pen.visible && onOutline(x, y))
                r.Plot(x, y, pen.pixel, dc->rop2);
            else if (fill)
                r.Plot(x, y, fillPixel, dc->rop2);
        }
    }
    return true;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!gdi::IsLiveDC(dc) || !rect || !gdi::IsLiveObject(brush) || brush->kind != GdiObject::Kind::Brush)
        return 0;
    POINT a = gdi::ToDevice(dc, POINT{rect->left, rect->top});
    POINT b = gdi::ToDevice(dc, POINT{rect->right, rect->bottom});
    NormaliseBox(a, b);
    if (brush->hollow) return 1;
    const COLORREF colour = gdi::Resolve(dc, brush->colour);
    if (IsPrinter(dc)) {
        PrintedOp op;
        op.kind = PrintedOp::Kind::Rectangle;
        op.points = {a, b};
        op.penWidth = 0;
        op.penStyle = PS_NULL;
        op.filled = true;
        op.fillColour = colour;
        Record(dc, std::move(op));
        return 1;
    }
    Raster r(dc, false);
    if (!r.Valid()) return 1;
    for (std::int64_t y = std::max(a.y, 0); y < std::min(b.y, r.Height()); ++y)
        r.Span(y, a.x, b.x, ColourToPixel(colour), R2_COPYPEN);
    return 1;
}

bool GetRunSurface(HDC dc, RunSurface* surface) {
    if (!gdi::IsLiveDC(dc) || surface == nullptr) return false;
    Framebuffer* fb = gdi::Target(dc);
    if (fb == nullptr || fb->width <= 0 || fb->height <= 0) return false;
    *surface = RunSurface{fb->pixels.data(), fb->width, fb->height};
    return true;
}

bool GetBrushPixel(HDC dc, HBRUSH brush, std::uint32_t* pixel) {
    if (!gdi::IsLiveDC(dc) || !gdi::IsLiveObject(brush) || brush->kind != GdiObject::Kind::Brush ||
        brush->hollow || pixel == nullptr)
        return false;
    // As FillRect's span: the pen-copy combination keeps the 24 colour bits.
    *pixel = Rop2(R2_COPYPEN, ColourToPixel(gdi::Resolve(dc, brush->colour)), 0);
    return true;
}

bool InvertRect(HDC dc, const RECT* rect) {
    if (!gdi::IsLiveDC(dc) || !rect) return false;
    POINT a = gdi::ToDevice(dc, POINT{rect->left, rect->top});
    POINT b = gdi::ToDevice(dc, POINT{rect->right, rect->bottom});
    NormaliseBox(a, b);
    Raster r(dc, false);
    if (!r.Valid()) return true;
    for (std::int64_t y = std::max(a.y, 0); y < std::min(b.y, r.Height()); ++y)
        r.Span(y, a.x, b.x, 0, R2_NOT);
    return true;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    if (!gdi::IsLiveDC(dc)) return CLR_INVALID;
    const POINT p = gdi::ToDevice(dc, POINT{x, y});
    const COLORREF c = gdi::Resolve(dc, colour);
    if (IsPrinter(dc)) {
        PrintedOp op;
        op.kind = PrintedOp::Kind::Pixel;
        op.points = {p};
        op.penColour = c;
        Record(dc, std::move(op));
        return c;
    }
    Framebuffer* fb = gdi::Target(dc);
    if (!fb || !fb->Contains(p.x, p.y)) return CLR_INVALID;
    fb->At(p.x, p.y) = ColourToPixel(c);
    return c;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (!gdi::IsLiveDC(dc)) return CLR_INVALID;
    const POINT p = gdi::ToDevice(dc, POINT{x, y});
    const Framebuffer* fb = gdi::Target(dc);
    if (!fb || !fb->Contains(p.x, p.y)) return CLR_INVALID;
    return PixelToColour(fb->At(p.x, p.y));
}

namespace {

bool Blit(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    const unsigned code = (rop >> 16) & 0xFF;
    const bool usesSource = ((code >> 2) & 0x33) != (code & 0x33);
    const bool usesPattern = ((code >> 4) & 0x0F) != (code & 0x0F);
    if (usesSource && !gdi::IsLiveDC(source)) return false;
    if (IsPrinter(dest)) return true;  // pictures are not sent to the printer
    Framebuffer* fb = gdi::Target(dest);
    if (!fb) return false;
    POINT a = gdi::ToDevice(dest, POINT{x, y});
    POINT b = gdi::ToDevice(dest, POINT{ClampInt(static_cast<std::int64_t>(x) + width),
                                        ClampInt(static_cast<std::int64_t>(y) + height)});
    // A negative size counts from the other corner; the source follows the same corner.
    POINT s{0, 0};
    if (usesSource) s = gdi::ToDevice(source, POINT{sx, sy});
    if (b.x < a.x) {
        s.x -= a.x - b.x;
        std::swap(a.x, b.x);
    }
    if (b.y < a.y) {
        s.y -= a.y - b.y;
        std::swap(a.y, b.y);
    }
    const int w = b.x - a.x, h = b.y - a.y;
    if (w <= 0 || h <= 0) return true;
    // The source is read before anything is written, so overlapping copies are exact.
    std::vector<std::uint32_t> src;
    std::vector<char> present;
    const std::int64_t cx0 = std::max(a.x, 0), cy0 = std::max(a.y, 0);
    const std::int64_t cx1 = std::min(b.x, fb->width), cy1 = std::min(b.y, fb->height);
    if (cx0 >= cx1 || cy0 >= cy1) return true;
    const std::size_t cw = static_cast<std::size_t>(cx1 - cx0), ch = static_cast<std::size_t>(cy1 - cy0);
    if (usesSource) {
        const Framebuffer* sfb = gdi::Target(source);
        if (!sfb) return false;
        src.assign(cw * ch, 0);
        present.assign(cw * ch, 0);
        for (std::size_t j = 0; j < ch; ++j) {
            for (std::size_t i = 0; i < cw; ++i) {
                const std::int64_t px = s.x + (cx0 - a.x) + static_cast<std::int64_t>(i);
                const std::int64_t py = s.y + (cy0 - a.y) + static_cast<std::int64_t>(j);
                if (px < 0 || py < 0 || px >= sfb->width || py >= sfb->height) continue;
                src[j * cw + i] = sfb->At(static_cast<int>(px), static_cast<int>(py)) & 0x00FFFFFF;
                present[j * cw + i] = 1;
            }
        }
    }
    std::uint32_t pattern = 0;
    if (usesPattern && dest->brush && !dest->brush->hollow)
        pattern = ColourToPixel(gdi::Resolve(dest, dest->brush->colour));
    for (std::size_t j = 0; j < ch; ++j) {
        for (std::size_t i = 0; i < cw; ++i) {
            if (usesSource && !present[j * cw + i]) continue;
            std::uint32_t& d = fb->At(static_cast<int>(cx0 + static_cast<std::int64_t>(i)),
                                      static_cast<int>(cy0 + static_cast<std::int64_t>(j)));
            d = Rop3(code, pattern, usesSource ? src[j * cw + i] : 0, d & 0x00FFFFFF);
        }
    }
    return true;
}

}  // namespace

bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    if (!gdi::IsLiveDC(dest)) return false;
    return Blit(dest, x, y, width, height, source, sx, sy, rop);
}

bool PatBlt(HDC dest, int x, int y, int width, int height, DWORD rop) {
    if (!gdi::IsLiveDC(dest)) return false;
    const unsigned code = (rop >> 16) & 0xFF;
    if (((code >> 2) & 0x33) != (code & 0x33)) return false;  // needs a source
    return Blit(dest, x, y, width, height, nullptr, 0, 0, rop);
}

bool DrawImage(HDC dest, int x, int y, const Framebuffer& image) {
    if (!gdi::IsLiveDC(dest)) return false;
    Framebuffer* fb = gdi::Target(dest);
    if (!fb) return IsPrinter(dest);
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return false;
    for (int j = 0; j < image.height; ++j) {
        for (int i = 0; i < image.width; ++i) {
            const std::int64_t px = static_cast<std::int64_t>(x) + i, py = static_cast<std::int64_t>(y) + j;
            if (px < 0 || py < 0 || px >= fb->width || py >= fb->height) continue;
            const std::uint32_t v = image.At(i, j);
            if (v >> 24) continue;
            fb->At(static_cast<int>(px), static_cast<int>(py)) = v;
        }
    }
    return true;
}

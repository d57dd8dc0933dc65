#include "view/triangulate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <climits>
#include <memory>
#include <new>
#include <vector>

#include "model/test_limits.h"

namespace {

// A work array of n 16-bit entries. Small polygons (nearly every face) use storage on the
// stack; longer ones go to the heap, which is where running out of memory can happen.
class WorkArray {
public:
    bool Obtain(std::int16_t n) {
        const auto size = static_cast<std::size_t>(n);
        if (testLimits.triangulateWork != 0 && size > testLimits.triangulateWork) return false;
        if (size <= local_.size()) {
            data_ = local_.data();
            return true;
        }
        heap_.reset(new (std::nothrow) std::int16_t[size]());
        data_ = heap_.get();
        return data_ != nullptr;
    }
    std::int16_t& operator[](int k) { return data_[k]; }

private:
    std::array<std::int16_t, 64> local_{};
    std::unique_ptr<std::int16_t[]> heap_;
    std::int16_t* data_ = nullptr;
};

// The remaining corners of the polygon in a grid of cells over its points, so that the corners
// that may lie inside a candidate ear are found without walking the whole polygon. A corner u
// counts as inside ear (A, B, D) only when orient says u is left of all three edges, and by the
// callback's promise the exact cross products are then positive too: that puts u strictly
// inside the triangle. Cells the triangle cannot reach, and corners whose exact products say
// no, are passed over without asking orient; the rest are asked just as the walk asks them.
class EarIndex {
public:
    // False when the polygon spans too far for the promise, or memory runs short: walk then.
    bool Build(const std::int16_t* p, int n, PointCallback pointOf) {
        try {
            x_.resize(static_cast<std::size_t>(n));
            y_.resize(static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::int64_t xmin = INT32_MAX, xmax = INT32_MIN, ymin = INT32_MAX, ymax = INT32_MIN;
        for (int k = 0; k < n; ++k) {
            const PolygonPoint q = pointOf(p[k]);
            x_[k] = q.x;
            y_[k] = q.y;
            xmin = std::min<std::int64_t>(xmin, q.x);
            xmax = std::max<std::int64_t>(xmax, q.x);
            ymin = std::min<std::int64_t>(ymin, q.y);
            ymax = std::max<std::int64_t>(ymax, q.y);
        }
        if (xmax - xmin > 32767 || ymax - ymin > 32767) return false;
        xmin_ = xmin;
        ymin_ = ymin;
        // About two corners a cell.
        side_ = std::max(1, static_cast<int>(std::sqrt(n / 2.0)));
        cellW_ = (xmax - xmin) / side_ + 1;
        cellH_ = (ymax - ymin) / side_ + 1;
        const std::size_t cells = static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_);
        try {
            start_.assign(cells + 1, 0);
            count_.assign(cells, 0);
            items_.resize(static_cast<std::size_t>(n));
            slot_.resize(static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (int k = 0; k < n; ++k) ++start_[Cell(k) + 1];
        for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
        for (int k = 0; k < n; ++k) {
            const std::size_t c = Cell(k);
            const std::int32_t at = start_[c] + count_[c]++;
            items_[static_cast<std::size_t>(at)] = k;
            slot_[static_cast<std::size_t>(k)] = at;
        }
        return true;
    }

    // Position k has left the polygon.
    void Remove(int k) {
        const std::size_t c = Cell(k);
        const std::int32_t last = start_[c] + --count_[c];
        const std::int32_t at = slot_[static_cast<std::size_t>(k)];
        const std::int32_t moved = items_[static_cast<std::size_t>(last)];
        items_[static_cast<std::size_t>(at)] = moved;
        slot_[static_cast<std::size_t>(moved)] = at;
    }

    // Whether a remaining position other than a, b, d lies inside the ear (a, b, d) as the walk
    // decides it: `inside(t)` asks orient for position t.
    template <class Inside>
    bool AnyInside(int a, int b, int d, Inside inside) const {
        const std::int64_t ax = x_[a], ay = y_[a], bx = x_[b], by = y_[b], dx = x_[d], dy = y_[d];
        // The three products of a point add up to the ear's own: when it is not positive, no
        // point has all three positive.
        if (Cross(ax, ay, bx, by, dx, dy) <= 0) return false;
        const std::int64_t top = std::max({ay, by, dy}), bottom = std::min({ay, by, dy});
        const std::int64_t left = std::min({ax, bx, dx}), right = std::max({ax, bx, dx});
        const int r0 = Row(bottom), r1 = Row(top);
        for (int r = r0; r <= r1; ++r) {
            // The triangle's reach across this row of cells, from where its edges cross the
            // row's bounds and the corners within it (widened by a unit against rounding).
            const double y0 = static_cast<double>(std::max(ymin_ + r * cellH_, bottom));
            const double y1 = static_cast<double>(std::min(ymin_ + (r + 1) * cellH_ - 1, top));
            double lo = static_cast<double>(right), hi = static_cast<double>(left);
            const auto reach = [&](double px, double py, double qx, double qy) {
                for (const double y : {y0, y1}) {
                    if ((py <= y && y <= qy) || (qy <= y && y <= py)) {
                        const double x = py == qy ? px : px + (qx - px) * (y - py) / (qy - py);
                        lo = std::min(lo, x);
                        hi = std::max(hi, x);
                        if (py == qy) {
                            lo = std::min(lo, qx);
                            hi = std::max(hi, qx);
                        }
                    }
                }
            };
            reach(ax, ay, bx, by);
            reach(bx, by, dx, dy);
            reach(dx, dy, ax, ay);
            for (int k : {a, b, d}) {
                if (y_[k] >= y0 && y_[k] <= y1) {
                    lo = std::min(lo, static_cast<double>(x_[k]));
                    hi = std::max(hi, static_cast<double>(x_[k]));
                }
            }
            if (lo > hi) continue;
            const int c0 = Column(std::max<std::int64_t>(left, static_cast<std::int64_t>(std::floor(lo)) - 1));
            const int c1 = Column(std::min<std::int64_t>(right, static_cast<std::int64_t>(std::ceil(hi)) + 1));
            for (int c = c0; c <= c1; ++c) {
                const std::size_t cell = static_cast<std::size_t>(c) * static_cast<std::size_t>(side_) +
                                         static_cast<std::size_t>(r);
                const std::int32_t* item = items_.data() + start_[cell];
                const std::int32_t* end = item + count_[cell];
                for (; item != end; ++item) {
                    const int t = *item;
                    if (t == a || t == b || t == d) continue;
                    const std::int64_t tx = x_[t], ty = y_[t];
                    if (tx <= left || tx >= right || ty <= bottom || ty >= top) continue;
                    if (Cross(ax, ay, bx, by, tx, ty) <= 0 || Cross(bx, by, dx, dy, tx, ty) <= 0 ||
                        Cross(dx, dy, ax, ay, tx, ty) <= 0)
                        continue;
                    if (inside(t)) return true;
                }
            }
        }
        return false;
    }

private:
    static std::int64_t Cross(std::int64_t ux, std::int64_t uy, std::int64_t vx, std::int64_t vy,
                              std::int64_t wx, std::int64_t wy) {
        return (vx - ux) * (wy - uy) - (vy - uy) * (wx - ux);
    }
    int Column(std::int64_t x) const {
        return static_cast<int>(std::clamp<std::int64_t>((x - xmin_) / cellW_, 0, side_ - 1));
    }
    int Row(std::int64_t y) const {
        return static_cast<int>(std::clamp<std::int64_t>((y - ymin_) / cellH_, 0, side_ - 1));
    }
    std::size_t Cell(int k) const {
        return static_cast<std::size_t>(Column(x_[k])) * static_cast<std::size_t>(side_) +
               static_cast<std::size_t>(Row(y_[k]));
    }

    std::vector<std::int32_t> x_, y_;
    std::int64_t xmin_ = 0, ymin_ = 0, cellW_ = 1, cellH_ = 1;
    int side_ = 1;
    std::vector<std::int32_t> start_, count_, items_, slot_;
};

void WriteTriangle(std::int16_t* output, int t, std::int16_t a, std::int16_t b, std::int16_t c) {
    output[3 * t] = a;
    output[3 * t + 1] = b;
    output[3 * t + 2] = c;
}

}  // namespace

std::int16_t Triangulate(std::int16_t* p, std::int16_t n, std::int16_t* output,
                         OrientCallback orient, PointCallback points) {
    if (n < 3) return TriangulateTooFewVertices;
    if (n == 3) {
        WriteTriangle(output, 0, p[0], p[1], p[2]);
        return 1;
    }

    WorkArray ori;
    if (!ori.Obtain(n)) return TriangulateNoMemory;
    bool convex = true;

    // Collinear corners go first, one per pass, each pass starting again from the beginning.
    // A corner classified -1 in any pass leaves the polygon non-convex for good, even if a later
    // removal changed that corner's neighbours. A removal at j changes no corner before j - 1,
    // so a pass repeats the ones before that with the same answers: it starts at j - 2 instead,
    // the classes found so far moving along with their corners.
    int from = 0;
    for (bool removed = true; removed && n >= 3;) {
        removed = false;
        for (int i = from; i < n; ++i) {
            const int j = (i == n - 1) ? 0 : i + 1;
            const int k = (j == n - 1) ? 0 : j + 1;
            ori[j] = static_cast<std::int16_t>(orient(p[i], p[j], p[k]));
            if (ori[j] == 0) {
                for (int m = j; m < n - 1; ++m) {
                    p[m] = p[m + 1];
                    ori[m] = ori[m + 1];
                }
                --n;
                removed = true;
                from = std::max(j - 2, 0);
                break;
            }
            if (ori[j] < 1) convex = false;
        }
    }
    if (n < 3) return TriangulateTooFewVertices;

    if (convex) {
        for (int t = 0; t <= n - 3; ++t) WriteTriangle(output, t, p[0], p[t + 1], p[t + 2]);
        return static_cast<std::int16_t>(n - 2);
    }

    // Ear clipping over a circular list of positions. e, a, b, d follow each other; the
    // candidate ear is the corner at b.
    WorkArray next;
    if (!next.Obtain(n)) return TriangulateNoMemory;
    for (int k = 0; k < n - 1; ++k) next[k] = static_cast<std::int16_t>(k + 1);
    next[n - 1] = 0;
    int e = 0;
    int a = next[e];
    int b = next[a];
    int d = next[b];
    int r = n;
    int T = 0;

    EarIndex index;
    const bool indexed = points && n >= testLimits.triangulateIndexFrom && index.Build(p, n, points);
    // Whether the remaining corner at position t lies inside the ear (A, B, D).
    const auto inside = [&](int t, std::int16_t A, std::int16_t B, std::int16_t D) {
        const std::int16_t u = p[t];
        // A vertex equal to a corner (the two ends of a bridge) is never inside.
        if (u == A || u == B || u == D) return false;
        return orient(A, B, u) > 0 && orient(B, D, u) > 0 && orient(D, A, u) > 0;
    };
    const auto removed = [&](int position) {
        if (indexed) index.Remove(position);
    };

    while (r > 2) {
        bool cut = false;
        for (int attempt = 0; attempt < r; ++attempt) {
            const int f = ori[b];
            bool ear = false;
            if (f > 0) {
                const std::int16_t A = p[a], B = p[b], D = p[d];
                if (indexed) {
                    ear = !index.AnyInside(a, b, d, [&](int t) { return inside(t, A, B, D); });
                } else {
                    ear = true;
                    for (int t = next[d]; t != a && ear; t = next[t]) ear = !inside(t, A, B, D);
                }
                if (ear && orient(A, B, D) != 0) {
                    WriteTriangle(output, T, A, B, D);
                    ++T;
                }
            }
            if (ear || f == 0) {
                cut = true;
                removed(b);
                next[a] = static_cast<std::int16_t>(d);
                b = d;
                d = next[d];
                if (ori[a] < 1) ori[a] = static_cast<std::int16_t>(orient(p[e], p[a], p[b]));
                if (ori[b] < 1) ori[b] = static_cast<std::int16_t>(orient(p[a], p[b], p[d]));
                while (ori[a] == 0 && r > 2) {
                    removed(a);
                    next[e] = static_cast<std::int16_t>(b);
                    a = b;
                    b = d;
                    d = next[d];
                    --r;
                }
                while (ori[b] == 0 && r > 2) {
                    removed(b);
                    next[a] = static_cast<std::int16_t>(d);
                    b = d;
                    d = next[d];
                    --r;
                }
                break;
            }
            e = a;
            a = b;
            b = d;
            d = next[d];
        }
        // Until a sweep finds no ear, r is the number of corners left, so such a sweep has
        // tested every corner and come back to where it began. Nothing changed, so every later
        // sweep (one corner shorter each time) would find no ear either: stop now, with the
        // triangles the remaining sweeps would have left, instead of spending a cubic time on
        // them. The rest of the polygon stays without triangles.
        if (!cut) break;
        --r;
    }
    return static_cast<std::int16_t>(T);
}

#include "model/test_limits.h"
#include "view/triangulate.h"

#include <array>
#include <memory>
#include <new>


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
        heap_.reset(new (std::nothrow) std::int16_t[size]);
        data_ = heap_.get();
        return data_ != nullptr;
    }
    std::int16_t& operator[](int k) { return data_[k]; }

private:
    std::array<std::int16_t, 64> local_{};
    std::unique_ptr<std::int16_t[]> heap_;
    std::int16_t* data_ = nullptr;
};

void WriteTriangle(std::int16_t* output, int t, std::int16_t a, std::int16_t b, std::int16_t c) {
    output[3 * t] = a;
    output[3 * t + 1] = b;
    output[3 * t + 2] = c;
}

}  // namespace

std::int16_t Triangulate(std::int16_t* p, std::int16_t n, std::int16_t* output,
                         OrientCallback orient) {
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
    // removal changed that corner's neighbours.
    for (bool removed = true; removed && n >= 3;) {
        removed = false;
        for (int i = 0; i < n; ++i) {
            const int j = (i == n - 1) ? 0 : i + 1;
            const int k = (j == n - 1) ? 0 : j + 1;
            ori[j] = static_cast<std::int16_t>(orient(p[i], p[j], p[k]));
            if (ori[j] == 0) {
                for (int m = j; m < n - 1; ++m) p[m] = p[m + 1];
                --n;
                removed = true;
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

    while (r > 2) {
        bool cut = false;
        for (int attempt = 0; attempt < r; ++attempt) {
            const int f = ori[b];
            bool ear = false;
            if (f > 0) {
                const std::int16_t A = p[a], B = p[b], D = p[d];
                ear = true;
                for (int t = next[d]; t != a && ear; t = next[t]) {
                    const std::int16_t u = p[t];
                    // A vertex equal to a corner (the two ends of a bridge) is never inside.
                    if (u == A || u == B || u == D) continue;
                    if (orient(A, B, u) <= 0 || orient(B, D, u) <= 0 || orient(D, A, u) <= 0)
                        continue;
                    ear = false;
                }
                if (ear && orient(A, B, D) != 0) {
                    WriteTriangle(output, T, A, B, D);
                    ++T;
                }
            }
            if (ear || f == 0) {
                cut = true;
                next[a] = static_cast<std::int16_t>(d);
                b = d;
                d = next[d];
                if (ori[a] < 1) ori[a] = static_cast<std::int16_t>(orient(p[e], p[a], p[b]));
                if (ori[b] < 1) ori[b] = static_cast<std::int16_t>(orient(p[a], p[b], p[d]));
                while (ori[a] == 0 && r > 2) {
                    next[e] = static_cast<std::int16_t>(b);
                    a = b;
                    b = d;
                    d = next[d];
                    --r;
                }
                while (ori[b] == 0 && r > 2) {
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

// The triangulation as it was before its ear search used a grid over the points: every remaining
// corner is asked for every candidate ear. Kept word for word (but for its work arrays) so that
// the tests and the benchmark can hold today's triangulation against it: the same polygons must
// give the same triangles in the same order, and the same polygon left behind.
#pragma once

#include <cstdint>
#include <vector>

#include "view/triangulate.h"

namespace reference {

inline void ReferenceWriteTriangle(std::int16_t* output, int t, std::int16_t a, std::int16_t b,
                                   std::int16_t c) {
    output[3 * t] = a;
    output[3 * t + 1] = b;
    output[3 * t + 2] = c;
}

inline std::int16_t ReferenceTriangulate(std::int16_t* p, std::int16_t n, std::int16_t* output,
                                         OrientCallback orient) {
    if (n < 3) return TriangulateTooFewVertices;
    if (n == 3) {
        ReferenceWriteTriangle(output, 0, p[0], p[1], p[2]);
        return 1;
    }

    std::vector<std::int16_t> ori(static_cast<std::size_t>(n));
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
        for (int t = 0; t <= n - 3; ++t) ReferenceWriteTriangle(output, t, p[0], p[t + 1], p[t + 2]);
        return static_cast<std::int16_t>(n - 2);
    }

    // Ear clipping over a circular list of positions. e, a, b, d follow each other; the
    // candidate ear is the corner at b.
    std::vector<std::int16_t> next(static_cast<std::size_t>(n));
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
                    ReferenceWriteTriangle(output, T, A, B, D);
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

}  // namespace reference

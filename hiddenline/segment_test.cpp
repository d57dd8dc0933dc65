#include "hiddenline/segment_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "files/plot_output.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "view/viewing.h"

int PointTurn(std::int32_t px, std::int32_t py, std::int32_t qx, std::int32_t qy,
              std::int32_t rx, std::int32_t ry) {
    const std::int32_t d =
        Sub32(Mul32(Sub32(qx, px), Sub32(ry, py)), Mul32(Sub32(qy, py), Sub32(rx, px)));
    if (d < -2) return -1;
    if (d > 2) return 1;
    return 0;
}

void PrepareSegmentTriangles(const TriangleRecord* triangles, std::int32_t count,
                             std::vector<SegmentTriangle>& prepared) {
    try {
        prepared.resize(static_cast<std::size_t>(std::max(count, 0)));
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
    for (std::int32_t t = 0; t < count; ++t) {
        const TriangleRecord& tr = triangles[t];
        SegmentTriangle& st = prepared[static_cast<std::size_t>(t)];
        st.V[0] = tr.V1;
        st.V[1] = tr.V2;
        st.V[2] = tr.V3;
        for (int i = 0; i < 3; ++i) {
            const VertexInfo& info = vertexTable.info[st.V[i]];
            st.x[i] = info.screenX;
            st.y[i] = info.screenY;
        }
        st.xmin = static_cast<std::int16_t>(std::min({st.x[0], st.x[1], st.x[2]}));
        st.xmax = static_cast<std::int16_t>(std::max({st.x[0], st.x[1], st.x[2]}));
        st.ymin = static_cast<std::int16_t>(std::min({st.y[0], st.y[1], st.y[2]}));
        st.ymax = static_cast<std::int16_t>(std::max({st.y[0], st.y[1], st.y[2]}));
        st.nearest = std::min({FromDepthInt(vertexTable.info[st.V[0]].depth),
                               FromDepthInt(vertexTable.info[st.V[1]].depth),
                               FromDepthInt(vertexTable.info[st.V[2]].depth)});
        const PlaneRecord* record = tr.plane;
        if (record == nullptr || record->h == 0) {
            st.a = st.b = st.c = st.h = 0;
        } else {
            st.a = static_cast<float>(record->a);
            st.b = static_cast<float>(record->b);
            st.c = static_cast<float>(record->c);
            st.h = record->h;
        }
    }
}

int PushSegment(SegmentWork& work, const SegmentEnd& e1, const SegmentEnd& e2, std::int32_t k) {
    const auto mx = static_cast<std::int16_t>(e1.x - e2.x);
    const auto my = static_cast<std::int16_t>(e1.y - e2.y);
    if (std::abs(mx) + std::abs(my) < 5) return 0;
    try {
        work.stack.push_back(SegmentPiece{e1, e2, k});
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
    return 0;
}

int DrainSegmentStack(SegmentWork& work) {
    while (!work.stack.empty()) {
        const SegmentPiece piece = work.stack.back();
        work.stack.pop_back();
        if (TestSegment(work, piece.first, piece.second, piece.k) == 1) return 1;
    }
    return 0;
}

namespace {

struct Plane {
    double a, b, c;  // rounded to 32 bits, as the test uses them
    double h;
    const ViewState& view;
    double Value(const SegmentEnd& e) const {
        const double ex = FromLogicalX(view, e.x) * e.z;
        const double ey = FromLogicalY(view, e.y) * e.z;
        return a * ex + b * ey + c * e.z;
    }
};

std::int16_t RoundedCoordinate(double v) {
    // Truncation towards zero, as the point is stored; kept within 16 bits.
    const double t = std::trunc(v + 0.5);
    return static_cast<std::int16_t>(std::clamp(t, -32768.0, 32767.0));
}

// The point at mu along P-Q. Depth is interpolated perspective-correctly: 1/z is linear in mu.
// A depth of 0 (an end at the eye) would divide by zero; such a point is taken at the eye.
SegmentEnd PointAt(const SegmentEnd& P, const SegmentEnd& Q, std::int16_t dx, std::int16_t dy,
                   double mu) {
    SegmentEnd I;
    I.x = RoundedCoordinate(P.x + mu * dx);
    I.y = RoundedCoordinate(P.y + mu * dy);
    if (P.z == 0 || Q.z == 0) {
        I.z = 0;
    } else {
        const double inverse = mu / Q.z + (1 - mu) / P.z;
        I.z = inverse == 0 ? 0 : 1 / inverse;
    }
    I.vertex = -1;
    return I;
}

void DrawVisible(SegmentWork& work, const SegmentEnd& P, const SegmentEnd& Q) {
    if (work.visible != nullptr) {
        try {
            work.visible->emplace_back(P, Q);
        } catch (const std::bad_alloc&) {
            RaiseOutOfMemory();
        }
        return;
    }
    PlotTo(false, work.inputs->surface, P.x, P.y);
    PlotTo(true, work.inputs->surface, Q.x, Q.y);
}

}  // namespace

int TestSegment(SegmentWork& work, const SegmentEnd& P, const SegmentEnd& Q, std::int32_t k) {
    const SegmentTestInputs& inputs = *work.inputs;
    const auto dx = static_cast<std::int16_t>(Q.x - P.x);
    const auto dy = static_cast<std::int16_t>(Q.y - P.y);
    if (std::abs(dx) < inputs.minLength && std::abs(dy) < inputs.minLength) return 0;

    const std::int32_t xlo = std::min(P.x, Q.x), xhi = std::max(P.x, Q.x);
    const std::int32_t ylo = std::min(P.y, Q.y), yhi = std::max(P.y, Q.y);
    const double eps = inputs.eps;
    const double farEnd = std::max(P.z, Q.z);

    // The tests that pass a triangle over have no other effect, so the cheapest come first.
    for (std::int32_t j = k - 1; j >= 0; --j) {
        const SegmentTriangle& tr = inputs.triangles[work.candidates[j]];

        // Screen box.
        if (xhi <= tr.xmin || xlo >= tr.xmax || yhi <= tr.ymin || ylo >= tr.ymax) continue;

        // Shared edge: the segment is an edge of this triangle.
        const std::int16_t* V = tr.V;
        const auto isCorner = [V](std::int16_t v) { return v == V[0] || v == V[1] || v == V[2]; };
        if (isCorner(P.vertex) && isCorner(Q.vertex)) continue;

        const std::int32_t* x = tr.x;
        const std::int32_t* y = tr.y;

        // Edge sides: +1 means beyond the edge (U, W) of the counter-clockwise triangle.
        int sP[3] = {0, 0, 0}, sQ[3] = {0, 0, 0};
        bool beyond = false;
        for (int e = 0; e < 3 && !beyond; ++e) {
            const int u = e, w = (e + 1) % 3;
            sP[e] = PointTurn(x[u], y[u], P.x, P.y, x[w], y[w]);
            sQ[e] = PointTurn(x[u], y[u], Q.x, Q.y, x[w], y[w]);
            beyond = sP[e] + sQ[e] > 0;
        }
        if (beyond) continue;

        // Line side: the triangle lies on one side of the line through P and Q.
        const int side = PointTurn(P.x, P.y, Q.x, Q.y, x[0], y[0]) +
                         PointTurn(P.x, P.y, Q.x, Q.y, x[1], y[1]) +
                         PointTurn(P.x, P.y, Q.x, Q.y, x[2], y[2]);
        if (std::abs(side) > 1) continue;

        // Depth: the segment is nowhere farther than the triangle's corners.
        if (farEnd <= tr.nearest) continue;

        // A face seen exactly edge-on (or one whose plane could not be found) hides nothing.
        if (tr.h == 0) continue;
        const Plane plane{tr.a, tr.b, tr.c, tr.h, inputs.view};

        // Behind: neither end lies behind the plane.
        const double nP = plane.Value(P), nQ = plane.Value(Q);
        if (nP <= plane.h + eps && nQ <= plane.h + eps) continue;

        const bool Pout = sP[0] == 1 || sP[1] == 1 || sP[2] == 1;
        const bool Qout = sQ[0] == 1 || sQ[1] == 1 || sQ[2] == 1;
        // Both ends inside the image and one behind the plane: all of it is hidden.
        if (!Pout && !Qout) return 0;

        // An end inside the image lies in front of the plane.
        const bool Pnear = nP < plane.h - eps, Qnear = nQ < plane.h - eps;
        if ((Pnear && !Pout) || (Qnear && !Qout)) continue;

        // Where the segment crosses the triangle's edges.
        double muMin = 1, muMax = 0;
        for (int e = 0; e < 3; ++e) {
            const int u = e, w = (e + 1) % 3;
            const std::int32_t eux = x[w] - x[u], euy = y[w] - y[u];
            const std::int32_t wx = x[u] - P.x, wy = y[u] - P.y;
            const std::int32_t D = Sub32(Mul32(dx, euy), Mul32(dy, eux));
            if (D == 0) continue;
            const double lambda =
                static_cast<double>(Sub32(Mul32(dy, wx), Mul32(dx, wy))) / D;
            const double mu = static_cast<double>(Sub32(Mul32(euy, wx), Mul32(eux, wy))) / D;
            if (lambda <= -0.0001 || lambda >= 1.0001 || mu <= -0.0001 || mu >= 1.0001) continue;
            if (Pout != Qout && mu > 0.0001 && mu < 0.9999) {
                muMin = muMax = mu;
                break;
            }
            muMin = std::min(muMin, mu);
            muMax = std::max(muMax, mu);
        }

        if (Pout && muMin > 0.01) {
            const SegmentEnd I = PointAt(P, Q, dx, dy, muMin);
            // The segment enters the image in front of the plane.
            if (plane.Value(I) < plane.h - eps) continue;
            if (PushSegment(work, P, I, j) == 1) return 1;
        }
        if (Qout && muMax < 0.99) {
            const SegmentEnd J = PointAt(P, Q, dx, dy, muMax);
            if (plane.Value(J) < plane.h - eps) continue;
            if (PushSegment(work, Q, J, j) == 1) return 1;
        }
        // The part between the crossings is hidden; the visible end pieces wait on the stack.
        return 0;
    }

    DrawVisible(work, P, Q);
    return 0;
}

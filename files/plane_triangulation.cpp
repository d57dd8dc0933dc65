#include "files/plane_triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "model/fatal_error.h"
#include "view/triangulate.h"

namespace {

struct Point2 {
    double x, y;
};

double Turn(Point2 a, Point2 b, Point2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace

PlaneTriangulation TriangulateInPlane(const PolygonMesh& mesh, const std::int32_t* entries,
                                      int n) {
    PlaneTriangulation result;
    if (n < 3 || n > 32767) return result;

    const Vec3 area = FaceAreaVector(mesh, entries, n);
    const double twiceArea = Length(area);
    if (!(twiceArea > 0)) return result;
    result.normal = (1 / twiceArea) * area;
    result.faceArea = twiceArea / 2;

    // Local numbers 1..k for the face's distinct vertices: the triangulation works on 16-bit
    // numbers and relies on the two ends of a bridge having the same number.
    std::vector<std::int32_t> vertices(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) vertices[i] = std::abs(entries[i]);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    auto localOf = [&](std::int32_t v) {
        return static_cast<std::int16_t>(
            std::lower_bound(vertices.begin(), vertices.end(), v) - vertices.begin() + 1);
    };

    // A right-handed basis of the plane: (u, v, normal), so the face turns counter-clockwise.
    const Vec3 N = result.normal;
    const Vec3 axis = std::fabs(N.x) <= std::fabs(N.y) && std::fabs(N.x) <= std::fabs(N.z)
                          ? Vec3{1, 0, 0}
                      : std::fabs(N.y) <= std::fabs(N.z) ? Vec3{0, 1, 0}
                                                         : Vec3{0, 0, 1};
    Vec3 u = Cross(axis, N);
    u = (1 / Length(u)) * u;
    const Vec3 v = Cross(N, u);
    const Vec3 origin = mesh.Point(vertices[0]);
    std::vector<Point2> plane(vertices.size() + 1);
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 d = mesh.Point(vertices[i]) - origin;
        plane[i + 1] = {Dot(d, u), Dot(d, v)};
        lo[0] = std::min(lo[0], plane[i + 1].x);
        hi[0] = std::max(hi[0], plane[i + 1].x);
        lo[1] = std::min(lo[1], plane[i + 1].y);
        hi[1] = std::max(hi[1], plane[i + 1].y);
    }
    const double size = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    const double collinear = 1e-10 * size * size;

    auto orient = [&](std::int16_t a, std::int16_t b, std::int16_t c) {
        const double t = Turn(plane[a], plane[b], plane[c]);
        return t > collinear ? 1 : t < -collinear ? -1 : 0;
    };
    std::vector<std::int16_t> polygon(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) polygon[i] = localOf(std::abs(entries[i]));

    // The collinear corners go first, exactly as Triangulate removes them (the same passes with
    // the same test, so it finds none left), but remembered with the edge they lie on: a
    // neighbouring face has the corner as a vertex, and the triangles must have it too, or the
    // surface would get a crack there.
    std::vector<int> position(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) position[i] = i;
    std::vector<std::int16_t> removedAt(static_cast<std::size_t>(n), 0);  // local number or 0
    int m = n;
    for (bool again = true; again && m >= 3;) {
        again = false;
        for (int i = 0; i < m; ++i) {
            const int j = (i + 1) % m, k = (j + 1) % m;
            if (orient(polygon[i], polygon[j], polygon[k]) != 0) continue;
            removedAt[position[j]] = polygon[j];
            polygon.erase(polygon.begin() + j);
            position.erase(position.begin() + j);
            --m;
            again = true;
            break;
        }
    }
    if (m < 3) return result;

    std::vector<std::int16_t> output(static_cast<std::size_t>(m - 2) * 3);
    const std::int16_t count =
        Triangulate(polygon.data(), static_cast<std::int16_t>(m), output.data(), orient);
    if (count == TriangulateNoMemory) RaiseOutOfMemory();

    // The removed corners on each remaining boundary edge, in their order along it.
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::int16_t>> onEdge;
    for (int r = 0; r < m; ++r) {
        std::vector<std::int16_t> between;
        for (int at = (position[r] + 1) % n; at != position[(r + 1) % m]; at = (at + 1) % n) {
            if (removedAt[at] != 0) between.push_back(removedAt[at]);
        }
        // Only corners strictly between the edge's ends, in order, can be put back on it.
        const Point2 a = plane[polygon[r]], b = plane[polygon[(r + 1) % m]];
        const double length2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        double last = 0;
        bool ordered = length2 > 0;
        for (std::int16_t local : between) {
            const Point2 p = plane[local];
            const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / length2;
            ordered = ordered && t > last && t < 1;
            last = t;
        }
        if (ordered && !between.empty()) onEdge[{polygon[r], polygon[(r + 1) % m]}] = between;
    }

    bool backwards = false;
    std::vector<std::array<std::int16_t, 3>> work;
    for (int k = 0; k < count; ++k) {
        const std::int16_t* p = &output[static_cast<std::size_t>(k) * 3];
        work.assign(1, {p[0], p[1], p[2]});
        while (!work.empty()) {
            const std::array<std::int16_t, 3> t = work.back();
            work.pop_back();
            bool split = false;
            for (int e = 0; e < 3 && !split; ++e) {
                const std::int16_t x = t[e], y = t[(e + 1) % 3], z = t[(e + 2) % 3];
                const auto it = onEdge.find({x, y});
                if (it == onEdge.end()) continue;
                // Last piece first, so the pieces come out in their order along the edge.
                std::int16_t to = y;
                for (auto c = it->second.rbegin(); c != it->second.rend(); ++c) {
                    work.push_back({*c, to, z});
                    to = *c;
                }
                work.push_back({x, to, z});
                onEdge.erase(it);
                split = true;
            }
            if (split) continue;
            const double turn = Turn(plane[t[0]], plane[t[1]], plane[t[2]]);
            backwards = backwards || turn < -collinear;
            result.triangleArea += turn / 2;
            result.triangles.push_back(
                {vertices[t[0] - 1], vertices[t[1] - 1], vertices[t[2] - 1]});
        }
    }
    // The corners removed as collinear may each take a sliver of up to the tolerance.
    const double allowed = 1e-6 * result.faceArea + n * collinear;
    result.complete = !backwards && std::fabs(result.triangleArea - result.faceArea) <= allowed;
    return result;
}

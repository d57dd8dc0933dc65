#include "files/plane_triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    std::vector<std::int16_t> output(static_cast<std::size_t>(n - 2) * 3);
    const std::int16_t m =
        Triangulate(polygon.data(), static_cast<std::int16_t>(n), output.data(), orient);
    if (m == TriangulateNoMemory) RaiseOutOfMemory();

    bool backwards = false;
    for (int t = 0; t < m; ++t) {
        const std::int16_t* p = &output[static_cast<std::size_t>(t) * 3];
        const double turn = Turn(plane[p[0]], plane[p[1]], plane[p[2]]);
        backwards = backwards || turn < 0;
        result.triangleArea += turn / 2;
        result.triangles.push_back(
            {vertices[p[0] - 1], vertices[p[1] - 1], vertices[p[2] - 1]});
    }
    // The corners removed as collinear may each take a sliver of up to the tolerance.
    const double allowed = 1e-6 * result.faceArea + n * collinear;
    result.complete = !backwards && std::fabs(result.triangleArea - result.faceArea) <= allowed;
    return result;
}

/*
 * Geometry helpers over PolygonMesh records: face area vectors, the signed volume, the mesh's
 * scale and tolerance, and the data file's planarity rule checked against points rounded as the
 * file stores them. Vertex entries are read through std::abs, because a negative sign only hides
 * an edge and still names a vertex.
 */
#include "files/polygon_mesh.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdlib>

Vec3 FaceAreaVector(const PolygonMesh& mesh, const std::int32_t* e, int n) {
    Vec3 sum;
    // A record of fewer than three entries, such as a line segment, encloses no area and gives the
    // zero vector.
    if (n < 3) return sum;
    // Relative to the first vertex, so that a model far from the origin keeps its precision.
    const Vec3 origin = mesh.Point(std::abs(e[0]));
    // The index wraps with (i + 1) % n to close the polygon. For the unit square (0,0,0), (1,0,0),
    // (1,1,0), (0,1,0), the terms are 0, (0,0,1), (0,0,1) and 0, so the sum is (0,0,2): twice the
    // area of 1.
    for (int i = 0; i < n; ++i) {
        const Vec3 p = mesh.Point(std::abs(e[i])) - origin;
        const Vec3 q = mesh.Point(std::abs(e[(i + 1) % n])) - origin;
        sum = sum + Cross(p, q);
    }
    return sum;
}

double SignedVolume6(const PolygonMesh& mesh) {
    double sum = 0;
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const int n = mesh.FaceSize(f);
        if (n < 3) continue;
        const std::int32_t* e = mesh.Face(f);
        const Vec3 a = mesh.Point(std::abs(e[0]));
        // Each face is fanned from its first vertex. Each triangle adds a·(b×c), which is six
        // times the signed volume of the tetrahedron it forms with the origin, so the origin terms
        // cancel over a closed surface.
        for (int k = 1; k + 1 < n; ++k) {
            sum += Dot(a, Cross(mesh.Point(std::abs(e[k])), mesh.Point(std::abs(e[k + 1]))));
        }
    }
    return sum;
}

MeshScale MeasureMesh(const PolygonMesh& mesh) {
    MeshScale scale;
    // Without points, extent and largestCoordinate both stay 0, and so does MeshTolerance.
    if (mesh.points.empty()) return scale;
    MeshPoint lo = mesh.points[0], hi = mesh.points[0];
    for (const MeshPoint& p : mesh.points) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
            scale.largestCoordinate =
                std::max(scale.largestCoordinate, static_cast<double>(std::fabs(p[k])));
        }
    }
    for (int k = 0; k < 3; ++k) {
        scale.extent = std::max(scale.extent, static_cast<double>(hi[k]) - lo[k]);
    }
    return scale;
}

double MeshTolerance(const MeshScale& scale) {
    // For an extent of 10 and a largest coordinate of 1000, the result is 1e-5 + 8 × 1.19e-7 ×
    // 1000 ≈ 9.6e-4, so the float rounding term dominates.
    return 1e-6 * scale.extent + 8 * FLT_EPSILON * scale.largestCoordinate;
}

bool PassesPlanarityRule(const std::vector<MeshPoint>& points, const std::int32_t* e, int n) {
    // A face of up to three vertices always lies in one plane.
    if (n < 4) return true;
    const MeshPoint& p1 = points[std::abs(e[0]) - 1];
    const MeshPoint& p2 = points[std::abs(e[1]) - 1];
    const MeshPoint& p3 = points[std::abs(e[2]) - 1];
    // As the model's check computes it: differences of the 32-bit coordinates, widened after.
    const double x21 = p2[0] - p1[0], y21 = p2[1] - p1[1], z21 = p2[2] - p1[2];
    const double x31 = p3[0] - p1[0], y31 = p3[1] - p1[1], z31 = p3[2] - p1[2];
    // (a, b, c) is the unnormalised cross product, so the 0.1 bound is a distance times its
    // length. If the first three vertices span a 10 by 10 right angle, the length is 100, and a
    // further vertex may lie only 0.001 from the plane.
    const double a = y21 * z31 - y31 * z21;
    const double b = z21 * x31 - x21 * z31;
    const double c = x21 * y31 - y21 * x31;
    const double h = a * p1[0] + b * p1[1] + c * p1[2];
    for (int k = 3; k < n; ++k) {
        const MeshPoint& p4 = points[std::abs(e[k]) - 1];
        if (std::fabs(a * p4[0] + b * p4[1] + c * p4[2] - h) > 0.1) return false;
    }
    return true;
}

std::vector<MeshPoint> DataFileRoundedPoints(const std::vector<MeshPoint>& points) {
    std::vector<MeshPoint> rounded(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            // Even FLT_MAX in fixed notation (39 integer digits, sign, point and six decimals)
            // fits in 64 characters. to_chars writes no terminator, so written.ptr bounds the
            // text.
            char text[64];
            const auto written = std::to_chars(text, text + sizeof text,
                                               static_cast<double>(points[i][k]),
                                               std::chars_format::fixed, 6);
            float value = points[i][k];
            // If from_chars fails it leaves value unchanged, and the coordinate keeps its
            // unrounded value. For example, 0.1234567 goes out as "0.123457" and comes back as the
            // float nearest to that.
            std::from_chars(text, written.ptr, value);
            rounded[i][k] = value;
        }
    }
    return rounded;
}

// A polyhedral surface held outside the model tables: the form in which a mesh file is read,
// cleaned, oriented and merged before it becomes the model, and in which the exchange writers
// look at the model.
//
// Points are 32-bit floats, exactly as the model will hold them. Faces are records of signed
// 1-based vertex numbers in the model's own convention: the vertices run counter-clockwise seen
// from the side the face is visible from, a negative entry hides the edge arriving at that
// vertex, and a face with holes walks outer boundary, bridge, hole (reversed), bridge back.
// A record of two entries is a line segment.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

using MeshPoint = std::array<float, 3>;

struct PolygonMesh {
    std::vector<MeshPoint> points;          // vertex v is points[v - 1]
    std::vector<std::int32_t> faceStart{0};  // face f is entries[faceStart[f] .. faceStart[f + 1])
    std::vector<std::int32_t> entries;       // signed vertex numbers

    int FaceCount() const { return static_cast<int>(faceStart.size()) - 1; }
    int FaceSize(int f) const { return faceStart[f + 1] - faceStart[f]; }
    const std::int32_t* Face(int f) const { return entries.data() + faceStart[f]; }
    std::int32_t* Face(int f) { return entries.data() + faceStart[f]; }
    Vec3 Point(int vertex) const {
        const MeshPoint& p = points[static_cast<std::size_t>(vertex - 1)];
        return {p[0], p[1], p[2]};
    }
    void AddFace(const std::int32_t* e, int n) {
        entries.insert(entries.end(), e, e + n);
        faceStart.push_back(static_cast<std::int32_t>(entries.size()));
    }
    void AddFace(const std::vector<std::int32_t>& e) {
        AddFace(e.data(), static_cast<int>(e.size()));
    }
};

// Twice the vector area of a face record (Newell's sum): its direction is the face's normal by
// the right-hand rule, its length twice the face's area. Bridges cancel and reversed holes
// subtract, so a face with holes gets its true area.
Vec3 FaceAreaVector(const PolygonMesh& mesh, const std::int32_t* entries, int n);

// Six times the signed volume enclosed by the faces of three or more entries (positive when
// they face outwards).
double SignedVolume6(const PolygonMesh& mesh);

// The largest side of the bounding box of the points (0 without points) and the largest absolute
// coordinate.
struct MeshScale {
    double extent = 0;
    double largestCoordinate = 0;
};
MeshScale MeasureMesh(const PolygonMesh& mesh);

// The distance below which two points of a mesh count as one, and a point as lying in a plane:
// a millionth of the extent, plus the rounding of 32-bit floats at the largest coordinate (so a
// model far from the origin is not torn apart by the rounding of its own coordinates).
double MeshTolerance(const MeshScale& scale);

// The model's planarity rule for one face record, as the data-file reader applies it: the
// normal of the first three vertices (differences of the 32-bit coordinates, the rest in
// 64 bits, not normalised) and every further vertex within 0.1 of their plane in that raw
// measure. `points[v - 1]` is vertex v.
bool PassesPlanarityRule(const std::vector<MeshPoint>& points, const std::int32_t* entries,
                         int n);

// The points as the data file writes them and reads them back (six decimals): a face must pass
// the planarity rule with these as well, so that a saved model opens again.
std::vector<MeshPoint> DataFileRoundedPoints(const std::vector<MeshPoint>& points);

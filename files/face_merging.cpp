/*
 * Merges adjacent coplanar triangles of a PolygonMesh into larger polygon faces and rebuilds the
 * mesh in place, reporting counts in a FaceMergingReport. Run drives the pass: FindNeighbours
 * links triangles across uniquely owned edges, FindRegions floods them into plane regions, and
 * BuildRegion tries each region as one face with holes, else cuts it into disk-shaped pieces, else
 * keeps single triangles. A face is accepted only when its boundary traces into closed loops, its
 * holes can be bridged into one outline, a start corner passes the planarity rule, and
 * TriangulateInPlane covers it. Emitted faces mark invisible edges by negating the vertex the edge
 * arrives at. The scratch arrays are reused through counters (stamps) rather than cleared.
 */
#include "files/face_merging.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <numeric>
#include <unordered_map>

#include "files/plane_triangulation.h"

namespace {

struct Point2 {
    double x = 0, y = 0;
};

// Twice the signed area of triangle a, b, c: positive for a left (counter-clockwise) turn, zero
// when collinear.
double Turn(Point2 a, Point2 b, Point2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// What a position of a face record stands for.
enum Kind : char { Outer, Hole, BridgeBack };

// Parallel arrays, one position per outline vertex; a vertex can occur twice once a hole is
// bridged in.
struct Record {
    std::vector<std::int32_t> vertices;  // unsigned vertex numbers
    std::vector<char> kind;
    std::vector<char> bridge;            // the edge arriving here is a bridge
};

class Merger {
public:
    // The per-vertex scratch arrays are sized one past the point count, so a vertex number indexes
    // them directly.
    Merger(PolygonMesh& mesh, double tolerance)
        : mesh_(mesh),
          tolerance_(tolerance),
          rounded_(DataFileRoundedPoints(mesh.points)),
          plane_(mesh.points.size() + 1),
          outNext_(mesh.points.size() + 1, 0),
          outStamp_(mesh.points.size() + 1, 0),
          onPiece_(mesh.points.size() + 1, 0) {}

    FaceMergingReport Run();

private:
    bool IsTriangle(int f) const { return mesh_.FaceSize(f) == 3; }
    std::int32_t Corner(int t, int i) const { return mesh_.Face(t)[i % 3]; }
    void FindNeighbours();
    void FindRegions();
    // Faces for the triangles of one region, appended to faces_ (record, first triangle).
    void BuildRegion(const std::vector<std::int32_t>& region);
    bool TryFace(const std::vector<std::int32_t>& triangles, bool holesAllowed);
    std::vector<std::vector<std::int32_t>> CutIntoDisks(const std::vector<std::int32_t>& region);
    void AddSingle(std::int32_t t);
    bool BridgeHoles(Record& record, const std::vector<std::vector<std::int32_t>>& holes) const;
    bool ChooseStart(Record& record) const;
    void Emit(const Record& record, std::int32_t first, bool hidden);
    bool HiddenEdge(std::int32_t a, std::int32_t b) const;

    PolygonMesh& mesh_;
    double tolerance_;
    std::vector<MeshPoint> rounded_;
    // Filled only for triangles, and only across an edge whose reverse belongs to exactly one
    // other triangle.
    std::vector<std::int32_t> neighbour_;  // 3 per face: the triangle across edge i, or -1
    std::vector<Vec3> normal_;             // unit normal per triangle
    std::vector<double> area_;
    std::vector<std::int32_t> regionOf_;
    // A directed edge walked by two faces gets -2, so it links no neighbours and never counts as
    // hidden.
    std::unordered_map<std::uint64_t, std::int32_t> edgeFace_;  // directed edge -> face, -2 shared
    // Scratch per face being built.
    std::vector<Point2> plane_;
    // outNext_ and outStamp_ are valid for a vertex only while its stamp matches stamp_ or stamp_
    // - 1.
    std::vector<std::int32_t> outNext_;
    std::vector<std::uint32_t> outStamp_;
    std::uint32_t stamp_ = 0;
    std::vector<std::uint32_t> onPiece_;
    std::uint32_t pieceStamp_ = 0;
    // A triangle belongs to the set being tested when its stamp equals member_.
    std::vector<std::uint32_t> memberStamp_;
    std::uint32_t member_ = 0;
    // Output: records in the order of their first triangle.
    struct Built {
        // The smallest triangle index of the set the face replaces; Run puts the face at that
        // position.
        std::int32_t first;
        std::vector<std::int32_t> entries;
    };
    std::vector<Built> faces_;
    FaceMergingReport report_;
};

// Directed: Key(a, b) and Key(b, a) differ, which is what lets an edge find the face on its other
// side.
std::uint64_t Key(std::int32_t a, std::int32_t b) {
    return std::uint64_t{static_cast<std::uint32_t>(a)} << 32 | static_cast<std::uint32_t>(b);
}

void Merger::FindNeighbours() {
    const int faces = mesh_.FaceCount();
    edgeFace_.reserve(mesh_.entries.size());
    for (int f = 0; f < faces; ++f) {
        const int n = mesh_.FaceSize(f);
        // Segments and points take no part; larger polygons still claim their edges, so a triangle
        // never links across a polygon's edge.
        if (n < 3) continue;
        const std::int32_t* e = mesh_.Face(f);
        for (int i = 0; i < n; ++i) {
            const auto [it, added] = edgeFace_.try_emplace(Key(e[i], e[(i + 1) % n]), f);
            if (!added) it->second = -2;
        }
    }
    neighbour_.assign(static_cast<std::size_t>(faces) * 3, -1);
    normal_.assign(static_cast<std::size_t>(faces), Vec3{});
    area_.assign(static_cast<std::size_t>(faces), 0);
    for (int t = 0; t < faces; ++t) {
        if (!IsTriangle(t)) continue;
        ++report_.triangles;
        const Vec3 twice = FaceAreaVector(mesh_, mesh_.Face(t), 3);
        // A degenerate triangle keeps area 0 and a zero normal, so the dot-product test in
        // FindRegions never admits it.
        area_[t] = Length(twice) / 2;
        if (area_[t] > 0) normal_[t] = (0.5 / area_[t]) * twice;
        for (int i = 0; i < 3; ++i) {
            const std::int32_t a = Corner(t, i), b = Corner(t, i + 1);
            // Skips edges that two faces both walk in this direction: such an edge has no single
            // face across it.
            if (edgeFace_.at(Key(a, b)) != t) continue;  // walked by another face too
            const auto across = edgeFace_.find(Key(b, a));
            if (across == edgeFace_.end() || across->second < 0 || !IsTriangle(across->second))
                continue;
            neighbour_[static_cast<std::size_t>(t) * 3 + i] = across->second;
        }
    }
}

void Merger::FindRegions() {
    const int faces = mesh_.FaceCount();
    regionOf_.assign(static_cast<std::size_t>(faces), -1);
    std::vector<std::int32_t> order;
    for (int t = 0; t < faces; ++t)
        if (IsTriangle(t)) order.push_back(t);
    // The largest triangles first: a region's plane is that of its largest triangle, the one
    // whose normal the rounding of the coordinates disturbs least.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::int32_t a, std::int32_t b) { return area_[a] > area_[b]; });
    std::vector<std::vector<std::int32_t>> regions;
    // Seeds in order of falling area; a triangle already taken by a larger seed's flood is
    // skipped.
    for (std::int32_t seed : order) {
        if (regionOf_[seed] >= 0) continue;
        const auto id = static_cast<std::int32_t>(regions.size());
        const Vec3 n = normal_[seed];
        const Vec3 p = mesh_.Point(Corner(seed, 0));
        std::vector<std::int32_t> region{seed};
        regionOf_[seed] = id;
        for (std::size_t k = 0; k < region.size(); ++k) {
            const std::int32_t t = region[k];
            for (int i = 0; i < 3; ++i) {
                const std::int32_t g = neighbour_[static_cast<std::size_t>(t) * 3 + i];
                // The normal must point the seed's way: with n = (0,0,1), a neighbour with normal
                // (0,0,-1) gives dot -1 and is refused even when it lies in the plane.
                if (g < 0 || regionOf_[g] >= 0 || !(Dot(normal_[g], n) > 0)) continue;
                bool inPlane = true;
                for (int c = 0; c < 3 && inPlane; ++c) {
                    // Every corner must lie within tolerance_ of the seed's plane, measured from
                    // the seed's first corner, not from the neighbour reached; drift therefore
                    // cannot build up across a long chain.
                    inPlane = std::fabs(Dot(mesh_.Point(Corner(g, c)) - p, n)) <= tolerance_;
                }
                if (!inPlane) continue;
                regionOf_[g] = id;
                region.push_back(g);
            }
        }
        // Sorted so front() is the region's smallest triangle index, the position its face takes.
        std::sort(region.begin(), region.end());
        regions.push_back(std::move(region));
    }
    // Regions are built only after all are known, since HiddenEdge reads regionOf_ for triangles
    // outside the region being built.
    memberStamp_.assign(static_cast<std::size_t>(faces), 0);
    for (const auto& region : regions) BuildRegion(region);
}

bool Merger::HiddenEdge(std::int32_t a, std::int32_t b) const {
    // An edge between two faces of one plane region is no edge of the object.
    const auto forward = edgeFace_.find(Key(a, b));
    const auto back = edgeFace_.find(Key(b, a));
    // A boundary edge of the mesh, or one walked twice in a direction, is always visible.
    if (forward == edgeFace_.end() || back == edgeFace_.end()) return false;
    if (forward->second < 0 || back->second < 0) return false;
    // A non-triangle face has regionOf_ -1, so an edge shared with a polygon stays visible.
    return regionOf_[forward->second] >= 0 &&
           regionOf_[forward->second] == regionOf_[back->second];
}

void Merger::Emit(const Record& record, std::int32_t first, bool hidden) {
    Built built{first, {}};
    const std::size_t n = record.vertices.size();
    built.entries.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Position i holds the edge arriving at vertex i, so the edge from the last vertex back to
        // the first is stored at position 0.
        const std::int32_t from = record.vertices[(i + n - 1) % n];
        const std::int32_t to = record.vertices[i];
        const bool invisible = record.bridge[i] || (hidden && HiddenEdge(from, to));
        built.entries[i] = invisible ? -to : to;
    }
    faces_.push_back(std::move(built));
}

void Merger::AddSingle(std::int32_t t) {
    Record record;
    record.vertices.assign(mesh_.Face(t), mesh_.Face(t) + 3);
    record.kind.assign(3, Outer);
    record.bridge.assign(3, 0);
    ++report_.singleTriangles;
    // hidden is true, so edges shared with other triangles of the same region come out invisible.
    Emit(record, t, true);
}

void Merger::BuildRegion(const std::vector<std::int32_t>& region) {
    if (region.size() == 1) {
        AddSingle(region[0]);
        return;
    }
    // A piece may not have holes, and a one-triangle piece goes straight to AddSingle.
    if (TryFace(region, true)) return;
    for (const auto& piece : CutIntoDisks(region)) {
        if (piece.size() == 1 || !TryFace(piece, false)) {
            for (std::int32_t t : piece) AddSingle(t);
        }
    }
}

bool Merger::TryFace(const std::vector<std::int32_t>& triangles, bool holesAllowed) {
    ++member_;
    for (std::int32_t t : triangles) memberStamp_[t] = member_;

    // The region's plane: the normal of its summed area, a right-handed basis in it.
    Vec3 sum;
    for (std::int32_t t : triangles) sum = sum + area_[t] * normal_[t];
    if (!(Length(sum) > 0)) return false;
    const Vec3 N = (1 / Length(sum)) * sum;
    // The coordinate axis with the smallest normal component is the one least parallel to N, so
    // the cross product is never near zero; u, v, N form a right-handed basis, and a loop running
    // counter-clockwise in (u, v) runs counter-clockwise about N.
    const Vec3 axis = std::fabs(N.x) <= std::fabs(N.y) && std::fabs(N.x) <= std::fabs(N.z)
                          ? Vec3{1, 0, 0}
                      : std::fabs(N.y) <= std::fabs(N.z) ? Vec3{0, 1, 0}
                                                         : Vec3{0, 0, 1};
    Vec3 u = Cross(axis, N);
    u = (1 / Length(u)) * u;
    const Vec3 v = Cross(N, u);
    const Vec3 origin = mesh_.Point(Corner(triangles[0], 0));

    // Boundary edges: those whose other side is not in the set. One leaving each boundary
    // vertex, or the boundary touches itself.
    ++stamp_;
    std::vector<std::int32_t> starts;
    for (std::int32_t t : triangles) {
        for (int i = 0; i < 3; ++i) {
            const std::int32_t g = neighbour_[static_cast<std::size_t>(t) * 3 + i];
            // An edge is a boundary edge when nothing is across it or the triangle across it is
            // outside the set.
            if (g >= 0 && memberStamp_[g] == member_) continue;
            const std::int32_t a = Corner(t, i), b = Corner(t, i + 1);
            // A second boundary edge leaving one vertex means two loops pinch there, and the walk
            // below could not tell which to follow.
            if (outStamp_[a] == stamp_) return false;
            outStamp_[a] = stamp_;
            outNext_[a] = b;
            starts.push_back(a);
            const Vec3 d = mesh_.Point(a) - origin;
            plane_[a] = {Dot(d, u), Dot(d, v)};
        }
    }
    // Loops in the order their first vertices occur in the triangles.
    std::vector<std::vector<std::int32_t>> loops;
    const std::uint32_t done = ++stamp_;  // outStamp_ of a traced vertex
    for (std::int32_t start : starts) {
        if (outStamp_[start] == done) continue;
        std::vector<std::int32_t> loop;
        std::int32_t at = start;
        // Untraced boundary vertices still carry done - 1; the walk stops at a vertex already
        // traced or one with no boundary edge leaving it.
        while (outStamp_[at] == done - 1) {
            outStamp_[at] = done;
            loop.push_back(at);
            at = outNext_[at];
        }
        // A walk that stops anywhere but its start is an open chain or runs into another loop, and
        // the set is refused.
        if (at != start) return false;
        loops.push_back(std::move(loop));
    }
    int outer = -1;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        double twice = 0;
        const auto& loop = loops[k];
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Point2 p = plane_[loop[i]], q = plane_[loop[(i + 1) % loop.size()]];
            twice += p.x * q.y - q.x * p.y;
        }
        // The one counter-clockwise loop is the outer boundary and every clockwise loop is a hole;
        // a second counter-clockwise loop means the set is not connected, and a zero-area loop has
        // no sense.
        if (twice > 0) {
            if (outer >= 0) return false;
            outer = static_cast<int>(k);
        } else if (!(twice < 0)) {
            return false;
        }
    }
    if (outer < 0 || (!holesAllowed && loops.size() > 1)) return false;

    Record record;
    record.vertices = loops[outer];
    record.kind.assign(record.vertices.size(), Outer);
    record.bridge.assign(record.vertices.size(), 0);
    std::vector<std::vector<std::int32_t>> holes;
    for (std::size_t k = 0; k < loops.size(); ++k)
        if (static_cast<int>(k) != outer) holes.push_back(std::move(loops[k]));
    if (!holes.empty() && !BridgeHoles(record, holes)) return false;
    // The bridged record can exceed the loops' total, since each hole adds two repeated vertices.
    if (record.vertices.size() > 32767) return false;
    if (!ChooseStart(record)) return false;

    const std::vector<std::int32_t>& entries = record.vertices;
    const auto n = static_cast<int>(entries.size());
    const PlaneTriangulation cover = TriangulateInPlane(mesh_, entries.data(), n);
    // Only a face the in-plane triangulation covers completely is emitted; otherwise the caller
    // falls back to pieces or single triangles.
    if (!cover.complete) return false;

    // The whole region is emitted with hidden false and a piece with hidden true, so edges between
    // pieces of one region are marked invisible.
    Emit(record, triangles.front(), !holesAllowed);
    ++report_.mergedFaces;
    if (loops.size() > 1) ++report_.facesWithHoles;
    return true;
}

bool Merger::BridgeHoles(Record& record,
                         const std::vector<std::vector<std::int32_t>>& holes) const {
    // The hole reaching farthest right first: a ray to the right from its rightmost vertex meets
    // only the outer boundary or holes already joined to it.
    auto rightmost = [&](const std::vector<std::int32_t>& hole) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < hole.size(); ++i) {
            const Point2 p = plane_[hole[i]], b = plane_[hole[best]];
            // Ties on x go to the lowest y, so the choice is fixed even when two vertices share
            // the largest x.
            if (p.x > b.x || (p.x == b.x && p.y < b.y)) best = i;
        }
        return best;
    };
    std::vector<std::size_t> order(holes.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> reach(holes.size());
    for (std::size_t h = 0; h < holes.size(); ++h) {
        // Holes are bridged from the one reaching farthest right to the one reaching least far.
        reach[h] = plane_[holes[h][rightmost(holes[h])]].x;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return reach[a] > reach[b]; });

    for (std::size_t h : order) {
        const std::vector<std::int32_t>& hole = holes[h];
        const std::size_t m = rightmost(hole);
        const Point2 M = plane_[hole[m]];
        std::vector<std::int32_t>& P = record.vertices;
        const std::size_t n = P.size();

        // The nearest boundary edge to the right on the ray, crossing it upwards (the inside
        // of the face is on its left).
        std::size_t hitEdge = n;
        double hitX = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Point2 A = plane_[P[i]], B = plane_[P[(i + 1) % n]];
            // Only upward edges count: they run with the face on their left, so the ray from
            // inside a hole meets them leaving a hole and entering the face.
            if (!(A.y <= M.y && M.y <= B.y && A.y < B.y)) continue;
            // Intersection by linear interpolation: for A = (4,0), B = (4,2) and M.y = 1 the hit
            // is x = 4.
            const double x = A.x + (M.y - A.y) * (B.x - A.x) / (B.y - A.y);
            if (x < M.x) continue;
            if (hitEdge == n || x < hitX) {
                hitEdge = i;
                hitX = x;
            }
        }
        if (hitEdge == n) return false;
        const std::size_t a = hitEdge, b = (hitEdge + 1) % n;
        const Point2 I{hitX, M.y};
        std::size_t s;
        // When the ray meets a vertex exactly, that vertex is the bridge end and no visibility
        // search is needed.
        if (plane_[P[a]].x == I.x && plane_[P[a]].y == I.y) {
            s = a;
        } else if (plane_[P[b]].x == I.x && plane_[P[b]].y == I.y) {
            s = b;
        } else {
            // Otherwise the edge end farther right is the first choice, as it lies on the ray's
            // side.
            s = plane_[P[a]].x > plane_[P[b]].x ? a : b;
            // A reflex corner inside the triangle M, I, candidate may hide the candidate: then
            // the one seen at the smallest angle from the ray is visible.
            const Point2 C = plane_[P[s]];
            // sense makes the inside test work for either winding of the triangle M, I, C.
            const double sense = Turn(M, I, C) > 0 ? 1 : -1;
            double bestAngle = 0, bestDistance = 0;
            bool found = false;
            for (std::size_t j = 0; j < n; ++j) {
                const Point2 R = plane_[P[j]];
                // Skips convex and collinear corners; with the outline counter-clockwise, only
                // reflex ones turn right and can block the view.
                if (Turn(plane_[P[(j + n - 1) % n]], R, plane_[P[(j + 1) % n]]) >= 0) continue;
                if (sense * Turn(M, I, R) < 0 || sense * Turn(I, C, R) < 0 ||
                    sense * Turn(C, M, R) < 0)
                    continue;
                if (R.x == M.x && R.y == M.y) continue;
                // The smallest angle from the ray wins, then the shorter distance; a reflex vertex
                // exactly at M is excluded.
                const double angle = std::fabs(std::atan2(R.y - M.y, R.x - M.x));
                const double distance = std::hypot(R.x - M.x, R.y - M.y);
                const bool nearer = angle == bestAngle && distance < bestDistance;
                if (!found || angle < bestAngle || nearer) {
                    found = true;
                    bestAngle = angle;
                    bestDistance = distance;
                    s = j;
                }
            }
        }

        // ... S, -T, (hole from after T round to T), -S ... in the record.
        Record joined;
        // Each hole adds its own vertices plus two, the repeated M and P[s]: an outer loop of 4
        // and a hole of 3 give 9 positions.
        const std::size_t total = n + hole.size() + 2;
        joined.vertices.reserve(total);
        auto put = [&joined](std::int32_t vertex, char kind, char bridge) {
            joined.vertices.push_back(vertex);
            joined.kind.push_back(kind);
            joined.bridge.push_back(bridge);
        };
        for (std::size_t i = 0; i <= s; ++i) put(P[i], record.kind[i], record.bridge[i]);
        put(hole[m], Hole, 1);
        // k runs to hole.size(), so the hole's vertex M is entered again at the end and the bridge
        // can run back from it.
        for (std::size_t k = 1; k <= hole.size(); ++k) put(hole[(m + k) % hole.size()], Hole, 0);
        // The bridge back is marked BridgeBack so ChooseStart never begins a corner on a bridge.
        put(P[s], BridgeBack, 1);
        for (std::size_t i = s + 1; i < n; ++i) put(P[i], record.kind[i], record.bridge[i]);
        record = std::move(joined);
    }
    return true;
}

bool Merger::ChooseStart(Record& record) const {
    const std::size_t n = record.vertices.size();
    if (n < 3) return false;
    // Corners of the outer boundary between two of its edges, turning the face's way.
    struct Candidate {
        double turn;
        std::size_t start;  // position of the corner's first vertex
    };
    std::vector<Candidate> candidates;
    double size = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point2 p = plane_[record.vertices[i]], q = plane_[record.vertices[0]];
        // size is the largest x or y offset from the first vertex, which makes the convexity
        // threshold scale with the face's extent.
        size = std::max({size, std::fabs(p.x - q.x), std::fabs(p.y - q.y)});
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n, k = (i + 2) % n;
        // A start corner is three consecutive outer vertices, never part of a hole or a bridge.
        if (record.kind[i] != Outer || record.kind[j] != Outer || record.kind[k] != Outer) continue;
        const double turn = Turn(plane_[record.vertices[i]], plane_[record.vertices[j]],
                                 plane_[record.vertices[k]]);
        // The turn must exceed 1e-10 times size squared, so collinear corners and those bent by
        // rounding are refused.
        if (turn > 1e-10 * size * size) candidates.push_back({turn, i});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.turn > b.turn; });
    // The planarity rule scales with the first corner: try the largest corners, then the
    // smallest, which forgive most.
    constexpr std::size_t Tries = 32;
    std::vector<std::size_t> tries;
    // At most 32 largest corners and then at most 32 smallest; the second loop stops before
    // indexes already taken: with 40 candidates it adds 39 down to 32, with 100 it adds 99 down to
    // 68.
    for (std::size_t c = 0; c < candidates.size() && c < Tries; ++c) tries.push_back(c);
    for (std::size_t c = candidates.size(); c > Tries && c > candidates.size() - Tries; --c)
        tries.push_back(c - 1);

    std::vector<std::int32_t> rotated(n);
    for (std::size_t c : tries) {
        const std::size_t start = candidates[c].start;
        for (std::size_t i = 0; i < n; ++i) rotated[i] = record.vertices[(start + i) % n];
        const auto count = static_cast<int>(n);
        // The rule must hold both for the points as stored and for DataFileRoundedPoints' rounded
        // copy of them.
        if (!PassesPlanarityRule(mesh_.points, rotated.data(), count) ||
            !PassesPlanarityRule(rounded_, rotated.data(), count))
            continue;
        const auto shift = static_cast<std::ptrdiff_t>(start);
        auto& v = record.vertices;
        // All three arrays turn by the same shift so that positions still line up.
        std::rotate(v.begin(), v.begin() + shift, v.end());
        std::rotate(record.kind.begin(), record.kind.begin() + shift, record.kind.end());
        std::rotate(record.bridge.begin(), record.bridge.begin() + shift, record.bridge.end());
        return true;
    }
    return false;
}

std::vector<std::vector<std::int32_t>> Merger::CutIntoDisks(
    const std::vector<std::int32_t>& region) {
    // Each piece grows from its largest triangle by triangles that keep it a disk: one sharing
    // an edge with the piece and bringing a new vertex, or one filling a notch with two edges.
    std::vector<std::int32_t> order = region;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::int32_t a, std::int32_t b) { return area_[a] > area_[b]; });
    ++member_;
    const std::uint32_t inRegion = member_;
    for (std::int32_t t : region) memberStamp_[t] = inRegion;
    std::unordered_map<std::int32_t, std::int32_t> pieceOf;
    std::vector<std::vector<std::int32_t>> pieces;
    for (std::int32_t seed : order) {
        // Seeds go in order of falling area; a triangle refused by earlier pieces seeds one of its
        // own.
        if (pieceOf.count(seed) != 0) continue;
        const auto id = static_cast<std::int32_t>(pieces.size());
        // onPiece_ holds, per vertex, the stamp of the last piece that has it.
        const std::uint32_t mark = ++pieceStamp_;
        std::vector<std::int32_t> piece{seed};
        pieceOf[seed] = id;
        // Each piece takes a fresh mark, so marks left on vertices by earlier pieces mean nothing
        // to it.
        for (int c = 0; c < 3; ++c) onPiece_[Corner(seed, c)] = mark;
        std::deque<std::int32_t> queue;
        auto offer = [&](std::int32_t t) {
            for (int i = 0; i < 3; ++i) {
                const std::int32_t g = neighbour_[static_cast<std::size_t>(t) * 3 + i];
                // A triangle can be queued several times; it is checked again each time one more
                // of its neighbours joins.
                if (g >= 0 && memberStamp_[g] == inRegion && pieceOf.count(g) == 0)
                    queue.push_back(g);
            }
        };
        offer(seed);
        while (!queue.empty()) {
            const std::int32_t g = queue.front();
            queue.pop_front();
            // Triangles may be queued more than once, so one taken already is dropped.
            if (pieceOf.count(g) != 0) continue;
            int shared = 0;
            int lone = -1;
            for (int i = 0; i < 3; ++i) {
                const std::int32_t across = neighbour_[static_cast<std::size_t>(g) * 3 + i];
                const auto it = across >= 0 ? pieceOf.find(across) : pieceOf.end();
                if (it != pieceOf.end() && it->second == id) {
                    ++shared;
                } else {
                    lone = i;
                }
            }
            bool keepsDisk = false;
            // Neighbour links are symmetric, so a queued triangle shares at least one edge with
            // the piece.
            if (shared == 1) {
                // The corner opposite the shared edge must be new to the piece.
                for (int i = 0; i < 3; ++i) {
                    const std::int32_t across = neighbour_[static_cast<std::size_t>(g) * 3 + i];
                    const auto it = across >= 0 ? pieceOf.find(across) : pieceOf.end();
                    if (it != pieceOf.end() && it->second == id) {
                        // Edge i runs from corner i to corner i + 1, so corner i + 2 is the one
                        // opposite it; if the piece already has that vertex, adding the triangle
                        // would pinch the piece there.
                        keepsDisk = onPiece_[Corner(g, i + 2)] != mark;
                    }
                }
            } else if (shared == 2) {
                // Sharing two edges fills a notch between them and keeps the piece a disk; a
                // triangle sharing all three edges is refused.
                keepsDisk = lone >= 0;
            }
            if (!keepsDisk) continue;
            pieceOf[g] = id;
            piece.push_back(g);
            for (int c = 0; c < 3; ++c) onPiece_[Corner(g, c)] = mark;
            offer(g);
        }
        std::sort(piece.begin(), piece.end());
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

FaceMergingReport Merger::Run() {
    FindNeighbours();
    FindRegions();
    // Polygons and segments stay where they are; each built face goes to where its first
    // triangle was.
    std::stable_sort(faces_.begin(), faces_.end(),
                     [](const Built& a, const Built& b) { return a.first < b.first; });
    PolygonMesh out;
    out.points = mesh_.points;
    out.entries.reserve(mesh_.entries.size());
    std::size_t next = 0;
    // Faces that are not triangles are copied unchanged in their places; a triangle's position
    // gets the built face whose first it is, if any, and absorbed triangles vanish.
    for (int f = 0; f < mesh_.FaceCount(); ++f) {
        if (!IsTriangle(f)) {
            out.AddFace(mesh_.Face(f), mesh_.FaceSize(f));
            continue;
        }
        while (next < faces_.size() && faces_[next].first == f) {
            out.AddFace(faces_[next].entries);
            ++next;
        }
    }
    // mesh_ is replaced only here, after all building is over: Merger's lookups and faces_ index
    // the original faces.
    mesh_ = std::move(out);
    return report_;
}

}  // namespace

// Runs one whole merge on `mesh`, which is rebuilt in place; tolerance is the largest distance a
// corner may lie from a region's plane.
FaceMergingReport MergeCoplanarTriangles(PolygonMesh& mesh, double tolerance) {
    return Merger(mesh, tolerance).Run();
}

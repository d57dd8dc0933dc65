/*
 * Three passes over a PolygonMesh whose entries are 1-based point numbers with a sign; each
 * renumbering keeps the sign, so hidden edges stay hidden. WeldPoints maps points onto earlier
 * ones through a hash grid without touching the points array, DropDegenerateFaces then sees welded
 * corners as equal numbers and removes them and faces left without area, and DropUnusedPoints
 * finally compacts the array.
 */
#include "files/mesh_cleanup.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace {

struct CellKey {
    std::int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

// Combines the three cell indices into one bucket hash; equal keys give equal hashes, which is all
// the map relies on.
struct CellHash {
    std::size_t operator()(const CellKey& k) const {
        std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

}  // namespace

void WeldPoints(PolygonMesh& mesh, double tolerance) {
    const std::size_t n = mesh.points.size();
    // to[old number] is the new number; index 0 stays unused because numbers start at 1.
    std::vector<std::int32_t> to(n + 1, 0);
    // Cells as wide as the tolerance: a point within it of another lies in one of the 27 cells
    // around that point's cell.
    const double cell = tolerance > 0 ? tolerance : 1.0;
    std::unordered_map<CellKey, std::vector<std::int32_t>, CellHash> grid;
    grid.reserve(n);
    auto keyOf = [cell](const MeshPoint& p) {
        return CellKey{static_cast<std::int64_t>(std::floor(p[0] / cell)),
                       static_cast<std::int64_t>(std::floor(p[1] / cell)),
                       static_cast<std::int64_t>(std::floor(p[2] / cell))};
    };
    const double squared = tolerance * tolerance;
    for (std::size_t i = 0; i < n; ++i) {
        const MeshPoint& p = mesh.points[i];
        const CellKey key = keyOf(p);
        std::int32_t found = 0;
        // The loops stop at the first match in scan order, which need not be the nearest point.
        for (int dx = -1; dx <= 1 && found == 0; ++dx) {
            for (int dy = -1; dy <= 1 && found == 0; ++dy) {
                for (int dz = -1; dz <= 1 && found == 0; ++dz) {
                    const auto it = grid.find({key.x + dx, key.y + dy, key.z + dz});
                    if (it == grid.end()) continue;
                    for (std::int32_t other : it->second) {
                        const MeshPoint& q = mesh.points[static_cast<std::size_t>(other - 1)];
                        const double ex = static_cast<double>(p[0]) - q[0];
                        const double ey = static_cast<double>(p[1]) - q[1];
                        const double ez = static_cast<double>(p[2]) - q[2];
                        if (ex * ex + ey * ey + ez * ez <= squared) {
                            found = other;
                            break;
                        }
                    }
                }
            }
        }
        const auto self = static_cast<std::int32_t>(i + 1);
        if (found == 0) {
            // Only points that became their own vertex enter the grid, so a point always maps
            // straight to a kept vertex, never to one already merged.
            grid[key].push_back(self);
            found = self;
        }
        to[i + 1] = found;
    }
    // Signs survive renumbering: an entry -5 becomes -to[5].
    for (std::int32_t& e : mesh.entries) e = e < 0 ? -to[-e] : to[e];
}

int DropDegenerateFaces(PolygonMesh& mesh, double tolerance) {
    PolygonMesh kept;
    kept.points = mesh.points;
    kept.entries.reserve(mesh.entries.size());
    int dropped = 0;
    std::vector<std::int32_t> face;
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const int n = mesh.FaceSize(f);
        const std::int32_t* e = mesh.Face(f);
        face.clear();
        for (int i = 0; i < n; ++i) {
            // Repeats are compared without sign, so a visible and a hidden entry to one vertex
            // collapse and the first keeps its sign.
            if (!face.empty() && std::abs(face.back()) == std::abs(e[i])) continue;
            face.push_back(e[i]);
        }
        // Closes the cycle: [1, 2, 3, 1] becomes [1, 2, 3].
        while (face.size() > 1 && std::abs(face.back()) == std::abs(face.front())) {
            face.pop_back();
        }
        // A record of two entries is a segment and needs two; every other size, a single entry
        // included, needs three.
        const std::size_t needed = n == 2 ? 2 : 3;
        bool degenerate = face.size() < needed;
        if (!degenerate && face.size() >= 3) {
            const double twiceArea =
                Length(FaceAreaVector(mesh, face.data(), static_cast<int>(face.size())));
            const Vec3 first = mesh.Point(std::abs(face[0]));
            double reach = 0;
            for (std::int32_t v : face) {
                reach = std::max(reach, Length(mesh.Point(std::abs(v)) - first));
            }
            // Example: corners (0,0,0), (1,0,0), (0,1e-7,0) give twice the area 1e-7 and reach 1;
            // with tolerance 1e-6 the face is dropped.
            degenerate = twiceArea <= tolerance * reach;
        }
        if (degenerate) {
            ++dropped;
            continue;
        }
        kept.AddFace(face);
    }
    mesh = std::move(kept);
    return dropped;
}

void DropUnusedPoints(PolygonMesh& mesh) {
    std::vector<std::int32_t> to(mesh.points.size() + 1, 0);
    // The first pass only marks used numbers with 1; the second turns each mark into the new
    // number, in ascending order.
    for (std::int32_t e : mesh.entries) to[std::abs(e)] = 1;
    std::vector<MeshPoint> points;
    for (std::size_t v = 1; v < to.size(); ++v) {
        if (to[v] == 0) continue;
        points.push_back(mesh.points[v - 1]);
        to[v] = static_cast<std::int32_t>(points.size());
    }
    mesh.points = std::move(points);
    for (std::int32_t& e : mesh.entries) e = e < 0 ? -to[-e] : to[e];
}

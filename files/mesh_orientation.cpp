#include "files/mesh_orientation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

namespace {

struct EdgeUse {
    std::uint64_t key;  // smaller vertex number << 32 | larger
    std::int32_t face;
    bool ascending;     // walked from the smaller number to the larger
};

struct Neighbour {
    std::int32_t face;
    bool sameWay;  // both faces walk the shared edge the same way: one of them must turn
};

struct Box {
    Vec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    void Add(Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bool Contains(Vec3 p) const {
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
};

// Whether the ray from `origin` along `direction` passes through the inside of face f (as the
// file had it, turning does not matter).
bool RayCrossesFace(const PolygonMesh& mesh, int f, Vec3 origin, Vec3 direction) {
    const int n = mesh.FaceSize(f);
    const std::int32_t* e = mesh.Face(f);
    const Vec3 normal = FaceAreaVector(mesh, e, n);
    const double along = Dot(normal, direction);
    if (along == 0) return false;
    const Vec3 first = mesh.Point(std::abs(e[0]));
    const double t = Dot(normal, first - origin) / along;
    if (!(t > 0)) return false;
    const Vec3 hit = origin + t * direction;
    // Crossing-number test in the coordinate plane the face shows largest in.
    const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    auto project = [&](Vec3 p) -> std::pair<double, double> {
        if (ax >= ay && ax >= az) return {p.y, p.z};
        if (ay >= az) return {p.z, p.x};
        return {p.x, p.y};
    };
    const auto [hx, hy] = project(hit);
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const auto [x1, y1] = project(mesh.Point(std::abs(e[i])));
        const auto [x2, y2] = project(mesh.Point(std::abs(e[(i + 1) % n])));
        if ((y1 > hy) != (y2 > hy)) {
            const double x = x1 + (hy - y1) * (x2 - x1) / (y2 - y1);
            if (x > hx) inside = !inside;
        }
    }
    return inside;
}

}  // namespace

OrientationReport OrientFaces(PolygonMesh& mesh) {
    OrientationReport report;
    const int faces = mesh.FaceCount();

    std::vector<EdgeUse> uses;
    uses.reserve(mesh.entries.size());
    for (int f = 0; f < faces; ++f) {
        const int n = mesh.FaceSize(f);
        if (n < 3) continue;
        const std::int32_t* e = mesh.Face(f);
        for (int i = 0; i < n; ++i) {
            const auto a = static_cast<std::uint32_t>(e[i]);
            const auto b = static_cast<std::uint32_t>(e[(i + 1) % n]);
            const std::uint64_t key = a < b ? (std::uint64_t{a} << 32 | b)
                                            : (std::uint64_t{b} << 32 | a);
            uses.push_back({key, f, a < b});
        }
    }
    std::sort(uses.begin(), uses.end(),
              [](const EdgeUse& x, const EdgeUse& y) { return x.key < y.key; });

    // Neighbours across edges used by exactly two faces; a face touching any other edge (one
    // use, or three and more) lies on an open or branching surface.
    std::vector<std::vector<Neighbour>> neighbours(static_cast<std::size_t>(faces));
    std::vector<char> onOpenEdge(static_cast<std::size_t>(faces), 0);
    for (std::size_t i = 0; i < uses.size();) {
        std::size_t j = i;
        while (j < uses.size() && uses[j].key == uses[i].key) ++j;
        if (j - i == 2 && uses[i].face != uses[i + 1].face) {
            const bool same = uses[i].ascending == uses[i + 1].ascending;
            neighbours[uses[i].face].push_back({uses[i + 1].face, same});
            neighbours[uses[i + 1].face].push_back({uses[i].face, same});
        } else {
            for (std::size_t k = i; k < j; ++k) onOpenEdge[uses[k].face] = 1;
        }
        i = j;
    }

    // Shells by a breadth-first walk, each face turned to agree with the one it was reached from.
    std::vector<std::int32_t> shellOf(static_cast<std::size_t>(faces), -1);
    std::vector<char> turn(static_cast<std::size_t>(faces), 0);
    struct Shell {
        std::vector<std::int32_t> faces;
        bool closed = true;
    };
    std::vector<Shell> shells;
    for (int seed = 0; seed < faces; ++seed) {
        if (shellOf[seed] >= 0 || mesh.FaceSize(seed) < 3) continue;
        Shell shell;
        const auto id = static_cast<std::int32_t>(shells.size());
        std::deque<std::int32_t> queue{seed};
        shellOf[seed] = id;
        while (!queue.empty()) {
            const std::int32_t f = queue.front();
            queue.pop_front();
            shell.faces.push_back(f);
            if (onOpenEdge[f]) shell.closed = false;
            for (const Neighbour& next : neighbours[f]) {
                const char wanted = static_cast<char>(turn[f] ^ (next.sameWay ? 1 : 0));
                if (shellOf[next.face] < 0) {
                    shellOf[next.face] = id;
                    turn[next.face] = wanted;
                    queue.push_back(next.face);
                } else if (turn[next.face] != wanted) {
                    shell.closed = false;  // cannot be turned consistently (one-sided)
                }
            }
        }
        shells.push_back(std::move(shell));
    }

    // Signed volume and bounding box of each shell as turned so far.
    std::vector<double> volume(shells.size(), 0);
    std::vector<Box> boxes(shells.size());
    for (std::size_t s = 0; s < shells.size(); ++s) {
        for (std::int32_t f : shells[s].faces) {
            const int n = mesh.FaceSize(f);
            const std::int32_t* e = mesh.Face(f);
            for (int i = 0; i < n; ++i) boxes[s].Add(mesh.Point(e[i]));
            const Vec3 a = mesh.Point(e[0]);
            double part = 0;
            for (int k = 1; k + 1 < n; ++k) {
                part += Dot(a, Cross(mesh.Point(e[k]), mesh.Point(e[k + 1])));
            }
            volume[s] += turn[f] ? -part : part;
        }
    }

    // A direction unlikely to graze an edge or a vertex of a file's faces.
    const Vec3 direction{0.5773502691896258, 0.5773940203, 0.5773065178};
    for (std::size_t s = 0; s < shells.size(); ++s) {
        Shell& shell = shells[s];
        bool turnAll = false;
        if (shell.closed) {
            ++report.closedShells;
            // A point on the shell: the centre of its first face's first three corners.
            const std::int32_t* e = mesh.Face(shell.faces.front());
            const Vec3 probe = (1.0 / 3) * (mesh.Point(e[0]) + mesh.Point(e[1]) + mesh.Point(e[2]));
            int around = 0;
            for (std::size_t other = 0; other < shells.size(); ++other) {
                if (other == s || !shells[other].closed || !boxes[other].Contains(probe)) continue;
                int crossings = 0;
                for (std::int32_t f : shells[other].faces) {
                    if (RayCrossesFace(mesh, f, probe, direction)) ++crossings;
                }
                if (crossings % 2 == 1) ++around;
            }
            const bool cavity = around % 2 == 1;
            turnAll = cavity ? volume[s] > 0 : volume[s] < 0;
        } else {
            ++report.openShells;
            std::size_t turned = 0;
            for (std::int32_t f : shell.faces) turned += turn[f] ? 1 : 0;
            turnAll = 2 * turned > shell.faces.size();
        }
        if (turnAll) {
            for (std::int32_t f : shell.faces) turn[f] = static_cast<char>(!turn[f]);
        }
    }

    for (int f = 0; f < faces; ++f) {
        if (!turn[f]) continue;
        std::int32_t* e = mesh.Face(f);
        std::reverse(e + 1, e + mesh.FaceSize(f));
        ++report.turnedFaces;
    }
    return report;
}

// The solids the operations build are closed and turned outwards, whatever polygon, direction,
// axis or step count they start from: every directed edge occurs once and its reverse once,
// and the signed volume is positive.
#include "modelling/move_copy_sweep.h"
#include "modelling/rotation.h"
#include "tests/support/transforms.h"

namespace {

using Polygon = std::vector<std::pair<double, double>>;   // (a, b) in a plane's own axes

const Polygon Triangle = {{0, 0}, {2, 0}, {0.5, 1.5}};
const Polygon Square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Polygon LShape = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};
const Polygon Pentagon = {{1, 0}, {0.309, 0.951}, {-0.809, 0.588}, {-0.809, -0.588},
                          {0.309, -0.951}};

// Both turning senses of each polygon.
std::vector<Polygon> Polygons() {
    std::vector<Polygon> out;
    for (const Polygon& p : {Triangle, Square, LShape, Pentagon}) {
        out.push_back(p);
        out.emplace_back(p.rbegin(), p.rend());
    }
    return out;
}

class SolidsTest : public OpsTest {
protected:
    // Adds the polygon at o + a u + b v as a face and selects it.
    static void AddPolygonFace(const Polygon& polygon, Vector3 o, Vector3 u, Vector3 v) {
        std::vector<std::int16_t> entries;
        for (const auto& [a, b] : polygon) {
            const Vector3 p = o + a * u + b * v;
            entries.push_back(static_cast<std::int16_t>(Vertex(p.x, p.y, p.z)));
        }
        const std::int32_t s = NextFreeListIndex();
        EnsureFaceCapacity(nullptr, nFaces + 1);
        EnsureListCapacity(nullptr, s + static_cast<std::int32_t>(entries.size()) + 1);
        faceVertexList[s] = static_cast<std::int16_t>(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) faceVertexList[s + 1 + i] = entries[i];
        faceTable[nFaces++] = s;
        for (std::int16_t e : entries) AddToPointList(PointList, e);
    }
};

TEST_F(SolidsTest, PrismsSweptFromPlanarPolygons) {
    const Vector3 u{1, 0.5, 0}, v{0, 0.3, 1};   // a tilted plane
    const Vector3 n = Cross(u, v);
    const Vector3 directions[] = {n, -1.0 * n, Vector3{0.2, -1, 3}, Vector3{-2, 1, 0.5}};
    for (const Polygon& polygon : Polygons()) {
        for (const Vector3& d : directions) {
            ResetModel();
            AddPolygonFace(polygon, {1, -2, 0.5}, u, v);
            const float offset[3] = {static_cast<float>(d.x), static_cast<float>(d.y),
                                     static_cast<float>(d.z)};
            SweepFace(offset);
            EXPECT_EQ(nFaces, 2 + static_cast<int>(polygon.size()));
            EXPECT_TRUE(ClosedAndOutward())
                << polygon.size() << " vertices along " << d.x << ", " << d.y << ", " << d.z;
        }
    }
}

TEST_F(SolidsTest, SurfacesOfRevolutionAboutTiltedAxes) {
    struct Axis {
        Vector3 a, d;
    };
    const Axis axes[] = {{{0, 0, 0}, {0, 0, 1}}, {{1, 2, 3}, {0, 1, 1}}, {{-1, 0, 2}, {-1, 0, 0}}};
    struct Turn {
        float degrees;
        std::int16_t steps;
    };
    const Turn turns[] = {{360, 3}, {360, 12}, {90, 3}, {200, 2}, {-120, 4}};
    for (const Axis& axis : axes) {
        const Vector3 along = (1 / Length(axis.d)) * axis.d;
        // A unit vector across the axis: the profile lies in the plane of the two.
        Vector3 across = Cross(axis.d, Vector3{0.3, 0.7, 0.2});
        across = (1 / Length(across)) * across;
        for (const Polygon& polygon : Polygons()) {
            for (const Turn& turn : turns) {
                ResetModel();
                AddPolygonFace(polygon, axis.a + 1.5 * across, across, along);
                const Vector3 b = axis.a + axis.d;
                SetAxis(Vertex(axis.a.x, axis.a.y, axis.a.z), Vertex(b.x, b.y, b.z));
                rSweep(IdRotateSweep, turn.degrees, turn.steps);
                const int n = static_cast<int>(polygon.size());
                const bool open = turn.degrees != 360;
                EXPECT_EQ(nFaces, 1 + turn.steps * n + (open ? 1 : 0));
                EXPECT_TRUE(host.messageBoxes.empty());
                EXPECT_TRUE(ClosedAndOutward())
                    << n << " vertices, " << turn.degrees << " degrees in " << turn.steps;
            }
        }
    }
}

}  // namespace

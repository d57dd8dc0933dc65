/*
 * Tests the hemisphere generator, which asks for n and writes semisph.dat: the lower half of the
 * unit sphere with 4n² + 1 vertices and 8n² faces. Each face is followed by its reverse, so the
 * shell can be seen from both sides. IsReverse and FacesAwayFromOrigin sort out each pair, and the
 * edges of the outward faces must form one surface bordered only by the rim.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/generators/dat_file.h"
#include "tests/generators/run_program.h"

namespace generators_test {
namespace {

// With n = 1 the shell is four triangles from the pole to the rim, each written in both
// orientations.
TEST(Hemisph, SmallestShellByteForByte) {
    ScratchDir dir;
    const RunResult run = RunProgram(HEMISPH_PROGRAM, "1\n", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "There will be 4n points on each horizontal circle.\nn = ");
    // The rim lies in z = 0 up to the residue of cos(pi/2), written in exponent form.
    EXPECT_EQ(ReadFile(dir / "semisph.dat"),
              "5 0 0 -1\r\n"
              "1 1 0 -6.12323e-17\r\n"
              "2 6.12323e-17 1 -6.12323e-17\r\n"
              "3 -1 1.22465e-16 -6.12323e-17\r\n"
              "4 -1.83697e-16 -1 -6.12323e-17\r\n"
              "Faces:\r\n"
              "5 1 2.\r\n5 2 1.\r\n5 2 3.\r\n5 3 2.\r\n5 3 4.\r\n5 4 3.\r\n5 4 1.\r\n5 1 4.\r\n");
}

// True when b runs through the same cycle of vertices as a, the other way round.
bool IsReverse(const std::vector<int>& a, const std::vector<int>& b) {
    // Tries every rotation of a's reversal, since a face may start at any of its vertices; an
    // empty a gives false, as the loop never runs.
    std::vector<int> reversed(a.rbegin(), a.rend());
    for (std::size_t k = 0; k < reversed.size(); ++k) {
        if (reversed == b) return true;
        std::rotate(reversed.begin(), reversed.begin() + 1, reversed.end());
    }
    return false;
}

bool FacesAwayFromOrigin(const DatFile& dat, const std::vector<int>& face) {
    Vec3 normal, sum;
    for (std::size_t k = 0; k < face.size(); ++k) {
        const Vec3& p = dat.vertices.at(face[k]);
        const Vec3& q = dat.vertices.at(face[(k + 1) % face.size()]);
        normal.x += (p.y - q.y) * (p.z + q.z);
        normal.y += (p.z - q.z) * (p.x + q.x);
        normal.z += (p.x - q.x) * (p.y + q.y);
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
    }
    // The Newell normal dotted with the vertex sum, a multiple of the centroid, is positive when
    // the right-hand normal points away from the centre.
    return normal.x * sum.x + normal.y * sum.y + normal.z * sum.z > 0;
}

class HemisphShell : public testing::TestWithParam<int> {};

TEST_P(HemisphShell, IsTheLowerUnitHemisphereSeenFromBothSides) {
    const int n = GetParam();
    ScratchDir dir;
    // An older file of the fixed name is replaced.
    WriteFile(dir / "semisph.dat", std::string(100000, '#'));
    const RunResult run = RunProgram(HEMISPH_PROGRAM, std::to_string(n) + "\n", dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    DatFile dat;
    ASSERT_EQ(ParseDat(ReadFile(dir / "semisph.dat"), dat), "");

    // The pole is numbered last but written first; for n = 2 it is vertex 17.
    const int pole = 4 * n * n + 1;
    ASSERT_EQ(dat.vertexNumbers.size(), static_cast<std::size_t>(pole));
    EXPECT_EQ(dat.lines[0], std::to_string(pole) + " 0 0 -1");
    // After the pole, vertices 1 to 4n² stand in order.
    for (int e = 1; e < pole; ++e) ASSERT_EQ(dat.vertexNumbers[e], e);
    for (const auto& [number, v] : dat.vertices) {
        ASSERT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0, 1e-5) << number;
        // Lower hemisphere: no vertex above z = 0 beyond rounding.
        ASSERT_LE(v.z, 1e-9) << number;
        // Each run of n numbers ends on the rim; for n = 2 the rim vertices are 2, 4, ..., 16.
        if (number != pole && number % n == 0) {  // rim
            ASSERT_NEAR(v.z, 0.0, 1e-9) << number;
        }
    }

    ASSERT_EQ(dat.faces.size(), 8u * n * n);
    // Each face is followed by its reverse. Of each pair, the faces turned away from the centre
    // form one consistently oriented surface whose only border is the rim of 4n edges.
    std::map<std::pair<int, int>, int> edges;
    // Steps through the pairs; the size check above guarantees that f + 1 exists.
    for (std::size_t f = 0; f < dat.faces.size(); f += 2) {
        ASSERT_TRUE(IsReverse(dat.faces[f], dat.faces[f + 1])) << "face " << f;
        const std::vector<int>& face =
            FacesAwayFromOrigin(dat, dat.faces[f]) ? dat.faces[f] : dat.faces[f + 1];
        for (std::size_t k = 0; k < face.size(); ++k) ++edges[{face[k], face[(k + 1) % face.size()]}];
    }
    int border = 0;
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1);
        if (!edges.count({edge.second, edge.first})) {
            ++border;
            // Border edges must join two rim vertices and never touch the pole.
            EXPECT_TRUE(edge.first % n == 0 && edge.second % n == 0 && edge.first != pole);
        }
    }
    EXPECT_EQ(border, 4 * n);
    EXPECT_LT(MaxPlaneDeviation(dat), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HemisphShell, testing::Values(1, 2, 5, 63));  // 63: face limit

TEST(Hemisph, LastMeridianClosesOntoTheFirst) {
    ScratchDir dir;
    ASSERT_EQ(RunProgram(HEMISPH_PROGRAM, "2\n", dir.path()).status, 0);
    DatFile dat;
    ASSERT_EQ(ParseDat(ReadFile(dir / "semisph.dat"), dat), "");
    ASSERT_EQ(dat.faces.size(), 32u);
    // n = 2 gives 32 faces. The last four lines are the two pole triangles and the two
    // quadrilaterals of the last strip, which close back onto vertices 1 and 2.
    const std::vector<std::string> lastMeridian(dat.lines.end() - 4, dat.lines.end());
    EXPECT_EQ(lastMeridian,
              (std::vector<std::string>{"17 15 1.", "17 1 15.", "15 1 2 16.", "16 2 1 15."}));
    // The third face line, a quadrilateral between the first two meridians, for comparison with
    // the closing one.
    EXPECT_EQ(dat.lines[dat.facesLine + 3], "1 3 4 2.");
}

}  // namespace
}  // namespace generators_test

/*
 * Tests the curve generator, which reads numbered points from a text file and writes a polyline
 * data file of a uniform cubic B-spline through them, N intervals per span. RunCurve supplies the
 * file names and N. The tests compare the written file byte for byte for a straight line and check
 * how loosely the input may be formatted. They also check the vertex positions of a bent curve
 * against the B-spline formulas.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/generators/dat_file.h"
#include "tests/generators/run_program.h"

namespace generators_test {
namespace {

// Points at x = 0, 1, 2, 3 with N = 2 give one span: it starts at (0 + 4·1 + 2)/6 = 1, is at (0 +
// 23 + 46 + 3)/48 = 1.5 halfway and ends at (1 + 8 + 3)/6 = 2, consecutive vertices joined by
// two-vertex faces.
const std::string kStraightLine =
    "1 1.000000 0.000000 0.000000\r\n"
    "2 1.500000 0.000000 0.000000\r\n"
    "3 2.000000 0.000000 0.000000\r\n"
    "Faces:\r\n"
    "1 2.\r\n"
    "2 3.\r\n";

// Always names the input points.txt and the output curve.dat inside dir.
RunResult RunCurve(const ScratchDir& dir, const std::string& points, int n) {
    WriteFile(dir / "points.txt", points);
    return RunProgram(CURVE_PROGRAM, "points.txt\ncurve.dat\n" + std::to_string(n) + "\n",
                      dir.path());
}

TEST(Curve, StraightLineDialogueAndFile) {
    ScratchDir dir;
    const RunResult run = RunCurve(dir, "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n", 2);
    EXPECT_EQ(run.status, 0) << run.err;
    // The prompts follow each other without line ends, since piped answers are not echoed.
    EXPECT_EQ(run.out,
              "Input file:  Output file: Enter N, the number of intervals between\n"
              "two successive given points: ");
    EXPECT_EQ(ReadFile(dir / "curve.dat"), kStraightLine);
}

struct PointsCase {
    std::string name;
    std::string points;
    std::string expected;
};

void PrintTo(const PointsCase& c, std::ostream* os) { *os << c.name; }

class CurveInput : public testing::TestWithParam<PointsCase> {};

TEST_P(CurveInput, GivesTheCurveOfThePointsAsTheyStand) {
    ScratchDir dir;
    const RunResult run = RunCurve(dir, GetParam().points, 2);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / "curve.dat"), GetParam().expected);
}

// All cases use N = 2. Four usable points give the three vertices of kStraightLine, and fewer than
// four give only the "Faces:" line.
INSTANTIATE_TEST_SUITE_P(
    Files, CurveInput,
    testing::Values(
        // The vertex lines of a 3D data file are used in their order, whatever their numbers;
        // faces and groups are not read.
        PointsCase{"DataFile",
                   "9 0 0 0\r\n3 1.0 0 0\r\n7 2 0.0 0\r\n1 3e0 0 0\r\nFaces:\r\n 9 3 7 1.\r\n"
                   "Groups:\r\n1\r\n 9 3\r\n!\r\n",
                   kStraightLine},
        PointsCase{"AnyWhiteSpace", "1 0 0\t0 2\n1 0 0 3 2\n\n0 0 4 3 0 0", kStraightLine},
        // A last point cut short counts, its missing coordinates taken as 0.
        PointsCase{"LastPointWithoutYAndZ", "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3\n", kStraightLine},
        PointsCase{"LastPointWithoutZ", "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 6 Faces:\n",
                   "1 1.000000 0.000000 0.000000\r\n"
                   "2 1.500000 0.125000 0.000000\r\n"
                   "3 2.000000 1.000000 0.000000\r\n"
                   "Faces:\r\n1 2.\r\n2 3.\r\n"},
        PointsCase{"ThreePoints", "1 0 0 0\n2 1 0 0\n3 2 0 0\n", "Faces:\r\n"},
        PointsCase{"NoPoints", "Faces:\n", "Faces:\r\n"},
        PointsCase{"StopsAtTheFirstNonNumber", "1 0 0 0\n2 1 0 0\nx 2 0 0\n4 3 0 0\n",
                   "Faces:\r\n"}),
    [](const testing::TestParamInfo<PointsCase>& info) { return info.param.name; });

TEST(Curve, SpansJoinAtSharedPointsOnTheBSpline) {
    // Five control points give two spans; with N = 4 that is 8 two-vertex faces over 9 vertices.
    const double p[5][3] = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 1, 2}, {6, 0, -1}};
    std::string points;
    for (int k = 0; k < 5; ++k) {
        points += std::to_string(k + 1) + " " + std::to_string(p[k][0]) + " " +
                  std::to_string(p[k][1]) + " " + std::to_string(p[k][2]) + "\n";
    }
    ScratchDir dir;
    ASSERT_EQ(RunCurve(dir, points, 4).status, 0);
    DatFile dat;
    ASSERT_EQ(ParseDat(ReadFile(dir / "curve.dat"), dat), "");
    ASSERT_EQ(dat.vertexNumbers.size(), 9u);
    ASSERT_EQ(dat.faces.size(), 8u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(dat.faces[k], (std::vector<int>{k + 1, k + 2}));

    // Span i starts at (P(i-1) + 4 P(i) + P(i+1)) / 6 and is at (p0 + 23 p1 + 23 p2 + p3) / 48
    // halfway; point 5 ends the first span and starts the second.
    for (int axis = 0; axis < 3; ++axis) {
        // Picks one coordinate of a written vertex by its number; at() throws, failing the test,
        // if the number is absent.
        const auto at = [&](int number) {
            const Vec3& v = dat.vertices.at(number);
            return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
        };
        // Start of span i, from control points i-1, i and i+1; knot(3), the end of span 2, uses
        // p[2] to p[4].
        const auto knot = [&](int i) { return (p[i - 1][axis] + 4 * p[i][axis] + p[i + 1][axis]) / 6; };
        const auto half = [&](int i) {
            return (p[i - 1][axis] + 23 * p[i][axis] + 23 * p[i + 1][axis] + p[i + 2][axis]) / 48;
        };
        EXPECT_NEAR(at(1), knot(1), 1e-6);
        EXPECT_NEAR(at(3), half(1), 1e-6);
        EXPECT_NEAR(at(5), knot(2), 1e-6);
        EXPECT_NEAR(at(7), half(2), 1e-6);
        EXPECT_NEAR(at(9), knot(3), 1e-6);
    }
}

// Names of 200 characters check that neither file name is cut short when read from the answers.
TEST(Curve, ReadsAndWritesFilesWithLongNames) {
    ScratchDir dir;
    const std::string in(200, 'i'), out(200, 'o');
    WriteFile(dir / in, "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n");
    const RunResult run = RunProgram(CURVE_PROGRAM, in + "\n" + out + "\n2\n", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / out), kStraightLine);
}

}  // namespace
}  // namespace generators_test

/*
 * Runs the twocyl generator as a separate program, types the answers to its questions, and checks
 * both what it prints and the data file it writes. RunTwocyl sends d D l L, then n, then the file
 * name "tpiece.dat" into a scratch directory, and parses the file it finds there. One test
 * compares every line of the smallest T-piece. Others check, over several shapes, that the solid
 * is closed, faces outward, has planar faces and encloses the right volume. The rest cover which
 * value sets are asked again, and a long file name that replaces an existing file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/generators/dat_file.h"
#include "tests/generators/run_program.h"

namespace generators_test {
namespace {

// The printed output is these four texts joined in the order the program asks its questions.
const std::string kSketch =
    "\n------------------------  length L, diameter D\n"
    "           |\n"
    "           |\n"
    "           | length l, diameter d\n"
    "           |\n"
    "           |\n\n";
// Printed again after every rejected value set, so a single rejection shows this text twice in the
// output.
const std::string kAskValues = "\n(d <= D,  d < L)\n\nEnter d, D, l, L in that order: \n";
const std::string kAskN =
    "\nThe circular boundary face with diameter d will be\n"
    "approximated by a regular polygon of 2n sides.\n\nEnter n: ";
const std::string kAskName = "Name of output file: ";

struct Generated {
    RunResult run;
    DatFile dat;
};

// The input follows the prompt order: the values line, then n, then the file name. The checks use
// EXPECT rather than ASSERT, so a failed run or parse still returns whatever was read and the
// caller's checks go on.
Generated RunTwocyl(const ScratchDir& dir, const std::string& values, int n) {
    Generated g;
    g.run = RunProgram(TWOCYL_PROGRAM, values + "\n" + std::to_string(n) + "\ntpiece.dat\n",
                       dir.path());
    EXPECT_EQ(g.run.status, 0) << g.run.err;
    EXPECT_EQ(ParseDat(ReadFile(dir / "tpiece.dat"), g.dat), "");
    return g;
}

TEST(Twocyl, DialogueAndFileOfTheSmallestTPiece) {
    ScratchDir dir;
    const Generated g = RunTwocyl(dir, "1 2 1.5 4", 2);
    EXPECT_EQ(g.run.out, kSketch + kAskValues + kAskN + kAskName);
    EXPECT_EQ(g.run.err, "");

    // For n = 2 the file has 10n = 20 vertex lines, then a blank line and the "Faces:" header,
    // then 6n + 3 = 15 face lines.
    ASSERT_EQ(g.dat.lines.size(), 20u + 2u + 15u);
    // With l = 1.5 and D = 2, l + D/2 = 2.5, and d/2 = 0.5.
    EXPECT_EQ(g.dat.lines[0], "1 2.500000 0.000000 0.500000");  // (l + D/2, 0, d/2)
    EXPECT_EQ(g.dat.lines[12], "13 0.866025 2.000000 -0.500000");  // (sqrt(R²-r²), L/2, -r)
    EXPECT_EQ(g.dat.lines[20], "");
    EXPECT_EQ(g.dat.lines[21], "Faces:");
    // Every face line starts with a space and ends with a period after its last vertex number.
    const std::vector<std::string> faces(g.dat.lines.begin() + 22, g.dat.lines.end());
    const std::vector<std::string> expected = {
        " 1 2 6 5.",    " 2 3 7 6.",    " 3 4 8 7.",          " 4 1 5 8.",
        " 5 6 10 9.",   " 6 7 13 10.",  " 8 12 17 7.",        " 5 11 12 8.",
        " 14 13 7 17 18.", " 15 14 18 19.", " 16 15 19 20.",   " 9 16 20 11 5.",
        " 4 3 2 1.",    " 9 10 13 14 15 16.", " 12 11 20 19 18 17."};
    EXPECT_EQ(faces, expected);
}

struct SolidCase {
    std::string values;
    int n;
};

void PrintTo(const SolidCase& c, std::ostream* os) { *os << "\"" << c.values << "\", n = " << c.n; }

class TwocylSolid : public testing::TestWithParam<SolidCase> {};

TEST_P(TwocylSolid, IsClosedOutwardAndPlanar) {
    const SolidCase& c = GetParam();
    ScratchDir dir;
    const Generated g = RunTwocyl(dir, c.values, c.n);
    // The counts follow n: 10n vertices and 6n + 3 faces. For n = 2 that is 20 and 15, as in the
    // test above.
    EXPECT_EQ(g.dat.vertexNumbers.size(), 10u * c.n);
    EXPECT_EQ(g.dat.faces.size(), 6u * c.n + 3u);
    // The vertices are numbered 1, 2, 3, … in order, with no gap and no repeat.
    for (std::size_t k = 0; k < g.dat.vertexNumbers.size(); ++k) {
        ASSERT_EQ(g.dat.vertexNumbers[k], static_cast<int>(k + 1));
    }
    EXPECT_EQ(ClosedSolidProblem(g.dat), "");
    // A positive signed volume means the faces are oriented outward.
    EXPECT_GT(SignedVolume(g.dat), 0.0);
    EXPECT_LT(MaxPlaneDeviation(g.dat), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TwocylSolid,
                         testing::Values(SolidCase{"1 2 1.5 4", 2}, SolidCase{"1 2 1.5 4", 3},
                                         SolidCase{"0.5 3 0.25 1", 7},
                                         SolidCase{"2 2 1 3", 4},  // d = D
                                         SolidCase{"1 2 1.5 4", 3276}));  // vertex limit

TEST(Twocyl, FineTPieceEnclosesTheVolumeOfTheTwoCylinders) {
    // The branch's axis runs along x out to l + R, while the main cylinder's axis lies along y.
    const double d = 1, D = 2, l = 1.5, L = 4, r = d / 2, R = D / 2;
    ScratchDir dir;
    const Generated g = RunTwocyl(dir, "1 2 1.5 4", 60);
    // Main cylinder, plus the branch from the main cylinder's surface to its end plane.
    double overlap = 0;
    const int steps = 100000;
    for (int i = 0; i < steps; ++i) {
        // Midpoint rule over z in [-r, r]. At height z the branch is 2·sqrt(r²−z²) wide, and
        // inside the main cylinder it reaches sqrt(R²−z²) from the main axis. The product is the
        // overlap's cross-section.
        const double z = -r + (i + 0.5) * (2 * r / steps);
        overlap += 2 * std::sqrt(r * r - z * z) * std::sqrt(R * R - z * z) * (2 * r / steps);
    }
    const double pi = std::acos(-1.0);
    // The branch is counted from the main axis (length l + R), so the part inside the main
    // cylinder is subtracted once. The 60-gon's small loss of area stays well inside the 1%
    // tolerance.
    const double exact = pi * R * R * L + pi * r * r * (l + R) - overlap;
    EXPECT_NEAR(SignedVolume(g.dat), exact, 0.01 * exact);
}

struct ValueSet {
    std::string values;
    bool accepted;
};

void PrintTo(const ValueSet& c, std::ostream* os) { *os << "\"" << c.values << "\""; }

class TwocylValues : public testing::TestWithParam<ValueSet> {};

// A rejected set asks again; the valid set behind it then makes the T-piece.
TEST_P(TwocylValues, AreAcceptedOrAskedAgain) {
    const ValueSet& c = GetParam();
    ScratchDir dir;
    // A rejected set is followed by the valid set "1 2 1.5 4". In both cases n = 2 and the file
    // name come last.
    const std::string input = c.values + (c.accepted ? "" : "\n1 2 1.5 4") + "\n2\ntpiece.dat\n";
    const RunResult run = RunProgram(TWOCYL_PROGRAM, input, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kSketch + kAskValues + (c.accepted ? "" : kAskValues) + kAskN + kAskName);
    DatFile dat;
    ASSERT_EQ(ParseDat(ReadFile(dir / "tpiece.dat"), dat), "");
    // 20 vertices, because n = 2 in every case.
    EXPECT_EQ(dat.vertexNumbers.size(), 20u);
    if (!c.accepted) {
        // After a rejection the file comes from the valid set, whose first vertex is the one
        // checked in the first test.
        EXPECT_EQ(dat.lines[0], "1 2.500000 0.000000 0.500000");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, TwocylValues,
    testing::Values(ValueSet{"2 2 1.5 4", true},    // d = D is allowed
                    ValueSet{"1 2 1.5 1.01", true},  // d just below L
                    ValueSet{"2.5 2 1.5 4", false},  // d > D
                    ValueSet{"1 2 1.5 1", false},    // d = L
                    ValueSet{"1 2 1.5 0.5", false},  // d > L
                    ValueSet{"0 2 1.5 4", false},    // no branch
                    ValueSet{"-1 2 1.5 4", false},   // inside-out branch
                    ValueSet{"1 2 0 4", false},      // branch without length
                    ValueSet{"1 3e38 3e38 4", false}));  // branch end beyond 32-bit reals

TEST(Twocyl, WritesFilesWithLongNamesAndReplacesExistingOnes) {
    ScratchDir dir;
    // A 200-character name. The existing file holds other text, so the parse below reads whatever
    // the program left in its place.
    const std::string name(200, 'x');
    WriteFile(dir / name, "old contents that are longer than nothing\r\n");
    const RunResult run = RunProgram(TWOCYL_PROGRAM, "1 2 1.5 4\n2\n" + name + "\n", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    DatFile dat;
    ASSERT_EQ(ParseDat(ReadFile(dir / name), dat), "");
    EXPECT_EQ(dat.vertexNumbers.size(), 20u);
}

}  // namespace
}  // namespace generators_test

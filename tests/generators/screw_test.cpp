/*
 * Tests the screw generator, which asks for the diameters, an optional other pitch, the thread
 * length and the steps per half revolution, and writes a solid screw thread. RunScrew adds the
 * output name screw.dat to the answers and parses the file. ExpectClosedOutwardSolid then requires
 * a closed surface with outward normals and planar faces. The tests pin down the dialogue text,
 * vertex and face counts, rounding of the length to whole steps and the face limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "tests/generators/dat_file.h"
#include "tests/generators/run_program.h"

namespace generators_test {
namespace {

struct Generated {
    RunResult run;
    DatFile dat;
};

// Failures are recorded with EXPECT, so the caller still gets what was produced; a failed parse
// leaves g.dat only partly filled.
Generated RunScrew(const ScratchDir& dir, const std::string& answers) {
    Generated g;
    g.run = RunProgram(SCREW_PROGRAM, answers + "\nscrew.dat\n", dir.path());
    EXPECT_EQ(g.run.status, 0) << g.run.err;
    EXPECT_EQ(ParseDat(ReadFile(dir / "screw.dat"), g.dat), "");
    return g;
}

void ExpectClosedOutwardSolid(const DatFile& dat) {
    EXPECT_EQ(ClosedSolidProblem(dat), "");
    // A positive volume means the right-hand normals point outwards.
    EXPECT_GT(SignedVolume(dat), 0.0);
    EXPECT_LT(MaxPlaneDeviation(dat), 1e-5);
}

TEST(Screw, SquareThreadDialogueAndFile) {
    ScratchDir dir;
    // Major 1, minor 0.6, the square pitch 0.4, length 2 and 4 steps per half revolution: step
    // 0.05, 40 steps.
    const Generated g = RunScrew(dir, "1\n0.6\nN\n2\n4");
    EXPECT_EQ(g.run.out,
              "Major diameter: Minor diameter: If the thread really is to be square, we have:\n"
              "\n   pitch = major - minor = 0.400\n\n"
              "Then in one revolution, 'pitch' is the distance the\n"
              "screw moves forward, so the imaginary 'square'\n"
              "has sides of length\n"
              "\n   h = pitch/2 = 0.200\n\n"
              "Do you want a different pitch, so that the thread\n"
              "will not be really square (but rectangular)? (Y/N): "
              "Desired length of the screw thread (not less than 0.200): "
              "Number of steps taken in a half revolution: "
              "The real length will be: 2.000\n"
              "Name of output file: ");
    EXPECT_EQ(g.run.err, "");

    // At 4 steps per half revolution the vertex count is 4·steps + 16, here 4·40 + 16; the length
    // cases below follow the same count.
    ASSERT_EQ(g.dat.vertexNumbers.size(), 176u);
    ASSERT_EQ(g.dat.faces.size(), 250u);
    // Vertex numbers are right-aligned to width 4 and coordinates have six decimals; vertex 1 lies
    // at radius 0.5, the major radius.
    EXPECT_EQ(g.dat.lines[0], "   1 0.500000 0.000000 0.000000");
    EXPECT_EQ(g.dat.lines[2], "   3 0.000000 0.500000 0.100000");
    EXPECT_EQ(g.dat.lines[175].substr(0, 4), " 176");
    EXPECT_EQ(g.dat.facesLine, 176);  // directly after the last vertex
    // The two ends, then the first crest piece at the bottom.
    EXPECT_EQ(g.dat.lines[177], " 83 167 166 165 1 42 170 169 168 124.");
    EXPECT_EQ(g.dat.lines[178], " 41 171 172 173 123 164 174 175 176 82.");
    EXPECT_EQ(g.dat.lines[179], " 1 165 2.");
    ExpectClosedOutwardSolid(g.dat);
}

TEST(Screw, ShortestScrewHasNoCrestOrRootAlongTheThread) {
    ScratchDir dir;
    // A length of 0 is raised to the minimum h = 0.2, that is 2 steps of 0.1 at 2 steps per half
    // revolution.
    const Generated g = RunScrew(dir, "1\n0.6\nN\n0\n2");
    EXPECT_NE(g.run.out.find("(not less than 0.200): "), std::string::npos);
    EXPECT_NE(g.run.out.find("The real length will be: 0.200\n"), std::string::npos);
    EXPECT_EQ(g.dat.vertexNumbers.size(), 16u);
    EXPECT_EQ(g.dat.faces.size(), 18u);
    ExpectClosedOutwardSolid(g.dat);
}

TEST(Screw, FineScrewEnclosesCoreAndHalfRingAlongItsLength) {
    ScratchDir dir;
    const Generated g = RunScrew(dir, "2\n1\nN\n3\n32");
    ExpectClosedOutwardSolid(g.dat);
    // Every cross-section is the root disc plus half of the ring out to the crest.
    const double pi = std::acos(-1.0);
    // Root radius 0.5 and crest radius 1 over length 3 give (0.25π + 0.375π)·3 ≈ 5.89; the 1%
    // tolerance allows for the polygons of 32 steps.
    const double expected = (pi * 0.25 + pi * (1.0 - 0.25) / 2) * 3.0;
    EXPECT_NEAR(SignedVolume(g.dat), expected, 0.01 * expected);
}

struct LengthCase {
    std::string length;
    std::string realLength;  // as reported
    std::size_t vertices;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << "length " << c.length; }

class ScrewLength : public testing::TestWithParam<LengthCase> {};

// Pitch 1 and 4 steps per half revolution: one step is 0.125.
TEST_P(ScrewLength, IsRoundedToWholeSteps) {
    const LengthCase& c = GetParam();
    ScratchDir dir;
    const Generated g = RunScrew(dir, "2\n1\nN\n" + c.length + "\n4");
    EXPECT_NE(g.run.out.find("The real length will be: " + c.realLength + "\n"), std::string::npos)
        << g.run.out;
    EXPECT_EQ(g.dat.vertexNumbers.size(), c.vertices);
    // The highest z of any vertex is the real length, which the program reports to three decimals.
    double top = 0;
    for (const auto& [number, v] : g.dat.vertices) top = std::max(top, v.z);
    char expectedTop[32];
    std::snprintf(expectedTop, sizeof expectedTop, "%.3f", top);
    EXPECT_EQ(expectedTop, c.realLength);
    ExpectClosedOutwardSolid(g.dat);
}

// Vertex counts follow 4·steps + 16: 8 steps give 48, 9 give 52, 4 give 32.
INSTANTIATE_TEST_SUITE_P(Lengths, ScrewLength,
                         testing::Values(LengthCase{"1", "1.000", 48},
                                         LengthCase{"1.05", "1.000", 48},    // 8.4 steps
                                         LengthCase{"1.0625", "1.125", 52},  // 8.5 steps: up
                                         LengthCase{"1.1", "1.125", 52},     // 8.8 steps
                                         LengthCase{"0.3", "0.500", 32}));   // raised to h

struct PitchCase {
    std::string answer;
    bool asksPitch;
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << "answer " << c.answer; }

class ScrewPitch : public testing::TestWithParam<PitchCase> {};

TEST_P(ScrewPitch, OnlyAnAnswerBeginningWithYAsksForAnotherPitch) {
    const PitchCase& c = GetParam();
    ScratchDir dir;
    // With Y the pitch becomes 0.6 and h = 0.3. Otherwise the pitch is major - minor = 1 and h =
    // 0.5, which the length prompt shows as its minimum.
    const Generated g = RunScrew(dir, "2\n1\n" + c.answer + (c.asksPitch ? "\n0.6" : "") + "\n2\n4");
    EXPECT_EQ(g.run.out.find("Pitch: ") != std::string::npos, c.asksPitch);
    EXPECT_NE(g.run.out.find(c.asksPitch ? "(not less than 0.300): " : "(not less than 0.500): "),
              std::string::npos);
    ExpectClosedOutwardSolid(g.dat);
}

// "Y", "y" and "yes" ask for a pitch, while "N", "no" and "x" do not.
INSTANTIATE_TEST_SUITE_P(Answers, ScrewPitch,
                         testing::Values(PitchCase{"Y", true}, PitchCase{"y", true},
                                         PitchCase{"yes", true}, PitchCase{"N", false},
                                         PitchCase{"no", false}, PitchCase{"x", false}));

// Pitch 0.4 and 2 steps a half revolution: 5460 steps give 32766 faces, the most a data file
// holds (one step more is refused).
TEST(Screw, LongestThreadWithinTheFaceLimit) {
    ScratchDir dir;
    // Length 546 at step 0.1 is 5460 steps.
    const Generated g = RunScrew(dir, "1\n0.6\nN\n546\n2");
    EXPECT_EQ(g.dat.faces.size(), 32766u);
    // At 2 steps per half revolution the count is 4·steps + 8, matching the shortest screw's 16
    // vertices for 2 steps.
    EXPECT_EQ(g.dat.vertexNumbers.size(), 4u * 5461 + 4);
    ExpectClosedOutwardSolid(g.dat);
}

TEST(Screw, WritesAFileWithALongName) {
    ScratchDir dir;
    const std::string name(200, 's');
    // All answers stand on one line separated by spaces, so the program must read them as
    // whitespace-separated words rather than line by line.
    const RunResult run = RunProgram(SCREW_PROGRAM, "1 0.6 N 2 4 " + name + "\n", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    DatFile dat;
    ASSERT_EQ(ParseDat(ReadFile(dir / name), dat), "");
    EXPECT_EQ(dat.vertexNumbers.size(), 176u);
}

}  // namespace
}  // namespace generators_test

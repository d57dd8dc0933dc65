/*
 * Runs each generator on answers it must refuse. Each run must end with status 1, print exactly
 * the expected message on standard error and stop its dialogue at the expected point. One
 * parameterized test takes BadCase values from four suites, one per generator. Setup decides which
 * files are placed in the scratch directory before the run. The same test then checks that no
 * out.dat appears and, for KeepSemisph, that the existing semisph.dat keeps its content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/generators/run_program.h"

namespace generators_test {
namespace {

// Files written into the scratch directory before the run: a five-point input for the curve
// generator, one with huge coordinates, a semisph.dat whose content must survive, or a directory
// standing where semisph.dat would be written so that opening it fails.
enum class Setup { None, PointsFile, HugePointsFile, KeepSemisph, SemisphIsDirectory };

struct BadCase {
    std::string name;
    // Path of the generator executable, one of the *_PROGRAM macros.
    const char* program;
    std::string input;
    Setup setup;
    std::string err;        // the whole of standard error
    std::string outEnding;  // how standard output ends
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Gives each instantiated test its case name as suffix, so names must be unique within a suite and
// usable as gtest test names.
std::string NameOf(const testing::TestParamInfo<BadCase>& info) { return info.param.name; }

class BadInput : public testing::TestWithParam<BadCase> {};

// Every refusal ends with status 1, says why, and leaves no output file behind (or the one that
// was there untouched).
TEST_P(BadInput, EndsWithAMessageAndStatusOne) {
    const BadCase& c = GetParam();
    ScratchDir dir;
    switch (c.setup) {
        case Setup::None: break;
        case Setup::PointsFile:
            // Five points in the "k x y z" form the curve generator reads; five points give the
            // curve two spans.
            WriteFile(dir / "p.txt", "1 0 0 0\n2 1 0 0\n3 2 1 0\n4 3 1 1\n5 4 0 0\n");
            break;
        case Setup::HugePointsFile:
            // Coordinates of plus and minus 3e38, close to the largest 32-bit real, for the
            // refusal of control points whose curve would leave the range of coordinates.
            WriteFile(dir / "p.txt", "1 3e38 0 0\n2 -3e38 0 0\n3 3e38 0 0\n4 -3e38 0 0\n");
            break;
        case Setup::KeepSemisph: WriteFile(dir / "semisph.dat", "keep"); break;
        // A directory cannot be opened as a file for writing, which is how the hemisph
        // UnopenableOutput case fails.
        case Setup::SemisphIsDirectory: std::filesystem::create_directory(dir / "semisph.dat"); break;
    }
    // The scratch directory is the working directory, so relative names in the answers such as
    // out.dat and p.txt resolve inside it.
    const RunResult run = RunProgram(c.program, c.input, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    // Asserted first so that the substring below never starts before the beginning of the output.
    ASSERT_GE(run.out.size(), c.outEnding.size());
    // Only the end of standard output is compared, so each case names just the last prompt or
    // message printed before the refusal; an empty outEnding accepts any output.
    EXPECT_EQ(run.out.substr(run.out.size() - c.outEnding.size()), c.outEnding);
    // Several cases give out.dat as the output name after a bad answer; its absence shows the
    // refusal came before any file was created.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.dat"));
    if (c.setup == Setup::KeepSemisph) {
        EXPECT_EQ(ReadFile(dir / "semisph.dat"), "keep");
    }
}

// Standard error when the input ends before the program has all its answers.
const std::string kEnd = "Unexpected end of input\n";
// Shared by both screw cases that exceed a data file's limits, one by vertices and one by faces.
const std::string kScrewTooLarge =
    "Too many vertices or faces: a data file holds at most 32766 vertices and 32767 faces; "
    "choose a greater pitch, a smaller length or a smaller n\n";

// Answers are d, D, l, L on one line, then n, then the output name. In EndWhileAskingAgain, 3 2 1
// 4 has d > D, so the program repeats the rule, asks again and meets the end of input. For
// UnopenableOutput the directory missing/ does not exist, and twocyl reports this on standard
// output as "File problem" with nothing on standard error.
INSTANTIATE_TEST_SUITE_P(
    Twocyl, BadInput,
    testing::Values(
        BadCase{"NotANumber", TWOCYL_PROGRAM, "1 2 abc 4\n", Setup::None, "Not a number: abc\n",
                "in that order: \n"},
        BadCase{"NotAFiniteNumber", TWOCYL_PROGRAM, "1 2 inf 4\n", Setup::None,
                "Number out of range: inf\n", ""},
        BadCase{"NumberBeyond32BitReals", TWOCYL_PROGRAM, "1 2 1e39 4\n", Setup::None,
                "Number out of range: 1e39\n", ""},
        BadCase{"EmptyInput", TWOCYL_PROGRAM, "", Setup::None, kEnd, ""},
        BadCase{"EndWhileAskingAgain", TWOCYL_PROGRAM, "3 2 1 4\n", Setup::None, kEnd,
                "(d <= D,  d < L)\n\nEnter d, D, l, L in that order: \n"},
        BadCase{"NBelowTwo", TWOCYL_PROGRAM, "1 2 1.5 4\n1\nout.dat\n", Setup::None,
                "n must be between 2 and 3276 (at most 32766 vertices)\n", "Enter n: "},
        BadCase{"NBeyondVertexLimit", TWOCYL_PROGRAM, "1 2 1.5 4\n3277\nout.dat\n", Setup::None,
                "n must be between 2 and 3276 (at most 32766 vertices)\n", "Enter n: "},
        BadCase{"NBeyondAnyInteger", TWOCYL_PROGRAM, "1 2 1.5 4\n99999999999999999999999\n",
                Setup::None, "n must be between 2 and 3276 (at most 32766 vertices)\n", ""},
        BadCase{"NNotWhole", TWOCYL_PROGRAM, "1 2 1.5 4\n2.5\nout.dat\n", Setup::None,
                "Not a whole number: 2.5\n", ""},
        BadCase{"EndBeforeName", TWOCYL_PROGRAM, "1 2 1.5 4\n2\n", Setup::None, kEnd,
                "Name of output file: "},
        BadCase{"UnopenableOutput", TWOCYL_PROGRAM, "1 2 1.5 4\n2\nmissing/out.dat\n",
                Setup::None, "", "Name of output file: File problem"}),
    NameOf);

// hemisph asks only for n and writes semisph.dat. n is limited to 1..63 because the shell has 8n²
// faces: 8·63² = 31752 fits within 32767, while 8·64² = 32768 does not. Every case but the last
// starts with a semisph.dat that a refusal must leave untouched.
INSTANTIATE_TEST_SUITE_P(
    Hemisph, BadInput,
    testing::Values(
        BadCase{"NZero", HEMISPH_PROGRAM, "0\n", Setup::KeepSemisph,
                "n must be between 1 and 63 (at most 32767 faces)\n", "n = "},
        BadCase{"NNegative", HEMISPH_PROGRAM, "-3\n", Setup::KeepSemisph,
                "n must be between 1 and 63 (at most 32767 faces)\n", "n = "},
        BadCase{"NBeyondFaceLimit", HEMISPH_PROGRAM, "64\n", Setup::KeepSemisph,
                "n must be between 1 and 63 (at most 32767 faces)\n", "n = "},
        BadCase{"NotANumber", HEMISPH_PROGRAM, "four\n", Setup::KeepSemisph,
                "Not a whole number: four\n", "n = "},
        BadCase{"EmptyInput", HEMISPH_PROGRAM, "", Setup::KeepSemisph, kEnd, "n = "},
        BadCase{"UnopenableOutput", HEMISPH_PROGRAM, "2\n", Setup::SemisphIsDirectory,
                "Cannot open file semisph.dat\n", "n = "}),
    NameOf);

// Answers come in order: major diameter, minor diameter, Y/N for another pitch, the pitch after Y,
// length, steps per half revolution, output name. Major 1 and minor 0.6 give pitch 0.4. In
// TooManyFaces, length 600 at 2 steps per half revolution (step 0.1) is 6000 steps, more than the
// 5460 of the longest thread accepted.
INSTANTIATE_TEST_SUITE_P(
    Screw, BadInput,
    testing::Values(
        BadCase{"MinorEqualToMajor", SCREW_PROGRAM, "1\n1\n", Setup::None,
                "The minor diameter must be greater than 0 and less than the major diameter\n",
                "Minor diameter: "},
        BadCase{"MinorZero", SCREW_PROGRAM, "1\n0\n", Setup::None,
                "The minor diameter must be greater than 0 and less than the major diameter\n",
                "Minor diameter: "},
        BadCase{"NotANumber", SCREW_PROGRAM, "1\nsix\n", Setup::None, "Not a number: six\n",
                "Minor diameter: "},
        BadCase{"EndAtTheQuestion", SCREW_PROGRAM, "1\n0.6\n", Setup::None, kEnd, "(Y/N): "},
        BadCase{"PitchZero", SCREW_PROGRAM, "1\n0.6\nY\n0\n", Setup::None,
                "The pitch must be greater than 0\n", "Pitch: "},
        BadCase{"NBelowTwo", SCREW_PROGRAM, "1\n0.6\nN\n2\n1\nout.dat\n", Setup::None,
                "n must be at least 2 (and at most 32767)\n", "half revolution: "},
        BadCase{"NNotWhole", SCREW_PROGRAM, "1\n0.6\nN\n2\nfour\nout.dat\n", Setup::None,
                "Not a whole number: four\n", "half revolution: "},
        BadCase{"TooManyVertices", SCREW_PROGRAM, "1\n0.6\nN\n1000\n4\nout.dat\n", Setup::None,
                kScrewTooLarge, "half revolution: "},
        BadCase{"TooManyFaces", SCREW_PROGRAM, "1\n0.6\nN\n600\n2\nout.dat\n", Setup::None,
                kScrewTooLarge, "half revolution: "},
        BadCase{"EndBeforeName", SCREW_PROGRAM, "1\n0.6\nN\n2\n4\n", Setup::None, kEnd,
                "Name of output file: "},
        BadCase{"UnopenableOutput", SCREW_PROGRAM, "1\n0.6\nN\n2\n4\nmissing/out.dat\n",
                Setup::None, "Cannot open file missing/out.dat\n", "Name of output file: "}),
    NameOf);

// Answers are input file, output file, then N. p.txt holds five points, which give two spans, so N
// = 32765 asks for 2·32765 + 1 = 65531 curve points. A missing input file is reported on standard
// output as "File not available" after the N prompt, with nothing on standard error.
INSTANTIATE_TEST_SUITE_P(
    Curve, BadInput,
    testing::Values(
        BadCase{"NZero", CURVE_PROGRAM, "p.txt\nout.dat\n0\n", Setup::PointsFile,
                "N must be between 1 and 32765\n", "given points: "},
        BadCase{"NNotANumber", CURVE_PROGRAM, "p.txt\nout.dat\nten\n", Setup::PointsFile,
                "Not a whole number: ten\n", "given points: "},
        BadCase{"EndBeforeN", CURVE_PROGRAM, "p.txt\n", Setup::PointsFile, kEnd,
                "Output file: "},
        BadCase{"TooManyCurvePoints", CURVE_PROGRAM, "p.txt\nout.dat\n32765\n",
                Setup::PointsFile,
                "Too many curve points (65531): at most 32766 are possible; choose a smaller N "
                "or fewer points\n",
                "given points: "},
        BadCase{"CoordinatesOutOfRange", CURVE_PROGRAM, "p.txt\nout.dat\n2\n",
                Setup::HugePointsFile,
                "The control points are too large: the curve leaves the range of coordinates\n",
                "given points: "},
        BadCase{"MissingInputFile", CURVE_PROGRAM, "none.txt\nout.dat\n2\n", Setup::None, "",
                "given points: File not available"},
        BadCase{"UnopenableOutput", CURVE_PROGRAM, "p.txt\nmissing/out.dat\n2\n",
                Setup::PointsFile, "Cannot open file missing/out.dat\n", "given points: "}),
    NameOf);

}  // namespace
}  // namespace generators_test

/*
 * Tests for the model's data file: reading a text file into the vertex, face and group tables, and
 * writing those tables back out. Each test gets a fresh model and its own temporary folder. Input
 * text goes to a file and is loaded with LoadDataFile in open mode (replace the model) or import
 * mode (add to it). Writer output is compared byte for byte. HeadlessHost records every message
 * box and answers questions from a queue, so failures can be checked by text, caption and style
 * bits. ExpectConsistent checks the tables after each load.
 */
#include "files/data_file.h"
#include "files/file_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "model/axis_marks.h"
#include "platform/headless/headless_host.h"
#include "tests/support/model.h"
#include "view/face_picture.h"
#include "view/viewing.h"

namespace fs = std::filesystem;

namespace {

class DataFileTest : public ::testing::Test {
protected:
    // The model and the view settings are reset so no earlier test leaves data behind. mkdtemp
    // fills in the XXXXXX of pattern in place, so pattern names the created folder afterwards; if
    // it fails, the ASSERT stops the test before anything uses dir.
    void SetUp() override {
        ResetModelForTest();
        viewpoint = Viewpoint{};
        viewState = ViewState{};
        char pattern[] = "/tmp/tesmo-data-file-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // Resets the model again and removes the folder with everything in it, including files left by
    // a failed test.
    void TearDown() override {
        ResetModelForTest();
        fs::remove_all(dir);
    }

    // name may hold a subfolder, as in "missing/x.dat" or "v1.2/mine".
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // Binary mode, so "\r\n" reaches the file unchanged. The temporary stream closes at the end of
    // the statement, so the text is on disk before the loader opens it.
    void WriteText(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // Binary mode, so CR LF line ends are compared byte for byte with the writer's output.
    std::string ReadText(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Always uses in.dat. The loader stores the view distance in the fixture's distance. The tests
    // expect 0 on success and 1 on failure.
    int Open(const std::string& text) {
        WriteText("in.dat", text);
        return LoadDataFile(nullptr, Path("in.dat"), LoadModeOpen, distance);
    }
    int Import(const std::string& text) {
        WriteText("import.dat", text);
        return LoadDataFile(nullptr, Path("import.dat"), LoadModeImport, distance);
    }
    // faceTable[f] is the start index s of the face in faceVertexList: the entry at s is the
    // vertex count, and the next count entries are the vertex numbers, signs kept. Faces {1,2,3}
    // and {4,5,6} are stored as [3,1,2,3,3,4,5,6], so a third face starts at 8.
    std::vector<int> Face(int f) const {
        const std::int32_t s = faceTable[f];
        return std::vector<int>(faceVertexList.begin() + s + 1,
                                faceVertexList.begin() + s + 1 + faceVertexList[s]);
    }
    // Sets the global PointList's cursor back to 0, then reads an entry and moves past it each
    // time NextListEntry reports that one is left. The result is the list's order, not sorted.
    std::vector<int> Selection() const {
        std::vector<int> seen;
        PointList.cursor = 0;
        while (NextListEntry(PointList)) seen.push_back(PointList.entries[PointList.cursor++]);
        return seen;
    }
    // Every face names vertices in use, every count is stored, the list holds the last record.
    void ExpectConsistent() const {
        // A negative start index marks a deleted face, which has no entries to check.
        for (int f = 0; f < nFaces; ++f) {
            const std::int32_t s = faceTable[f];
            if (s < 0) continue;
            // Each face holds at least one vertex, and its last entry lies inside the list.
            ASSERT_GE(faceVertexList[s], 1) << "face " << f;
            ASSERT_LE(s + faceVertexList[s], listCapacity - 1);
            // A face entry may be negative, as in {1, 2, -7}, and still names the vertex given by
            // its absolute value.
            for (int v : Face(f)) ASSERT_TRUE(VertexInUse(std::abs(v))) << "face " << f << " " << v;
        }
        if (nFaces > 0) {
            ASSERT_GE(faceTable[nFaces - 1], 0);
        }
        // nVertexSlots includes the unused slot 0, so five vertices numbered 1 to 5 give 6 slots.
        // The bound here allows at most vertexCapacity slots.
        ASSERT_LE(NextFreeListIndex(), listCapacity);
        ASSERT_LE(nFaces, faceCapacity);
        ASSERT_LT(nVertexSlots, vertexCapacity + 1);
        // Only positive selection entries are checked against the vertex table.
        for (std::size_t i = 0; i < static_cast<std::size_t>(PointList.used); ++i) {
            if (PointList.entries[i] > 0) {
                ASSERT_TRUE(VertexInUse(PointList.entries[i]));
            }
        }
    }

    fs::path dir;
    HeadlessHost host;
    // -1 is never a distance the loader sets, so a test can tell whether a load stored one.
    float distance = -1;
};

// Five vertices, one face ended by "." and one group line ended by "!", with CR LF line ends.
// WriterFormat expects these exact bytes, so reading and writing are checked against the same
// text.
const char* const kExample =
    "1 0 0 0\r\n2 1.5 0 0\r\n3 1.5 2 0\r\n4 0 2 0\r\n5 0.75 1 -0.25\r\n"
    "Faces:\r\n 1 2 3 4.\r\nGroups:\r\n1\r\n 1 2!\r\n";

TEST_F(DataFileTest, OpenReadsVerticesFacesAndGroups) {
    ASSERT_EQ(Open(kExample), 0);
    EXPECT_TRUE(host.messageBoxes.empty());
    // The highest vertex number is 5, so slots 0 to 5 give 6.
    EXPECT_EQ(nVertexSlots, 6);
    EXPECT_EQ(vertexTable.x[3], 1.5f);
    EXPECT_EQ(vertexTable.y[3], 2.0f);
    EXPECT_EQ(vertexTable.z[5], -0.25f);
    EXPECT_EQ(nFaces, 1);
    EXPECT_EQ(Face(0), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(nGroups, 1);
    // The group line " 1 2!" puts vertices 1 and 2 in group 1. Vertices not named keep group 0.
    EXPECT_EQ(vertexTable.info[1].group, 1);
    EXPECT_EQ(vertexTable.info[2].group, 1);
    EXPECT_EQ(vertexTable.info[3].group, 0);
    // The bounds are the file's own (no widening to the origin), and the distance follows them.
    EXPECT_EQ(gridBox.xmin, 0.0f);
    EXPECT_EQ(gridBox.xmax, 1.5f);
    EXPECT_EQ(gridBox.zmin, -0.25f);
    EXPECT_EQ(gridBox.zmax, 0.0f);
    EXPECT_FLOAT_EQ(distance, DefaultViewDistance());
    // Half of each extent: x 1.5/2 = 0.75, y 2/2 = 1, z 0.25/2 = 0.125. sqrt(0.5625 + 1 +
    // 0.015625) ≈ 1.2562, and six times that ≈ 7.537.
    EXPECT_FLOAT_EQ(distance, 6 * std::sqrt(0.75f * 0.75f + 1.0f + 0.125f * 0.125f));
    ExpectConsistent();
}

TEST_F(DataFileTest, ReaderAcceptsWhatFormattedInputAccepts) {
    // LF or CR LF, vertices in any order with gaps, a later line winning, numbers in every form
    // "%f" reads, keyword in any case, faces over two lines, "#" as end mark, signs kept.
    const std::string text =
        "7 1e1 -.5 +2.\n"
        "2\t0x1p-2 1.5e+0 -0\r\n"
        "  1 1 1 1\n"
        "7 10 -0.5 2.5\n"
        "fACES: whatever follows\n"
        "1 2\n -7 #\n"
        "7 2 1 .\n";
    ASSERT_EQ(Open(text), 0) << (host.messageBoxes.empty() ? "" : host.messageBoxes[0].text);
    // Vertex 7 is the highest number, so there are 8 slots. Numbers 3 to 6 never appear in the
    // file and stay unused.
    EXPECT_EQ(nVertexSlots, 8);
    for (int v = 3; v <= 6; ++v) EXPECT_FALSE(VertexInUse(v)) << v;
    EXPECT_FALSE(VertexInUse(0));
    // The second line for vertex 7 replaces the first one's coordinates.
    EXPECT_EQ(vertexTable.x[7], 10.0f);
    EXPECT_EQ(vertexTable.z[7], 2.5f);
    // "0x1p-2" is a hexadecimal float equal to 0.25.
    EXPECT_EQ(vertexTable.x[2], 0.25f);
    // "-0" is read as negative zero, not plain zero.
    EXPECT_TRUE(std::signbit(vertexTable.z[2]));
    EXPECT_EQ(nFaces, 2);
    // The first face runs over two lines and is ended by "#". The minus sign of -7 stays in the
    // stored face.
    EXPECT_EQ(Face(0), (std::vector<int>{1, 2, -7}));
    EXPECT_EQ(Face(1), (std::vector<int>{7, 2, 1}));
    // The file has no Groups section, so there are no groups.
    EXPECT_EQ(nGroups, 0);
}

// The same model as kExample, built by hand. Writing it must give kExample's bytes exactly.
TEST_F(DataFileTest, WriterFormat) {
    AddVertex(0, 0, 0, 0, 0, 0);
    AddVertex(1.5, 0, 0, 0, 0, 0);
    AddVertex(1.5, 2, 0, 0, 0, 0);
    AddVertex(0, 2, 0, 0, 0, 0);
    AddVertex(0.75, 1, -0.25, 0, 0, 0);
    AppendFaceForTest({1, 2, 3, 4});
    nGroups = 1;
    vertexTable.info[1].group = 1;
    vertexTable.info[2].group = 1;
    WriteDataFile(Path("out.dat"));
    EXPECT_EQ(ReadText("out.dat"),
              "1 0 0 0\r\n2 1.5 0 0\r\n3 1.5 2 0\r\n4 0 2 0\r\n5 0.75 1 -0.25\r\n"
              "Faces:\r\n 1 2 3 4.\r\nGroups:\r\n1\r\n 1 2!\r\n");
    EXPECT_TRUE(host.messageBoxes.empty());
}

// Each case starts from an empty model with one vertex whose x is the value, so the whole file is
// that single vertex line and "Faces:". No Groups section follows when there are no groups.
// Trailing zeros and a bare point are dropped. A value below half of 0.000001 prints as 0.
// Negative zero keeps its sign. 1e20f prints every integer digit of the float's exact value.
TEST_F(DataFileTest, NumberFormat) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1.0f, " 1"},         {10.0f, " 10"},       {2.0f, " 2"},
        {0.0f, " 0"},         {-0.25f, " -0.25"},   {1000000.0f, " 1000000"},
        {0.000001f, " 0.000001"}, {1.5f, " 1.5"},   {-0.0f, " -0"},
        {0.0000004f, " 0"},   {100.125f, " 100.125"}, {1e20f, " 100000002004087734272"},
        {0.1f, " 0.1"},       {-3.0f, " -3"},
    };
    for (const Case& c : cases) {
        ResetModelForTest();
        AddVertex(c.value, 0, 0, 0, 0, 0);
        const std::string text = FormatDataFile();
        EXPECT_EQ(text, "1" + std::string(c.text) + " 0 0\r\nFaces:\r\n") << c.value;
    }
}

TEST_F(DataFileTest, NumberFormatMatchesTheCLibrary) {
    // The writer's own conversion must give "%f"'s digits for every kind of float, ties in the
    // seventh decimal included (k / 2^n values), and the infinities and NaN.
    std::vector<float> values = {INFINITY, -INFINITY, NAN, 0.0078125f, 0.5f, 2.5e-7f,
                                 3.4028235e38f, 1.17549435e-38f, 1.4e-45f};
    // 8388608 is 2^23, so k/2^23 has up to 23 binary fraction digits. Many of these values land
    // exactly halfway at the sixth decimal that "%f" keeps.
    for (int k = 1; k < 4096; ++k) values.push_back(static_cast<float>(k) / 8388608.0f);
    std::uint32_t bits = 12345;
    for (int i = 0; i < 20000; ++i) {
        // A linear congruential step with a fixed seed wraps modulo 2^32, so every run tests the
        // same sequence.
        bits = bits * 1664525u + 1013904223u;
        float f;
        // Copying the raw bits covers every float class, including subnormals, infinities and
        // NaNs.
        std::memcpy(&f, &bits, sizeof f);
        values.push_back(f);
        // The signed remainder lies between -199999 and 199999. Dividing by 64 gives exact values
        // with at most six binary fraction digits.
        values.push_back(static_cast<float>(static_cast<std::int32_t>(bits) % 200000) / 64.0f);
    }
    AddVertex(0, 0, 0, 0, 0, 0);
    for (float v : values) {
        char expected[400];
        std::snprintf(expected, sizeof expected, " %f", static_cast<double>(v));
        std::string e = expected;
        while (e.size() > 1 && e.back() == '0') e.pop_back();
        // A trailing period is removed only after a digit, so " 1.000000" becomes " 1", and "inf"
        // or "nan" are left alone.
        if (e.size() > 2 && e.back() == '.' && std::isdigit(static_cast<unsigned char>(e[e.size() - 2]))) {
            e.pop_back();
        }
        vertexTable.x[1] = v;
        const std::string text = FormatDataFile();
        // Takes the x field with its leading space. For "1 1.5 0 0\r\n", find returns 5 and
        // substr(1, 4) gives " 1.5".
        ASSERT_EQ(text.substr(1, text.find(" 0 0\r\n") - 1), e) << v;
    }
}

TEST_F(DataFileTest, WriterLeavesGapsAndDropsDeletedFaces) {
    // The output below shows that AddVertices gives vertex v the coordinates v, 2v, 3v.
    AddVertices(7);
    MarkNotInUse({3, 4, 5, 6});
    AppendFaceForTest({1, 2, 7});
    AppendFaceForTest({2, 7});
    AppendFaceForTest({7, -1, 2});
    // Deletes the second face. The writer skips it and skips the unused vertices 3 to 6.
    faceTable[1] = -1;
    const std::string text = FormatDataFile();
    EXPECT_EQ(text,
              "1 1 2 3\r\n2 2 4 6\r\n7 7 14 21\r\nFaces:\r\n 1 2 7.\r\n 7 -1 2.\r\n");
    // Read back, the face after the deleted one takes its number.
    ResetModelForTest();
    float d;
    // LoadDataText reads the same format from a string, with no file involved.
    ASSERT_EQ(LoadDataText(nullptr, text, LoadModeOpen, d), 0);
    EXPECT_EQ(nFaces, 2);
    EXPECT_EQ(Face(1), (std::vector<int>{7, -1, 2}));
}

TEST_F(DataFileTest, GroupLines) {
    AddVertices(12);
    nGroups = 3;
    for (int v = 1; v <= 10; ++v) vertexTable.info[v].group = 1;  // exactly ten members
    vertexTable.info[12].group = 3;                                // group 2 is empty
    const std::string text = FormatDataFile();
    const std::string groups = text.substr(text.find("Groups:"));
    // The count comes first, then one line per group ending in "!". An empty group is a lone "!".
    EXPECT_EQ(groups, "Groups:\r\n3\r\n 1 2 3 4 5 6 7 8 9 10\r\n!\r\n!\r\n 12!\r\n");
    ResetModelForTest();
    float d;
    ASSERT_EQ(LoadDataText(nullptr, text, LoadModeOpen, d), 0);
    EXPECT_EQ(nGroups, 3);
    EXPECT_EQ(vertexTable.info[10].group, 1);
    // Vertex 11 is named in no group line, so it stays in group 0.
    EXPECT_EQ(vertexTable.info[11].group, 0);
    EXPECT_EQ(vertexTable.info[12].group, 3);
}

TEST_F(DataFileTest, RoundTripGivesIdenticalBytes) {
    // A model with gaps, hidden edges, holes, line segments, groups and awkward coordinates.
    for (int i = 1; i <= 60; ++i) {
        // sin(i) * 1000 gives coordinates with long decimal expansions, which the second write
        // must reproduce digit for digit.
        AddVertex(std::sin(i) * 1000.0, i / 7.0, -i * 0.001, 0, 0, 0);
    }
    MarkNotInUse({13, 14, 40});
    AppendFaceForTest({1, 2, 3});
    AppendFaceForTest({4, -5});
    AppendFaceForTest({6, 7, 8, 9, -10, 11, 12, 15, -16});
    AppendFaceForTest({60, 59});
    nGroups = 2;
    for (int v = 20; v < 35; ++v) vertexTable.info[v].group = static_cast<std::int16_t>(1 + v % 2);
    WriteDataFile(Path("first.dat"));
    const std::string first = ReadText("first.dat");
    ResetModelForTest();
    ASSERT_EQ(LoadDataFile(nullptr, Path("first.dat"), LoadModeOpen, distance), 0);
    host.messageBoxes.clear();
    WriteDataFile(Path("second.dat"));
    // The write after a read must give the same bytes as the first write, gaps and hidden-edge
    // signs included.
    EXPECT_EQ(ReadText("second.dat"), first);
}

TEST_F(DataFileTest, NameServicesAndOverwrite) {
    WriteText("BOX.dat", "old");
    AddVertices(1);
    // Queues IDNO as the answer to the next question box.
    host.AnswerMessageBoxes({IDNO});
    // ".dat" is added to "BOX"; that file exists, so the user is asked, and "No" leaves it as it
    // was.
    WriteDataFile(Path("BOX"));
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Overwrite existing file " + Path("BOX.dat") + " ?");
    EXPECT_EQ(host.messageBoxes[0].caption, "Tesmo");
    // The low four style bits select the buttons; the icon lies in the next four.
    EXPECT_EQ(host.messageBoxes[0].style & 0xF, MB_YESNO);
    EXPECT_EQ(ReadText("BOX.dat"), "old");

    host.AnswerMessageBoxes({IDYES});
    WriteDataFile(Path("BOX."));  // the period at the end is dropped, no extension is added
    EXPECT_EQ(ReadText("BOX"), "1 1 2 3\r\nFaces:\r\n");
    EXPECT_EQ(ReadText("BOX.dat"), "old");
    ASSERT_EQ(host.messageBoxes.size(), 1u);  // BOX did not exist: no question
    // No box appeared on the last write, so the queued IDYES is still waiting and answers this
    // question about BOX.dat.
    WriteDataFile(Path("BOX"));
    EXPECT_EQ(ReadText("BOX.dat"), "1 1 2 3\r\nFaces:\r\n");
    // Nothing but the file itself is left in the folder.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        ++files;
    }
    // Only two entries remain, so the write left no temporary file in the folder.
    EXPECT_EQ(files, 2);  // BOX and BOX.dat
}

TEST_F(DataFileTest, SaveKeepsTheOldFileWhenItCannotWrite) {
    AddVertices(3);
    // A folder that does not exist: nothing can be created there.
    WriteDataFile(Path("missing/x.dat"));
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Cannot open file " + Path("missing/x.dat"));
    EXPECT_EQ(host.messageBoxes[0].caption, "Error");
    EXPECT_EQ(host.messageBoxes[0].style & 0xF0, MB_ICONSTOP);

    // A name that is no regular file is not replaced.
    host.messageBoxes.clear();
    // A folder named like a data file; the save must fail and the folder must remain.
    fs::create_directory(dir / "folder.dat");
    WriteDataFile(Path("folder.dat"));
    ASSERT_FALSE(host.messageBoxes.empty());
    EXPECT_EQ(host.messageBoxes.back().text, "Cannot open file " + Path("folder.dat"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.dat"));

    // The disk fills up part-way (a file size limit stands in for it): the old file survives
    // and no temporary file is left behind.
    host.messageBoxes.clear();
    WriteText("old.dat", "old contents");
    // 500 more vertices make the output longer than the 4096-byte limit set below.
    AddVertices(500);
    {
        // With RLIMIT_FSIZE at 4096, writes past that size fail. Ignoring SIGXFSZ keeps the
        // signal's default action from ending the test process. The limit and the handler are both
        // restored so later tests run normally.
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        host.AnswerMessageBoxes({IDYES});
        WriteDataFile(Path("old.dat"));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    // The first box is the overwrite question; the second reports the failed write.
    ASSERT_EQ(host.messageBoxes.size(), 2u);
    EXPECT_EQ(host.messageBoxes[1].text, "Cannot write file " + Path("old.dat"));
    EXPECT_EQ(host.messageBoxes[1].caption, "Error");
    EXPECT_EQ(host.messageBoxes[1].style & 0xF0, MB_ICONSTOP);
    EXPECT_EQ(ReadText("old.dat"), "old contents");
    for (const auto& entry : fs::directory_iterator(dir)) {
        // rfind(prefix, 0) can only match at position 0, so this checks that no name starts with
        // ".tesmo".
        EXPECT_EQ(entry.path().filename().string().rfind(".tesmo", 0), std::string::npos)
            << entry.path();
    }

    // Permissions of the replaced file are kept.
    host.messageBoxes.clear();
    WriteText("keep.dat", "old");
    ::chmod(Path("keep.dat").c_str(), 0640);
    host.AnswerMessageBoxes({IDYES});
    WriteDataFile(Path("keep.dat"));
    struct stat st {};
    ASSERT_EQ(::stat(Path("keep.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadText("keep.dat").substr(0, 9), "1 1 2 3\r\n");
}

// Every message of the reader, with its caption and icon and the model it leaves.
TEST_F(DataFileTest, FailureTable) {
    // Unchanged: an import's starting model is intact. Empty: a failed open freed the tables.
    // Partly: reading stopped inside the face section. Complete: the load finished with a warning.
    enum Expect { Unchanged, Empty, Partly, Complete };
    struct Case {
        const char* name;
        std::string text;
        bool import;
        std::string message;
        const char* caption;
        unsigned icon;
        Expect model;
    };
    // Four vertices at the corners of a unit square in the z = 0 plane.
    const std::string v4 = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n";
    std::string faces32767;
    // 32767 two-vertex faces. One more face, or one face already in the model for an import, is
    // one too many.
    for (int f = 0; f < 32767; ++f) faces32767 += "1 2.\n";
    std::string longFace;
    // 32768 vertex numbers in a single face.
    for (int k = 0; k < 32768; ++k) longFace += "1 ";
    // Import cases start from 9 vertices, so file numbers are shifted by 9. 32760 becomes 32769
    // and is rejected even though Open would accept 32760. A face entry of -9 becomes -18, which
    // the message reports as 18. The duplicate "Faces:" after "Fcs:" is still no keyword for the
    // reader, so it reports that there are no faces.
    const Case cases[] = {
        {"too many faces", v4 + "Faces:\n" + faces32767 + "3 4.\n", false, "Too many faces",
         "Error", MB_ICONSTOP, Empty},
        {"too many faces together", v4 + "Faces:\n" + faces32767, true, "Too many faces",
         "Error", MB_ICONSTOP, Unchanged},
        {"face longer than a count holds", v4 + "Faces:\n" + longFace + ".\n", false,
         "Incorrect input file", "Error", MB_ICONSTOP, Empty},
        {"vertex number 0", "0 1 2 3\nFaces:\n", false, "Incorrect input file", "Error",
         MB_ICONSTOP, Empty},
        {"three items", "1 0 0 0\n2 1 1\nFaces:\n", false, "Incorrect input file", "Error",
         MB_ICONSTOP, Empty},
        {"negative number", "-3 1 1 1\nFaces:\n", true, "Incorrect input file", "Error",
         MB_ICONSTOP, Unchanged},
        {"number too large", "32767 0 0 0\nFaces:\n", false,
         "Vertex number too large for type int", "Error", MB_ICONSTOP, Empty},
        {"number far too large", "99999999999999999999 0 0 0\nFaces:\n", true,
         "Vertex number too large for type int", "Error", MB_ICONSTOP, Unchanged},
        {"renumbered too large", "32760 0 0 0\nFaces:\n", true,
         "Resulting vertex numbers too large", "Error", MB_ICONSTOP, Unchanged},
        {"only the keyword", "Faces:\n 1 2.\n", false, "Cannot read input file", "Error",
         MB_ICONSTOP, Empty},
        {"empty file", "", true, "Cannot read input file", "Error", MB_ICONSTOP, Unchanged},
        {"no keyword", v4, false, "No faces in input file", "Error", 0, Empty},
        {"Fcs is no keyword", v4 + "Fcs:\nFaces:\n", true, "No faces in input file", "Error", 0,
         Unchanged},
        {"last face unended", v4 + "Faces:\n1 2 3.\n2 3 4\n", false,
         "Period (\".\") required in face specification", "Error", MB_ICONSTOP, Empty},
        {"unended before groups", v4 + "Faces:\n1 2 3\nGroups:\n1\n1!\n", true,
         "Period (\".\") required in face specification", "Error", MB_ICONSTOP, Unchanged},
        {"too large face vertex", v4 + "Faces:\n1 2 3.\n1 -32768 2.\n", false,
         "Too large face vertex number", "Error", MB_ICONSTOP, Partly},
        {"face vertex beyond 64 bits", v4 + "Faces:\n1 2 3.\n1 -99999999999999999999 2.\n", false,
         "Too large face vertex number", "Error", MB_ICONSTOP, Partly},
        {"undefined vertex", v4 + "Faces:\n1 2 3.\n1 9 2.\n", false, "Undefined vertex nr. 9",
         "Error", MB_ICONSTOP, Partly},
        {"undefined renumbered", v4 + "Faces:\n1 2 3.\n1 -9 2.\n", true,
         "Undefined vertex nr. 18", "Error", MB_ICONSTOP, Partly},
        {"zero is no vertex", v4 + "Faces:\n1 2 3.\n0 1 2.\n", false, "Undefined vertex nr. 0",
         "Error", MB_ICONSTOP, Partly},
        {"gap is no vertex", "1 0 0 0\n3 1 0 0\nFaces:\n1 3.\n1 2.\n", false,
         "Undefined vertex nr. 2", "Error", MB_ICONSTOP, Partly},
        {"not coplanar", v4 + "5 0 0 1\nFaces:\n1 2 3.\n1 2 3 5.\n", false,
         "Vertices of specified face not coplanar", "Error", MB_ICONSTOP, Complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetModelForTest();
        host.messageBoxes.clear();
        // The model an Import starts from: 9 vertices, one face, one group, vertex 3 selected.
        if (c.import) {
            // 9 vertices give 10 slots. The face {1, 2, 3} uses list entries 0 to 3, so the next
            // free index is 4, the values Unchanged checks.
            AddVertices(9);
            AppendFaceForTest({1, 2, 3});
            nGroups = 1;
            vertexTable.info[4].group = 1;
            AddToPointList(PointList, 3);
        }
        const int result = c.import ? Import(c.text) : Open(c.text);
        // Every failure, warning included, returns 1.
        EXPECT_EQ(result, 1);
        ASSERT_FALSE(host.messageBoxes.empty());
        const auto& box = host.messageBoxes.back();
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.style & 0xF0, c.icon);
        EXPECT_EQ(box.style & 0xF, MB_OK);
        // Even after a failure the tables must pass the consistency checks.
        ExpectConsistent();
        switch (c.model) {
            case Unchanged:
                ASSERT_TRUE(c.import);
                EXPECT_EQ(nVertexSlots, 10);
                EXPECT_EQ(nFaces, 1);
                EXPECT_EQ(nGroups, 1);
                EXPECT_EQ(NextFreeListIndex(), 4);
                EXPECT_EQ(PointList.selected, 0);
                break;
            case Empty:
                ASSERT_FALSE(c.import);
                // A failed open leaves no tables allocated.
                EXPECT_FALSE(tablesAllocated);
                EXPECT_EQ(nVertexSlots, 0);
                EXPECT_EQ(nFaces, 0);
                break;
            case Partly:
                // The vertices are in, the face read completely stays, the broken one does not.
                EXPECT_EQ(nFaces, (c.import ? 1 : 0) + 1);
                break;
            case Complete:
                EXPECT_EQ(nFaces, 2);
                EXPECT_EQ(Face(1), (std::vector<int>{1, 2, 3, 5}));
                // A face that is not coplanar is still stored. Two boxes appear: first the four
                // points, then the error.
                ASSERT_EQ(host.messageBoxes.size(), 2u);
                EXPECT_EQ(host.messageBoxes[0].text, "Four points not in the same plane: 1 2 3 5");
                break;
        }
    }
}

TEST_F(DataFileTest, CannotOpenLeavesTheModelAlone) {
    AddVertices(3);
    EXPECT_EQ(LoadDataFile(nullptr, Path("nothing"), LoadModeOpen, distance), 1);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    // The message names the file with the default ".dat" added.
    EXPECT_EQ(host.messageBoxes[0].text, "Cannot open file " + Path("nothing.dat"));
    EXPECT_EQ(host.messageBoxes[0].caption, "Input error");
    EXPECT_EQ(host.messageBoxes[0].style & 0xF0, MB_ICONSTOP);
    // Three vertices plus slot 0; the failed open did not touch the model.
    EXPECT_EQ(nVertexSlots, 4);
    // Folders and devices are no data files (a device might never end).
    fs::create_directory(dir / "folder.dat");
    EXPECT_EQ(LoadDataFile(nullptr, Path("folder.dat"), LoadModeOpen, distance), 1);
    EXPECT_EQ(host.messageBoxes.back().text, "Cannot open file " + Path("folder.dat"));
    // The final period is dropped and no extension added, so /dev/zero itself is tried and
    // refused.
    EXPECT_EQ(LoadDataFile(nullptr, "/dev/zero.", LoadModeOpen, distance), 1);
    EXPECT_EQ(host.messageBoxes.back().text, "Cannot open file /dev/zero");
    EXPECT_EQ(nVertexSlots, 4);
    // A FIFO is refused at once, not waited on until some program writes to it.
    ASSERT_EQ(::mkfifo(Path("pipe.dat").c_str(), 0600), 0);
    // Runs the load on another thread, so a reader that blocks on the FIFO shows up as a timeout
    // instead of a hung test.
    auto reading = std::async(std::launch::async, [&] {
        return LoadDataFile(nullptr, Path("pipe.dat"), LoadModeOpen, distance);
    });
    if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the reader waits on the FIFO";
        // Opening the FIFO for writing releases a reader blocked in its own open.
        const int writer = ::open(Path("pipe.dat").c_str(), O_WRONLY);  // lets it go on
        reading.wait();
        ::close(writer);
    }
    EXPECT_EQ(reading.get(), 1);
    EXPECT_EQ(host.messageBoxes.back().text, "Cannot open file " + Path("pipe.dat"));
    EXPECT_EQ(nVertexSlots, 4);
    try {
        // 12 is neither load mode, and the loader throws FatalError instead of returning.
        LoadDataFile(nullptr, Path("nothing"), 12, distance);
        ADD_FAILURE() << "no FatalError";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Program error 9 (please contact author)");
    }
}

TEST_F(DataFileTest, ImportRenumbersAppendsAndSelects) {
    // With 9 vertices, imported numbers are shifted by 9 and imported group numbers by the
    // existing 2.
    AddVertices(9);
    AppendFaceForTest({1, 2, 3});
    AppendFaceForTest({4, 5, 6});
    nGroups = 2;
    vertexTable.info[1].group = 2;
    AddToPointList(PointList, 7);
    axisMarks = AxisMarks{1, 2, true, true};
    const std::string file =
        "1 10 0 0\n2 11 0 0\n3 11 1 0\n4 10 1 0\nFaces:\n1 2 -3 4.\n3 4.\nGroups:\n2\n1 4!\n 2 -5 99!\n";
    // File vertices 1 to 4 become 10 to 13. File group 1 becomes 3 and group 2 becomes 4. In group
    // 2, 2 becomes 11, -5 becomes 4, and 99 becomes 108, which names no vertex.
    ASSERT_EQ(Import(file), 0) << host.messageBoxes.size();
    EXPECT_EQ(nVertexSlots, 14);
    EXPECT_EQ(vertexTable.x[10], 10.0f);
    EXPECT_EQ(vertexTable.y[12], 1.0f);
    EXPECT_EQ(nFaces, 4);
    // Faces {1,2,3} and {4,5,6} take entries 0 to 7, so the first imported face starts at 8.
    EXPECT_EQ(faceTable[2], 8);  // behind the existing faces, without a gap
    EXPECT_EQ(Face(2), (std::vector<int>{10, 11, -12, 13}));
    EXPECT_EQ(Face(3), (std::vector<int>{12, 13}));
    EXPECT_EQ(Face(0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(nGroups, 4);
    EXPECT_EQ(vertexTable.info[10].group, 3);
    EXPECT_EQ(vertexTable.info[13].group, 3);
    EXPECT_EQ(vertexTable.info[11].group, 4);
    EXPECT_EQ(vertexTable.info[4].group, 4);  // -5 + 9: an old vertex in use
    EXPECT_EQ(vertexTable.info[1].group, 2);
    EXPECT_EQ(Selection(), (std::vector<int>{10, 11, 12, 13}));
    // The import clears the square axis mark that was set.
    EXPECT_FALSE(axisMarks.SquareMarkSet);
    // The extent now covers old and new vertices and the origin.
    EXPECT_EQ(gridBox.xmin, 0.0f);
    EXPECT_EQ(gridBox.xmax, 11.0f);
    // Vertex 9 from AddVertices lies at (9, 18, 27), so it sets zmax. The imported x up to 11 sets
    // xmax.
    EXPECT_EQ(gridBox.zmax, 27.0f);
    EXPECT_FLOAT_EQ(distance, DefaultViewDistance());
    ExpectConsistent();
}

TEST_F(DataFileTest, ImportTogglesRepeatedNumbersAndStartsAnEmptyModelAtOne) {
    // Nothing loaded yet: the file keeps its numbers (no vertex 0 appears).
    ASSERT_EQ(Import("1 0 0 0\n2 1 0 0\n1 5 5 5\n3 1 1 0\nFaces:\n1 2 3.\n"), 0);
    EXPECT_EQ(nVertexSlots, 4);
    EXPECT_FALSE(VertexInUse(0));
    // Slot 0 is marked not in use rather than given a group.
    EXPECT_EQ(vertexTable.info[0].group, VertexNotInUse);
    EXPECT_EQ(vertexTable.x[1], 5.0f);
    EXPECT_EQ(Face(0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Selection(), (std::vector<int>{3, 2}));  // 1 twice: selected, then deselected
    ExpectConsistent();
}

TEST_F(DataFileTest, AFileMayFillTheFaceTable) {
    std::string text = "1 0 0 0\n2 1 0 0\nFaces:\n";
    // Faces alternate between the two end marks. Each two-vertex face takes 3 list entries, so
    // 32767 faces end at index 32767 × 3.
    for (int f = 0; f < 32767; ++f) text += f % 2 ? "1 -2.\n" : "2 1 #\n";
    ASSERT_EQ(Open(text), 0);
    EXPECT_EQ(nFaces, 32767);
    EXPECT_EQ(Face(32766), (std::vector<int>{2, 1}));
    EXPECT_EQ(Face(32765), (std::vector<int>{1, -2}));
    EXPECT_EQ(NextFreeListIndex(), 32767 * 3);
    ExpectConsistent();
}

TEST_F(DataFileTest, GroupCountsCannotReachTheNotInUseMark) {
    // The group count 99999 is held at 32766.
    ASSERT_EQ(Open("1 0 0 0\n2 1 0 0\nFaces:\n1 2.\nGroups:\n99999\n1!\n2!\n"), 0);
    EXPECT_EQ(nGroups, 32766);
    EXPECT_EQ(vertexTable.info[1].group, 1);
    EXPECT_EQ(vertexTable.info[2].group, 2);
    host.messageBoxes.clear();
    // The model holds vertices 1 and 2, so the import shifts vertex 1 to 3. Its group would be
    // numbered 32767, past the limit, so vertex 3 is in use but in group 0.
    ASSERT_EQ(Import("1 0 0 0\nFaces:\nGroups:\n3\n1!\n"), 0);
    EXPECT_EQ(nGroups, 32766);
    EXPECT_TRUE(VertexInUse(3));
    EXPECT_EQ(vertexTable.info[3].group, 0);
    // A negative group count gives no groups, and the open still succeeds.
    EXPECT_EQ(Open("1 0 0 0\nFaces:\nGroups:\n-4\n1!\n"), 0);
    EXPECT_EQ(nGroups, 0);
    // Members at the scanner's 64-bit limits name no vertex, also when an import adds its
    // offset; the others still count.
    host.messageBoxes.clear();
    // The model holds only vertex 1, so the shift is 1: members 1 and 2 become vertices 2 and 3,
    // and the new group is number 1.
    ASSERT_EQ(Import("1 0 0 0\n2 1 0 0\nFaces:\n1 2.\nGroups:\n1\n"
                     "99999999999999999999 1 -99999999999999999999 2!\n"),
              0);
    EXPECT_EQ(nGroups, 1);
    EXPECT_EQ(vertexTable.info[1].group, 0);
    EXPECT_EQ(vertexTable.info[2].group, 1);
    EXPECT_EQ(vertexTable.info[3].group, 1);
    ExpectConsistent();
}

TEST_F(DataFileTest, DesynchronisedFacesAreStoredAsCounted) {
    // Two faces on one line, and a face whose end mark lies on a later line: the storing pass
    // follows the counting pass, so the counts always cover exactly what is stored.
    ASSERT_EQ(Open("1 0 0 0\n2 1 0 0\n3 1 1 0\nFaces:\n1 2 3. 3 2.\n1 x\n 2 3 1 2 3 1.\n2 1.\n"),
              0);
    EXPECT_EQ(nFaces, 4);
    EXPECT_EQ(Face(0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Face(1), (std::vector<int>{3, 2}));
    EXPECT_EQ(Face(2), (std::vector<int>{1}));
    EXPECT_EQ(Face(3), (std::vector<int>{2, 1}));
    ExpectConsistent();
}

// The default extension is ".dat" in lower case; a name that does not exist is read from the
// file of the same folder whose name differs from it only in letter case (files written as
// BOX.DAT by earlier versions), and the folder's own periods are no extension.
TEST_F(DataFileTest, NamesAreReadWithoutRegardToLetterCase) {
    AddVertices(2);
    WriteDataFile(Path("lower"));
    // The added extension is lower-case ".dat".
    EXPECT_TRUE(fs::exists(dir / "lower.dat"));
    EXPECT_FALSE(fs::exists(dir / "lower.DAT"));

    WriteText("OLD.DAT", "1 1 2 3\n2 4 5 6\nFaces:\n1 2.\n");
    // Each spelling finds OLD.DAT, which has two vertices, so there are 3 slots and no message.
    for (const char* name : {"OLD", "old", "old.dat", "Old.Dat", "OLD.DAT"}) {
        host.messageBoxes.clear();
        EXPECT_EQ(LoadDataFile(nullptr, Path(name), LoadModeOpen, distance), 0) << name;
        EXPECT_EQ(nVertexSlots, 3) << name;
        EXPECT_TRUE(host.messageBoxes.empty()) << name;
    }
    // Of two spellings the exact one is read.
    WriteText("old.dat", "1 7 8 9\nFaces:\n");
    // old.dat has one vertex, so the 2 slots show that the exact spelling was read instead of
    // OLD.DAT.
    ASSERT_EQ(LoadDataFile(nullptr, Path("old"), LoadModeOpen, distance), 0);
    EXPECT_EQ(nVertexSlots, 2);
    // Returns the spelling on disk when one differs only in letter case, otherwise the name
    // unchanged.
    EXPECT_EQ(ExistingNameIgnoringCase(Path("OLD.dat")), Path("OLD.DAT"));
    EXPECT_EQ(ExistingNameIgnoringCase(Path("none.dat")), Path("none.dat"));

    // A folder with a period: the file still gets its extension.
    fs::create_directory(dir / "v1.2");
    // The period in the folder name "v1.2" is not taken as an extension, so ".dat" is still added.
    WriteDataFile(Path("v1.2/mine"));
    EXPECT_TRUE(fs::exists(dir / "v1.2" / "mine.dat"));
    EXPECT_FALSE(fs::exists(dir / "v1.2" / "mine"));
    EXPECT_EQ(LoadDataFile(nullptr, Path("v1.2/mine"), LoadModeOpen, distance), 0);
}

}  // namespace

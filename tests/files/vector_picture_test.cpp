// The SVG and PDF pictures: strokes joined into paths, the page mapping, the painter's polygons
// in their order, and the files as independent renderers (rsvg-convert, pdftoppm, pdfinfo) see
// them.
#include "files/vector_picture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "files/whole_file.h"
#include "platform/gdi/gdi.h"

namespace fs = std::filesystem;

namespace {

PlotStroke S(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y1}}; }

struct JoinCase {
    const char* name;
    std::vector<PlotStroke> strokes;
    std::vector<std::vector<PlotPoint>> paths;
};

TEST(JoinStrokes, JoinsWhereOneStrokeEndsAndTheNextBegins) {
    const JoinCase cases[] = {
        {"None", {}, {}},
        {"One", {S(0, 0, 5, 5)}, {{{0, 0}, {5, 5}}}},
        {"Chain", {S(0, 0, 5, 0), S(5, 0, 5, 5), S(5, 5, 0, 5)},
         {{{0, 0}, {5, 0}, {5, 5}, {0, 5}}}},
        {"ClosedSquare", {S(0, 0, 5, 0), S(5, 0, 5, 5), S(5, 5, 0, 5), S(0, 5, 0, 0)},
         {{{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}}}},
        {"Gap", {S(0, 0, 5, 0), S(6, 0, 9, 0), S(9, 0, 9, 9)},
         {{{0, 0}, {5, 0}}, {{6, 0}, {9, 0}, {9, 9}}}},
        // Joined only with the stroke just before: an edge drawn back the other way is a new
        // path, as the plotter's pen would go.
        {"Reversed", {S(0, 0, 5, 0), S(0, 0, 0, 5)}, {{{0, 0}, {5, 0}}, {{0, 0}, {0, 5}}}},
        {"Dot", {S(3, 3, 3, 3)}, {{{3, 3}, {3, 3}}}},
    };
    for (const JoinCase& c : cases) EXPECT_EQ(JoinStrokes(c.strokes), c.paths) << c.name;
}

TEST(PaperSize, LetterForTheNorthAmericanPaperA4Otherwise) {
    EXPECT_EQ(PaperSizeFor(216, 279), PaperSize::Letter);
    EXPECT_EQ(PaperSizeFor(210, 297), PaperSize::A4);
    EXPECT_EQ(PaperSizeFor(0, 0), PaperSize::A4);
    EXPECT_EQ(PaperSizeFor(279, 216), PaperSize::A4);
    // The C locale's paper is A4; a locale that is not installed gives A4 too.
    for (const char* name : {"C", "xx_NOWHERE.UTF-8"}) {
        const char* saved = std::getenv("LC_ALL");
        const std::string keep = saved != nullptr ? saved : "";
        ::setenv("LC_ALL", name, 1);
        EXPECT_EQ(LocalePaperSize(), PaperSize::A4) << name;
        if (saved != nullptr) {
            ::setenv("LC_ALL", keep.c_str(), 1);
        } else {
            ::unsetenv("LC_ALL");
        }
    }
}

class VectorPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tesmo-vector-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    static std::string Run(const std::string& command) {
        std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr) return "cannot run " + command;
        std::string output;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        const int status = ::pclose(pipe);
        return status == 0 ? output : "failed: " + command + "\n" + output;
    }

    // An L of two strokes, a lone stroke, on a white 400 x 200 area from (100, 100).
    static VectorPicture Lines() {
        VectorPicture picture;
        picture.low = {100, 100};
        picture.high = {500, 300};
        picture.background = 0xFFFFFF;
        picture.penWidth = 4;
        picture.strokes = {S(150, 250, 350, 250), S(350, 250, 350, 150), S(400, 120, 480, 120)};
        return picture;
    }

    fs::path dir;
};

TEST_F(VectorPictureTest, SvgHoldsTheJoinedPathsInThePageArea) {
    VectorReport report;
    const std::string svg = SvgText(Lines(), report);
    EXPECT_EQ(report.strokes, 3);
    EXPECT_EQ(report.paths, 2);
    EXPECT_EQ(report.liftsSaved, 1);
    // 400 x 200 plotter units are 10 x 5 mm; y turned downwards from the area's top.
    EXPECT_NE(svg.find("width=\"10mm\" height=\"5mm\" viewBox=\"0 0 400 200\""), std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<path d=\"M 50 50 L 250 50 L 250 150\"/>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<path d=\"M 300 180 L 380 180\"/>"), std::string::npos) << svg;
    int paths = 0;
    for (auto at = svg.find("<path "); at != std::string::npos; at = svg.find("<path ", at + 1))
        ++paths;
    EXPECT_EQ(paths, 2);
}

TEST_F(VectorPictureTest, SvgRenderedByRsvgShowsTheStrokesWhereTheyAre) {
    VectorReport report;
    ASSERT_TRUE(WriteSvgFile(Path("lines.svg"), Lines(), report));
    // 400 x 200 units at one pixel a unit.
    ASSERT_EQ(Run("rsvg-convert -w 400 -h 200 -o '" + Path("lines.png") + "' '" +
                  Path("lines.svg") + "'"),
              "");
    Framebuffer fb;
    ASSERT_TRUE(ReadPng(Path("lines.png"), fb));
    ASSERT_EQ(fb.width, 400);
    ASSERT_EQ(fb.height, 200);
    auto dark = [&fb](int x, int y) { return (fb.pixels[y * fb.width + x] & 0xFF) < 0x80; };
    EXPECT_TRUE(dark(150, 50));   // on the first stroke (x 250, y 250 on the page)
    EXPECT_TRUE(dark(250, 100));  // on the second
    EXPECT_TRUE(dark(340, 180));  // on the lone stroke
    EXPECT_FALSE(dark(150, 100));
    EXPECT_FALSE(dark(290, 180));  // before the lone stroke's start (round cap: 2 units)
    EXPECT_FALSE(dark(20, 20));
}

TEST_F(VectorPictureTest, SvgPaintsThePolygonsInTheirOrder) {
    VectorPicture picture;
    picture.high = {100, 100};
    picture.background = 0x0000FF;
    picture.polygons = {{{{10, 10}, {90, 10}, {50, 90}}, 0xFF0000},
                        {{{40, 10}, {90, 10}, {90, 60}}, 0x00FF00}};
    VectorReport report;
    ASSERT_TRUE(WriteSvgFile(Path("painter.svg"), picture, report));
    ASSERT_EQ(Run("rsvg-convert -w 100 -h 100 -o '" + Path("painter.png") + "' '" +
                  Path("painter.svg") + "'"),
              "");
    Framebuffer fb;
    ASSERT_TRUE(ReadPng(Path("painter.png"), fb));
    auto at = [&fb](int x, int y) { return fb.pixels[(100 - y) * fb.width + x] & 0xFFFFFF; };
    EXPECT_EQ(at(30, 20), 0xFF0000u);  // the red triangle alone
    EXPECT_EQ(at(75, 20), 0x00FF00u);  // the green one, painted over the red
    EXPECT_EQ(at(5, 95), 0x0000FFu);   // background
}

TEST_F(VectorPictureTest, PdfIsOnePageOfTheChosenPaperWithTheStrokesFitted) {
    struct Case {
        PaperSize paper;
        const char* size;
    };
    for (const Case c : {Case{PaperSize::A4, "595.276 x 841.89 pts (A4)"},
                         Case{PaperSize::Letter, "612 x 792 pts (letter)"}}) {
        SCOPED_TRACE(c.size);
        VectorReport report;
        ASSERT_TRUE(WritePdfFile(Path("lines.pdf"), Lines(), c.paper, report));
        EXPECT_EQ(report.paths, 2);
        const std::string info = Run("pdfinfo '" + Path("lines.pdf") + "'");
        auto field = [&info](const std::string& name) {
            const auto at = info.find(name + ":");
            if (at == std::string::npos) return std::string();
            const auto start = info.find_first_not_of(' ', at + name.size() + 1);
            return info.substr(start, info.find('\n', start) - start);
        };
        EXPECT_EQ(field("Pages"), "1") << info;
        EXPECT_EQ(field("Page size"), c.size) << info;
        EXPECT_EQ(field("Creator"), "Tesmo") << info;
    }
    // A4 at 72 dots an inch is 595 x 842 pixels; the 400 x 200 area is fitted to six sevenths
    // of the width (510 pixels, 1.275 a unit) and centred.
    ASSERT_EQ(Run("pdftoppm -r 72 -png -singlefile '" + Path("lines.pdf") + "' '" +
                  Path("page") + "'"),
              "");
    Framebuffer fb;
    ASSERT_TRUE(ReadPng(Path("page.png"), fb));
    EXPECT_EQ(fb.width, 612);  // the last one written was Letter
    EXPECT_EQ(fb.height, 792);
    const double scale = 612.0 * 6 / 7 / 400;
    auto page = [&](double x, double y) {
        const int px = static_cast<int>(612 / 2.0 + (x - 300) * scale);
        const int py = static_cast<int>(792 / 2.0 - (y - 200) * scale);
        return (fb.pixels[py * fb.width + px] & 0xFF) < 0x80;
    };
    EXPECT_TRUE(page(250, 250));
    EXPECT_TRUE(page(350, 200));
    EXPECT_TRUE(page(440, 120));
    EXPECT_FALSE(page(250, 200));
    EXPECT_FALSE(page(380, 120));

    // What lies beyond the area is cut off, as the SVG's viewport cuts it: a stroke running out
    // of the area's right edge ends there on the page.
    VectorPicture wide = Lines();
    wide.strokes.push_back(S(450, 200, 560, 200));
    VectorReport wideReport;
    ASSERT_TRUE(WritePdfFile(Path("wide.pdf"), wide, PaperSize::Letter, wideReport));
    ASSERT_EQ(Run("pdftoppm -r 72 -png -singlefile '" + Path("wide.pdf") + "' '" +
                  Path("wide") + "'"),
              "");
    ASSERT_TRUE(ReadPng(Path("wide.png"), fb));
    EXPECT_TRUE(page(490, 200));
    EXPECT_FALSE(page(530, 200));
    // Vector output: the strokes are path operators, not an image.
    std::FILE* file = std::fopen(Path("lines.pdf").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string bytes(1 << 16, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos);
}

TEST_F(VectorPictureTest, FileThatCannotBeWrittenWholeIsNotLeftBehind) {
    VectorReport report;
    EXPECT_FALSE(WriteSvgFile(Path("no-folder/x.svg"), Lines(), report));
    ASSERT_EQ(::mkfifo(Path("pipe.pdf").c_str(), 0600), 0);
    EXPECT_FALSE(WritePdfFile(Path("pipe.pdf"), Lines(), PaperSize::A4, report));
    // A full disk, as a file size limit.
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool written = WriteWholeFile(Path("big.svg"), std::string(1000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(Path("big.svg")));
}

}  // namespace
